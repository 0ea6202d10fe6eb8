/*
 * Drives combo boxes on the headless window system with injected pointer and key input, then
 * checks the selection, the text, the pointer capture and the messages sent to the parent. A test
 * makes a box through Combo, which leaves the message log empty, acts on it, and counts selection
 * and edit notifications from that point on. The drop-down list and the edit field are windows of
 * their own, reached through the box's parts. The fixture's input helpers run the queue; direct ui
 * calls do not, so tests drain before they count notifications that must not have come.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"

namespace {

using namespace tavtest::window_test;
namespace Key = ui::Key;
namespace CBS = ui::ComboBoxStyle;

class ComboBoxes : public tavtest::ControlFixture {
 protected:
  // Creation and filling may leave messages behind, so the queue is run and the log emptied before
  // the box is handed out; counts then start from zero. The whole log is cleared, so making a
  // second box in a test also drops what the first one had sent.
  WindowHandle Combo(std::uint32_t style, std::vector<std::string> items = {"zero", "one", "two", "three"},
                     Rect rect = {10, 10, 130, 32}) {
    WindowHandle combo = MakeControl(ui::kComboBoxClass, style, "", rect, mParent);
    for (const std::string& item : items) ui::AddComboBoxItem(combo, item);
    Drain();
    Log().clear();
    return combo;
  }
  static WindowHandle ListOf(WindowHandle combo) { return ui::GetComboBoxParts(combo).list; }
  static WindowHandle FieldOf(WindowHandle combo) { return ui::GetComboBoxParts(combo).field; }
  // The arrow's middle, at the combo box's right edge.
  static ui::Point Arrow(WindowHandle combo) {
    const Rect client = ui::GetClientRect(combo);
    // Ten pixels in from the right edge, at half height: a client area of 120 by 22 gives the
    // point (110, 11).
    return {client.right - 10, client.Height() / 2};
  }
  // A client point of the drop-down list on the item.
  static ui::Point Item(WindowHandle combo, int item) {
    std::string text;
    const Rect list = ui::GetClientRect(ListOf(combo));
    // At most 8 rows are in view, and the lower bound of 1 keeps an empty box from dividing by
    // zero below. Taking off one pixel of border at top and bottom, a client height of 106 with 20
    // items gives rows of (106 - 2) / 8 = 13 pixels, and item 3 is hit at 1 + 39 + 6 = 46. The
    // result fits a list scrolled to its top.
    const int count = std::max(1, std::min(8, ui::GetComboBoxCount(combo)));
    const int height = (list.Height() - 2) / count;
    return {20, 1 + item * height + height / 2};
  }
  std::size_t SelectionChanges(WindowHandle combo) const { return CommandsFrom(combo, ui::kComboBoxSelectionChange); }
  std::size_t EditChanges(WindowHandle combo) const { return CommandsFrom(combo, ui::kComboBoxEditChange); }
};

TEST_F(ComboBoxes, ChoosingAnItemFromTheOpenDropDownSetsTheFieldAndNotifiesOnce) {
  for (const std::uint32_t style : {CBS::DropDown, CBS::DropDownList}) {
    SCOPED_TRACE(style);
    WindowHandle combo = Combo(style);
    Click(combo, Arrow(combo));
    ASSERT_TRUE(ui::IsWindowVisible(ListOf(combo)));
    // The combo box holds the capture while its list is open, not the list. The click below is
    // aimed at a point over the list, yet it is the combo box that has the pointer.
    EXPECT_EQ(ui::GetCapture(), combo);
    Click(ListOf(combo), Item(combo, 2));
    EXPECT_FALSE(ui::IsWindowVisible(ListOf(combo)));
    EXPECT_NE(ui::GetCapture(), combo);
    EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 2);
    EXPECT_EQ(ui::GetWindowText(combo), "two");
    // The list form has no edit field to ask, so the field's own text is compared for the editable
    // form.
    if (style == CBS::DropDown) {
      EXPECT_EQ(ui::GetWindowText(FieldOf(combo)), "two");
    }
    EXPECT_EQ(SelectionChanges(combo), 1u);
    EXPECT_EQ(EditChanges(combo), 0u) << "the combo box's own text change is no edit";
    // Both styles use the same rectangle under the same parent, so the first box must go before
    // the second is made there.
    ui::DestroyWindow(combo);
  }
}

TEST_F(ComboBoxes, TheNotificationsGoToTheCreationParentAfterReparenting) {
  WindowHandle combo = Combo(CBS::DropDown);
  WindowHandle other = MakeWindow(kChild, {0, 0, 400, 300}, mParent);
  // The new parent is a recording window too, so a notification sent to the wrong one would show
  // in its log. SelectionChanges counts what reached mParent, where the box was created.
  ui::SetParent(combo, other);
  Drain();
  Click(combo, Arrow(combo));
  Click(ListOf(combo), Item(combo, 1));
  EXPECT_EQ(SelectionChanges(combo), 1u);
  EXPECT_TRUE(Notifications(other).empty());
}

TEST_F(ComboBoxes, TypingInTheFieldSendsEditChangesAndTheProgramsChangesSendNothing) {
  WindowHandle combo = Combo(CBS::DropDown);
  ui::SetFocus(combo);
  EXPECT_EQ(ui::GetFocus(), FieldOf(combo)) << "the combo box's focus is its field's";
  ui::InjectText(U"ab");
  Drain();
  EXPECT_EQ(ui::GetWindowText(combo), "ab");
  // One notification for each character typed. This count of 2 is compared again at the end, after
  // the program's own changes, to show that they added none.
  EXPECT_EQ(EditChanges(combo), 2u);
  EXPECT_EQ(ui::SetComboBoxCurrentSelection(combo, 3), 3);
  EXPECT_EQ(ui::GetWindowText(combo), "three");
  EXPECT_TRUE(ui::SetWindowText(combo, "typed"));
  EXPECT_EQ(ui::GetWindowText(FieldOf(combo)), "typed");
  // Index -1 clears the selection and the text, and the call answers the error value although the
  // clearing took effect. The returned value alone does not tell this case from a refused index.
  EXPECT_EQ(ui::SetComboBoxCurrentSelection(combo, -1), ui::kComboBoxError);
  EXPECT_EQ(ui::GetWindowText(combo), "");
  Drain();
  EXPECT_EQ(EditChanges(combo), 2u);
  EXPECT_EQ(SelectionChanges(combo), 0u);
}

TEST_F(ComboBoxes, TheFieldIsAnEditChildFoundByItsClassAndTheListFormHasNone) {
  WindowHandle combo = Combo(CBS::DropDown);
  const WindowHandle field = ui::FindChildOfClass(combo, "Edit");
  ASSERT_NE(field, ui::kNoWindow);
  EXPECT_EQ(field, FieldOf(combo));
  EXPECT_EQ(ui::GetParent(field), combo);
  // The field reports to the combo box, not to the window above it; the parent hears of an edit
  // through the combo box's own notification, which is what EditChanges counts.
  EXPECT_EQ(ui::GetNotificationTarget(field), combo);
  // Disabled, the field takes no typing.
  ui::EnableWindow(field, false);
  ui::SetFocus(combo);
  ui::InjectText(U"x");
  Drain();
  EXPECT_EQ(ui::GetWindowText(combo), "");
  WindowHandle list = Combo(CBS::DropDownList);
  EXPECT_EQ(ui::FindChildOfClass(list, "Edit"), ui::kNoWindow);
  ui::SetComboBoxCurrentSelection(list, 1);
  // The call answers true and still leaves the text alone: in the list form the text follows the
  // current item.
  EXPECT_TRUE(ui::SetWindowText(list, "other"));
  EXPECT_EQ(ui::GetWindowText(list), "one") << "the read-only field shows only the chosen item";
}

TEST_F(ComboBoxes, APressOutsideClosesTheDropDownWithoutAChoice) {
  WindowHandle combo = Combo(CBS::DropDownList);
  ui::SetComboBoxCurrentSelection(combo, 1);
  // A point at the left of the box, away from the arrow, opens the list form as well.
  Click(combo, {10, 10});
  ASSERT_TRUE(ui::IsWindowVisible(ListOf(combo)));
  // Outside every window of the application.
  ui::InjectPointerMove({1500, 900});
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  Drain();
  EXPECT_FALSE(ui::IsWindowVisible(ListOf(combo)));
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 1);
  EXPECT_EQ(SelectionChanges(combo), 0u);
  // Closing must also give up the capture, or later pointer input would still go to the combo box.
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

// The open list's scroll bar takes presses as a bar does (the combo box keeps
// the capture), and the item under the pointer is highlighted without
// becoming the current item until it is pressed.
TEST_F(ComboBoxes, TheOpenListsScrollBarTakesPressesAndThePointerHighlights) {
  std::vector<std::string> items;
  // With 20 items and 8 in view, the last scroll position is 20 - 8 = 12, and a page moves by 8.
  // The table's expected positions rest on these two numbers.
  for (int i = 0; i < 20; ++i) items.push_back("item " + std::to_string(i));
  struct Case {
    const char* what;
    double along;  // where on the bar, as a fraction of its length from the top
    int drag;      // then the pointer moves this far down, held
    int position;  // the bar's position after the release
  };
  const Case cases[] = {
      {"the lower arrow scrolls one item", 0.97, 0, 1},
      {"the trough below the thumb scrolls a page", 0.8, 0, 8},
      {"the thumb dragged to the bottom scrolls to the end", 0.2, 200, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHandle combo = Combo(CBS::DropDownList, items);
    // The selection starts at item 0, so the list opens at its top and the expected positions
    // count from 0.
    ui::SetComboBoxCurrentSelection(combo, 0);
    Click(combo, Arrow(combo));
    const WindowHandle list = ListOf(combo);
    ASSERT_TRUE(ui::IsWindowVisible(list));
    const std::vector<WindowHandle> parts = ui::GetChildren(list);
    // The scroll bar is the list's one child window, which is how the test gets at it without a
    // call of its own.
    ASSERT_EQ(parts.size(), 1u);
    const WindowHandle bar = parts.front();
    const Rect barRect = ui::GetWindowRect(bar);
    const ui::Point origin = ui::ClientToScreen(list, {0, 0});
    // The bar's rectangle is in screen coordinates, while Press wants a client point of the list,
    // so the list's client origin is taken off. The fraction then picks the place along the bar's
    // height.
    const ui::Point on{barRect.left - origin.x + barRect.Width() / 2,
                       barRect.top - origin.y + static_cast<int>(c.along * barRect.Height())};
    Press(list, on);
    // A drag of 200 pixels is meant to overshoot the bar; the position has to stop at 12 rather
    // than run past the last page.
    if (c.drag) MoveTo(list, {on.x, on.y + c.drag});
    Release();
    EXPECT_TRUE(ui::IsWindowVisible(list)) << "the list stays open";
    EXPECT_EQ(ui::GetCapture(), combo);
    EXPECT_EQ(ui::GetScrollPosition(bar), c.position);
    // Scrolling moves the view alone, and the current item stays where it was.
    EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 0);
    ui::DestroyWindow(combo);
  }

  WindowHandle combo = Combo(CBS::DropDownList, items);
  ui::SetComboBoxCurrentSelection(combo, 0);
  Click(combo, Arrow(combo));
  const WindowHandle list = ListOf(combo);
  // Two selections are in play while the list is open: the list's own, which follows the pointer,
  // and the combo box's, which changes on a choice.
  MoveTo(list, Item(combo, 3));
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), 3) << "highlighted under the pointer";
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 0) << "not chosen yet";
  EXPECT_EQ(SelectionChanges(combo), 0u);
  // The call finds the fixture's method, while the name before the double colon finds the
  // namespace, since a lookup there passes over functions.
  Key(Key::Escape, true);
  Key(Key::Escape, false);
  EXPECT_FALSE(ui::IsWindowVisible(list));
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), 0) << "closed without a choice, the highlight goes back";
  EXPECT_EQ(ui::GetWindowText(combo), "item 0");
  // The list handle taken at the first opening is used again here, so the list must be the same
  // window from one opening to the next.
  Click(combo, Arrow(combo));
  MoveTo(list, Item(combo, 4));
  Click(list, Item(combo, 4));
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 4);
  EXPECT_EQ(ui::GetWindowText(combo), "item 4");
  EXPECT_EQ(SelectionChanges(combo), 1u);
}

TEST_F(ComboBoxes, KeysMoveTheSelectionOpenAndChoose) {
  WindowHandle combo = Combo(CBS::DropDown);
  ui::SetFocus(combo);
  Key(Key::Down, true);
  // No item is current at first, so the first Down goes to item 0 and the second to item 1, with
  // one notification each. The key goes down twice without a release, as a held key repeats.
  Key(Key::Down, true);
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 1);
  EXPECT_EQ(ui::GetWindowText(combo), "one");
  EXPECT_EQ(SelectionChanges(combo), 2u);
  Key(Key::Alt, true);
  Key(Key::Down, true);
  Key(Key::Down, false);
  // Alt is let go before the next Down, which would otherwise be Alt+Down again and not a move in
  // the list.
  Key(Key::Alt, false);
  ASSERT_TRUE(ui::IsWindowVisible(ListOf(combo)));
  Key(Key::Down, true);
  Key(Key::Return, true);
  EXPECT_FALSE(ui::IsWindowVisible(ListOf(combo)));
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 2);
  Key(Key::F4, true);
  ASSERT_TRUE(ui::IsWindowVisible(ListOf(combo)));
  Key(Key::Escape, true);
  EXPECT_FALSE(ui::IsWindowVisible(ListOf(combo)));
  // Two moves with the list closed and one choice with Return make 3; opening with F4 and leaving
  // with Escape adds nothing.
  EXPECT_EQ(SelectionChanges(combo), 3u);
}

TEST_F(ComboBoxes, OperationsForwardToTheItemsAndBadIndexesAnswerMinusOne) {
  WindowHandle combo = Combo(CBS::DropDownList, {});
  EXPECT_TRUE(ui::ReserveComboBoxStorage(combo, 10, 100));
  EXPECT_EQ(ui::AddComboBoxItem(combo, "b"), 0);
  // Inserting at 0 puts "a" before "b", so "b" is now item 1. Index 5 is past the end of a list of
  // 2 and is refused without changing the count.
  EXPECT_EQ(ui::InsertComboBoxItem(combo, 0, "a"), 0);
  EXPECT_EQ(ui::InsertComboBoxItem(combo, 5, "x"), ui::kComboBoxError);
  EXPECT_EQ(ui::GetComboBoxCount(combo), 2);
  EXPECT_EQ(ui::GetComboBoxTextLength(combo, 1), 1);
  EXPECT_EQ(ui::GetComboBoxTextLength(combo, 2), ui::kComboBoxError);
  std::string text;
  EXPECT_EQ(ui::GetComboBoxText(combo, 0, &text), 1);
  EXPECT_EQ(text, "a");
  // A start of -1 searches from the first item. The exact search tells upper case from lower, so
  // "B" is not found.
  EXPECT_EQ(ui::FindComboBoxItemExact(combo, -1, "b"), 1);
  EXPECT_EQ(ui::FindComboBoxItemExact(combo, -1, "B"), ui::kComboBoxError);
  EXPECT_EQ(ui::SetComboBoxCurrentSelection(combo, 7), ui::kComboBoxError);
  EXPECT_EQ(ui::SetComboBoxCurrentSelection(combo, 1), 1);
  // The answer is the number of items left. Item 1 was current and becomes item 0 when the one
  // before it goes, so the text stays "b".
  EXPECT_EQ(ui::DeleteComboBoxItem(combo, 0), 1);
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), 0) << "the selection moves with its item";
  EXPECT_EQ(ui::GetWindowText(combo), "b");
  EXPECT_EQ(ui::DeleteComboBoxItem(combo, 4), ui::kComboBoxError);
  EXPECT_TRUE(ui::ResetComboBox(combo));
  EXPECT_EQ(ui::GetComboBoxCount(combo), 0);
  EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), ui::kComboBoxError);
  EXPECT_EQ(ui::GetWindowText(combo), "");
  EXPECT_EQ(ui::AddComboBoxItem(mParent, "x"), ui::kComboBoxError);
  Drain();
  EXPECT_EQ(SelectionChanges(combo), 0u);
}

// Setting the items replaces them all, in order, in both forms; the
// current item goes with the old items, so the field empties.
TEST_F(ComboBoxes, SettingTheItemsReplacesThemAllInOrderAndEmptiesTheField) {
  // An empty string and a repeated "b" are kept as items of their own, and the last entry has
  // characters of more than one byte.
  const std::vector<std::string> items = {"b", "", "a", "b", "\xc3\xa9t\xc3\xa9"};
  for (const std::uint32_t style : {CBS::DropDownList, CBS::DropDown}) {
    WindowHandle combo = Combo(style);
    ASSERT_EQ(ui::SetComboBoxCurrentSelection(combo, 2), 2);
    EXPECT_EQ(ui::GetWindowText(combo), "two");
    EXPECT_EQ(ui::SetComboBoxItems(combo, items), 5);
    ASSERT_EQ(ui::GetComboBoxCount(combo), 5);
    for (int i = 0; i < 5; ++i) {
      std::string text;
      ui::GetComboBoxText(combo, i, &text);
      EXPECT_EQ(text, items[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(ui::GetComboBoxCurrentSelection(combo), ui::kComboBoxError);
    if (style == CBS::DropDownList) {
      EXPECT_EQ(ui::GetWindowText(combo), "");
    }
    // An empty set of items is a valid call that answers the count 0, not the error value.
    EXPECT_EQ(ui::SetComboBoxItems(combo, {}), 0);
    EXPECT_EQ(ui::GetComboBoxCount(combo), 0);
    EXPECT_EQ(ui::SetListBoxItems(combo, items), ui::kListBoxError) << "a combo box is no list box";
    Drain();
    EXPECT_EQ(SelectionChanges(combo), 0u);
  }
}

TEST_F(ComboBoxes, TheDropDownIsANeverActivatingTopLevelListUnderTheFieldAsWideAsTheComboBox) {
  WindowHandle combo = Combo(CBS::DropDown | CBS::DisableNoScroll);
  Click(combo, Arrow(combo));
  const WindowHandle list = ListOf(combo);
  EXPECT_EQ(ui::GetClassName(list), ui::kListBoxClass);
  // Having no parent lets the list reach outside the combo box's parent. Since it does not
  // activate, the parent stays the active window, as the last check shows.
  EXPECT_EQ(ui::GetParent(list), ui::kNoWindow);
  EXPECT_TRUE(ui::GetWindowExStyle(list) & ui::ExStyle::NoActivate);
  EXPECT_TRUE(ui::GetWindowStyle(list) & ui::ListBoxStyle::DisableNoScroll) << "the style is read when it opens";
  const Rect frame = ui::GetWindowRect(combo);
  const Rect drop = ui::GetWindowRect(list);
  EXPECT_EQ(drop.left, frame.left);
  EXPECT_EQ(drop.top, frame.bottom);
  EXPECT_EQ(drop.Width(), frame.Width());
  EXPECT_EQ(ui::GetActiveWindow(), mParent);
}

TEST_F(ComboBoxes, Looks) {
  // A small screen keeps the whole-screen golden image small. It is set back at the end, as other
  // tests need the room: one presses at (1500, 900).
  ui::SetHeadlessScreenSize({240, 160});
  WindowHandle parent = MakeParent({20, 20, 200, 140});
  WindowHandle editable = MakeControl(ui::kComboBoxClass, CBS::DropDown, "", {10, 10, 130, 32}, parent);
  WindowHandle list = MakeControl(ui::kComboBoxClass, CBS::DropDownList, "", {10, 60, 130, 82}, parent, 8);
  for (const char* item : {"Apple", "Banana", "Cherry"}) {
    ui::AddComboBoxItem(editable, item);
    ui::AddComboBoxItem(list, item);
  }
  ui::SetComboBoxCurrentSelection(editable, 1);
  ui::SetComboBoxCurrentSelection(list, 2);
  ui::SetFocus(list);
  // The list form has no child field, so its own surface shows all of it. The editable form needs
  // Composed to include its field, and the open list, a top-level window, shows in the picture of
  // the whole screen.
  EXPECT_TRUE(tavtest::MatchesGolden("control_combo_list", Picture(list)));
  ui::SetFocus(parent);
  EXPECT_TRUE(tavtest::MatchesGolden("control_combo_closed", Composed(editable)));
  Click(editable, Arrow(editable));
  EXPECT_TRUE(tavtest::MatchesGolden("control_combo_open_screen", ui::ScreenPicture()));
  ui::SetHeadlessScreenSize({1920, 1080});
}

}  // namespace
