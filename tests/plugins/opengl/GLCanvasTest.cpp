// OpenGL canvases on the real GL layer: off-screen (Mesa's pbuffers) in the
// gl area, GLX child windows of the shown window on the display in the
// gl_x11 area. Two canvases get two drawables on the one context, and the
// frame swaps each; on the display, a canvas filling a window that the
// window manager grows is drawn over its new size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "OpenGLFixture.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#ifdef TAV_GL_ON_DISPLAY
#include "platform/kit/X11Fixture.h"
// Last: the X headers' macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tavtest {
namespace {

namespace gl = platform::gl;

class GLCanvases : public OpenGLCanvases {
 protected:
  void SetUp() override {
#ifdef TAV_GL_ON_DISPLAY
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
#endif
#ifdef TAV_GL_ON_DISPLAY
    ASSERT_EQ(platform::ui::StartWindowSystem(platform::ui::BackendKind::X11), platform::ui::BackendKind::X11);
#endif
    OpenGLCanvases::SetUp();
    OpenGL::Func_PluginInit();
    Swaps().clear();
    OpenGL::gGLLayer.swap = [](gl::Drawable d) {
      ++Swaps()[d];
      gl::Swap(d);
    };
  }
  void TearDown() override {
    // The test ends the plug-in and the fixture itself (a skipped one never
    // began).
  }
  static std::map<gl::Drawable, int>& Swaps() {
    static std::map<gl::Drawable, int> swaps;
    return swaps;
  }
};

TEST_F(GLCanvases, TwoCanvasesShareTheContextAndAreEachSwappedByTheFrame) {
  const auto canvases = ShowCanvases({{60, 40}, {30, 20}});
  const auto& windows = ActiveRenderer()->m_RendererWindows;
  ASSERT_EQ(windows.size(), 2);
  const gl::Drawable first = windows[0]->Get_Handle()->getDrawable();
  const gl::Drawable second = windows[1]->Get_Handle()->getDrawable();
  ASSERT_NE(first, gl::kNoDrawable);
  ASSERT_NE(second, gl::kNoDrawable);
  EXPECT_NE(first, second);
  EXPECT_TRUE(gl::HasContext());
  EXPECT_EQ(gl::LoaderStarts(), 1);
  EXPECT_FALSE(gl::Info().version.empty());
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  Step(0.016);
  EXPECT_EQ(Swaps()[first], 1);
  EXPECT_EQ(Swaps()[second], 1);
  // The frame leaves the last window drawn current.
  EXPECT_EQ(gl::CurrentDrawable(), second);
  EXPECT_TRUE(windows[0]->m_Rendered);
  // Made current by the frame, each drawable stands over its canvas: an X
  // child window of the shown window on the display, a pbuffer off-screen.
#ifdef TAV_GL_ON_DISPLAY
  EXPECT_NE(gl::XWindowOf(first), 0u);
  EXPECT_NE(gl::XWindowOf(second), gl::XWindowOf(first));
#else
  EXPECT_EQ(gl::XWindowOf(first), 0u);
#endif

  // The plug-in's end lets the windows and the context go.
  OpenGL::Func_PluginTerminate();
  EXPECT_FALSE(gl::HasContext());
  OpenGLCanvases::TearDown();
  OpenGL::gGLLayer = OpenGL::DefaultGLLayer();
#ifdef TAV_GL_ON_DISPLAY
  platform::ui::StopWindowSystem();
#endif
}

// No VR runtime is installed: the system's OpenXR loader finds none, so the
// VR canvas's start fails without a word and the canvas renders as any other.
TEST_F(GLCanvases, AVRCanvasWithoutARuntimeFailsItsStartSilentlyAndRenders) {
  LogCapture log;
  testing::internal::CaptureStderr();
  const auto canvases = ShowCanvases({{40, 30}}, [](GUI::Canvas& canvas) { canvas.m_VREnabled = true; });
  // Nor does the loader write to the terminal.
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("OpenXR"), std::string::npos);
  const auto& windows = ActiveRenderer()->m_RendererWindows;
  ASSERT_EQ(windows.size(), 1);
  OpenGL::OGLContext* context = windows[0]->Get_Handle();
  const OpenGL::VRResult status = context->getStatus();
  EXPECT_FALSE(status.success);
  EXPECT_LT(status.code, 0);
  EXPECT_EQ(context->getFrameBuffer(), 0u);
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;
  Step(0.016);
  EXPECT_TRUE(windows[0]->m_Rendered);
  EXPECT_EQ(Swaps()[context->getDrawable()], 1);
  // What a runtime's session would get: the Xlib binding on the display,
  // none off-screen.
  const gl::GraphicsBinding binding = gl::GraphicsBindingOf(context->getDrawable());
#ifdef TAV_GL_ON_DISPLAY
  EXPECT_EQ(binding.type, 1000023001);  // XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR
  EXPECT_NE(binding.display, nullptr);
  EXPECT_NE(binding.visualId, 0u);
  EXPECT_NE(binding.frameBufferConfig, nullptr);
  EXPECT_NE(binding.glContext, nullptr);
  EXPECT_EQ(binding.drawable, gl::XWindowOf(context->getDrawable()));
#else
  EXPECT_EQ(binding.type, 0);
#endif
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;

  OpenGL::Func_PluginTerminate();
  EXPECT_FALSE(gl::HasContext());
  OpenGLCanvases::TearDown();
  OpenGL::gGLLayer = OpenGL::DefaultGLLayer();
#ifdef TAV_GL_ON_DISPLAY
  platform::ui::StopWindowSystem();
#endif
}

#ifdef TAV_GL_ON_DISPLAY
const std::uint32_t kQuadrantColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

// The canvas's four quadrants, left to right and top to bottom, in red,
// green, blue and white, at the size of the pass.
void DrawQuadrants(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                   const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!context || !renderer || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  const float w = renderer->m_CurrentCanvasSize.m_X / 2.f, h = renderer->m_CurrentCanvasSize.m_Y / 2.f;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t c = kQuadrantColours[i];
    context->Func_DrawFilledRectangle(Root::Rect(i % 2 == 0 ? 0.f : w, i < 2 ? 0.f : h, w, h),
                                      Root::Color((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255));
  }
}

// The top-level X window of that name; 0 when there is none.
::Window GLTopLevel(Display* peer, const char* name) {
  ::Window root = 0, parent = 0, found = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  XSync(peer, False);
  if (XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(peer, children[i], &title) && title) {
        if (std::string(title) == name) found = children[i];
        XFree(title);
      }
    }
  }
  if (children) XFree(children);
  return found;
}

// The size of the window as the server has it.
platform::ui::Size GLXSize(Display* peer, ::Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(peer, window, &attributes);
  return {attributes.width, attributes.height};
}

// Grown by the window manager's way (a configure of the top-level X window
// from another client, not a call on the control), a window whose canvas
// fills it draws the canvas's four quadrants at their new centres: the GL
// child window follows the canvas, and the viewport the drawable.
TEST_F(GLCanvases, AWindowGrownByTheWindowManagerDrawsItsQuadrantsAtTheirNewCentres) {
  auto* peer = static_cast<Display*>(OpenDisplay());
  ASSERT_NE(peer, nullptr);
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->m_Caption = "gl grown";
  window->m_Position = {40, 40};
  window->m_Size = {300, 200};
  TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
  canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
  canvas->m_Alignment = GUI::Control::Enum_ControlAlignment::E_ExpandH | GUI::Control::Enum_ControlAlignment::E_ExpandV;
  canvas->evt_Draw = Root::Script::Func__New();
  canvas->evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &DrawQuadrants, "");
  window->Func__Add_Children(canvas);
  window->Func_Show(nullptr, false);
  mWindows.push_back(window);
  Root::gSystemLogOptions.m_DisableFramerateLimits = true;

  ::Window top = 0;
  const auto runUntil = [&](const std::function<bool()>& condition) {
    for (int round = 0; round < 500; ++round) {
      Pump();
      XSync(peer, False);
      if (condition()) return true;
    }
    return false;
  };
  ASSERT_TRUE(runUntil([&] {
    XWindowAttributes attributes{};
    return (top = GLTopLevel(peer, "gl grown")) != 0 && XGetWindowAttributes(peer, top, &attributes) &&
           attributes.map_state == IsViewable;
  }));
  const platform::ui::WindowHandle canvasWindow = canvas->GetWidget()->get_handle();
  const platform::ui::WindowHandle topWindow = window->GetWidget()->get_handle();
  // After a frame, the colour at each quadrant's centre as the server shows
  // the top-level window (its GL child window included).
  const auto shownQuadrants = [&](std::vector<std::uint32_t>& shown) {
    Step(0.016);
    platform::gl::gGL.Finish();
    XSync(peer, False);
    const platform::ui::Rect client = platform::ui::GetClientRect(canvasWindow);
    const platform::ui::Point origin = platform::ui::ClientToScreen(canvasWindow, {0, 0});
    const platform::ui::Point picture = platform::ui::PictureRect(topWindow).Origin();
    const platform::ui::Size size = GLXSize(peer, top);
    XImage* image = XGetImage(peer, top, 0, 0, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    shown.clear();
    for (int i = 0; i < 4; ++i) {
      const int x = origin.x - picture.x + client.Width() * (i % 2 == 0 ? 1 : 3) / 4;
      const int y = origin.y - picture.y + client.Height() * (i < 2 ? 1 : 3) / 4;
      const bool inside = x >= 0 && y >= 0 && x < size.width && y < size.height;
      shown.push_back(inside ? 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu) : 0u);
    }
    XDestroyImage(image);
    return shown == std::vector<std::uint32_t>(std::begin(kQuadrantColours), std::end(kQuadrantColours));
  };
  std::vector<std::uint32_t> shown;
  EXPECT_TRUE(runUntil([&] { return shownQuadrants(shown); })) << testing::PrintToString(shown);

  const platform::ui::Rect before = platform::ui::GetClientRect(canvasWindow);
  const platform::ui::Size outer = GLXSize(peer, top);
  XResizeWindow(peer, top, static_cast<unsigned>(outer.width + 100), static_cast<unsigned>(outer.height + 100));
  ASSERT_TRUE(runUntil([&] {
    const platform::ui::Rect now = platform::ui::GetClientRect(canvasWindow);
    return now.Width() == before.Width() + 100 && now.Height() == before.Height() + 100;
  }));
  EXPECT_TRUE(runUntil([&] { return shownQuadrants(shown); })) << testing::PrintToString(shown);

  XCloseDisplay(peer);
  OpenGL::Func_PluginTerminate();
  OpenGLCanvases::TearDown();
  OpenGL::gGLLayer = OpenGL::DefaultGLLayer();
  platform::ui::StopWindowSystem();
}
#endif

}  // namespace
}  // namespace tavtest
