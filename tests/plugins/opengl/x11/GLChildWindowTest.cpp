// The GL layer on the x11 backend (Xvfb in scripts/test): a GL drawable over
// a control of a shown window is an X child window of the top-level X
// window; what GL clears it to is what the server shows there, it follows
// the control's moves, sizes and visibility, and a click on it reaches the
// control.
#include <gtest/gtest.h>

#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "plugins/opengl/gl/Functions.h"

// After the layer's headers, whose names Xlib's macros would break.
#include <X11/Xlib.h>

namespace tavtest {
namespace {

namespace gl = platform::gl;
namespace ui = platform::ui;

class GLChildWindow : public X11Fixture {
 protected:
  void TearDown() override {
    gl::DeleteContext();
    X11Fixture::TearDown();
  }
  // The child window's place in its parent as the server has it.
  ui::Rect Geometry(std::uint64_t child) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(static_cast<Display*>(Peer()), child, &root, &x, &y, &width, &height, &border, &depth);
    return {x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
  }
};

TEST_F(GLChildWindow, ShowsWhatGLDrewFollowsItsControlAndPassesClicksOn) {
  const ui::WindowHandle window = MakeWindow(ui::Style::Popup, {200, 100, 300, 180});
  ui::SetWindowText(window, "gl child");
  const ui::WindowHandle control =
      MakeWindow(ui::Style::Child | ui::Style::Visible, {10, 20, 50, 50}, window);  // 40 x 30 at (10, 20)
  ui::ShowWindow(window, ui::ShowCommand::Show);
  std::uint64_t top = 0;
  ASSERT_TRUE(RunUntil([&] { return (top = FindXWindow("gl child")) != 0 && IsMapped(top); }));

  const gl::Drawable drawable = gl::MakeDrawable(control);
  ASSERT_NE(drawable, gl::kNoDrawable);
  ASSERT_EQ(gl::CreateContext(drawable, false), 0);
  EXPECT_EQ(gl::LoaderStarts(), 1);
  const std::uint64_t child = gl::XWindowOf(drawable);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(Geometry(child), (ui::Rect{10, 20, 50, 50}));

  OpenGL::Func_ClearColor(1.f, 0.f, 0.f, 1.f);
  OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT);
  gl::Swap(drawable);
  gl::gGL.Finish();
  ui::Pixel inside = 0, outside = 0;
  ASSERT_TRUE(RunUntil([&] {
    const ui::Surface shown = ReadPixels(top);
    inside = shown.At(30, 35);
    outside = shown.At(5, 5);
    return inside == ui::MakePixel(255, 0, 0);
  })) << std::hex
      << inside;
  EXPECT_NE(outside, ui::MakePixel(255, 0, 0));

  ui::SetWindowPosition(control, ui::kNoWindow, 30, 10, 60, 40, 0);
  gl::FollowWindow(drawable);
  EXPECT_TRUE(RunUntil([&] { return Geometry(child) == ui::Rect{30, 10, 90, 50}; })) << Geometry(child).left;

  // A click in the child window, given by the server to the top-level
  // window under it, reaches the control.
  const ui::Point at = ui::ClientToScreen(control, {5, 5});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  EXPECT_TRUE(RunUntil([&] { return !Only(ui::Message::LeftButtonDown, control).empty(); }));

  // Hidden with its control, shown again with it.
  ui::ShowWindow(control, ui::ShowCommand::Hide);
  gl::FollowWindow(drawable);
  EXPECT_TRUE(RunUntil([&] { return !IsMapped(child); }));
  ui::ShowWindow(control, ui::ShowCommand::Show);
  gl::FollowWindow(drawable);
  EXPECT_TRUE(RunUntil([&] { return IsMapped(child); }));
  gl::ReleaseDrawable(drawable);
}

}  // namespace
}  // namespace tavtest
