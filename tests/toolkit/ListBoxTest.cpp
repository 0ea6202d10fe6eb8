// The item-list base (sorting, the comparison functions) and the native list
// box and check list box: items, selection, the raw item-at answer, the
// user's selection events, the check list's measuring and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/Painting.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ListBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using Texts = std::vector<std::string>;
using Names = std::vector<std::string>;

// Reads the texts back through the item-list interface, so one helper serves every kind of list
// that derives from it.
Texts Items(const gui_item_list& list) {
  Texts out;
  for (int i = 0; i < list.get_item_count(); ++i) out.push_back(list.get_item_text(i));
  return out;
}

// Reduces a comparison result to -1, 0 or 1, since only its sign matters and not its size.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// One call of a comparison function and the sign it must give. The name appears only in the
// failure message.
struct Comparison {
  gui_compare_function function;
  const char* name;
  std::string a;
  std::string b;
  int sign;
};

TEST(ItemListCompare, EachFunctionOrdersAsItsRulesSay) {
  using L = gui_item_list;
  // Plain text goes byte by byte: "B" (0x42) is before "a" (0x61), and "item10" before "item2"
  // because '1' is below '2'. It stops at a zero byte, so the two four-byte strings that differ
  // only after it are equal. Natural order compares runs of digits as numbers, which puts 2 before
  // 10, yet "a01" and "a1" do not count as equal: the one with the leading zero goes first.
  const std::vector<Comparison> cases = {
      {&L::compare_text, "text", "a", "b", -1},
      {&L::compare_text, "text", "B", "a", -1},
      {&L::compare_text, "text", "item10", "item2", -1},
      {&L::compare_text, "text", std::string("ab\0z", 4), std::string("ab\0a", 4), 0},
      {&L::compare_text_nocase, "nocase", "B", "a", 1},
      {&L::compare_text_nocase, "nocase", "abc", "ABC", 0},
      {&L::compare_natural, "natural", "item2", "item10", -1},
      {&L::compare_natural, "natural", "item10", "item2", 1},
      {&L::compare_natural, "natural", "x 1", "x1", -1},
      {&L::compare_natural, "natural", "x1", "x 1", 1},
      {&L::compare_natural, "natural", "a01", "a1", -1},
      {&L::compare_natural, "natural", "a1", "a01", 1},
      {&L::compare_natural, "natural", "x12y", "x12z", -1},
      {&L::compare_natural, "natural", "A", "a", -1},
      {&L::compare_natural_nocase, "natural nocase", "ITEM2", "item10", -1},
      {&L::compare_natural_nocase, "natural nocase", "a", "A", 0},
      {&L::compare_text_reverse, "text reverse", "a", "b", 1},
      {&L::compare_text_nocase_reverse, "nocase reverse", "A", "b", 1},
      {&L::compare_natural_reverse, "natural reverse", "item2", "item10", 1},
      {&L::compare_natural_nocase_reverse, "natural nocase reverse", "ITEM2", "item10", 1},
  };
  for (const Comparison& c : cases) {
    EXPECT_EQ(Sign(c.function(c.a, c.b)), c.sign) << c.name << ": " << c.a << " / " << c.b;
  }
}

TEST(ItemListCompare, BytesAboveAsciiSortWithoutUndefinedBehaviour) {
  using L = gui_item_list;
  const gui_compare_function all[] = {&L::compare_text,           &L::compare_text_nocase,
                                      &L::compare_natural,        &L::compare_natural_nocase,
                                      &L::compare_text_reverse,   &L::compare_text_nocase_reverse,
                                      &L::compare_natural_reverse, &L::compare_natural_nocase_reverse};
  const std::string high = "\xC3\xA9t\xC3\xA9 \xFF\x80 9";
  for (gui_compare_function f : all) {
    EXPECT_EQ(f(high, high), 0);
    // Swapping the arguments must flip the sign, or the order of a sorted list would depend on
    // which item was passed first.
    EXPECT_EQ(Sign(f(high, "zz")), -Sign(f("zz", high)));
    // Bytes above 0x7F sort after every ASCII byte, as unsigned bytes do.
    EXPECT_NE(f("\xC3\xA9", "z"), 0);
  }
  // The loop can only ask for a non-zero result, because the reverse functions give the opposite
  // sign. The direction is checked here on two forward functions.
  EXPECT_GT(L::compare_text("\xC3\xA9", "z"), 0);
  EXPECT_GT(L::compare_natural_nocase("\xC3\xA9", "Z"), 0);
}

class ListBoxes : public tavtest::ControlWidgetFixture {};

TEST_F(ListBoxes, AListBoxIsTheLayersListUnderTheMessageWindow) {
  gui_listbox list(0);
  ASSERT_TRUE(list.has_handle());
  EXPECT_EQ(ui::GetClassName(list.get_handle()), ui::kListBoxClass);
  EXPECT_EQ(ui::GetNotificationTarget(list.get_handle()), gui_message_window);
  // The control id is the widget's own address, so the object must stay where it was built for as
  // long as its window lives.
  EXPECT_EQ(ui::GetControlId(list.get_handle()), reinterpret_cast<std::uintptr_t>(&list));
  EXPECT_EQ(gui_widget::from_handle(list.get_handle()), &list);
  EXPECT_EQ(list.get_type_id(), 8);
  EXPECT_EQ(list.get_type_name(), "gui_listbox");
  EXPECT_EQ(list.get_min_size(), gui_size(0, 0));
  const std::uint32_t style = ui::GetWindowStyle(list.get_handle());
  EXPECT_TRUE(style & ui::ListBoxStyle::Notify);
  EXPECT_FALSE(style & ui::ListBoxStyle::MultipleSelection);
  EXPECT_FALSE(style & ui::ListBoxStyle::DisableNoScroll);

  // The one multiple flag sets two window bits, multiple and extended selection. The check list
  // box further down sets only the first.
  gui_listbox multi(gui_list_style::multiple | gui_list_style::always_scroll);
  const std::uint32_t multiStyle = ui::GetWindowStyle(multi.get_handle());
  EXPECT_TRUE(multiStyle & ui::ListBoxStyle::MultipleSelection);
  EXPECT_TRUE(multiStyle & ui::ListBoxStyle::ExtendedSelection);
  EXPECT_TRUE(multiStyle & ui::ListBoxStyle::DisableNoScroll);
  // Clearing the style must reach the window that already exists. The mask below joins both bits,
  // so either one left set fails the check.
  multi.set_style(0);
  EXPECT_EQ(multi.get_style(), 0);
  EXPECT_FALSE(ui::GetWindowStyle(multi.get_handle()) & (ui::ListBoxStyle::MultipleSelection |
                                                        ui::ListBoxStyle::DisableNoScroll));
}

TEST_F(ListBoxes, ItemOperationsAndTheirBadIndexes) {
  gui_listbox list(0);
  list.append_item("b");
  list.append_item("c");
  list.prepend_item("a");
  // Indexes count from 0 and the new item goes before the one already there: "x" at 1 lands
  // between "a" and "b".
  list.insert_item("x", 1);
  EXPECT_EQ(Items(list), (Texts{"a", "x", "b", "c"}));
  list.set_item_text("y", 1);
  list.remove_item(3);
  EXPECT_EQ(Items(list), (Texts{"a", "y", "b"}));
  EXPECT_EQ(list.find_item("b"), 2);
  // The search is case-sensitive, and -1 means not found.
  EXPECT_EQ(list.find_item("B"), -1);
  // An index past the end or below 0 gives an empty text, and an unselected answer for the
  // selection, instead of failing.
  EXPECT_EQ(list.get_item_text(7), "");
  EXPECT_EQ(list.get_item_text(-1), "");
  EXPECT_FALSE(list.is_item_selected(9));
  // The old items are replaced as a whole, and an empty string counts as an item of its own.
  list.set_items({"q", "", "r"});
  EXPECT_EQ(Items(list), (Texts{"q", "", "r"}));
  // After these changes the cached size hint must be marked stale, so that a layout does not go on
  // using the old one.
  EXPECT_NE(list.native().flags & gui_native_flag::size_hint_stale, 0);
  list.clear_items();
  EXPECT_EQ(list.get_item_count(), 0);
}

TEST_F(ListBoxes, ASortedListInsertsAtTheSortedPositionBeforeEqualTexts) {
  gui_listbox list(0);
  list.set_sort_function(&gui_item_list::compare_text_nocase);
  const struct {
    const char* text;
    int index;
  } inserts[] = {{"d", 0}, {"b", -1}, {"B", 5}, {"a", 1}, {"b", 0}, {"e", 0}, {"c", -1}};
  // With a sort function set, the index passed is ignored, even -1 or one past the end. After "d"
  // and "b", the "B" asked for at 5 goes before "b"; the later "b" asked for at 0 goes after "a"
  // and before "B".
  for (const auto& insert : inserts) list.insert_item(insert.text, insert.index);
  // Each "b" went before the equal texts already there.
  EXPECT_EQ(Items(list), (Texts{"a", "b", "B", "b", "c", "d", "e"}));
  // Changing a text in a sorted list moves the item: "zz" leaves position 0 for the end, 6. An
  // index kept from before the call may then name another item.
  list.set_item_text("zz", 0);
  EXPECT_EQ(Items(list), (Texts{"b", "B", "b", "c", "d", "e", "zz"}));
  list.set_item_text("a", 6);
  EXPECT_EQ(Items(list).front(), "a");
}

// Long enough that the control keeps its items in many pieces, which grow
// and split as texts go in between: each text still goes before the first
// item that does not sort before it, as in a plain sorted array.
TEST_F(ListBoxes, ALongSortedListInsertsWhereAPlainSortedArrayWould) {
  gui_listbox list(0);
  list.set_sort_function(&gui_item_list::compare_text_nocase);
  constexpr int kCount = 2000;
  Texts expected;
  // 7919 shares no factor with 2000, so k takes each value from 0 to 1999 once. The largest
  // product, 1999 * 7919, is about 15.8 million and fits an int.
  for (int i = 0; i < kCount; ++i) {
    // A scrambled order, with texts equal but for case.
    const int k = i * 7919 % kCount;
    // The remainder by 700 repeats every number two or three times, and the case depends on k: 0,
    // 700 and 1400 give "Item0", "item0" and "item0". The order among equal texts is thus visible
    // in the result.
    const std::string text = (k % 3 == 0 ? "Item" : "item") + std::to_string(k % 700);
    list.insert_item(text, 0);
    // A linear search for the first item that does not sort before the new text. It relies on
    // nothing but the comparison function, so it can serve as the reference for the control's own
    // search.
    const auto at = std::find_if(expected.begin(), expected.end(), [&](const std::string& item) {
      return gui_item_list::compare_text_nocase(item, text) >= 0;
    });
    expected.insert(at, text);
  }
  EXPECT_EQ(Items(list), expected);
}

TEST_F(ListBoxes, SetItemsKeepsTheOrderAndSetSortFunctionResorts) {
  gui_listbox list(0);
  list.set_sort_function(&gui_item_list::compare_natural);
  // set_items keeps the given order even while a sort function is set; only set_items_sorted and
  // set_sort_function sort a whole list.
  list.set_items({"item10", "item2", "x1", "x 1", "item1"});
  EXPECT_EQ(Items(list), (Texts{"item10", "item2", "x1", "x 1", "item1"}));
  // Passing the function already in use still sorts again. Skipping the call as no change would
  // leave the list in the order set_items gave it.
  list.set_sort_function(&gui_item_list::compare_natural);
  EXPECT_EQ(Items(list), (Texts{"item1", "item2", "item10", "x 1", "x1"}));
  list.set_sort_function(&gui_item_list::compare_natural_reverse);
  EXPECT_EQ(Items(list), (Texts{"x1", "x 1", "item10", "item2", "item1"}));
  // Taking the function away leaves the items where they are; the order they were added in does
  // not come back.
  list.set_sort_function(nullptr);
  EXPECT_EQ(Items(list), (Texts{"x1", "x 1", "item10", "item2", "item1"}));
  list.append_item("a");
  EXPECT_EQ(Items(list).back(), "a");
  list.set_sort_function(&gui_item_list::compare_text);
  list.set_items_sorted({"b", "c", "a"});
  EXPECT_EQ(Items(list), (Texts{"a", "b", "c"}));
}

TEST_F(ListBoxes, SingleSelection) {
  gui_listbox list(0);
  list.set_items({"a", "b", "c"});
  // The vector starts with stray values to show that get_selected_items empties it before filling
  // it, also when nothing is selected.
  std::vector<int> selected{5, 6};
  EXPECT_EQ(list.get_selected_items(selected), 0);
  EXPECT_TRUE(selected.empty());
  list.select_item(2);
  // Deselecting an item that is not the selected one leaves the selection at 2.
  list.deselect_item(1);
  EXPECT_EQ(list.get_selection(), 2);
  EXPECT_EQ(list.get_selected_text(), "c");
  EXPECT_EQ(list.get_selected_items(selected), 1);
  EXPECT_EQ(selected, std::vector<int>{2});
  // Ranges apply to multiple-selection lists only.
  list.select_all();
  EXPECT_FALSE(list.is_item_selected(0));
  list.deselect_all();
  EXPECT_TRUE(list.is_item_selected(2));
  // Unlike deselect_all, naming the selected item does clear a single selection. After that the
  // index is -1 and the text is empty.
  list.deselect_item(2);
  EXPECT_EQ(list.get_selection(), -1);
  EXPECT_EQ(list.get_selected_text(), "");
}

TEST_F(ListBoxes, MultipleSelection) {
  gui_listbox list(gui_list_style::multiple);
  list.set_items({"a", "b", "c", "d"});
  // Here select_item adds to the selection. The indexes come back in ascending order, 1 before 3,
  // and not in the order of selecting.
  list.select_item(3);
  list.select_item(1);
  std::vector<int> selected;
  EXPECT_EQ(list.get_selected_items(selected), 2);
  EXPECT_EQ(selected, (std::vector<int>{1, 3}));
  list.deselect_item(3);
  EXPECT_TRUE(list.is_item_selected(1));
  EXPECT_FALSE(list.is_item_selected(3));
  list.select_all();
  EXPECT_EQ(list.get_selected_items(selected), 4);
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 3}));
  list.deselect_all();
  EXPECT_EQ(list.get_selected_items(selected), 0);
  EXPECT_TRUE(selected.empty());
}

TEST_F(ListBoxes, ItemAtAnswersTheRawResultInsideAndBelowTheItems) {
  gui_listbox list(0);
  list.set_font(font.get());
  list.set_items({"a", "b", "c"});
  Place(list, {10, 10, 110, 210});
  EXPECT_EQ(list.item_at(1), 0);
  // Walks down pixel by pixel until the answer leaves item 0, so the test need not know the item
  // height. The bound of 100 ends the walk if that never happens.
  int y = 1;
  while (y < 100 && list.item_at(y) == 0) ++y;
  EXPECT_EQ(list.item_at(y), 1);
  // Below the items the answer packs two values: the high word is 1 for a position outside, and
  // the low word is the nearest item, here the last. For three items that is 0x00010002, so a
  // caller must check the high word before using the answer as an index.
  const std::int32_t below = list.item_at(250);
  EXPECT_EQ(below >> 16, 1);
  EXPECT_EQ(below & 0xFFFF, 2);
}

TEST_F(ListBoxes, OnSelectOnlyForTheUsersClicksAndKeys) {
  gui_listbox list(0);
  list.set_font(font.get());
  list.set_items({"a", "b", "c"});
  Place(list, {10, 10, 110, 210});
  RecordingListener listener;
  list.add_listener(&listener, 0, false, true);
  // Changes made by the program, these and the three calls after them, must raise no event, or a
  // listener that adjusts the list would be called for its own work.
  list.select_item(1);
  list.deselect_item(1);
  list.set_item_text("z", 0);
  list.set_sort_function(&gui_item_list::compare_text);
  EXPECT_TRUE(listener.Names().empty());
  Click(list.get_handle(), {5, 5});
  EXPECT_EQ(list.get_selection(), 0);
  EXPECT_EQ(ChangeEvents(listener, &list), (Names{"on_select"}));
  // Emptied so that the key's event is counted apart from the click's.
  listener.Clear();
  // The key names no window, so this step builds on the click above, which also left the selection
  // at 0 for Down to move to 1.
  Key(ui::Key::Down, true);
  Key(ui::Key::Down, false);
  EXPECT_EQ(list.get_selection(), 1);
  EXPECT_EQ(ChangeEvents(listener, &list), (Names{"on_select"}));
  // The listener was declared after the list and is destroyed before it, so it must be taken off
  // first.
  list.remove_listener(&listener, 0);
}

class CheckListBoxes : public tavtest::ControlWidgetFixture {
 protected:
  // The item's height as the list answers positions.
  static int ItemHeight(const gui_item_list& list) {
    // Needs a placed list with at least two items; with only one the walk runs to its bound of
    // 200. The mask keeps the nearest item and drops the outside mark in the high word. Counting
    // starts at the top of the window, so the result includes the border above the first item.
    int y = 0;
    while (y < 200 && (list.item_at(y) & 0xFFFF) == 0) ++y;
    return y;
  }
};

TEST_F(CheckListBoxes, TheItemHeightIsMeasuredOnceWhileTheListIsMade) {
  // The font goes in through the constructor because the item height is fixed while the window is
  // made.
  gui_check_listbox list(0, font.get());
  EXPECT_EQ(list.get_type_id(), 9);
  EXPECT_EQ(list.get_type_name(), "gui_check_listbox");
  EXPECT_EQ(list.get_font(), font.get());
  // This must be null again once the constructor is done, so that no pointer to this list stays
  // behind in it.
  EXPECT_EQ(gui_check_listbox_creating, nullptr);
  const std::uint32_t style = ui::GetWindowStyle(list.get_handle());
  EXPECT_TRUE(style & ui::ListBoxStyle::OwnerDrawFixed);
  EXPECT_TRUE(style & ui::ListBoxStyle::MultipleSelection);
  // Without extended selection a plain click toggles one item and leaves the others alone, which
  // is how check marks must behave.
  EXPECT_FALSE(style & ui::ListBoxStyle::ExtendedSelection);
  list.set_items({"a", "b", "c"});
  Place(list, {10, 10, 110, 110});
  const int measured = ItemHeight(list);
  gui_font big("DejaVu Sans", 30, 0);
  // A later font changes the text but not the item height; only a list built with the big font, as
  // below, gets taller items.
  list.set_font(&big);
  EXPECT_EQ(ItemHeight(list), measured);
  gui_check_listbox bigger(0, &big);
  bigger.set_items({"a", "b"});
  Place(bigger, {120, 10, 220, 110});
  // The border's pixel lies above the first item.
  EXPECT_EQ(ItemHeight(bigger) - 1, gui_application::instance()->measure_text(&big, " ", 0).y);
  EXPECT_LT(measured, ItemHeight(bigger));
}

TEST_F(CheckListBoxes, AClickTogglesTheItemAndItsMarkAndRaisesOnCheckSelect) {
  gui_check_listbox list(0, font.get());
  list.set_items({"one", "two", "three"});
  Place(list, {10, 10, 110, 70});
  // Item 1 starts out checked, so the two clicks below cover both directions. It is set before the
  // listener is added and cannot add to its events.
  list.select_item(1);
  EXPECT_TRUE(tavtest::MatchesGolden("check-list", Picture(list.get_handle())));
  RecordingListener listener;
  list.add_listener(&listener, 0, false, true);
  const int h = ItemHeight(list);
  // Half an item height down is inside item 0, and one and a half is inside item 1.
  Click(list.get_handle(), {20, h / 2});
  Click(list.get_handle(), {20, h + h / 2});
  // The second click must not clear what the first one set, as it would in a single-selection
  // list.
  EXPECT_TRUE(list.is_item_selected(0));
  EXPECT_FALSE(list.is_item_selected(1));
  // One event for each click, for checking and unchecking alike, and under its own name instead of
  // the list box's on_select.
  EXPECT_EQ(ChangeEvents(listener, &list),
            (Names{"on_check_select", "on_check_select"}));
  EXPECT_TRUE(tavtest::MatchesGolden("check-list-toggled", Picture(list.get_handle())));
  list.remove_listener(&listener, 0);
}

TEST_F(CheckListBoxes, AnEmptyFocusedListDrawsOnlyTheFocusRectangle) {
  gui_check_listbox list(0, font.get());
  Place(list, {10, 10, 110, 70});
  list.set_focus();
  // A null rectangle marks the whole window for repainting, so the picture is drawn afresh with
  // the focus already set.
  ui::InvalidateRect(list.get_handle(), nullptr, true);
  EXPECT_TRUE(tavtest::MatchesGolden("check-list-empty-focused", Picture(list.get_handle())));
}

}  // namespace
