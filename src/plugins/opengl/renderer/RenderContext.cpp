#include "plugins/opengl/renderer/RenderContext.h"

#include <string>

#include "base/Log.h"
#include "model/ArrayAccessors.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "platform/gl/EntryPoints.h"
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Canvas.h"
#include "toolkit/Widget.h"
#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/OGLContext.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace {

namespace k = platform::gl::constant;

// The canvas's name and its size in pixels (DPI-scaled, truncated), as the
// creation and destruction lines give them: "Name (WxH)".
String RenderContextCanvasText(GUI::Canvas& canvas) {
  const Root::Vector2 size = canvas.Get_Size().Get_ScaleDpi();
  return canvas.m_Name + " (" + std::to_string(static_cast<int>(size.m_X)) + "x" +
         std::to_string(static_cast<int>(size.m_Y)) + ")";
}

platform::ui::WindowHandle RenderContextWidgetHandle(const GUI::Canvas& canvas) {
  return canvas.GetWidget() ? canvas.GetWidget()->get_handle() : platform::ui::kNoWindow;
}

String RenderContextString(platform::gl::Enum name) {
  const std::uint8_t* text = platform::gl::gGL.GetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The GL debug output, as far as the context offers it: the callback, and
// every message enabled with the logging switch and disabled without it
// (only then is debug logging said to be on).
void RenderContextDebugOutput(bool logVerbose) {
  using platform::gl::gGL;
  if (platform::gl::Available("glDebugMessageCallback")) gGL.DebugMessageCallback(&DebugMessage, nullptr);
  if (platform::gl::Available("glDebugMessageControl")) {
    if (logVerbose) TAV::Log(0, TAV::Level::Verbose, "OpenGL debug logging enabled.");
    gGL.DebugMessageControl(k::DONT_CARE, k::DONT_CARE, k::DONT_CARE, 0, nullptr, logVerbose ? 1 : 0);
  }
  gGL.Enable(k::DEBUG_OUTPUT);
  gGL.Enable(k::DEBUG_OUTPUT_SYNCHRONOUS);
}

// "OpenGL Context Flags: " + the names of the set bits, or "default".
void RenderContextLogFlags() {
  platform::gl::Int flags = 0;
  platform::gl::gGL.GetIntegerv(k::CONTEXT_FLAGS, &flags);
  static constexpr std::pair<int, const char*> kFlagNames[] = {
      {1, "forward"}, {2, "debug"}, {4, "robust"}, {8, "noerror"}};
  String names;
  for (const auto& [bit, name] : kFlagNames)
    if (flags & bit) {
      if (!names.empty()) names += ',';
      names += name;
    }
  TAV::Log(0, TAV::Level::Debug, "OpenGL Context Flags: " + (flags == 0 ? String("default") : names));
}

// Render windows ask their VR runtimes for a stage-based tracking space.
constexpr int32_t kRenderContextStageSpace = 1;

// The project's VRSupport flags (both back-ends when there is no project).
uint32_t RenderContextVRSupport() {
  const TAV::StrongPtr<Root::Project> project = Root::SystemInfo::Get_AppProject();
  const TAV::StrongPtr<TAV::Abstract> found =
      project ? project->Func_GetPluginConfig(Config::sType.lock()) : TAV::StrongPtr<TAV::Abstract>();
  const Config* config = dynamic_cast<const Config*>(found.Ptr());
  const Enum_VRSystem support = config ? config->m_VRSupport : Enum_VRSystem::E_OpenXR | Enum_VRSystem::E_OpenVR;
  return static_cast<uint32_t>(support);
}

// Brings a canvas's GL drawable (the listener's key) over the canvas at each
// change of the canvas widget's size or place, whether or not a frame is
// drawn then. A drawable released since is no longer found: nothing moves.
class RenderContextFollower final : public gui_event_handler {
 public:
  void on_resize(gui_size_event&, std::intptr_t key) override { Follow(key); }
  void on_move(gui_event&, std::intptr_t key) override { Follow(key); }

 private:
  static void Follow(std::intptr_t key) {
    if (gGLLayer.followWindow) gGLLayer.followWindow(platform::gl::Drawable{static_cast<std::uintptr_t>(key)});
  }
};
RenderContextFollower gRenderContextFollower;

std::intptr_t RenderContextFollowKey(const OGLContext& context) {
  return static_cast<std::intptr_t>(context.getDrawable());
}

// The 2 × 2 opaque white texture bound for images without texture.
void RenderContextEmptyTexture(Renderer& renderer) {
  if (renderer.m_EmptyTexture != 0) return;
  uint32_t name = 0;
  Func_GenTextures(1, &name);
  renderer.m_EmptyTexture = static_cast<int32_t>(name);
  Func_BindTexture(Enum_Target::E_TEXTURE_2D, renderer.m_EmptyTexture);
  Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_MAG_FILTER,
                     static_cast<int32_t>(Enum_TexParameterFilter::E_NEAREST));
  Func_TexParameteri(Enum_Target::E_TEXTURE_2D, Enum_TexParameter::E_TEXTURE_MIN_FILTER,
                     static_cast<int32_t>(Enum_TexParameterFilter::E_NEAREST));
  static const uint8_t kWhite[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Func_TexImage2D(Enum_Target::E_TEXTURE_2D, 0, Enum_Format::E_RGBA, 2, 2, 0, Enum_Format::E_RGBA,
                  Enum_Type::E_UNSIGNED_BYTE, kWhite);
}

}  // namespace

void RenderContext::Func_Create() {
  const TAV::StrongPtr<GUI::Canvas> canvas = TAV::DynamicCast<GUI::Canvas>(m_Parent.lock());
  if (!canvas) {
    TAV::LogMissingThis(GUI::Canvas::sType.lock());
    return;
  }
  TAV::Log(0, TAV::Level::Debug, "Creating render window: " + RenderContextCanvasText(*canvas));
  const TAV::StrongPtr<Renderer> renderer = Renderer::RequireActive();
  if (!renderer) return;
  GLSwitches switches;
  LatchGLSwitches(switches);
  if (switches.debugContext) TAV::Log(0, TAV::Level::Verbose, "OpenGL debug context enabled.");

  TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
  window->m_Canvas = canvas;
  int32_t error = 0;
  const uint32_t vrSupport = RenderContextVRSupport();
  window->m_Handle.reset(std::make_unique<OGLContext>(
      RenderContextWidgetHandle(*canvas), canvas->m_VREnabled, (vrSupport & static_cast<uint32_t>(Enum_VRSystem::E_OpenXR)) != 0,
      (vrSupport & static_cast<uint32_t>(Enum_VRSystem::E_OpenVR)) != 0, switches.debugContext, kRenderContextStageSpace,
      Root::SystemInfo::Get_AppName(), error));
  if (error != 0) {
    // The window goes with its drawable; the next window tries again.
    TAV::Log(0, TAV::Level::Error, "Failed to create OpenGL context.");
    return;
  }
  renderer->Func__Add_RendererWindows(window);
  renderer->Set_CurrentRenderWindow(window);
  if (gui_widget* widget = canvas->GetWidget())
    widget->add_listener(&gRenderContextFollower, RenderContextFollowKey(*window->Get_Handle()), false, true);

  RenderContextDebugOutput(switches.logVerbose);
  TAV::Log(0, TAV::Level::Debug,
           "OpenGL Device: " + RenderContextString(k::VENDOR) + " - " + RenderContextString(k::RENDERER));
  TAV::Log(0, TAV::Level::Debug,
           "OpenGL Version: " + RenderContextString(k::VERSION) + " - " +
               RenderContextString(k::SHADING_LANGUAGE_VERSION));
  RenderContextLogFlags();
  RenderContextEmptyTexture(*renderer);
}

void RenderContext::Func_Destroy() {
  const TAV::StrongPtr<GUI::Canvas> canvas = TAV::DynamicCast<GUI::Canvas>(m_Parent.lock());
  if (!canvas)
    TAV::Log(0, TAV::Level::Warning, "Destroying render window abruptly.");
  else
    TAV::Log(0, TAV::Level::Debug, "Destroying render window: " + RenderContextCanvasText(*canvas));
  // At the end of a run the renderer may be gone before the canvases.
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  if (!renderer) return;

  // The canvas's window; for a canvas that is gone, the first window whose
  // canvas is gone too.
  const platform::ui::WindowHandle handle = canvas ? RenderContextWidgetHandle(*canvas) : platform::ui::kNoWindow;
  TAV::StrongPtr<RendererWindow> window;
  const TAV::Array<TAV::StrongPtr<RendererWindow>>& windows = renderer->m_RendererWindows;
  for (int i = 0; i < windows.size() && !window; ++i) {
    const TAV::StrongPtr<RendererWindow>& candidate = windows[i];
    if (!candidate) continue;
    const bool sameCanvas = candidate->m_Canvas.lock().Ptr() == canvas.Ptr();
    const bool sameWidget = handle != platform::ui::kNoWindow && candidate->Get_Handle() &&
                            candidate->Get_Handle()->getWindowHandle() == handle;
    if (sameCanvas || sameWidget) window = candidate;
  }
  if (!window) {
    TAV::Log(0, TAV::Level::Warning, "Could not remove renderer window.");
    return;
  }
  if (renderer->m_CurrentRendering && renderer->m_CurrentRenderWindow.lock().Ptr() == window.Ptr())
    TAV::FatalError("Render context being destroyed while rendering.");
  // Only a live canvas has a widget to check the window against.
  if (canvas) {
    if (window->m_Canvas.lock().Ptr() != canvas.Ptr()) TAV::FailedAssertion("rw->Get_Canvas() == m_Parent");
    if (window->Get_Handle() && handle != platform::ui::kNoWindow && window->Get_Handle()->getWindowHandle() != handle)
      TAV::FailedAssertion("oglContext->getWindowHandle() == m_Parent->Get_Handle()->get_native_widget()");
  }
  if (canvas && canvas->GetWidget() && window->Get_Handle())
    canvas->GetWidget()->remove_listener(&gRenderContextFollower, RenderContextFollowKey(*window->Get_Handle()));
  const TAV::WeakPtr<RendererWindow> remembered = renderer->m_CurrentRenderWindow;
  renderer->Set_CurrentRenderWindow(window);
  renderer->Func__Remove_RendererWindows(window);
  // The last reference: the window's teardown releases its drawable.
  window = {};
  renderer->Set_CurrentRenderWindow(remembered);
}

void RenderContext::Func_Clear(const Root::Color& color) {
  DrawFlush();
  Func_ClearColor(color.m_Red / 255.f, color.m_Green / 255.f, color.m_Blue / 255.f, color.m_Alpha / 255.f);
  Func_ClearDepth(1.f);
  OpenGL::Func_Clear(Enum_ClearFlags::E_COLOR_BUFFER_BIT | Enum_ClearFlags::E_DEPTH_BUFFER_BIT);
}

void RenderContext::Func_Blit(const Root::Rect&, const Root::Rect&) {
  TAV::Log(0, TAV::Level::Error, "OpenGL contexts do not support blitting.");
}

}  // namespace OpenGL
