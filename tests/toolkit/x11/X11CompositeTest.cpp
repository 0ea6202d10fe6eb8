/*
 * Checks on a real X display that a toolkit popup and a window laid out by a sizer look and act as
 * the toolkit says. Each test builds its toolkit objects, shows them, finds the matching X window
 * by its title and then compares the X side's position, size, focus and pixels with the expected
 * ones. Input and one resize come from the X side, so they reach the toolkit as events. Because
 * those arrive later, conditions are awaited with RunUntil before the exact checks are made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../CompositeScene.h"
#include "platform/kit/Golden.h"
#include "ToolkitX11Fixture.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/Popup.h"

namespace {

using namespace tavtest::window_test;

using ToolkitX11Composites = tavtest::ToolkitX11Fixture;

// Counts the presses that reach a widget.
class Presses : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event&, std::intptr_t) override { ++count; }
  int count = 0;
};

TEST_F(ToolkitX11Composites, AShownPopupIsOverrideRedirectAndNeverTakesTheFocus) {
  const WindowHandle owner = MakeWindow(ui::Style::Popup, {100, 100, 300, 250});
  ui::SetWindowText(owner, "popup owner");
  ui::ShowWindow(owner, ui::ShowCommand::Show);
  ui::SetFocus(owner);
  std::uint64_t xowner = 0;
  // The owner must hold the X focus before the popup appears, or the later comparison with xowner
  // would prove nothing.
  ASSERT_TRUE(RunUntil([&] { return (xowner = FindXWindow("popup owner")) != 0 && FocusedXWindow() == xowner; }));

  gui_popup popup(0, 0, 0, 0, 0);
  Presses presses;
  popup.add_listener(&presses, 0, false, false);
  ui::SetWindowText(popup.get_handle(), "toolkit popup");
  popup.move({400, 300});
  popup.set_inner_size({80, 40});
  popup.show(true, nullptr);
  const std::uint64_t xpopup = MappedXWindow("toolkit popup");
  ASSERT_NE(xpopup, 0u);
  EXPECT_TRUE(IsOverrideRedirect(xpopup));
  EXPECT_EQ(ScreenPosition(xpopup), (ui::Point{400, 300}));
  EXPECT_EQ(XSize(xpopup), (ui::Size{80, 40}));
  // The point lies 20 pixels right of and 10 below the popup's corner at (400, 300), well inside
  // its 80 by 40 area.
  FakeMotion(420, 310);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return presses.count > 0; }));
  // Checked only after the press has arrived, so it covers both the showing and the click.
  EXPECT_EQ(FocusedXWindow(), xowner);
  EXPECT_NE(ui::GetActiveWindow(), popup.get_handle());
  popup.show(false, nullptr);
  EXPECT_TRUE(RunUntil([&] { return !IsMapped(xpopup); }));
}

// Records the window's resizes.
class Sizes : public gui_event_handler {
 public:
  void on_resize(gui_size_event& event, std::intptr_t) override { sizes.push_back(event.size); }
  std::vector<gui_size> sizes;
};

TEST_F(ToolkitX11Composites, AWindowOfASizerAndTwoCanvasesReadsBackAsItsHeadlessGolden) {
  tavtest::CompositeScene scene("toolkit composite", {100, 80}, {120, 80});
  scene.window->show(true, nullptr);
  const std::uint64_t xwindow = MappedXWindow("toolkit composite");
  ASSERT_NE(xwindow, 0u);
  ui::Surface read;
  // Waiting for the first and last pixels keeps a half-painted window from being compared with the
  // golden; read keeps the picture that passed.
  ASSERT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 120 && read.height == 80 && read.At(0, 0) == kRed && read.At(119, 79) == kBlue;
  }));
  EXPECT_TRUE(tavtest::MatchesGolden("composite-window", read));
}

TEST_F(ToolkitX11Composites, APeersResizeLaysTheSizerOutAgainInTheReadBackPixels) {
  tavtest::CompositeScene scene("toolkit composite resize", {100, 80}, {120, 80});
  Sizes sizes;
  scene.window->add_listener(&sizes, 0, false, false);
  scene.window->show(true, nullptr);
  const std::uint64_t xwindow = MappedXWindow("toolkit composite resize");
  ASSERT_NE(xwindow, 0u);
  ASSERT_TRUE(RunUntil([&] { return ReadPixels(xwindow).At(119, 79) == kBlue; }));
  // The new size is set on the X window, so the toolkit learns of it only through an event.
  ResizeXWindow(xwindow, 200, 160);
  // Earlier resizes may be recorded too, as the listener was added before the window was shown;
  // only the last one counts.
  EXPECT_TRUE(RunUntil([&] { return !sizes.sizes.empty() && sizes.sizes.back() == gui_size(200, 160); }));
  EXPECT_EQ(scene.bottom.get_position(), gui_point(0, 40));
  EXPECT_EQ(scene.bottom.get_client_size(), gui_size(200, 120));
  // The red canvas is now 40 rows high, the blue one 120.
  ui::Surface read;
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    // Rows 39 and 40 lie on either side of the border between the canvases, so a layout that is
    // one row off fails.
    return read.width == 200 && read.height == 160 && read.At(199, 39) == kRed && read.At(0, 40) == kBlue &&
           read.At(199, 159) == kBlue;
  }));
  EXPECT_EQ(read.At(0, 0), kRed);
}

}  // namespace
