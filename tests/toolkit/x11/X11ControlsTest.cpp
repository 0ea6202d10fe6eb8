/*
 * Drives a check box and a scrolling panel with pointer input made on the X display and checks
 * both the toolkit's state and the picture. Each test waits until the window's pixels can be read
 * at the expected width of 160, clicks through ClickOn, and waits for the listener's count to rise
 * before looking at the result.
 */
#include <gtest/gtest.h>

#include "../ControlsScene.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "ToolkitX11Fixture.h"
#include "toolkit/Application.h"

namespace {

using namespace tavtest::window_test;

class ToolkitX11Controls : public tavtest::ToolkitX11Fixture {
 protected:
  // A click of the first button at a client point of the widget's window.
  void ClickOn(const gui_widget& widget, ui::Point client) {
    // The fake pointer works in screen coordinates, so the widget's own point is converted first.
    const ui::Point at = ui::ClientToScreen(widget.get_handle(), client);
    FakeMotion(at.x, at.y);
    FakeButton(1, true);
    FakeButton(1, false);
  }
};

// Counts the events of a kind.
class Counter : public gui_event_handler {
 public:
  void on_toggle(gui_event&, std::intptr_t) override { ++toggles; }
  void on_change(gui_event&, std::intptr_t) override { ++changes; }
  int toggles = 0;
  int changes = 0;
};

TEST_F(ToolkitX11Controls, AClickOnACheckBoxTogglesItOnceAndTheReadPixelsShowItChecked) {
  tavtest::ControlsScene scene("toolkit controls", {100, 80});
  Counter counter;
  scene.check.add_listener(&counter, 0, false, false);
  scene.window->show(true, nullptr);
  const std::uint64_t xwindow = MappedXWindow("toolkit controls");
  ASSERT_NE(xwindow, 0u);
  ui::Surface read;
  ASSERT_TRUE(RunUntil([&] { return (read = ReadPixels(xwindow)).width == 160; }));
  const ui::Surface unchecked = read;
  ClickOn(scene.check, {6, scene.check.get_client_size().y / 2});
  ASSERT_TRUE(RunUntil([&] { return counter.toggles > 0; }));
  EXPECT_TRUE(scene.check.is_checked());
  // What the display shows is the window's own picture with the box checked.
  EXPECT_TRUE(RunUntil([&] {
    // Both pictures are taken anew in each round, since either may still change while the repaint
    // is under way.
    read = ReadPixels(xwindow);
    return read.pixels == ui::TopLevelPicture(scene.window->get_handle()).pixels;
  }));
  EXPECT_NE(read.pixels, unchecked.pixels);
  // Checked after the wait for the pixels, so a second toggle that arrived meanwhile would be
  // counted.
  EXPECT_EQ(counter.toggles, 1);
}

TEST_F(ToolkitX11Controls, AClickOnThePanelsVerticalArrowScrollsTheContentByOneStep) {
  tavtest::ControlsScene scene("toolkit panel", {100, 80});
  gui_scrollbar& bar = *scene.panel.get_vertical_bar();
  Counter counter;
  // The qualified name calls gui_object's own add_listener, whatever the panel's class declares
  // under that name.
  scene.panel.gui_object::add_listener(&counter, 0, false, false);
  scene.window->show(true, nullptr);
  const std::uint64_t xwindow = MappedXWindow("toolkit panel");
  ASSERT_NE(xwindow, 0u);
  ASSERT_TRUE(RunUntil([&] { return ReadPixels(xwindow).width == 160; }));
  ASSERT_EQ(scene.content.get_position(), gui_point(0, 0));
  // Five pixels above the bar's lower end is on its down arrow. One step moves the scroll position
  // from 0 to 1 and the content from y 0 to y -1.
  ClickOn(bar, {8, bar.get_client_size().y - 5});
  ASSERT_TRUE(RunUntil([&] { return counter.changes > 0; }));
  EXPECT_EQ(counter.changes, 1);
  EXPECT_EQ(bar.get_scroll_pos(), 1);
  EXPECT_EQ(scene.content.get_position(), gui_point(0, -1));
}

}  // namespace
