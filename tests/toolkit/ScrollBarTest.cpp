/*
 * Checks gui_scrollbar against the window layer's control: what a style builds, how range, page
 * and position are kept, and when on_change is raised. Bars are mostly built on their own, with
 * the message window as parent; the click test places one in the shown window through Add.
 * Recorded calls are cleared before a step, so that what is read afterwards belongs to that step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PlacedWidgets.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/ScrollBar.h"

namespace {

using namespace tavtest::window_test;

class ScrollBars : public tavtest::PlacedWidgets {};

TEST_F(ScrollBars, WithoutAnOrientationBitThereIsNoWindowAndEveryOperationIsHarmless) {
  gui_scrollbar bar(0);
  EXPECT_FALSE(bar.has_handle());
  tavtest::RecordingListener heard;
  bar.add_listener(&heard, 0, false, false);
  bar.set_scroll_range(0, 10);
  bar.set_page(1, 5);
  bar.set_scroll_pos(4);
  bar.set_thickness(30);
  bar.show_arrows(false);
  // The 4 lies inside the range set above, yet without a window there is nowhere to keep it, so
  // the position reads 0.
  EXPECT_EQ(bar.get_scroll_pos(), 0);
  EXPECT_TRUE(heard.calls.empty());
  EXPECT_EQ(bar.get_type_id(), 11);
  EXPECT_EQ(bar.get_type_name(), "gui_scrollbar");
}

TEST_F(ScrollBars, TheOrientationGivesTheWindowStyleAndTheNaturalSize) {
  struct Case {
    std::int32_t style;
    bool vertical;
    gui_size natural;
  };
  // A bar is 17 thick and 34 long by default. With both bits set, horizontal wins.
  const Case cases[] = {{GUI_SCROLLBAR_VERTICAL, true, {17, 34}},
                        {GUI_SCROLLBAR_HORIZONTAL, false, {34, 17}},
                        {GUI_SCROLLBAR_HORIZONTAL | GUI_SCROLLBAR_VERTICAL, false, {34, 17}}};
  for (const Case& c : cases) {
    gui_scrollbar bar(c.style);
    ASSERT_TRUE(bar.has_handle()) << c.style;
    EXPECT_EQ(ui::GetClassName(bar.get_handle()), ui::kScrollBarClass);
    EXPECT_EQ((ui::GetWindowStyle(bar.get_handle()) & ui::ScrollBarStyle::Vertical) != 0, c.vertical) << c.style;
    EXPECT_EQ(ui::GetParent(bar.get_handle()), gui_message_window);
    EXPECT_EQ(ui::GetControlId(bar.get_handle()), reinterpret_cast<std::uintptr_t>(&bar));
    EXPECT_EQ(gui_widget::from_handle(bar.get_handle()), &bar);
    EXPECT_EQ(bar.get_min_size(), c.natural) << c.style;
  }
}

TEST_F(ScrollBars, SettingThePositionRaisesOnChangeOnlyWhenTheClampedPositionChanged) {
  gui_scrollbar bar(GUI_SCROLLBAR_VERTICAL);
  bar.set_scroll_range(0, 10);
  bar.set_scroll_pos(5);
  tavtest::RecordingListener heard;
  bar.add_listener(&heard, 0, false, false);
  struct Case {
    int set;
    int position;
    bool change;
  };
  // The rows form a chain, each starting from the position the last one left. From 7, 50 clamps to
  // 10 and raises the event; 60 clamps to 10 again and stays silent; -3 clamps to 0 and raises it.
  const Case cases[] = {{5, 5, false}, {7, 7, true}, {50, 10, true}, {60, 10, false}, {-3, 0, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    heard.Clear();
    bar.set_scroll_pos(c.set);
    EXPECT_EQ(bar.get_scroll_pos(), c.position) << c.set;
    EXPECT_EQ(heard.Names(&bar), c.change ? std::vector<std::string>{"on_change"} : std::vector<std::string>{})
        << c.set;
  }
}

TEST_F(ScrollBars, SetPageSetsThePageAndIgnoresTheLineStep) {
  gui_scrollbar bar(GUI_SCROLLBAR_HORIZONTAL);
  bar.set_scroll_range(0, 1000);
  bar.set_page(16, 100);
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfoMask::All;
  ASSERT_TRUE(ui::GetScrollInfo(bar.get_handle(), &info));
  EXPECT_EQ(info.page, 100);
  // The page does not shorten the stored maximum; it limits the position, as the last test shows.
  EXPECT_EQ(info.maximum, 1000);
}

TEST_F(ScrollBars, AnArrowClickMovesByOneAndTheBottomRequestToTheLargestPositionAllowed) {
  gui_scrollbar& bar = Add(std::make_unique<gui_scrollbar>(GUI_SCROLLBAR_VERTICAL), {10, 10, 27, 110});
  bar.set_scroll_range(0, 100);
  bar.set_page(16, 20);
  bar.set_scroll_pos(50);
  listener.Clear();
  // The bar is 17 by 100, so this point is near its lower end. The step is 1 although set_page was
  // given 16.
  Click(bar.get_handle(), {8, 95});
  EXPECT_EQ(bar.get_scroll_pos(), 51);
  EXPECT_EQ(Count(listener.Names(&bar), "on_change"), 1u);
  listener.Clear();
  Click(bar.get_handle(), {8, 4});
  EXPECT_EQ(bar.get_scroll_pos(), 50);
  EXPECT_EQ(Count(listener.Names(&bar), "on_change"), 1u);
  // The layer keeps a page's room: the largest position is 100 - (20 - 1).
  ui::SendMessage(root->get_handle(), Message::VerticalScroll,
                  ui::MakeWords(static_cast<std::uint16_t>(ui::ScrollCode::Bottom), 0),
                  static_cast<ui::LParam>(bar.get_handle()));
  // The request went to the parent and named the bar by its handle.
  EXPECT_EQ(bar.get_scroll_pos(), 81);
}

}  // namespace
