// The native combo box: its text (an item's exact text selects the item,
// anything else goes to the field in the label form), the single
// selection, the style bits, the cached best size, the user's changes and
// the Tab walk into its field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/ComboBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;
using Names = std::vector<std::string>;

// Finds the two inner windows anew from the combo box's handle on each call, so a test can look at
// or click the field and the list directly. A read-only combo box has no field, and FieldOf then
// gives kNoWindow.
class ComboBoxes : public tavtest::ControlWidgetFixture {
 protected:
  static WindowHandle FieldOf(const gui_combobox& combo) { return ui::GetComboBoxParts(combo.get_handle()).field; }
  static WindowHandle ListOf(const gui_combobox& combo) { return ui::GetComboBoxParts(combo.get_handle()).list; }
};

TEST_F(ComboBoxes, TheStyleBitsReadOnlyAtCreationAndScrollBarOnlyThroughSetStyle) {
  gui_combobox combo(gui_combobox_style::always_scroll);
  EXPECT_EQ(combo.get_type_id(), 10);
  EXPECT_EQ(combo.get_type_name(), "gui_combobox");
  EXPECT_EQ(ui::GetClassName(combo.get_handle()), ui::kComboBoxClass);
  EXPECT_EQ(ui::GetNotificationTarget(combo.get_handle()), gui_message_window);
  EXPECT_NE(FieldOf(combo), ui::kNoWindow);
  EXPECT_EQ(ui::FindChildOfClass(combo.get_handle(), "Edit"), FieldOf(combo));
  // The constructor was given always_scroll, yet the window lacks the bit; the set_style call
  // below adds it.
  EXPECT_FALSE(ui::GetWindowStyle(combo.get_handle()) & ui::ComboBoxStyle::DisableNoScroll);
  combo.set_style(gui_combobox_style::always_scroll);
  EXPECT_TRUE(ui::GetWindowStyle(combo.get_handle()) & ui::ComboBoxStyle::DisableNoScroll);
  EXPECT_EQ(combo.get_style(), gui_combobox_style::always_scroll);

  gui_combobox list(gui_combobox_style::read_only);
  EXPECT_TRUE(ui::GetWindowStyle(list.get_handle()) & ui::ComboBoxStyle::DropDownList);
  EXPECT_EQ(FieldOf(list), ui::kNoWindow);
}

TEST_F(ComboBoxes, SetTextSelectsAnItemOfExactlyThatTextElseFillsTheField) {
  gui_combobox combo(0);
  combo.set_items({"one", "two", "Three"});
  RecordingListener listener;
  combo.add_listener(&listener, 0, false, true);
  combo.set_text("two");
  EXPECT_EQ(combo.get_selection(), 1);
  EXPECT_EQ(combo.get_text(), "two");
  // Matching is case-sensitive: "three" is not "Three", so item 1 stays selected while the field
  // shows the new text. Selection and field text can therefore differ.
  combo.set_text("three");
  EXPECT_EQ(combo.get_selection(), 1);
  EXPECT_EQ(ui::GetWindowText(FieldOf(combo)), "three");
  // An underscore in label form is the mnemonic mark, which the native field holds as an
  // ampersand; get_text turns it back.
  combo.set_text("a_b");
  EXPECT_EQ(ui::GetWindowText(FieldOf(combo)), "a&b");
  EXPECT_EQ(combo.get_text(), "a_b");
  // Both escapes at once: a plain ampersand is doubled for the field and a doubled underscore
  // becomes a single one. Reading reverses both steps, so the text survives the round trip.
  combo.set_text("x&y__z");
  EXPECT_EQ(ui::GetWindowText(FieldOf(combo)), "x&&y_z");
  EXPECT_EQ(combo.get_text(), "x&y__z");
  EXPECT_TRUE(ChangeEvents(listener, &combo).empty()) << "the program's changes raise nothing";
  // The listener is declared after the combo box and so is destroyed before it; it has to be taken
  // off while both exist.
  combo.remove_listener(&listener, 0);
}

TEST_F(ComboBoxes, ASingleSelectionThatSelectAllAndDeselectAllLeaveAlone) {
  gui_combobox combo(0);
  combo.set_items({"a", "b", "c"});
  // The stale 9 shows that get_selected_items empties the vector even when it has nothing to put
  // in.
  std::vector<int> selected{9};
  EXPECT_EQ(combo.get_selected_items(selected), 0);
  EXPECT_TRUE(selected.empty());
  combo.select_all();
  EXPECT_EQ(combo.get_selection(), -1);
  combo.select_item(2);
  combo.deselect_all();
  // Deselecting an item that is not the selected one changes nothing; only deselect_item(2)
  // further down clears the selection to -1.
  combo.deselect_item(0);
  EXPECT_EQ(combo.get_selection(), 2);
  EXPECT_TRUE(combo.is_item_selected(2));
  EXPECT_FALSE(combo.is_item_selected(0));
  EXPECT_EQ(combo.get_selected_text(), "c");
  EXPECT_EQ(combo.get_selected_items(selected), 1);
  EXPECT_EQ(selected, std::vector<int>{2});
  EXPECT_EQ(combo.item_at(0), -1);
  combo.deselect_item(2);
  EXPECT_EQ(combo.get_selection(), -1);
  // In reverse order the four items are c, bb, b, a, so the appended "bb" lands at index 1 and not
  // at the end.
  combo.set_sort_function(&gui_item_list::compare_text_reverse);
  combo.append_item("bb");
  EXPECT_EQ(combo.get_item_text(1), "bb");
  EXPECT_EQ(combo.find_item("bb"), 1);
}

TEST_F(ComboBoxes, TheBestSizeIsRecomputedAfterAnItemChangeAndCachedOtherwise) {
  gui_combobox combo(0);
  combo.set_font(font.get());
  combo.set_items({"a", "bbbb"});
  gui_application* application = gui_application::instance();
  // The expected size adds these edges to the width of the widest item and to the height of an
  // empty text, so the height does not depend on the items.
  const int edges = 2 * (ui::GetMetric(ui::Metric::EdgeHeight) + ui::GetMetric(ui::Metric::DialogFrameWidth));
  const gui_size first = combo.get_min_size();
  EXPECT_EQ(first, gui_size(edges + application->measure_text(font.get(), "bbbb", 0).x,
                            edges + application->measure_text(font.get(), "", 0).y));
  gui_font big("DejaVu Sans", 30, 0);
  combo.set_font(&big);
  EXPECT_EQ(combo.get_min_size(), first) << "cached until the items change";
  combo.append_item("c");
  const gui_size second = combo.get_min_size();
  EXPECT_EQ(second, gui_size(edges + application->measure_text(&big, "bbbb", 0).x,
                             edges + application->measure_text(&big, "", 0).y));
  // Item 1 is "bbbb", the widest; with only "a" and "c" left the recomputed width must shrink.
  combo.remove_item(1);
  EXPECT_LT(combo.get_min_size().x, second.x);
}

TEST_F(ComboBoxes, ChoosingFromTheDropDownAndTypingInTheFieldRaiseOnChange) {
  gui_combobox combo(0);
  combo.set_items({"one", "two", "three"});
  Place(combo, {10, 10, 160, 35});
  RecordingListener listener;
  combo.add_listener(&listener, 0, false, true);
  const ui::Rect client = ui::GetClientRect(combo.get_handle());
  Click(combo.get_handle(), {client.right - 10, client.Height() / 2});
  ASSERT_TRUE(ui::IsWindowVisible(ListOf(combo)));
  // The list has three rows between a one-pixel edge above and below. One edge plus one and a half
  // rows is the middle of the second row, item 1.
  const int height = (ui::GetClientRect(ListOf(combo)).Height() - 2) / 3;
  Click(ListOf(combo), {20, 1 + height + height / 2});
  EXPECT_EQ(combo.get_selection(), 1);
  EXPECT_EQ(ChangeEvents(listener, &combo), (Names{"on_change"}));
  listener.Clear();
  combo.set_focus();
  // Three characters raise three change events, one for each. The typed ampersand reads back as an
  // underscore, by the same conversion as in set_text.
  ui::InjectText(U"a&b");
  Drain();
  EXPECT_EQ(ChangeEvents(listener, &combo), (Names{"on_change", "on_change", "on_change"}));
  // The focus selects the field's text, which the typing replaces.
  EXPECT_EQ(combo.get_text(), "a_b");
  combo.remove_listener(&listener, 0);
}

TEST_F(ComboBoxes, TabIntoTheComboBoxReachesItsField) {
  TestBox root(gui_type::window, true);
  TestWidget before;
  gui_combobox combo(0);
  root.add(&before);
  root.add(&combo);
  ui::SetFocus(before.get_handle());
  Pump();
  TypeTab();
  // The focus goes to the inner field and not to the combo box's own window.
  EXPECT_EQ(ui::GetFocus(), FieldOf(combo));
  TypeTab();
  // The combo box is a single stop: the next Tab leaves it and wraps round to the first widget.
  EXPECT_EQ(ui::GetFocus(), before.get_handle());
  root.remove_child(&combo);
  root.remove_child(&before);
}

}  // namespace
