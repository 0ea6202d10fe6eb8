#pragma once
// OpenGL.RenderContext: the render context of a canvas whose renderer is
// OpenGL. Creating it turns the canvas's widget into a render window of the
// active renderer (a drawable on the process's one GL context, with debug
// output and the device lines logged); destroying it removes that window
// again. Clearing needs no Draw event; a script's Clear is a script's
// checked call (bind/ScriptChecked.h), so a context GL cannot clear (one of
// no canvas) logs the GL error at Error. Every drawing operation turns its
// primitive into geometry in the plane z = 0 drawn with one of the
// renderer's built-in shaders from client-side arrays
// (renderer/RenderContextDraw.cpp); it draws only while its canvas's Draw
// event runs inside a pass. Blitting is refused.
#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/root/value/Matrix.h"

namespace OpenGL {

struct ModelMesh;
struct ModelMaterial;

// clang-format off
#define OPENGL_RENDER_CONTEXT_MEMBERS(X, C)                                                          \
  X(C, BIND, DrawMesh, (TAV::Function<&RenderContext::Func_DrawMesh, TAV::Literal{""},                   \
                                      TAV::Literal{"{1, 1, 1, 1}"}, TAV::Literal{"{0, 0, 0, 1}"}, TAV::Literal{""}>)) \
  X(C, BIND, DrawTextEx, (TAV::Function<&RenderContext::Func_DrawTextEx, TAV::Literal{"{0, 0, 0, 0}"}, nullptr, 1, 1, nullptr>)) \
  X(C, BIND, _New, TAV::Constructor<&RenderContext::Func__New>)                                      \
  X(C, BIND, _Clone, TAV::Clone<RenderContext>)                                                      \
  OPENGL_RENDER_CONTEXT_TRANSFORMS(X, C)                                                             \
  X(C, BIND, Create, TAV::Function<&RenderContext::Func_Create>)                                     \
  X(C, BIND, Destroy, TAV::Function<&RenderContext::Func_Destroy>)                                   \
  X(C, BIND, Clear, (ScriptChecked<&RenderContext::Func_Clear, TAV::Literal{"{255, 255, 255, 255}"}>)) \
  X(C, BIND, Blit, TAV::Function<&RenderContext::Func_Blit>)                                         \
  OPENGL_RENDER_CONTEXT_DRAWING(X, C)
// The base's transforms, copied into the class by the spawn pass without
// accessor nodes of their own: the base's wrappers, whose virtual setters
// reach the overrides (which set the renderer's view matrix).
#define OPENGL_RENDER_CONTEXT_TRANSFORMS(X, C)                                                        \
  X(C, BIND, Translation, (TAV::Property<&GUI::RenderContext::Get_Translation, &GUI::RenderContext::Set_Translation>)) \
  X(C, BIND, Scaling, (TAV::Property<&GUI::RenderContext::Get_Scaling, &GUI::RenderContext::Set_Scaling>)) \
  X(C, BIND, Rotation, (TAV::Property<&GUI::RenderContext::Get_Rotation, &GUI::RenderContext::Set_Rotation>)) \
  X(C, BIND, TextScaling, (TAV::Property<&GUI::RenderContext::Get_TextScaling, &GUI::RenderContext::Set_TextScaling>))
// The drawing operations the node names again: the kit's wrappers over the
// virtual operations, reaching the overrides.
#define OPENGL_RENDER_CONTEXT_DRAWING(X, C) \
  X(C, BIND, Image, TAV::Getter<&RenderContext::Get_Image>) \
  X(C, BIND, DrawImage, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawImage, TAV::Literal{"{255, 255, 255, 255}"}, TAV::Literal{"{0, 0, 1, 1}"}>)) \
  X(C, BIND, DrawPath, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawPath, false>)) \
  X(C, BIND, DrawPolygon, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawPolygon>)) \
  X(C, BIND, DrawUnfilledPolygon, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawUnfilledPolygon>)) \
  X(C, BIND, DrawFilledPolygon, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawFilledPolygon>)) \
  X(C, BIND, DrawEllipse, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawEllipse>)) \
  X(C, BIND, DrawUnfilledEllipse, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawUnfilledEllipse>)) \
  X(C, BIND, DrawFilledEllipse, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawFilledEllipse>)) \
  X(C, BIND, DrawRectangle, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawRectangle>)) \
  X(C, BIND, DrawUnfilledRectangle, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawUnfilledRectangle>)) \
  X(C, BIND, DrawFilledRectangle, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawFilledRectangle>)) \
  X(C, BIND, DrawBezier, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawBezier>)) \
  X(C, BIND, DrawText, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawText, TAV::Literal{"{0, 0, 0, 0}"}, nullptr>)) \
  X(C, BIND, GetTextDimensions, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_GetTextDimensions, nullptr, 0>)) \
  X(C, BIND, DrawModel, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_DrawModel, TAV::Literal{"{1, 1, 1, 1}"}, TAV::Literal{"{0, 0, 0, 1}"}>)) \
  X(C, BIND, Draw3DPath, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_Draw3DPath, false>)) \
  X(C, BIND, Draw3DPolygon, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_Draw3DPolygon>)) \
  X(C, BIND, Draw3DEllipse, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_Draw3DEllipse>)) \
  X(C, BIND, Draw3DBox, (TAV::Inherited<RenderContext, &GUI::RenderContext::Func_Draw3DBox>))
// clang-format on

// No field of its own: stored form, equality and copies are the kit's
// render context's.
class RenderContext : public TAV::ApiObject<RenderContext, GUI::RenderContext> {
 public:
  // The canvas's render window, added to the active renderer and made
  // current. Without an OpenGL renderer, or when the context cannot be
  // made ("Failed to create OpenGL context."), no window is added.
  void Func_Create() override;
  // The canvas's render window (or, for a canvas that is gone, the first
  // window whose canvas is gone too) removed; the window current before
  // stays current.
  void Func_Destroy() override;
  // Colour and depth of the current render target, outside a Draw event too.
  void Func_Clear(const Root::Color& color) override;
  // Refused at Error.
  void Func_Blit(const Root::Rect& destination, const Root::Rect& source) override;

  // The drawing operations (renderer/RenderContextDraw.cpp). Outside the
  // canvas's Draw event each logs "Cannot perform render context functions
  // outside of Draw event." at Warning and draws nothing; while the renderer
  // processes render objects each is refused at Error.
  // Translation, Scaling and Rotation also set the renderer's view matrix
  // to S × R × T.
  void Set_Translation(const Root::Vector3& translation) override;
  void Set_Scaling(const Root::Vector3& scaling) override;
  void Set_Rotation(const Root::Vector4& rotation) override;
  // The current frame buffer's pixels as a new image of the canvas size,
  // rows top-down.
  TAV::StrongPtr<Root::Image> Get_Image() override;
  // A textured quad (no image: the renderer's empty texture). An image
  // without bitmap format is bound as it is, with the source area over the
  // whole texture.
  void Func_DrawImage(const TAV::StrongPtr<Root::Image>& image, const Root::Rect& destination,
                      const Root::Color& tint, const Root::Rect& source) override;
  void Func_DrawPath(const Points& points, const Root::Color& color, bool segments) override;
  // Not implemented: each polygon half logs "Not implemented!" at Error.
  void Func_DrawPolygon(const Points& points, const Root::Color& outline, const Root::Color& fill) override;
  void Func_DrawUnfilledPolygon(const Points& points, const Root::Color& color) override;
  void Func_DrawFilledPolygon(const Points& points, const Root::Color& color) override;
  // 180 points around the rectangle's centre; filled first, then outlined.
  void Func_DrawEllipse(const Root::Rect& bounds, const Root::Color& outline, const Root::Color& fill) override;
  void Func_DrawUnfilledEllipse(const Root::Rect& bounds, const Root::Color& color) override;
  void Func_DrawFilledEllipse(const Root::Rect& bounds, const Root::Color& color) override;
  // The fill quad (also for a transparent fill), then a closed five-point
  // line strip.
  void Func_DrawRectangle(const Root::Rect& rect, const Root::Color& outline, const Root::Color& fill) override;
  void Func_DrawUnfilledRectangle(const Root::Rect& rect, const Root::Color& color) override;
  void Func_DrawFilledRectangle(const Root::Rect& rect, const Root::Color& color) override;
  // A line strip, or lines of the pairs (an odd last point is ignored);
  // nothing for a transparent colour.
  void Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool segments) override;
  // Inside this context's Draw event.
  bool CanDrawNow() const override;
  // Through the world, view and projection matrices onto the viewport;
  // infinity for a point at or behind the eye.
  double PixelLength(const Root::Vector3* points, int count, bool closed) override;
  // The closed outline, then the fill (a triangle fan) over it.
  void Func_Draw3DPolygon(const Points3D& points, const Root::Color& outline, const Root::Color& fill) override;
  // Nothing below 2 segments; more than the perimeter of its rectangle in
  // pixels shows are cut (ShownPoints).
  void Func_Draw3DEllipse(const Root::Vector3& position, const Root::Vector2& size, const Root::Vector4& rotation,
                          int32_t segments, const Root::Color& outline, const Root::Color& fill) override;
  // The four side faces (none normal to y); nothing when both colours are
  // transparent.
  void Func_Draw3DBox(const Root::Vector3& position, const Root::Vector3& size, const Root::Vector4& rotation,
                      const Root::Color& outline, const Root::Color& fill) override;
  // Text laid out with word wrap at the rectangle's width (0: none) from its
  // position snapped to whole text-scaled units, drawn from the font's glyph
  // atlas, one batched draw per page (the pages taken before the layout),
  // the top colour at the glyphs' top edges, the bottom colour at their
  // bottom edges. DrawText: its two colours, spacing factors 1, no shader.
  void Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                     const Root::Color& background, const TAV::StrongPtr<Root::Font>& font) override;
  // Virtual, so that a derived context can take over the text drawing.
  virtual void Func_DrawTextEx(const String& text, const Root::Rect& rect, const Root::ColorHDR& top,
                               const Root::ColorHDR& bottom, const TAV::StrongPtr<Root::Font>& font,
                               float lineSpacing, float characterSpacing, const TAV::StrongPtr<Shader>& shader);
  // OpenGL.GetTextDimensions with this context's TextScaling; no Draw event needed.
  Root::Vector2 Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font,
                                       int width) override;

  // Models (model/ModelDraw.cpp). One mesh in one indexed draw with the
  // material at its MaterialIndex (a bad index: the array's Error and the
  // default material), skinned by the bone matrices when it has bone IDs
  // and weights; nothing for a mesh without vertices or indices.
  void Func_DrawMesh(const ModelMesh& mesh, const TAV::Array<ModelMaterial>& materials, const Root::ColorHDR& tint,
                     const Root::ColorHDR& specularTint, const TAV::Array<Root::Matrix4x4>& bones);
  // The model's format posed at the clip's time (by the loop mode) and
  // drawn node by node; the world matrix is restored afterwards.
  void Func_DrawModel(const TAV::StrongPtr<Root::Model>& model, int animation, double time, int loopMode,
                      const Root::ColorHDR& tint, const Root::ColorHDR& specularTint) override;
};

}  // namespace OpenGL
