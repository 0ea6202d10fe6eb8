#pragma once
// OpenGL.Renderer: the plug-in's one renderer, made by "OpenGL.PluginInit"
// and kept in GUI.ActiveRenderer until "OpenGL.PluginTerminate". It owns a
// render window per OpenGL canvas and the GL state that drawing shares
// (phase, canvas size, viewport, the matrices with their lazily derived
// products, VR eye state, the global shader maps). Once per frame step its
// tick, registered on "OpenGL.Renderer.Tick" (never on GUI.Renderer's, which
// would draw twice), walks the windows: each canvas due by its frame limit
// is drawn (a shadow-map pass, one Draw pass or one per VR eye) and swapped.
//
// Every reader of the active renderer goes through Renderer::Active, which
// gives an empty pointer when GUI.ActiveRenderer holds something else (a
// plain GUI.Renderer a script put there).
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "model/image/Image.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/enum/OpenGLEnums.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/opengl/window/HitTestResult.h"
#include "plugins/root/map/MapSymbol.h"
#include "plugins/root/value/Matrix.h"

namespace GUI {
class Canvas;
}

namespace OpenGL {

class RendererWindow;
class Surface;

// The members whose types this build has, in the order of the class's
// properties (the built-in shaders are empty until the built-in shader set
// fills them). Stored: CurrentRendering,
// CurrentPhase, the viewport with its depth range, the three source
// matrices and the global shader maps; Viewport and the matrices are read
// through their setters when the stored value differs.
// clang-format off
// The shader rows: held, compared, not stored.
#define OPENGL_RENDERER_SHADER_ROW(X, C, Name) X(C, FIELD, Name, TAV::StrongPtr<Shader>, , state, field)
#define OPENGL_RENDERER_MEMBERS(X, C)                                                                  \
  OPENGL_RENDERER_SHADER_ROW(X, C, ShaderColor) OPENGL_RENDERER_SHADER_ROW(X, C, ShaderLit)           \
  OPENGL_RENDERER_SHADER_ROW(X, C, ShaderLine) OPENGL_RENDERER_SHADER_ROW(X, C, ShaderModel)           \
  OPENGL_RENDERER_SHADER_ROW(X, C, ShaderModelAnimated) OPENGL_RENDERER_SHADER_ROW(X, C, ShaderGeneral) \
  X(C, FIELD, EmptyTexture, int32_t, 0, state, field)                                                  \
  X(C, FIELD, RendererWindows, TAV::Array<TAV::StrongPtr<RendererWindow>>, , state, field)             \
  X(C, ARRAY, RendererWindows, TAV::StrongPtr<RendererWindow>, member, TAV::kUnlinked)                 \
  X(C, FIELD, CurrentRenderWindow, TAV::WeakPtr<RendererWindow>, , state, accessors)                   \
  X(C, FIELD, CurrentRendering, bool, false, kept, field)                                              \
  X(C, FIELD, CurrentPhase, Enum_RenderPhase, Enum_RenderPhase::E_Draw, kept, field)                   \
  OPENGL_RENDERER_SHADER_ROW(X, C, CurrentShader) OPENGL_RENDERER_SHADER_ROW(X, C, CurrentShaderBase) \
  X(C, FIELD, CurrentSurface, TAV::StrongPtr<Surface>, , state, accessors)                             \
  X(C, FIELD, CurrentHitTestColor, Root::Color, (0, 0, 0, 255), state, field)                          \
  X(C, FIELD, CurrentCanvasSize, Root::Vector2, , state, field)                                        \
  X(C, FIELD, CurrentRenderViewport, Root::Rect, , state, field)                                       \
  X(C, FIELD, CurrentSubObjectIndex, int32_t, 0, state, field)                                         \
  X(C, FIELD, CurrentLightShadowIndex, int32_t, 0, state, field)                                       \
  X(C, FIELD, CurrentCamera, TAV::WeakPtr<TAV::Abstract>, , state, field)                              \
  X(C, FIELD, CurrentProcessRenderObjects, bool, false, state, field)                                  \
  X(C, FIELD, CurrentDepth, bool, false, state, field)                                                 \
  X(C, FIELD, CurrentVREnabled, bool, false, state, field)                                             \
  X(C, FIELD, CurrentVREmulated, bool, false, state, field)                                            \
  X(C, FIELD, CurrentVREyeIndex, int32_t, 0, state, field)                                             \
  X(C, FIELD, CurrentVREyePosition, Root::Vector3, , state, field)                                     \
  X(C, FIELD, CurrentVREyeOrientation, Root::Vector4, , state, field)                                  \
  X(C, FIELD, CurrentVREyeFOV, Root::Rect, , state, field)                                             \
  X(C, FIELD, CurrentVRScale, float, 100.f, state, field)                                              \
  X(C, FIELD, CurrentVROffset, Root::Vector3, , state, field)                                          \
  X(C, FIELD, Viewport, Root::Rect, , via, accessors)                                                  \
  X(C, FIELD, ViewportMinZ, float, 0.f, kept, field)                                                   \
  X(C, FIELD, ViewportMaxZ, float, 0.f, kept, field)                                                   \
  X(C, FIELD, MatrixWorld, Root::Matrix4x4, , via, accessors)                                          \
  X(C, FIELD, MatrixView, Root::Matrix4x4, , via, accessors)                                           \
  X(C, FIELD, MatrixProjection, Root::Matrix4x4, , via, accessors)                                     \
  X(C, FIELD, MatrixMVP, Root::Matrix4x4, , state, accessors)                                          \
  X(C, FIELD, MatrixMV, Root::Matrix4x4, , state, accessors)                                           \
  X(C, FIELD, MatrixNMV, Root::Matrix4x4, , state, accessors)                                          \
  X(C, FIELD, MatrixNV, Root::Matrix4x4, , state, accessors)                                           \
  X(C, FIELD, MatrixDirtyMVP, bool, true, state, field)                                                \
  X(C, FIELD, MatrixDirtyMV, bool, true, state, field)                                                 \
  X(C, FIELD, MatrixDirtyNMV, bool, true, state, field)                                                \
  X(C, FIELD, MatrixDirtyNV, bool, true, state, field)                                                 \
  X(C, PROPERTY, ProjectionInfo, getter)                                                               \
  X(C, FIELD, GlobalShaderDefines, Root::MapSymbolVariant, , kept, field)                              \
  X(C, FIELD, GlobalShaderDefinesChanged, bool, false, kept, field)                                    \
  X(C, FIELD, GlobalShaderUniforms, Root::MapSymbolVariant, , kept, field)                             \
  X(C, FIELD, GlobalShaderUniformsChanged, bool, false, kept, field)                                   \
  X(C, BIND, ApplyUniforms, TAV::Function<&Renderer::Func_ApplyUniforms>)                              \
  X(C, BIND, ChangeLight, TAV::Function<&Renderer::Func_ChangeLight>)                                  \
  X(C, BIND, ChangeTexture, TAV::Function<&Renderer::Func_ChangeTexture>)                              \
  X(C, BIND, ChangeZBias, TAV::Function<&Renderer::Func_ChangeZBias>)                                  \
  X(C, BIND, CreateHitTestResult, (TAV::Function<&Renderer::Func_CreateHitTestResult, 0>))              \
  X(C, BIND, HitTest, (TAV::Function<&Renderer::Func_HitTest, false, 0>))                                \
  X(C, BIND, Prepare, TAV::Function<&Renderer::Func_Prepare>)                                          \
  X(C, BIND, Render, TAV::Function<&Renderer::Func_Render>)                                            \
  X(C, BIND, Tick, TAV::Invoked<&Renderer::Func_Tick>)                                                 \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&Renderer::Func_Tick>)                                 \
  X(C, BIND, _New, TAV::Constructor<&Renderer::Func__New>)                                             \
  X(C, BIND, _Clone, TAV::Clone<Renderer>)
// clang-format on

class Renderer : public TAV::ApiObject<Renderer, GUI::Renderer> {
 public:
  TAV_MEMBER_ENUM(RenderPhase, OPENGL_RENDER_PHASE_NAMES);

  Renderer() = default;
  Renderer(const Renderer&) = default;
  Renderer& operator=(const Renderer&) = default;
  // Lets go of the windows (each releases its drawable), then deletes the
  // shared GL context; unregisters the tick.
  ~Renderer() override;

  TAV_DECLARE_MEMBERS(OPENGL_RENDERER_MEMBERS)
  TAV_OBJECT_FIELD_RULE(Renderer, GUI::Renderer, OPENGL_RENDERER_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The active renderer when GUI.ActiveRenderer holds an OpenGL one, else
  // empty. RequireActive logs the missing renderer at Error for the readers
  // a script reaches.
  static TAV::StrongPtr<Renderer> Active();
  static TAV::StrongPtr<Renderer> RequireActive();

  // Registers the tick on "OpenGL.Renderer.Tick" (and only there).
  void PostInit();
  // The frame: every window due by its canvas's frame limit drawn and
  // swapped.
  void Func_Tick() override;
  // One pass of one canvas into the current render window
  // (renderer/RendererPass.cpp): its target (Draw: the window's draw
  // surface; HitTest: its hit-test surface, remade at the canvas's size),
  // its clearing by the canvas's Clearing, Func_Prepare, and the canvas's
  // Draw event with "RenderContext" and "Area" (0, 0, the canvas size in
  // pixels). A canvas below one pixel either way is not drawn; one that is
  // not the current window's is refused at Error.
  virtual void Func_Render(const TAV::StrongPtr<GUI::Canvas>& canvas, Enum_RenderPhase phase);
  // The GL state, viewport and matrices of 2D drawing over the canvas:
  // blending in the Draw phase, culling, no depth test, an orthographic
  // projection of the canvas area with depths 1 to 10,000.
  void Func_Prepare();
  // Binds the image's texture (the empty texture without one) to the unit,
  // with its pending filters, and points the sampler at `location` to the
  // unit unless it is INVALID (RendererTextures.cpp).
  void Func_ChangeTexture(int32_t unit, int32_t location, TAV::StrongPtr<Root::Image> image);
  // Shader selection (RendererShaders.cpp): activates the permutation of
  // `shader` for GlobalShaderDefines (its hit-test permutation in the
  // HitTest phase), sets the matrix uniforms and, when the base permutation
  // changed or the global uniforms did, GlobalShaderUniforms. Answers the
  // program's format, or empty when the caller's previous set-up for the
  // same non-null `key` still holds (the base did not change), for an empty
  // shader ("Invalid shader.", Warning) and for a program that does not
  // build.
  virtual TAV::StrongPtr<RFShader> Func_ChangeShader(const TAV::StrongPtr<Shader>& shader, const void* key);
  // Sets the named uniforms of the current program; images go to texture
  // units counted from 2 (0 and 1 are texDiffuse's and texNormals').
  void Func_ApplyUniforms(const Root::MapSymbolVariant& uniforms);
  // Stores light `index`'s values under the light uniforms' element names
  // in GlobalShaderUniforms (RendererLights.cpp). Index 0 starts a frame's
  // shadow slots. An index outside 0 to 119 and shadow lists of different
  // sizes or of more than one element are refused at Error.
  virtual void Func_ChangeLight(int32_t index, int32_t style, int32_t shadows, const Root::Vector3& position,
                                const Root::Vector4& orientation, float range, const Root::ColorHDR& color,
                                float attenuation, float outerAngle, float innerAngle,
                                const TAV::Array<Root::Matrix4x4>& shadowMatrices,
                                const TAV::Array<TAV::StrongPtr<Root::Image>>& shadowTextures);
  // The factory's step: the built-in shaders, made from the general shader
  // with no GL call (each program is built on its first selection).
  void Constructor();
  // Depth range (0, 1 - bias × 0.25 / 65535).
  void Func_ChangeZBias(int32_t bias);

  // Hit testing (renderer/RendererHitTest.cpp). The next entry of the
  // current render window's results: its colour codes the entry's number
  // (× 50 under DebugPixelClicks) with alpha 255 and becomes
  // CurrentHitTestColor.
  void Func_CreateHitTestResult(const TAV::StrongPtr<TAV::Abstract>& object, int32_t tag);
  // The colour drawing code draws in; 0 (reading back as nothing) while the
  // current window has no entry.
  Root::Color Get_CurrentHitTestColor() const;
  // The entry under the point of the canvas (in API units, or pixels), the
  // nearest ring of the radius first; the empty result for a point outside
  // the canvas, an empty pixel or a lost window. The hit-test pass is drawn
  // at most once per drawn frame.
  HitTestResult Func_HitTest(const TAV::StrongPtr<GUI::Canvas>& canvas, const Root::Vector2& point, bool pixels,
                             int32_t radius);
  static Root::Callback Func__Callback_Tick(const TAV::StrongPtr<Renderer>& This);

  // Makes the window's context current when the window changes, and also
  // when the GL layer has another drawable current (a window's teardown
  // moves the context without telling the renderer).
  const TAV::WeakPtr<RendererWindow>& Get_CurrentRenderWindow() const { return m_CurrentRenderWindow; }
  void Set_CurrentRenderWindow(const TAV::WeakPtr<RendererWindow>& window);

  // Binds the surface's frame buffer (none: the VR back-end's while an eye
  // is drawn, else the window's), only when the surface changes. A surface
  // without frame buffer, or a bind that leaves the frame buffer incomplete
  // (the previous one bound again), is refused at Error. Drawing into an
  // image expires the image's other forms.
  const TAV::StrongPtr<Surface>& Get_CurrentSurface() const { return m_CurrentSurface; }
  void Set_CurrentSurface(const TAV::StrongPtr<Surface>& surface);

  const Root::Rect& Get_Viewport() const { return m_Viewport; }
  // Also the GL viewport and scissor: the rectangle (canvas pixels) mapped
  // into CurrentRenderViewport, flipped to GL's bottom-left origin.
  void Set_Viewport(const Root::Rect& rect);

  const Root::Matrix4x4& Get_MatrixWorld() const { return m_MatrixWorld; }
  const Root::Matrix4x4& Get_MatrixView() const { return m_MatrixView; }
  const Root::Matrix4x4& Get_MatrixProjection() const { return m_MatrixProjection; }
  void Set_MatrixWorld(const Root::Matrix4x4& matrix);
  void Set_MatrixView(const Root::Matrix4x4& matrix);
  void Set_MatrixProjection(const Root::Matrix4x4& matrix);
  // The derived matrices, recomputed only when a source changed since.
  const Root::Matrix4x4& Get_MatrixMVP();
  const Root::Matrix4x4& Get_MatrixMV();
  const Root::Matrix4x4& Get_MatrixNMV();
  const Root::Matrix4x4& Get_MatrixNV();
  // Stored as given; the dirty flags stay.
  void Set_MatrixMVP(const Root::Matrix4x4& matrix) { m_MatrixMVP = matrix; }
  void Set_MatrixMV(const Root::Matrix4x4& matrix) { m_MatrixMV = matrix; }
  void Set_MatrixNMV(const Root::Matrix4x4& matrix) { m_MatrixNMV = matrix; }
  void Set_MatrixNV(const Root::Matrix4x4& matrix) { m_MatrixNV = matrix; }
  Root::MatrixProjectionInfo Get_ProjectionInfo();

  // The application is quitting: no further pass draws (a Draw script that
  // quits in one pass would run again in the next with the plug-in gone),
  // and the frame step no longer ticks this renderer.
  void EndDrawing();

  // A script's GL call may bind a program of its own, or none: the next
  // shader selection binds the renderer's program again and sets its
  // uniforms as for a new program.
  void ForgetProgram() {
    m_CurrentShader = {};
    m_LastDrawKey = nullptr;
  }

 private:
  // Takes the renderer's tick out of the frame step.
  void UnregisterTick();
  // The key of the last selection that answered a form.
  const void* m_LastDrawKey = nullptr;
  bool m_DrawingEnded = false;

  // Draws one due window (`elapsed` seconds since it was last drawn): the
  // VR upkeep, the shadow map, the Draw pass or the VR eyes, the swap.
  void DrawWindow(RendererWindow& window, const TAV::StrongPtr<GUI::Canvas>& canvas, const Root::Vector2& size,
                  float elapsed);
};

// "OpenGL.PluginInit": a new renderer into GUI.ActiveRenderer;
// "OpenGL.PluginTerminate": the active renderer ends its drawing and
// GUI.ActiveRenderer is emptied, which lets the renderer, its windows and
// the shared context go.
void Func_PluginInit();
void Func_PluginTerminate();

// The GL debug-output callback of render windows: each message logged at
// Debug as "OpenGL (" + severity + ") " + text.
void DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, int32_t length,
                  const char* message, const void* user);

// clang-format off
#define OPENGL_PLUGIN_MEMBERS(X, C)                                \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)           \
  X(C, BIND, PluginTerminate, TAV::Invoked<&Func_PluginTerminate>)
// clang-format on

}  // namespace OpenGL
