/*
 * Drives a list box that knows only a row count and asks its listener for each row's height and
 * drawing. A RowDrawer answers both requests through one event and records them, while the fixture
 * creates the list, repaints it and reads the selection back. List must run first in a test, since
 * the other helpers work on the list it made last. The tests then check which rows are asked for,
 * how points map to rows, and how keys, clicks and count changes affect the selection.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "PlacedWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "toolkit/Canvas.h"
#include "toolkit/DatalessListBox.h"
#include "toolkit/Painter.h"

namespace {

using namespace tavtest::window_test;

// Measures rows at their nominal height unless told otherwise, and draws
// each as a frame, filled when selected.
class RowDrawer : public gui_event_handler {
 public:
  // Keeps a reference to the fixture's pointer, because the drawer is built before any list exists
  // and must follow the pointer when List sets it.
  explicit RowDrawer(gui_dataless_listbox*& list) : mList(list) {}
  void on_owner_draw(gui_owner_draw_event& e, std::intptr_t) override {
    auto& row = static_cast<gui_row_draw_event&>(e);
    // The same event comes for measuring and for drawing. A measuring call may change the row's
    // height and returns early, so it is never recorded as drawn.
    if (row.measuring) {
      ++measured;
      if (auto found = heights.find(row.index); found != heights.end()) row.rect.height = found->second;
      return;
    }
    drawn.push_back(row.index);
    const bool selected = mList && mList->is_item_selected(row.index);
    const gui_color fill = selected ? gui_color(40, 80, 200) : gui_color(250, 250, 250);
    row.painter->draw_rectangle({row.rect.x + 2, row.rect.y + 1, row.rect.width - 4, row.rect.height - 2},
                                {gui_color(0, 0, 0), fill, true, 1});
  }
  std::map<std::int32_t, std::int32_t> heights;
  std::vector<std::int32_t> drawn;
  int measured = 0;

 private:
  gui_dataless_listbox*& mList;
};

class DatalessListBox : public tavtest::PlacedWidgets {
 protected:
  gui_dataless_listbox& List(std::int32_t count, std::int32_t item_height = 20, const Rect& rect = {10, 10, 160, 110}) {
    gui_dataless_listbox_style style;
    style.item_height = item_height;
    // The window owns the list, so a second call adds another list beside the first and only moves
    // the pointer.
    gui_dataless_listbox& made = Add(std::make_unique<gui_dataless_listbox>(style), rect);
    list = &made;
    made.add_listener(&drawer, 3, false, false);
    made.set_item_count(count);
    Drain();
    // Drops the calls raised during set-up, so a test counts only what it causes.
    listener.Clear();
    return made;
  }
  WindowHandle Surface() { return list->get_canvas()->get_handle(); }
  void Paint() {
    // Cleared first, so the record holds the rows of this repaint alone.
    drawer.drawn.clear();
    list->refresh(0, nullptr);
    Drain();
  }
  void Press(int key) {
    list->set_focus();
    Key(key, true);
    Key(key, false);
  }
  std::vector<std::int32_t> Selected() {
    std::vector<std::int32_t> out;
    list->get_selected_items(out);
    return out;
  }
  std::size_t Selects() { return Count(listener.Names(), "on_select"); }

  gui_dataless_listbox* list = nullptr;
  RowDrawer drawer{list};
};

TEST_F(DatalessListBox, NoRowsFillTheBackgroundAndRaiseNothing) {
  List(0);
  Paint();
  EXPECT_EQ(drawer.measured, 0);
  EXPECT_TRUE(drawer.drawn.empty());
  const ui::Surface picture = Picture(Surface());
  const gui_color bg = list->get_canvas()->get_background();
  EXPECT_EQ(picture.At(5, 5), ui::MakePixel(bg.red, bg.green, bg.blue));
}

TEST_F(DatalessListBox, OnlyTheRowsOnScreenAreAskedFor) {
  List(1000000);  // a view 100 high of rows 20 high
  // The view starts 7 pixels into row 5000 and ends at 100107. Row 5005 starts at 100100, so its
  // top 7 pixels show and six rows are drawn.
  list->get_vertical_bar()->set_scroll_pos(20 * 5000 + 7);
  Paint();
  EXPECT_EQ(drawer.drawn, (std::vector<std::int32_t>{5000, 5001, 5002, 5003, 5004, 5005}));
}

TEST_F(DatalessListBox, AnEnlargedRowPushesTheNextDownAndClicksFollowTheDrawnHeights) {
  List(50);
  drawer.heights[1] = 45;
  Paint();
  // Rows are asked for while nominal rows still reach the view's bottom.
  EXPECT_EQ(drawer.drawn, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  const struct {
    // With row 1 at 45 high, row 0 covers 0 to 19, row 1 covers 20 to 64, row 2 covers 65 to 84
    // and row 3 starts at 85.
    std::int32_t y, row;
  } cases[] = {{5, 0}, {25, 1}, {60, 1}, {66, 2}, {85, 3}};
  for (const auto& c : cases) EXPECT_EQ(list->row_at({5, c.y}), c.row) << c.y;
  Click(Surface(), {5, 70});
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Selects(), 1u);
}

TEST_F(DatalessListBox, ScrolledByPartOfARowAClickHitsTheRowUnderThePointer) {
  List(50);
  list->get_vertical_bar()->set_scroll_pos(30);  // row 1 starts 10 above the top
  Paint();
  EXPECT_EQ(drawer.drawn.front(), 1);
  Click(Surface(), {5, 5});
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{1}));
  // The selected row was brought whole into the view.
  EXPECT_EQ(list->get_vertical_bar()->get_scroll_pos(), 20);
  // The view now starts at 20, so y 25 is 45 in the list and falls in row 2, which covers 40 to
  // 59.
  Click(Surface(), {5, 25});
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{2}));
}

TEST_F(DatalessListBox, KeysMoveOneSelectedRowWithinTheEnds) {
  List(3);
  const struct {
    int key;
    std::vector<std::int32_t> before, after;
    std::size_t selects;
  } cases[] = {
      {ui::Key::Down, {}, {0}, 1},       {ui::Key::Down, {2}, {2}, 0}, {ui::Key::Up, {0}, {0}, 0},
      {ui::Key::Up, {2}, {1}, 1},        {ui::Key::End, {0}, {2}, 1},  {ui::Key::Home, {1}, {0}, 1},
      {ui::Key::Down, {0, 1, 2}, {1}, 1},  // after select_all: one row
  };
  for (const auto& c : cases) {
    list->deselect_all();
    if (c.before.size() == 3) {
      list->select_all();
    } else if (!c.before.empty()) {
      list->select_item(c.before[0]);
    }
    // Leaves only the calls of the key press to be counted, not those of preparing the selection.
    listener.Clear();
    Press(c.key);
    EXPECT_EQ(Selected(), c.after);
    EXPECT_EQ(Selects(), c.selects);
  }
}

// The count and the selection are independent: neither a shorter count nor clear_items drops a
// selected row, so get_selection can return an index beyond the last row.
TEST_F(DatalessListBox, AShorterCountKeepsSelectionsBeyondTheEnd) {
  List(10);
  list->select_item(8);
  list->set_item_count(4);
  EXPECT_TRUE(list->is_item_selected(8));
  EXPECT_EQ(list->get_selection(), 8);
  list->clear_items();
  EXPECT_EQ(list->get_item_count(), 0);
  EXPECT_EQ(list->get_selection(), 8);
}

TEST_F(DatalessListBox, AnItemHeightBelowOneCountsAsOne) {
  for (std::int32_t height : {0, -3}) {
    // The first list stays in the window, so the second is placed below it.
    const int top = height == 0 ? 120 : 150;
    List(500, height, {10, top, 160, top + 20});
    Paint();
    EXPECT_EQ(drawer.drawn.size(), 20u);
    EXPECT_EQ(list->row_at({5, 7}), 7);
    list->select_item(300);
    // With rows 1 high the view holds 20, so row 300 is the last one visible when the view starts
    // at 300 - 19 = 281.
    EXPECT_EQ(list->get_vertical_bar()->get_scroll_pos(), 281);
  }
}

TEST_F(DatalessListBox, Pictures) {
  List(50);
  list->set_background(gui_color(255, 255, 240));
  list->select_item(2);
  // Scrolled after selecting, because selecting a row can itself scroll the view. Row 2 then
  // appears filled, 10 below the top.
  list->get_vertical_bar()->set_scroll_pos(30);
  Paint();
  EXPECT_TRUE(tavtest::MatchesGolden("dataless_listbox_scrolled", Picture(Surface())));
}

}  // namespace
