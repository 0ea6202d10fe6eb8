// OpenGL canvases on the real GL layer: off-screen (Mesa's pbuffers) in the
// gl area, GLX child windows of the shown window on the display in the
// gl_x11 area. Two canvases get two drawables on the one context, and the
// frame swaps each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "OpenGLFixture.h"
#include "platform/gl/Context.h"
#include "platform/ui/Backend.h"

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

}  // namespace
}  // namespace tavtest
