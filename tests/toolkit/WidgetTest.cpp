/*
 * Checks a widget's own state against the native window behind it: sizes with and without borders,
 * placement in a cell, copied properties, colours turned into style bits and a brush, and what
 * remains once a widget or its container is destroyed. Size changes are followed through the
 * events a RecordingListener keeps, so a test can also show that nothing was raised. Where
 * painting or input is involved, Pump delivers the queued messages before the results are read.
 * Children are taken out of their container before either goes out of scope, except where
 * destruction itself is being tested.
 */
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"

namespace {

using namespace tavtest::window_test;
using tavtest::BareWidget;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;

class Widgets : public tavtest::ToolkitFixture {};

// Begins painting (which erases) and leaves the ending to the pump.
class Painter : public gui_event_handler {
 public:
  int painted = 0;
  // The count rises only when a device context comes back, so it shows that painting began and not
  // merely that the event was raised.
  void on_paint(gui_paint_event& event, std::intptr_t) override {
    if (event.get_dc()) ++painted;
  }
};

// The borders are 5 on each side, so 100 by 40 leaves a client area of 90 by 30. The requested
// size is kept without borders; get_size and get_best_size add them again.
TEST_F(Widgets, SetSizeTakesTheBordersOffAndGetSizePutsThemBack) {
  TestWidget widget;
  RecordingListener listener;
  widget.add_listener(&listener, 0, false, false);
  widget.set_size({100, 40});
  EXPECT_EQ(widget.get_client_size(), gui_size(90, 30));
  EXPECT_EQ(widget.get_size(), gui_size(100, 40));
  EXPECT_EQ(widget.get_requested_size(), gui_size(90, 30));
  EXPECT_EQ(ui::GetClientRect(widget.get_handle()), (Rect{0, 0, 90, 30}));
  ASSERT_FALSE(listener.sizes.empty());
  EXPECT_EQ(listener.sizes.back().size, gui_size(90, 30));
  EXPECT_EQ(widget.get_best_size(), gui_size(100, 40));

  // One pixel either way changes nothing and raises nothing.
  listener.Clear();
  // Less 10 for the borders this asks for 91 by 29, one off the current 90 by 30 in each
  // component.
  widget.resize({101, 39}, true);
  EXPECT_EQ(widget.get_client_size(), gui_size(90, 30));
  EXPECT_TRUE(listener.calls.empty());

  // Sides without their bit carry no border.
  widget.set_border_sides(gui_side::left | gui_side::top);
  // The left and top borders remain, 5 each: 90 + 5 and 30 + 5.
  EXPECT_EQ(widget.get_size(), gui_size(95, 35));
  widget.set_position({10, 20});
  EXPECT_EQ(widget.get_position(), gui_point(10, 20));
}

TEST_F(Widgets, SetInnerSizeRaisesNoResize) {
  BareWidget widget;
  RecordingListener listener;
  widget.add_listener(&listener, 0, false, false);
  // The inner size is the client size itself, so nothing is taken off here and get_size adds 10 to
  // each component.
  widget.set_inner_size({50, 20});
  EXPECT_EQ(widget.get_client_size(), gui_size(50, 20));
  EXPECT_EQ(widget.get_size(), gui_size(60, 30));
  EXPECT_TRUE(listener.calls.empty());
  // Components below -1 count as -1 in a layout resize.
  widget.resize({-30, 50}, false);
  // The height loses its borders, 50 - 10 = 40, while the width stops at -1.
  EXPECT_EQ(widget.get_client_size(), gui_size(-1, 40));
  ASSERT_EQ(listener.sizes.size(), 1u);
  EXPECT_EQ(listener.sizes[0].size, gui_size(-1, 40));
}

TEST_F(Widgets, TheMinimumIsTheRequestedSizeWithoutNegativeComponents) {
  BareWidget widget;
  EXPECT_EQ(widget.get_min_size(), gui_size(0, 0));
  // With nothing requested, the best size is what the borders alone take up.
  EXPECT_EQ(widget.get_best_size(), gui_size(10, 10));
  widget.set_inner_size({30, -1});
  EXPECT_EQ(widget.get_min_size(), gui_size(30, 0));
  // A window carries no border in its sizes.
  BareWidget window(gui_type::window);
  window.set_size({100, 40});
  EXPECT_EQ(window.get_client_size(), gui_size(100, 40));
  EXPECT_EQ(window.get_size(), gui_size(100, 40));
}

TEST(WidgetCells, PlaceInCellByTheAlignmentBits) {
  struct Case {
    std::uint8_t alignment;
    gui_point position;
    gui_size size;
  };
  // Each row places a 20 by 10 widget in a cell at (10, 10) of 100 by 50. Centred gives 10 + (100
  // - 20) / 2 = 50 and 10 + (50 - 10) / 2 = 30; right and bottom give 10 + 100 - 20 = 90 and 10 +
  // 50 - 10 = 50. No bits at all means left and top at the widget's own size.
  const Case cases[] = {
      {0x30, {50, 30}, {20, 10}},   // centred both ways
      {0x42, {10, 10}, {20, 10}},   // left wins over fill
      {0xC0, {10, 10}, {100, 50}},  // fill both ways
      {0x09, {90, 50}, {20, 10}},   // right and bottom
      {0x84, {10, 10}, {20, 10}},   // top wins over fill
      {0x00, {10, 10}, {20, 10}},
  };
  for (const Case& c : cases) {
    gui_point position;
    // The size goes in as the widget's own and comes out as the placed one, so it has to start
    // afresh for each row.
    gui_size size{20, 10};
    gui_widget::place_in_cell(c.alignment, {10, 10}, {100, 50}, position, size);
    EXPECT_EQ(position, c.position) << int(c.alignment);
    EXPECT_EQ(size, c.size) << int(c.alignment);
  }
}

TEST(WidgetProperties, CopyPropertiesTakesThePrefixOffAndReplaces) {
  BareWidget source, target;
  source.set_properties({{"scrollbar-light-border-color", gui_color(1, 2, 3)},
                         {"scrollbar-width", std::string("x")},
                         {"light-border-color", gui_color(9, 9, 9)}});
  target.set_properties({{"light-border-color", gui_color(7, 7, 7)}, {"other", true}});
  // The target ends with three entries: its light-border-color is replaced by the prefixed one,
  // width is added and other stays. The source's unprefixed light-border-color, 9 9 9, is not
  // taken.
  source.copy_properties("scrollbar-", &target);
  const gui_property_map copied = target.get_properties();
  EXPECT_EQ(copied.size(), 3u);
  EXPECT_EQ(std::get<gui_color>(copied.at("light-border-color")), gui_color(1, 2, 3));
  EXPECT_EQ(std::get<std::string>(copied.at("width")), "x");
  EXPECT_TRUE(std::get<bool>(copied.at("other")));
}

TEST_F(Widgets, ColoursSetTheirStyleBitsAndTheBackgroundBrushErases) {
  TestBox box(gui_type::container, true);
  TestWidget widget;
  box.add_child(&widget, 0, 0, false);
  widget.set_inner_size({20, 20});
  EXPECT_EQ(ui::GetParent(widget.get_handle()), box.get_handle());
  // The all-zero colour is the default: no brush.
  widget.set_background(gui_color(0, 0, 0, 0));
  EXPECT_EQ(widget.native().brush, platform::gdi::kNoObject);
  // The bit records that a background was set, even though the default colour gives no brush.
  EXPECT_EQ(widget.get_style(), gui_style::background_set);
  widget.set_foreground(gui_color(1, 1, 1));
  EXPECT_EQ(widget.get_style(), gui_style::background_set | gui_style::foreground_set);
  widget.set_background(gui_color(0, 0, 255));
  ASSERT_NE(widget.native().brush, platform::gdi::kNoObject);
  Painter painter;
  widget.add_listener(&painter, 0, false, false);
  ui::InvalidateRect(widget.get_handle(), nullptr, true);
  Pump();
  EXPECT_EQ(painter.painted, 1);
  // An empty update region shows that the pump finished the painting the handler began.
  EXPECT_TRUE(ui::GetUpdateRect(widget.get_handle()).IsEmpty());
  EXPECT_EQ(ui::GetWindowSurface(widget.get_handle())->At(3, 3), kBlue);
  // The widget is declared after the box and so is destroyed first; by then it must no longer have
  // a parent.
  box.remove_child(&widget);
}

// A widget destroyed while it still has a parent leaves its window alive:
// the window must no longer lead to the freed widget.
TEST_F(Widgets, AWindowLeftAliveByADestroyedWidgetNoLongerReachesIt) {
  TestBox box(gui_type::container, true, {600, 100, 900, 300});
  auto* widget = new TestWidget();
  box.add_child(widget, 0, 0, false);
  widget->set_inner_size({50, 50});
  const WindowHandle window = widget->get_handle();
  // This leaves the widget's parent pointer in place, which is the state the test needs when the
  // widget is deleted.
  box.remove_child_by_handle(window);
  ASSERT_EQ(widget->get_parent(), &box);
  delete widget;
  ASSERT_TRUE(ui::IsWindow(window));
  EXPECT_EQ(ui::GetWindowProperty(window, "velk"), nullptr);
  EXPECT_EQ(ui::GetWindowProcedure(window), &tavtest::WindowFixture::RecordingProcedure);
  Log().clear();
  ui::InvalidateRect(window, nullptr, true);
  Pump();
  MoveTo(window, {5, 5});
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  Pump();
  EXPECT_FALSE(Only(Message::Paint, window).empty());
  EXPECT_FALSE(Only(Message::MouseMove, window).empty());
  EXPECT_FALSE(Only(Message::LeftButtonUp, window).empty());
  // No widget owns the window any more, so the test has to destroy it.
  ui::DestroyWindow(window);
}

// Destroying a container clears the parent of the children that name it.
TEST_F(Widgets, ADestroyedContainerLeavesNoChildPointingAtIt) {
  auto* box = new TestBox(gui_type::container, true);
  TestBox inner;
  TestWidget leaf;
  box->add(&inner);
  inner.add(&leaf);
  delete box;
  EXPECT_EQ(inner.get_parent(), nullptr);
  EXPECT_EQ(inner.get_parent_container(), nullptr);
  EXPECT_EQ(leaf.get_parent_container(), &inner);
  // The walk to the top container stops at the inner one.
  EXPECT_EQ(ErrorsOf([&] { leaf.get_parent_container()->is_container() ? inner.validate_tree() : void(); }), "");
  inner.remove_child(&leaf);
}

}  // namespace
