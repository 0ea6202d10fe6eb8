// One pass of one canvas: its target chosen, cleared, the GL state and the
// 2D projection reset, and the canvas's Draw event raised; with the two
// setters that move drawing (the frame buffer and the viewport).
#include <cstdint>

#include "base/Log.h"
#include "base/Variant.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/value/Rect.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/window/OGLContext.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace gl = platform::gl;
namespace k = platform::gl::constant;
using Phase = Renderer::Enum_RenderPhase;
using Clearing = GUI::Enum_CanvasClearing;

namespace {

// What a script can break: the renderer's own passes never meet these.
constexpr char kPassWindowCheck[] = "Failed assertion: m_CurrentRenderWindow->Get_Canvas() == Canvas";
constexpr char kPassFramebufferCheck[] = "Failed assertion: !!value->Get_Framebuffer()";
constexpr char kPassCompleteCheck[] =
    "Failed assertion: glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE";

// The frame buffer a target means, with the text its checked bind reports:
// a surface's own, the VR back-end's while an eye is drawn, else the
// window's (0).
struct PassTarget {
  uint32_t framebuffer;
  const char* text;
};
PassTarget PassTargetOf(const Surface* surface, bool vrEye, const RendererWindow* window) {
  if (surface)
    return {static_cast<uint32_t>(surface->m_Framebuffer),
            ": glBindFramebuffer(GL_FRAMEBUFFER, value->Get_Framebuffer())"};
  if (vrEye && window && window->Get_Handle())
    return {window->Get_Handle()->getFrameBuffer(),
            ": glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentRenderWindow->Get_Handle()->getFrameBuffer())"};
  return {0, ": glBindFramebuffer(GL_FRAMEBUFFER, 0)"};
}

void PassBind(const PassTarget& target) {
  Checked(target.text, [&] { gl::gGL.BindFramebuffer(k::FRAMEBUFFER, target.framebuffer); });
}

}  // namespace

void Renderer::Set_CurrentSurface(const TAV::StrongPtr<Surface>& surface) {
  if (surface.Ptr() == m_CurrentSurface.Ptr()) return;
  DrawFlush();
  // A script may hand over a surface that never got its frame buffer (one
  // of "OpenGL.Surface._New"): refused, the target stays.
  if (surface && surface->m_Framebuffer == 0) {
    TAV::Log(0, TAV::Level::Error, kPassFramebufferCheck);
    return;
  }
  const TAV::StrongPtr<RendererWindow> window = m_CurrentRenderWindow.lock();
  const PassTarget before = PassTargetOf(m_CurrentSurface.Ptr(), m_CurrentVREnabled, window.Ptr());
  PassBind(PassTargetOf(surface.Ptr(), m_CurrentVREnabled, window.Ptr()));
  if (gl::gGL.CheckFramebufferStatus(k::FRAMEBUFFER) != k::FRAMEBUFFER_COMPLETE) {
    // Drawing goes on where it went.
    TAV::Log(0, TAV::Level::Error, kPassCompleteCheck);
    PassBind(before);
    return;
  }
  m_CurrentSurface = surface;
  if (!surface) return;
  // Drawing into an image: the image's other forms hold the old pixels and
  // are made again from the texture when asked for.
  // Its own mipmap levels, too, are made again before they are sampled.
  if (const TAV::StrongPtr<RFTexture> texture = surface->m_RFTexture.lock()) {
    texture->NotePixelsChanged();
    if (const TAV::StrongPtr<Root::Resource> image = texture->m_Resource.lock())
      image->Func_ExpireFormats({RFTexture::sType.lock()});
  }
}

void Renderer::Set_Viewport(const Root::Rect& rect) {
  DrawFlush();
  m_Viewport = rect;
  const Root::Vector2& canvas = m_CurrentCanvasSize;
  // No canvas drawn yet (a renderer read from a stored form): nothing to
  // map the rectangle into.
  if (!(canvas.m_X > 0 && canvas.m_Y > 0)) return;
  // The canvas area squeezed into the target rectangle (a VR eye's half),
  // flipped to GL's bottom-left origin.
  const Root::Rect f = m_CurrentRenderViewport.Func_Portioned(
      Root::Rect(rect.m_X / canvas.m_X, rect.m_Y / canvas.m_Y, rect.m_Width / canvas.m_X, rect.m_Height / canvas.m_Y));
  const auto whole = static_cast<int32_t>(m_CurrentRenderViewport.m_Height);
  const auto x = static_cast<int32_t>(f.m_X);
  const auto y = static_cast<int32_t>(static_cast<float>(whole) - f.m_Y - f.m_Height);
  const auto width = static_cast<int32_t>(f.m_Width);
  const auto height = static_cast<int32_t>(f.m_Height);
  Func_Viewport(x, y, width, height);
  gl::gGL.Scissor(x, y, width, height);
}

void Renderer::Func_Prepare() {
  DrawFlush();
  if (m_CurrentPhase == Phase::E_Draw) {
    Func_Enable(Enum_Cap::E_BLEND);
    Func_BlendFunc(Enum_Factor::E_SRC_ALPHA, Enum_Factor::E_ONE_MINUS_SRC_ALPHA);
  } else {
    Func_Disable(Enum_Cap::E_BLEND);
  }
  const Root::Rect area(0.f, 0.f, m_CurrentCanvasSize.m_X, m_CurrentCanvasSize.m_Y);
  Set_Viewport(area);
  m_ViewportMinZ = 1.f;
  m_ViewportMaxZ = 10000.f;
  m_MatrixProjection = Root::Matrix4x4::Func_CreateOrthoRect(area, 1.f, 10000.f);
  m_MatrixDirtyMVP = m_MatrixDirtyMV = true;
  Set_MatrixView(Root::Matrix4x4());
  Set_MatrixWorld(Root::Matrix4x4());
  Func_Enable(Enum_Cap::E_CULL_FACE);
  // Through the namespace's function, which mirrors it in CurrentDepth of
  // the active renderer; this one may be another (a script's).
  Func_Disable(Enum_Cap::E_DEPTH_TEST);
  m_CurrentDepth = false;
  gl::gGL.DepthFunc(k::LEQUAL);
}

void Renderer::Func_Render(const TAV::StrongPtr<GUI::Canvas>& canvas, Enum_RenderPhase phase) {
  if (m_DrawingEnded) return;
  // A pass run inside a Draw event (a hit test) starts after what that event drew.
  DrawFlush();
  // With DebugPixelClicks the colour codes are drawn on screen.
  const bool pixelClicks = Root::gSystemLogOptions.m_DebugPixelClicks;
  const bool drawAsHitTest = pixelClicks && phase == Phase::E_Draw;
  if (drawAsHitTest) phase = Phase::E_HitTest;
  // A script may ask for any canvas: only the current window's is drawn.
  const TAV::StrongPtr<RendererWindow> window = m_CurrentRenderWindow.lock();
  if (!canvas || !window || window->m_Canvas.lock().Ptr() != canvas.Ptr()) {
    TAV::Log(0, TAV::Level::Error, kPassWindowCheck);
    return;
  }
  // Each pass selects its shaders afresh.
  m_CurrentShader = nullptr;
  m_CurrentPhase = phase;
  m_CurrentCanvasSize = canvas->Get_Size().Get_ScaleDpi();
  if (m_CurrentCanvasSize.m_X < 1 || m_CurrentCanvasSize.m_Y < 1) return;
  const TAV::StrongPtr<GUI::RenderContext>& context = canvas->m_RenderContext;

  if (phase == Phase::E_Draw) {
    window->m_HitTested = false;
    Set_CurrentSurface(window->m_SurfaceDraw);
    // The second emulated eye would wipe the first eye's half.
    if (!(m_CurrentVREmulated && m_CurrentVREyeIndex != 0)) {
      switch (canvas->m_Clearing) {
        case Clearing::E_ColorDepth:
          if (context) context->Func_Clear(canvas->Get_BackgroundColor());
          break;
        case Clearing::E_Color: {
          const Root::Color& color = canvas->Get_BackgroundColor();
          Func_ClearColor(color.m_Red / 255.f, color.m_Green / 255.f, color.m_Blue / 255.f, color.m_Alpha / 255.f);
          Func_Clear(Enum_ClearFlags::E_COLOR_BUFFER_BIT);
          break;
        }
        case Clearing::E_Depth:
          Func_ClearDepth(1.f);
          Func_ClearStencil(0);
          Func_Clear(Enum_ClearFlags::E_DEPTH_BUFFER_BIT);
          break;
        default:
          break;
      }
    }
  } else if (phase == Phase::E_HitTest) {
    const auto width = static_cast<int32_t>(m_CurrentCanvasSize.m_X);
    const auto height = static_cast<int32_t>(m_CurrentCanvasSize.m_Y);
    const TAV::StrongPtr<Surface>& hitTest = window->m_SurfaceHitTest;
    if (!hitTest || hitTest->m_Width != width || hitTest->m_Height != height) {
      window->m_SurfaceHitTest = Surface::Func__New2(width, height, {});
      window->m_HitTested = false;
    }
    Set_CurrentSurface(drawAsHitTest ? window->m_SurfaceDraw : window->m_SurfaceHitTest);
    if (pixelClicks) window->m_HitTested = false;
    if (window->m_HitTested) return;
    window->m_HitTested = true;
    if (context) context->Func_Clear(Root::Color(0, 0, 0, 0));
    window->m_HitTestResults.clear();
    m_CurrentHitTestColor = Root::Color(0, 0, 0, 0);
  }
  Func_Prepare();

  if (!canvas->evt_Draw || !canvas->evt_Draw->Func_Valid()) return;
  static constexpr const char* kNames[] = {"RenderContext", "Area"};
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(TAV::StrongPtr<TAV::Abstract>(context)));
  arguments.push_back(Root::Variant(new Root::Rect(0.f, 0.f, m_CurrentCanvasSize.m_X, m_CurrentCanvasSize.m_Y),
                                    Root::Rect::sType.lock()));
  // The canvas's context draws only while its Draw event runs.
  const DrawEventScope drawing(context.Ptr());
  GUI::RaiseEvent(canvas, canvas->evt_Draw, GUI::g_event_GUI_Canvas_Draw, nullptr, kNames, arguments);
}

}  // namespace OpenGL
