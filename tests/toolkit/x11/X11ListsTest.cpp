// The toolkit's list, combo box and text box on the X display, driven by a
// peer's XTest input: a click on a check list item toggles it and its mark in
// the read-back pixels, a choice from a combo box's drop-down raises
// on_change, typed keys reach a text box.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "ToolkitX11Fixture.h"
#include "toolkit/Application.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Font.h"
#include "toolkit/TextBox.h"

#include <X11/keysym.h>

namespace {

using namespace tavtest::window_test;

// The counts are compared with exact numbers, so an event raised twice fails a test.
class Counts : public gui_event_handler {
 public:
  int checks = 0;
  int changes = 0;
  void on_check_select(gui_event&, std::intptr_t) override { ++checks; }
  void on_change(gui_event&, std::intptr_t) override { ++changes; }
};

class ToolkitX11Lists : public tavtest::ToolkitX11Fixture {
 protected:
  void SetUp() override {
    ToolkitX11Fixture::SetUp();
    // A skip or failure in the base fixture only returns from its SetUp, so it has to be asked for
    // here before the font is made.
    if (IsSkipped() || HasFatalFailure()) return;
    font = std::make_unique<gui_font>("DejaVu Sans", 12, 0);
  }
  void TearDown() override {
    // The font is released before the base fixture's teardown runs.
    font.reset();
    ToolkitX11Fixture::TearDown();
  }
  // A shown top-level window at the screen rectangle holding the widget at
  // (10, 10) with the size; answers its X window.
  std::uint64_t Show(const char* title, const Rect& rect, gui_widget& widget, ui::Size size) {
    parent = MakeWindow(ui::Style::Popup, rect, ui::kNoWindow, 0, "Recorded");
    ui::SetWindowText(parent, title);
    ui::SetParent(widget.get_handle(), parent);
    ui::SetWindowPosition(widget.get_handle(), ui::kNoWindow, 10, 10, size.width, size.height,
                          ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
    ui::ShowWindow(widget.get_handle(), ui::ShowCommand::Show);
    ui::ShowWindow(parent, ui::ShowCommand::Show);
    std::uint64_t xwindow = 0;
    // The title is looked up again in each round until the window exists and is mapped; the last
    // value found is the one answered.
    EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); })) << title;
    return xwindow;
  }
  void ClickAt(int x, int y) {
    FakeMotion(x, y);
    FakeButton(1, true);
    FakeButton(1, false);
  }

  std::unique_ptr<gui_font> font;
  WindowHandle parent{};
  Counts counts;
};

// The pixels of the first item's check box column inside the item's edge
// (where the focus rectangle goes), as the server has them.
std::vector<ui::Pixel> FirstBox(const ui::Surface& read, int height) {
  // With a height of 14, x and y run from 12 to 23, which gives 144 pixels. The checks against the
  // picture's size make an empty picture yield an empty vector.
  std::vector<ui::Pixel> box;
  for (int y = 12; y < 10 + height && y < read.height; ++y) {
    for (int x = 12; x < 10 + height && x < read.width; ++x) box.push_back(read.At(x, y));
  }
  return box;
}

TEST_F(ToolkitX11Lists, AClickOnACheckListItemTogglesItAndItsMark) {
  gui_check_listbox list(0, font.get());
  list.set_items({"one", "two"});
  const std::uint64_t xwindow = Show("toolkit check list", {100, 100, 260, 200}, list, {120, 60});
  ASSERT_NE(xwindow, 0u);
  list.add_listener(&counts, 0, false, false);
  const int height = gui_application::instance()->measure_text(font.get(), " ", 0).y;
  std::vector<ui::Pixel> unchecked;
  ASSERT_TRUE(RunUntil([&] {
    unchecked = FirstBox(ReadPixels(xwindow), height);
    // An empty update rectangle means no painting is pending, so the picture kept for the
    // comparisons is a finished one.
    return !unchecked.empty() && ui::GetUpdateRect(list.get_handle()).IsEmpty();
  }));
  // The window's corner, the list's offset and 30 pixels across; downwards one pixel for the edge
  // and half a row. With a height of 14 that is (140, 118), in the first item.
  ClickAt(100 + 10 + 30, 100 + 10 + 1 + height / 2);
  ASSERT_TRUE(RunUntil([&] { return counts.checks == 1 && list.is_item_selected(0); }));
  EXPECT_TRUE(RunUntil([&] { return FirstBox(ReadPixels(xwindow), height) != unchecked; }))
      << "the mark shows in the read-back pixels";
  ClickAt(100 + 10 + 30, 100 + 10 + 1 + height / 2);
  ASSERT_TRUE(RunUntil([&] { return counts.checks == 2 && !list.is_item_selected(0); }));
  // The second click must bring back exactly the first picture, so the mark leaves no trace.
  EXPECT_TRUE(RunUntil([&] { return FirstBox(ReadPixels(xwindow), height) == unchecked; }));
  list.remove_listener(&counts, 0);
}

TEST_F(ToolkitX11Lists, AComboBoxChosenFromItsDropDownRaisesOnChange) {
  gui_combobox combo(gui_combobox_style::read_only);
  combo.set_items({"one", "two", "three"});
  const std::uint64_t xwindow = Show("toolkit combo", {100, 100, 300, 300}, combo, {150, 25});
  ASSERT_NE(xwindow, 0u);
  combo.add_listener(&counts, 0, false, false);
  // 140 of the combo box's 150 pixels across is near its right end, where the arrow is.
  ClickAt(100 + 10 + 140, 100 + 10 + 12);
  // The drop-down list is a window of its own, so the click on an item is worked out from its
  // screen rectangle.
  const WindowHandle dropDown = ui::GetComboBoxParts(combo.get_handle()).list;
  ASSERT_TRUE(RunUntil([&] { return ui::IsWindowVisible(dropDown); }));
  const ui::Rect frame = ui::GetWindowRect(dropDown);
  // One pixel of border at the top and bottom is left out and three items share the rest. A frame
  // 44 high gives 14 an item, and the click lands at 1 + 28 + 7 = 36, in the third.
  const int itemHeight = (frame.Height() - 2) / 3;
  ClickAt(frame.left + 20, frame.top + 1 + 2 * itemHeight + itemHeight / 2);
  ASSERT_TRUE(RunUntil([&] { return counts.changes == 1; }));
  EXPECT_EQ(combo.get_selection(), 2);
  EXPECT_EQ(combo.get_text(), "three");
  combo.remove_listener(&counts, 0);
}

TEST_F(ToolkitX11Lists, TextTypedIntoATextBoxReadsBack) {
  gui_textbox box("", 0);
  const std::uint64_t xwindow = Show("toolkit text box", {100, 100, 320, 150}, box, {200, 30});
  ASSERT_NE(xwindow, 0u);
  box.add_listener(&counts, 0, false, false);
  ClickAt(100 + 10 + 20, 100 + 10 + 15);
  // Fake keys go to the window with the X focus, and the layer passes them to its own focus, so
  // both must be settled before typing.
  ASSERT_TRUE(RunUntil([&] { return ui::GetFocus() == box.get_handle() && FocusedXWindow() == xwindow; }));
  for (const unsigned long keysym : {XK_t, XK_a, XK_v, XK_space, XK_1}) {
    FakeKey(keysym, true);
    FakeKey(keysym, false);
  }
  EXPECT_TRUE(RunUntil([&] { return box.get_text() == "tav 1"; })) << box.get_text();
  // Each of the five characters raises one change.
  EXPECT_EQ(counts.changes, 5);
  box.remove_listener(&counts, 0);
}

}  // namespace
