// The custom-drawn list box and check list box: the shared row arithmetic
// and selection set, then the widgets placed in a shown window and driven
// with injected input (selection, keys, removal, the scroll bar's layout at
// the idle step, the wheel, hot tracking, cut rows and their tooltips), and
// their pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Canvas.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ListBox.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Sizer.h"
#include "toolkit/custom/CheckListBox.h"
#include "toolkit/custom/ListBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using Indexes = std::vector<int>;
using Texts = std::vector<std::string>;

Indexes Of(const gui_index_set& set) { return Indexes(set.indexes().begin(), set.indexes().end()); }

// An index above the removed item drops by one, the removed index leaves the set, and lower ones
// stay. Removing 2 from {1, 2, 4} drops the 2 and turns 4 into 3, giving {1, 3}; removing 7 from
// {0, 1, 2} changes nothing.
TEST(CustomListRows, RemovingAnItemRenumbersTheSetInOnePass) {
  const struct {
    Indexes before;
    int removed;
    Indexes after;
  } cases[] = {
      {{2, 5}, 3, {2, 4}},
      {{1, 2, 4}, 2, {1, 3}},
      {{0}, 0, {}},
      {{0, 1, 2}, 7, {0, 1, 2}},
      {{3, 4}, 0, {2, 3}},
  };
  for (const auto& c : cases) {
    gui_index_set set;
    for (int i : c.before) set.insert(i);
    set.remove_item(c.removed);
    EXPECT_EQ(Of(set), c.after) << c.removed;
  }
}

// insert and erase answer whether the set changed, so the second insert(5) and erase(2) are false.
// first gives the lowest index, or -1 for an empty set.
TEST(CustomListRows, TheSetKeepsEachIndexOnceInOrder) {
  gui_index_set set;
  EXPECT_EQ(set.first(), -1);
  EXPECT_TRUE(set.insert(5));
  EXPECT_TRUE(set.insert(1));
  EXPECT_FALSE(set.insert(5));
  EXPECT_TRUE(set.insert(3));
  EXPECT_EQ(Of(set), (Indexes{1, 3, 5}));
  EXPECT_EQ(set.first(), 1);
  EXPECT_FALSE(set.erase(2));
  EXPECT_TRUE(set.erase(1));
  EXPECT_EQ(Of(set), (Indexes{3, 5}));
  // fill replaces the content instead of adding to it: 3 and 5 are gone afterwards.
  set.fill(3);
  EXPECT_EQ(Of(set), (Indexes{0, 1, 2}));
}

// A page is the number of whole rows that fit, here 100 / 16 = 6, and the bar appears once the
// count exceeds it. Seven rows therefore show it and six do not. A row height of 0 hides the bar,
// since no page can be computed from it.
TEST(CustomListRows, TheBarShowsOnlyWhenTheRowsOverflowWithAPageOfWholeRows) {
  const struct {
    int count;
    int height;
    bool shown;
    int range;
    int page;
    gui_size canvas;
  } cases[] = {
      {10, 16, true, 10, 6, {100, 100}},
      {5, 16, false, 0, 0, {120, 100}},
      {6, 16, false, 0, 0, {120, 100}},  // 96 pixels fit
      {7, 16, true, 7, 6, {100, 100}},
      {10, 0, false, 0, 0, {120, 100}},  // no row height learnt yet
  };
  for (const auto& c : cases) {
    // The arguments are the row count, the row height, the whole area and the bar's width. When
    // shown, the bar takes its 20 pixels from the canvas, 120 - 20 = 100; otherwise the canvas
    // keeps the full area.
    const gui_list_rows_layout layout = gui_layout_list_rows(c.count, c.height, {120, 100}, 20);
    EXPECT_EQ(layout.bar_shown, c.shown) << c.count;
    EXPECT_EQ(layout.range, c.range) << c.count;
    EXPECT_EQ(layout.page, c.page) << c.count;
    EXPECT_EQ(layout.canvas, c.canvas) << c.count;
    if (c.shown) {
      EXPECT_EQ(layout.bar, gui_rect(100, 0, 20, 100));
    }
  }
}

// The span is half open and includes a row cut by the lower edge: 100 pixels of 16-pixel rows
// touch 7 rows, not 6. From row 4 that would end at 11 and is clipped to the count of 10. A first
// row past the last item gives the empty span 0 to 0.
TEST(CustomListRows, APaintVisitsOnlyTheRowsOnTheCanvas) {
  const struct {
    int first;
    int height;
    int count;
    int from;
    int to;
  } cases[] = {
      {0, 100, 10, 0, 7},  // rows 0-6: the seventh starts at 96
      {4, 100, 10, 4, 10},
      {99994, 100, 100000, 99994, 100000},
      {0, 100, 3, 0, 3},
      {5, 100, 3, 0, 0},
  };
  for (const auto& c : cases) {
    const gui_list_rows_span span = gui_list_painted_rows(c.first, 16, c.height, c.count);
    EXPECT_EQ(span.first, c.from) << c.first;
    EXPECT_EQ(span.end, c.to) << c.first;
  }
  // A row height of 0 must give an empty span rather than a division by zero.
  EXPECT_EQ(gui_list_painted_rows(0, 0, 100, 10).end, 0);
}

// The row is the first visible one plus the height divided by the row height: 17 / 16 = 1, so 5
// when the list starts at row 4. At 96 the sum is 6 + 4 = 10, which is past the last of ten items,
// and the answer is -1. A negative height needs its own check, because -1 / 16 is 0 in C++ and
// would name the first visible row.
TEST(CustomListRows, TheRowAtAHeightCountsFromTheFirstVisibleRow) {
  EXPECT_EQ(gui_list_row_at(0, 16, 0, 10), 0);
  EXPECT_EQ(gui_list_row_at(17, 16, 0, 10), 1);
  EXPECT_EQ(gui_list_row_at(17, 16, 4, 10), 5);
  EXPECT_EQ(gui_list_row_at(16 * 6, 16, 4, 10), -1);
  EXPECT_EQ(gui_list_row_at(5, 0, 0, 10), -1);
  EXPECT_EQ(gui_list_row_at(-1, 16, 0, 10), -1);
}

// Custom-drawn lists of the tests' 12-pixel font, placed at (10, 10) in the
// fixture's window, laid out (their first paint learnt the row height, the
// idle step placed the canvas and the bar).
class CustomLists : public tavtest::ControlWidgetFixture {
 protected:
  template <class List>
  void Show(List& list, const Texts& texts, gui_size size) {
    for (const std::string& text : texts) list.append_item(text);
    Place(list, {10, 10, 10 + size.x, 10 + size.y});
    Pump();
    Pump();
  }
  std::unique_ptr<gui_listbox> MakeList(std::int32_t style, const Texts& texts, gui_size size = {120, 100}) {
    auto list = std::make_unique<gui_listbox>(gui_style::custom | style);
    // The font has to be set before Show, because the first paint takes the row height from it.
    list->set_font(font.get());
    Show(*list, texts, size);
    return list;
  }
  std::unique_ptr<gui_check_listbox> MakeCheckList(std::int32_t style, const Texts& texts,
                                                   gui_size size = {120, 100}) {
    auto list = std::make_unique<gui_check_listbox>(gui_style::custom | style, font.get());
    Show(*list, texts, size);
    return list;
  }
  // A cast to a reference throws std::bad_cast if the list was built with another implementation,
  // so the test stops there instead of going on with a null pointer.
  static gui_custom_listbox& View(gui_listbox& list) { return dynamic_cast<gui_custom_listbox&>(list.get_impl()); }
  static gui_custom_check_listbox& View(gui_check_listbox& list) {
    return dynamic_cast<gui_custom_check_listbox&>(list.get_impl());
  }
  // The middle of a row on the canvas.
  static ui::Point RowPoint(const gui_custom_list_view& view, int row, int x = 5) {
    // row counts from the top of the canvas, not from the first item, so the two agree only while
    // the list is not scrolled. With rows of 12 pixels row 2 is hit at 2 * 12 + 6 = 30.
    return {x, row * view.get_item_height() + view.get_item_height() / 2};
  }
  // Past the double-click time since the last click, so each is a press.
  void ClickRow(const gui_custom_list_view& view, int row) {
    Advance(1000);
    Click(view.get_canvas()->get_handle(), RowPoint(view, row));
  }
  // The height of "M" in the tests' font.
  int LetterHeight() const { return gui_application::instance()->measure_text(font.get(), "M", 0).get_height(); }
  static Texts Numbered(int count) {
    Texts texts;
    for (int i = 0; i < count; ++i) texts.push_back("item " + std::to_string(i));
    return texts;
  }
  static Indexes Selected(gui_item_list& list) {
    std::vector<int> out;
    list.get_selected_items(out);
    return out;
  }
  // As a member of the fixture it outlives the lists made inside a test body, so a test may leave
  // it attached.
  RecordingListener listener;
};

TEST_F(CustomLists, ANegativeStyleBuildsTheCustomDrawnListsOverAContainerWithoutStrategy) {
  auto list = MakeList(0, {"a"});
  auto& view = View(*list);
  EXPECT_FALSE(view.is_native());
  EXPECT_EQ(list->get_handle(), view.get_container()->get_handle());
  EXPECT_EQ(view.get_container()->get_style() & GUI_SIZER_NONE, GUI_SIZER_NONE);
  EXPECT_EQ(view.get_container()->get_parent(), list.get());
  EXPECT_EQ(view.get_container()->get_children(),
            (std::vector<gui_widget*>{view.get_canvas(), view.get_scrollbar()}));
  EXPECT_EQ(view.get_item_height(), LetterHeight());
  EXPECT_EQ(list->get_min_size(), gui_application::instance()->measure_text(font.get(), "M", 0));
  // Each paint of the rows reaches the front widget's paint listeners after them.
  list->add_listener(&listener, 0, false, true);
  // Nothing is pumped between the call and the check, so the repaint has to happen inside
  // select_item, after on_select.
  list->select_item(0);
  EXPECT_EQ(listener.Names(list.get()), (Texts{"on_select", "on_paint"}));
  auto checks = MakeCheckList(0, {"a"});
  EXPECT_FALSE(View(*checks).is_native());
  EXPECT_EQ(checks->get_font(), font.get());
}

TEST_F(CustomLists, AClickTogglesARowInSingleSelection) {
  auto list = MakeList(0, Numbered(5));
  list->add_listener(&listener, 0, false, true);
  ClickRow(View(*list), 2);
  EXPECT_EQ(list->get_selection(), 2);
  EXPECT_EQ(list->get_selected_text(), "item 2");
  EXPECT_EQ(ChangeEvents(listener, list.get()), (Texts{"on_select"}));
  ClickRow(View(*list), 2);
  EXPECT_EQ(list->get_selection(), -1);
  EXPECT_EQ(list->get_selected_text(), "");
  EXPECT_EQ(ChangeEvents(listener, list.get()), (Texts{"on_select", "on_select"}));
  // Another row replaces the selection; a click below the rows does nothing.
  ClickRow(View(*list), 1);
  ClickRow(View(*list), 3);
  EXPECT_EQ(Selected(*list), (Indexes{3}));
  ClickRow(View(*list), 5);
  EXPECT_EQ(Selected(*list), (Indexes{3}));
  // Two events came from row 2, one each from rows 1 and 3. Moving the selection from 1 to 3
  // counts as a single change, with no extra event for the row that lost it.
  EXPECT_EQ(ChangeEvents(listener, list.get()).size(), 4u);
  list->remove_listener(&listener, 0);
}

TEST_F(CustomLists, MultipleSelectionTogglesEachClickedRowAndAnswersNoSingleSelection) {
  auto list = MakeList(gui_list_style::multiple, Numbered(5));
  ClickRow(View(*list), 1);
  ClickRow(View(*list), 3);
  // get_selection does not pick one of the two selected rows but stays at -1; in this mode
  // get_selected_items has to be used.
  EXPECT_EQ(list->get_selection(), -1);
  EXPECT_EQ(Selected(*list), (Indexes{1, 3}));
  ClickRow(View(*list), 1);
  EXPECT_EQ(Selected(*list), (Indexes{3}));
  list->select_all();
  EXPECT_EQ(Selected(*list), (Indexes{0, 1, 2, 3, 4}));
  list->deselect_all();
  EXPECT_EQ(Selected(*list), Indexes{});
}

// Starting with nothing selected, Down picks row 0 and Up does nothing. Down, Down, Up goes 0, 1,
// 0, and a fifth Down among four items stays on 3. With multiple selection the keys leave the
// empty selection alone.
TEST_F(CustomLists, UpAndDownMoveTheSelectionOnlyInSingleSelection) {
  const struct {
    std::int32_t style;
    std::vector<int> keys;
    Indexes selected;
  } cases[] = {
      {0, {ui::Key::Down}, {0}},
      {0, {ui::Key::Up}, {}},
      {0, {ui::Key::Down, ui::Key::Down, ui::Key::Down}, {2}},
      {0, {ui::Key::Down, ui::Key::Down, ui::Key::Up}, {0}},
      {0, {ui::Key::Down, ui::Key::Down, ui::Key::Down, ui::Key::Down, ui::Key::Down}, {3}},  // stays on the last
      {gui_list_style::multiple, {ui::Key::Down, ui::Key::Down}, {}},
  };
  for (const auto& c : cases) {
    auto list = MakeList(c.style, Numbered(4));
    ui::SetFocus(View(*list).get_canvas()->get_handle());
    for (int key : c.keys) {
      Key(key, true);
      Key(key, false);
    }
    EXPECT_EQ(Selected(*list), c.selected) << c.style << " " << c.keys.size();
  }
  // A click gives the list the focus and the row to move from.
  auto list = MakeList(0, Numbered(4));
  ClickRow(View(*list), 1);
  Key(ui::Key::Down, true);
  Key(ui::Key::Down, false);
  EXPECT_EQ(Selected(*list), (Indexes{2}));
}

// Removal moves the selection along with its items, insertion does not. After item 3 goes, the
// mark on "item 5" moves from 5 to 4; after "new" comes in at 0 the marked index is still 4, which
// now holds "item 4".
TEST_F(CustomLists, RemovingRenumbersTheSelectionAndInsertingKeepsItsNumbers) {
  auto list = MakeList(gui_list_style::multiple, Numbered(7));
  list->select_item(2);
  list->select_item(5);
  list->remove_item(3);
  EXPECT_EQ(Selected(*list), (Indexes{2, 4}));
  EXPECT_EQ(list->get_item_text(4), "item 5");
  list->insert_item("new", 0);
  EXPECT_EQ(Selected(*list), (Indexes{2, 4}));
  EXPECT_EQ(list->get_item_text(4), "item 4");
  // An index outside the items changes nothing.
  list->remove_item(40);
  list->set_item_text("x", -1);
  EXPECT_EQ(list->get_item_count(), 7);
  // Beyond the end appends.
  list->insert_item("last", 99);
  EXPECT_EQ(list->get_item_text(7), "last");
}

TEST_F(CustomLists, AnIndexOutsideTheItemsAnswersTheEmptyText) {
  auto list = MakeList(0, {"a", "b"});
  auto checks = MakeCheckList(0, {"a", "b"});
  for (int index : {-1, 2, 1000}) {
    EXPECT_EQ(list->get_item_text(index), "") << index;
    EXPECT_EQ(checks->get_item_text(index), "") << index;
  }
}

// A match needs the whole text with the same bytes. Case counts, for accented letters too, and a
// mere beginning such as "ab" finds nothing. Of two equal items the first is answered.
TEST_F(CustomLists, FindingComparesBytes) {
  auto list = MakeList(0, {"abc", "ABC", "\xC3\xA9t\xC3\xA9", "abc"});
  EXPECT_EQ(list->find_item("ABC"), 1);
  EXPECT_EQ(list->find_item("abc"), 0);
  EXPECT_EQ(list->find_item("\xC3\xA9t\xC3\xA9"), 2);
  EXPECT_EQ(list->find_item("\xC3\x89T\xC3\x89"), -1);
  EXPECT_EQ(list->find_item("ab"), -1);
}

TEST_F(CustomLists, TheScrollBarShowsWhenTheRowsOverflowWithThePartsFormula) {
  const int h = LetterHeight();
  ASSERT_GT(10 * h, 100);
  auto list = MakeList(0, Numbered(10), {120, 100});
  auto& view = View(*list);
  EXPECT_EQ(view.get_item_height(), h);
  gui_scrollbar& bar = *view.get_scrollbar();
  EXPECT_TRUE(bar.is_visible());
  const int page = 100 / h;
  // 1000 is far past the end and gets clamped to the highest position, the row count less a page.
  // With rows of 14 pixels a page is 100 / 14 = 7 and the bar stops at 3.
  bar.set_scroll_pos(1000);
  EXPECT_EQ(bar.get_scroll_pos(), 10 - page);
  const int width = bar.get_min_size().get_width();
  EXPECT_EQ(view.get_canvas()->get_client_size(), gui_size(120 - width, 100));
  EXPECT_EQ(ui::GetWindowRect(bar.get_handle()).left - ui::GetWindowRect(list->get_handle()).left, 120 - width);
  // The rows are painted from the bar's value: the top row is now the first of the last page.
  EXPECT_EQ(list->item_at(1), 10 - page);
  // The range is the row count: thirty rows reach thirty less a page.
  for (int i = 10; i < 30; ++i) list->append_item("more");
  // The appended rows reach the bar's range only with the layout of the idle step.
  Pump();
  bar.set_scroll_pos(1000);
  EXPECT_EQ(bar.get_scroll_pos(), 30 - page);

  auto few = MakeList(0, Numbered(5), {120, 100});
  EXPECT_FALSE(View(*few).get_scrollbar()->is_visible());
  EXPECT_EQ(View(*few).get_canvas()->get_client_size(), gui_size(120, 100));
}

TEST_F(CustomLists, TheWheelScrollsByTheLayersWheelLines) {
  auto list = MakeList(0, Numbered(30));
  auto& view = View(*list);
  const ui::WindowHandle canvas = view.get_canvas()->get_handle();
  MoveTo(canvas, {10, 10});
  ui::SetFocus(canvas);
  ui::InjectWheel(-120, false);  // one notch towards the user
  Drain();
  // The bar counts in rows, so one notch moves it by as many rows as there are wheel lines.
  EXPECT_EQ(view.get_scrollbar()->get_scroll_pos(), gui_application::get_wheel_lines());
  EXPECT_EQ(list->item_at(1), gui_application::get_wheel_lines());
  ui::InjectWheel(120, false);
  Drain();
  EXPECT_EQ(view.get_scrollbar()->get_scroll_pos(), 0);
}

// Runs the same hover with and without the style, and checks that hovering changes only the
// drawing: the row is still not selected afterwards.
TEST_F(CustomLists, HotTrackingDrawsTheHoveredRowSelected) {
  const ui::Pixel highlight = ui::MakePixel(0, 0, 128);
  const ui::Pixel white = ui::MakePixel(255, 255, 255);
  for (const bool hot : {true, false}) {
    auto list = MakeList(hot ? gui_list_style::hot_tracking : 0, Numbered(3));
    auto& view = View(*list);
    MoveTo(view.get_canvas()->get_handle(), RowPoint(view, 1));
    const ui::Surface picture = Picture(view.get_canvas()->get_handle());
    // Taken at x = 100, to the right of the short text, so that the pixel shows the row's
    // background and not a glyph.
    const ui::Point inside = RowPoint(view, 1, 100);
    EXPECT_EQ(picture.At(inside.x, inside.y), hot ? highlight : white) << hot;
    EXPECT_EQ(picture.At(inside.x, RowPoint(view, 0).y), white) << hot;
    EXPECT_FALSE(list->is_item_selected(1));
  }
}

TEST_F(CustomLists, ACutRowHasItsWholeTextAsTooltipWhenHovered) {
  const std::string wide = "a row far too wide for this narrow list box";
  auto list = MakeList(0, {wide, "fits"}, {80, 100});
  auto& view = View(*list);
  gui_canvas& canvas = *view.get_canvas();
  MoveTo(canvas.get_handle(), RowPoint(view, 0));
  EXPECT_EQ(canvas.get_tooltip(), wide);
  // The layer's tooltip shows it once the pointer, moving on over the row,
  // rested for the hover time.
  MoveTo(canvas.get_handle(), RowPoint(view, 0, 6));
  Advance(ui::HoverMilliseconds());
  ui::WindowHandle tip = ui::kNoWindow;
  for (ui::WindowHandle window : ui::GetTopLevelWindows()) {
    if (ui::GetClassName(window) == ui::kTooltipClass) tip = window;
  }
  ASSERT_NE(tip, ui::kNoWindow);
  EXPECT_TRUE(ui::IsWindowVisible(tip));
  EXPECT_EQ(ui::GetWindowText(tip), wide);
  MoveTo(canvas.get_handle(), RowPoint(view, 1));
  EXPECT_EQ(canvas.get_tooltip(), "");
  MoveTo(canvas.get_handle(), RowPoint(view, 0));
  EXPECT_EQ(canvas.get_tooltip(), wide);
  ui::InjectPointerOutside();
  Drain();
  EXPECT_EQ(canvas.get_tooltip(), "");
}

// Inserting only marks the layout dirty, so a thousand inserts cost one layout in the next idle
// step and the bar stays hidden until then.
TEST_F(CustomLists, AThousandInsertsLayOutOnceAtTheNextIdleStep) {
  auto list = MakeList(0, {});
  auto& view = View(*list);
  const int before = view.get_layout_count();
  for (const std::string& text : Numbered(1000)) list->append_item(text);
  EXPECT_EQ(view.get_layout_count(), before);
  EXPECT_TRUE(view.is_layout_dirty());
  EXPECT_FALSE(view.get_scrollbar()->is_visible());
  Pump();
  EXPECT_EQ(view.get_layout_count(), before + 1);
  EXPECT_FALSE(view.is_layout_dirty());
  EXPECT_TRUE(view.get_scrollbar()->is_visible());
  Pump();
  EXPECT_EQ(view.get_layout_count(), before + 1);
}

// The lists are destroyed at the end of the inner block, one of them with an insert not yet laid
// out. A listener left behind would make the application call into a destroyed list during Pump.
TEST_F(CustomLists, TheListsGoneTakeTheirIdleListenersWithThem) {
  {
    auto list = MakeList(0, Numbered(3));
    auto checks = MakeCheckList(0, Numbered(3));
    list->append_item("more");
  }
  Pump();
  EXPECT_EQ(gui_application::instance()->first_listener(), nullptr);
}

TEST_F(CustomLists, CheckListClicksToggleTheCheckAndRaiseOnCheckSelect) {
  auto list = MakeCheckList(0, Numbered(5));
  list->add_listener(&listener, 0, false, true);
  auto& view = View(*list);
  ClickRow(view, 5);  // below the last item
  EXPECT_EQ(Selected(*list), Indexes{});
  EXPECT_TRUE(ChangeEvents(listener, list.get()).empty());
  ClickRow(view, 2);
  EXPECT_TRUE(list->is_item_selected(2));
  EXPECT_EQ(ChangeEvents(listener, list.get()), (Texts{"on_check_select"}));
  ClickRow(view, 2);
  EXPECT_FALSE(list->is_item_selected(2));
  EXPECT_EQ(ChangeEvents(listener, list.get()), (Texts{"on_check_select", "on_check_select"}));
  list->select_all();
  EXPECT_EQ(Selected(*list), (Indexes{0, 1, 2, 3, 4}));
  list->deselect_all();
  EXPECT_EQ(Selected(*list), Indexes{});
  // Checking what is checked, or unchecking what is not, raises nothing.
  list->select_item(1);
  list->select_item(1);
  list->deselect_item(3);
  list->select_item(9);
  // Two events came from the clicks and one from the first select_item(1). select_all and
  // deselect_all added none, nor did the index 9 outside the items.
  EXPECT_EQ(ChangeEvents(listener, list.get()).size(), 3u);
}

TEST_F(CustomLists, CheckListRemovalRenumbersTheChecks) {
  auto list = MakeCheckList(0, Numbered(5));
  for (int i : {1, 2, 4}) list->select_item(i);
  list->remove_item(2);
  EXPECT_EQ(Selected(*list), (Indexes{1, 3}));
  EXPECT_EQ(list->get_item_text(3), "item 4");
}

TEST_F(CustomLists, CheckListAnswersForNothingCheckedAndBadIndexes) {
  auto list = MakeCheckList(0, Numbered(3));
  EXPECT_EQ(list->get_selection(), -1);
  EXPECT_EQ(list->get_selected_text(), "");
  list->insert_item("beyond", 10);
  EXPECT_EQ(list->get_item_count(), 4);
  EXPECT_EQ(list->get_item_text(3), "beyond");
  list->insert_item("first", 0);
  EXPECT_EQ(list->get_item_text(0), "first");
  // Five items are present now, so 5 is the first index past the end. The insertion at 10 was
  // accepted as an append, while setting or removing out of range is ignored.
  list->set_item_text("x", 5);
  list->set_item_text("x", -1);
  list->remove_item(5);
  list->remove_item(-1);
  // The first and last items are compared because a bad index clamped into the range would have
  // hit exactly these.
  EXPECT_EQ(Texts({list->get_item_text(0), list->get_item_text(4)}), (Texts{"first", "beyond"}));
  EXPECT_EQ(list->get_item_count(), 5);
  list->set_item_text("renamed", 1);
  EXPECT_EQ(list->get_item_text(1), "renamed");
  list->select_item(2);
  EXPECT_EQ(list->get_selection(), 2);
  EXPECT_EQ(list->get_selected_text(), "item 1");
}

TEST_F(CustomLists, CheckListStyleBitZeroAnswersNoSelectedText) {
  auto list = MakeCheckList(1, Numbered(3));
  list->select_item(1);
  // The check is there, yet bit 0 of the style makes the selected text empty. Clearing the bit
  // brings the text back, so the check itself was kept.
  EXPECT_EQ(list->get_selected_text(), "");
  list->set_style(0);
  EXPECT_EQ(list->get_selected_text(), "item 1");
}

TEST_F(CustomLists, CheckListTooltipOfAWideItemGoesWhenThePointerMovesOn) {
  const std::string wide = "an item far too wide for this narrow list";
  auto list = MakeCheckList(0, {wide, "fits"}, {80, 100});
  auto& view = View(*list);
  gui_canvas& canvas = *view.get_canvas();
  MoveTo(canvas.get_handle(), RowPoint(view, 0, 30));
  EXPECT_EQ(canvas.get_tooltip(), wide);
  MoveTo(canvas.get_handle(), RowPoint(view, 1, 30));
  EXPECT_EQ(canvas.get_tooltip(), "");
}

TEST_F(CustomLists, ScrollbarPropertiesReachTheBarWithoutThePrefix) {
  auto list = MakeCheckList(0, Numbered(3));
  auto boxes = MakeList(0, Numbered(3));
  const gui_color red(255, 0, 0, 255);
  for (gui_item_list* front : {static_cast<gui_item_list*>(list.get()), static_cast<gui_item_list*>(boxes.get())}) {
    // Only the prefixed property goes to the bar, with "scrollbar-" cut off; "text-color" must not
    // reach it.
    front->set_properties({{"scrollbar-arrow-color", red}, {"text-color", red}});
  }
  for (gui_scrollbar* bar : {View(*list).get_scrollbar(), View(*boxes).get_scrollbar()}) {
    const gui_property_map properties = bar->get_properties();
    EXPECT_EQ(gui_style::get_color(properties, "arrow-color", {}), red);
    EXPECT_EQ(properties.count("text-color"), 0u);
    EXPECT_EQ(properties.count("scrollbar-arrow-color"), 0u);
  }
}

TEST_F(CustomLists, CheckListScrollBarFollowsThePartsFormula) {
  const int h = LetterHeight();
  auto list = MakeCheckList(0, Numbered(10), {120, 100});
  gui_scrollbar& bar = *View(*list).get_scrollbar();
  EXPECT_TRUE(bar.is_visible());
  bar.set_scroll_pos(1000);
  EXPECT_EQ(bar.get_scroll_pos(), 10 - 100 / h);
  // 100 / h rows fill exactly one page, the largest count that needs no bar.
  auto few = MakeCheckList(0, Numbered(100 / h), {120, 100});
  EXPECT_FALSE(View(*few).get_scrollbar()->is_visible());
  // Once the bar hides again its value no longer hides the first rows.
  list->set_items(Numbered(2));
  Pump();
  EXPECT_FALSE(bar.is_visible());
  EXPECT_EQ(list->item_at(1), 0);
}

// The lists are never placed, so no paint has run and the row height is still unknown; both
// heights then answer -1.
TEST_F(CustomLists, NoRowIsAtAnyHeightBeforeTheFirstPaintLearntTheRowHeight) {
  gui_check_listbox checks(gui_style::custom, font.get());
  gui_listbox list(gui_style::custom);
  for (gui_item_list* front : {static_cast<gui_item_list*>(&checks), static_cast<gui_item_list*>(&list)}) {
    front->append_item("a");
    EXPECT_EQ(front->item_at(0), -1);
    EXPECT_EQ(front->item_at(5), -1);
  }
}

TEST_F(CustomLists, GoldenListWithASelectedAHotAndACutRowAndItsBar) {
  Texts texts = Numbered(12);
  // The picture keeps each kind of row apart: 1 is selected, 2 hovered, 3 cut, and twelve rows
  // overflow the 100 pixels so that the bar shows.
  texts[3] = "a row far too wide for the list box";
  auto list = MakeList(gui_list_style::hot_tracking, texts, {120, 100});
  list->select_item(1);
  auto& view = View(*list);
  MoveTo(view.get_canvas()->get_handle(), RowPoint(view, 2));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_listbox_rows", Composed(list->get_handle())));
}

TEST_F(CustomLists, GoldenRowOfTwoByteCharactersCutOnACharacterBoundary) {
  // Twenty characters of two bytes each, with no space; a cut counted in bytes could split one in
  // half and draw a broken character.
  const std::string wide = "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB"
                           "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB";
  auto list = MakeList(0, {wide}, {70, 30});
  auto& view = View(*list);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_listbox_two_byte_cut", Composed(list->get_handle())));
  MoveTo(view.get_canvas()->get_handle(), RowPoint(view, 0));
  EXPECT_EQ(view.get_canvas()->get_tooltip(), wide);
}

TEST_F(CustomLists, GoldenCheckListWithCheckedItems) {
  auto list = MakeCheckList(0, Numbered(4), {120, 80});
  list->select_item(0);
  list->select_item(2);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_checklist_checked", Composed(list->get_handle())));
}

}  // namespace
