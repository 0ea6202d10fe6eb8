/*
 * Drives the ui controls on a live X server and checks them from two sides. A test shows a window,
 * usually puts a child control in it, feeds pointer or key events through the fixture's Fake calls
 * and lets RunUntil turn the message loop until the effect shows. One side is the control's own
 * state and the commands or notifications its parent logged; the other is what the server holds,
 * such as pixels compared with golden images, mapping and positions. Pointer points are screen
 * points, so they add the parent's origin to the control's offset. The message log gathers for the
 * whole test, so it is cleared before a step whose messages are counted from zero.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/kit/X11Fixture.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"

// Xlib last: its macros (None, Bool ...) would meet our names.
#include <X11/keysym.h>

namespace {

using namespace tavtest::window_test;

class X11Controls : public tavtest::X11Fixture {
 protected:
  // A frameless shown window of the class with its client at (x, y); answers its X window.
  std::uint64_t ShowAt(const char* title, const Rect& rect, WindowHandle& window, const char* className) {
    // A popup has no frame, so the rectangle's corner is also the client's origin and the tests
    // can work out screen points by plain addition.
    window = MakeWindow(ui::Style::Popup, rect, ui::kNoWindow, 0, className);
    ui::SetWindowText(window, title);
    ui::ShowWindow(window, ui::ShowCommand::Show);
    std::uint64_t xwindow = 0;
    // The X window is found by its title, so windows that live together need different titles.
    // EXPECT is used since a fatal assertion cannot stand in a function that returns a value;
    // after a failed wait the test goes on with the last handle found, which may be 0.
    EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); })) << title;
    return xwindow;
  }
};

TEST_F(X11Controls, AClickOnACheckBoxTogglesItNotifiesOnceAndShowsTheCheckedGolden) {
  WindowHandle parent;
  const std::uint64_t xwindow = ShowAt("checks", {100, 50, 200, 74}, parent, "Recorded");
  WindowHandle check =
      ui::CreateWindow(0, ui::kButtonClass, "Check",
                       ui::Style::Child | ui::Style::Visible | ui::ButtonStyle::AutoCheckBox, 0, 0, 100, 24, parent, 7);
  // The wait for the button's release below reads the check box's own messages, so they must be
  // logged besides the parent's.
  RecordAlso(check);
  // An empty update rectangle means the first paint is done; the click comes after it.
  ASSERT_TRUE(RunUntil([&] { return ui::GetUpdateRect(check).IsEmpty(); }));
  // Less the parent's origin (100, 50) this is (5, 10) in the check box, which is 100 by 24.
  FakeMotion(105, 60);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return ui::GetButtonCheck(check) == ui::CheckState::Checked; }));
  // The release must be in the log before the commands are counted, or the count could be taken in
  // the middle of the click.
  ASSERT_TRUE(RunUntil([&] { return !Only(Message::LeftButtonUp, check).empty(); }));
  EXPECT_EQ(Only(Message::Command, parent).size(), 1u);
  // Without the focus mark the check box looks as the headless golden image.
  ui::SetFocus(parent);
  ui::Surface read;
  // The server may still hold an older picture, so pixels are read again until they match. The
  // size test comes first and keeps the probe at (3, 10) inside the surface; the probe in turn
  // spares a golden comparison while the check mark's box is not drawn.
  ASSERT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 100 && read.height == 24 && read.At(3, 10) == ui::MakePixel(0, 0, 0) &&
           tavtest::MatchesGolden("control_check_checked", read);
  }));
  // Counted again: neither the move of the focus nor the repaint may have sent a second command.
  EXPECT_EQ(Only(Message::Command, parent).size(), 1u);
}

// The label's literal is split before its "e" because a hex escape takes every hex digit that
// follows: unsplit, the last byte of the sharp s and the letter would be read as one escape.
TEST_F(X11Controls, AUnicodeLabelReadBackFromTheServerLooksAsItsHeadlessGolden) {
  WindowHandle parent;
  const std::uint64_t xwindow = ShowAt("unicode", {100, 50, 240, 70}, parent, "Recorded");
  // Latin, CJK and an emoji: the last two from the fallback faces, no box glyph.
  WindowHandle label = ui::CreateWindow(0, ui::kStaticClass,
                                        "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80",
                                        ui::Style::Child | ui::Style::Visible, 0, 0, 140, 20, parent, 7);
  ASSERT_TRUE(RunUntil([&] { return ui::GetUpdateRect(label).IsEmpty(); }));
  ui::Surface read;
  // Tried again until the server's picture is the golden one; the 140 by 20 follows from the
  // parent's rectangle, 240 - 100 and 70 - 50.
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 140 && read.height == 20 && tavtest::MatchesGolden("control_static_unicode", read);
  }));
}

TEST_F(X11Controls, HoveringOverAToolShowsTheTipAsAnOverrideRedirectWindow) {
  // The tip waits for the hover time on the real clock.
  platform::sys::SetSteadyClock(nullptr);
  // The sleeper is reset together with the clock, since the loop below measures its bound by the
  // one and pauses by the other.
  platform::sys::SetSleeper(nullptr);
  WindowHandle tool;
  ShowAt("tool", {300, 200, 380, 240}, tool, "Filled");
  WindowHandle tooltip =
      ui::CreateWindow(ui::ExStyle::ToolWindow, ui::kTooltipClass, "", ui::Style::Popup, ui::kDefaultPosition,
                       ui::kDefaultPosition, ui::kDefaultPosition, ui::kDefaultPosition, ui::kNoWindow, 0);
  ASSERT_TRUE(ui::AddTool(tooltip, tool, "Hello tip"));
  // Taken before the pointer moves, so that the time measured at the end covers the whole hover
  // wait. Taken later, it could come out too short.
  const std::int64_t start = platform::sys::SteadyNanoseconds();
  FakeMotion(310, 210);
  std::uint64_t tip = 0;
  // Bounded: five seconds at most.
  while (platform::sys::SteadyNanoseconds() - start < 5'000'000'000) {
    // The condition holds at once, so this call waits for nothing in particular; the waiting is
    // done by the loop, in steps of 10 ms.
    RunUntil([] { return true; });
    tip = FindXWindow("Hello tip");
    if (tip && IsMapped(tip)) break;
    platform::sys::SleepNanoseconds(10'000'000);
  }
  // The loop also ends by timeout, with no window found or with one not yet mapped, hence the two
  // separate checks.
  ASSERT_NE(tip, 0u);
  EXPECT_TRUE(IsMapped(tip));
  EXPECT_TRUE(IsOverrideRedirect(tip));
  // Milliseconds become nanoseconds here. The value is widened first, as a 32-bit signed product
  // would overflow from 2148 ms on.
  EXPECT_GE(platform::sys::SteadyNanoseconds() - start, std::int64_t{ui::HoverMilliseconds()} * 1000000);
  // The tip keeps the pointer's x and stands 20 below its y: 210 + 20 = 230.
  EXPECT_EQ(ScreenPosition(tip), (ui::Point{310, 230}));
}

// Counts the commands whose high word, the notification code, is the given one. A control may send
// its parent other codes too, so a plain count of commands would say too much. The caller passes
// Command messages only.
std::size_t CommandsWithCode(const std::vector<LoggedMessage>& commands, std::uint16_t code) {
  std::size_t count = 0;
  for (const LoggedMessage& entry : commands) count += ui::HighWord(entry.wParam) == code;
  return count;
}

TEST_F(X11Controls, TypingIntoAFocusedEditGivesTheTextAndOneChangePerCharacter) {
  WindowHandle parent;
  const std::uint64_t xwindow = ShowAt("typing", {100, 300, 300, 330}, parent, "Recorded");
  WindowHandle edit = ui::CreateWindow(0, ui::kEditClass, "",
                                       ui::Style::Child | ui::Style::Visible | ui::EditStyle::AutoHorizontalScroll, 0,
                                       0, 200, 30, parent, 7);
  ui::SetFocus(edit);
  // The server sends keys to the window with the X focus, so the first stroke must wait until the
  // focus has arrived.
  ASSERT_TRUE(RunUntil([&] { return FocusedXWindow() == xwindow; }));
  Log().clear();
  struct Stroke {
    bool shift;
    unsigned long keysym;
  };
  // The keysyms are the unshifted ones; the capital H comes from holding Shift around the h. Eight
  // strokes make the eight characters of the text, hence eight changes below.
  const Stroke strokes[] = {{true, XK_h},  {false, XK_i}, {false, XK_space}, {false, XK_t},
                            {false, XK_h}, {false, XK_e}, {false, XK_r},     {false, XK_e}};
  for (const Stroke& stroke : strokes) {
    // Shift goes down before the key and comes up after it, so that it covers this stroke alone.
    if (stroke.shift) FakeKey(XK_Shift_L, true);
    FakeKey(stroke.keysym, true);
    FakeKey(stroke.keysym, false);
    if (stroke.shift) FakeKey(XK_Shift_L, false);
  }
  // The changes are counted only once the whole text is in; an earlier count could miss the last
  // ones.
  ASSERT_TRUE(RunUntil([&] { return ui::GetWindowText(edit) == "Hi there"; })) << ui::GetWindowText(edit);
  EXPECT_EQ(CommandsWithCode(Only(Message::Command, parent), ui::kEditChange), 8u);
}

TEST_F(X11Controls, AClickOnAListItemSelectsItAndNotifiesOnceAndTheListLooksAsItsGolden) {
  WindowHandle parent;
  const std::uint64_t xwindow = ShowAt("list", {400, 300, 500, 360}, parent, "Recorded");
  WindowHandle list = ui::CreateWindow(
      0, ui::kListBoxClass, "", ui::Style::Child | ui::Style::Visible | ui::Style::Border | ui::ListBoxStyle::Notify, 0,
      0, 100, 60, parent, 7);
  for (const char* item : {"zero", "one", "two"}) ui::AddListBoxItem(list, item);
  // Starting from item 1 makes the later click on item 2 a real change of selection.
  ui::SetListBoxCurrentSelection(list, 1);
  // Unfocused, the list looks as the headless golden image.
  ui::Surface read;
  ASSERT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 100 && read.height == 60 && tavtest::MatchesGolden("control_listbox_selected", read);
  }));
  Log().clear();
  // Item 2 lies below the frame and two items, each a line of the stock font.
  ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
  // The font must be selected before the metrics are read, since they describe the context's
  // current font.
  platform::gdi::SelectObject(screen, platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont));
  const int item = platform::gdi::GetTextMetrics(screen).height;
  platform::gdi::ReleaseDC(ui::kNoWindow, screen);
  // Aims at the middle of the third line. With a line height of 16, for instance, y is 300 + 1 +
  // 32 + 8 = 341, inside the list, which ends at 360.
  FakeMotion(420, 300 + 1 + 2 * item + item / 2);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return ui::GetListBoxCurrentSelection(list) == 2; }));
  ASSERT_TRUE(RunUntil([&] { return !Only(Message::Command, parent).empty(); }));
  EXPECT_EQ(CommandsWithCode(Only(Message::Command, parent), ui::kListBoxSelectionChange), 1u);
}

TEST_F(X11Controls, AClickOnAComboBoxArrowShowsTheDropDownBelowTheFieldAndAClickOnAnItemChoosesIt) {
  WindowHandle parent;
  ShowAt("combo", {200, 100, 400, 300}, parent, "Recorded");
  WindowHandle combo =
      ui::CreateWindow(0, ui::kComboBoxClass, "", ui::Style::Child | ui::Style::Visible, 10, 10, 150, 24, parent, 7);
  for (const char* item : {"zero", "one", "two"}) ui::AddComboBoxItem(combo, item);
  ASSERT_TRUE(RunUntil([&] { return ui::GetUpdateRect(combo).IsEmpty(); }));
  Log().clear();
  // The arrow lies at the combo box's right end.
  FakeMotion(200 + 10 + 150 - 8, 100 + 10 + 12);
  // The pointer is at (352, 122): 8 left of the field's right edge at 360 and halfway down its
  // height of 24.
  FakeButton(1, true);
  FakeButton(1, false);
  const WindowHandle list = ui::GetComboBoxParts(combo).list;
  ASSERT_TRUE(RunUntil([&] { return ui::IsWindowVisible(list); }));
  const Rect drop = ui::GetWindowRect(list);
  // The list starts where the field ends, at 134.
  EXPECT_EQ(drop.top, 100 + 10 + 24);
  // The X window is measured against the picture rectangle, not against the window rectangle used
  // above.
  const Rect shown = ui::PictureRect(list);
  std::uint64_t xdrop = 0;
  // The drop-down is looked up by a point 5 pixels inside it. The parent covers that area too, so
  // until the drop-down is up the point may yield the parent's window; comparing the position
  // rules that out.
  ASSERT_TRUE(RunUntil([&] {
    xdrop = XWindowAt({shown.left + 5, shown.top + 5});
    return xdrop != 0 && IsMapped(xdrop) && ScreenPosition(xdrop) == ui::Point{shown.left, shown.top};
  }));
  EXPECT_TRUE(IsOverrideRedirect(xdrop));
  // Item 1: the list's border and one item down.
  ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
  platform::gdi::SelectObject(screen, platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont));
  const int item = platform::gdi::GetTextMetrics(screen).height;
  platform::gdi::ReleaseDC(ui::kNoWindow, screen);
  // The middle of the second line: with a height of 16, 1 + 16 + 8 = 25 below the top.
  FakeMotion(shown.left + 20, shown.top + 1 + item + item / 2);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return ui::GetComboBoxCurrentSelection(combo) == 1; }));
  EXPECT_EQ(ui::GetWindowText(combo), "one");
  ASSERT_TRUE(RunUntil([&] { return !ui::IsWindowVisible(list); }));
  // The log was cleared before the list was opened, so this also shows that opening it sent no
  // selection change.
  EXPECT_EQ(CommandsWithCode(Only(Message::Command, parent), ui::kComboBoxSelectionChange), 1u);
}

TEST_F(X11Controls, AClickOnAToolbarCheckButtonChecksItAndNotifies) {
  WindowHandle parent;
  ShowAt("toolbar", {500, 100, 700, 140}, parent, "Recorded");
  WindowHandle toolbar =
      ui::CreateWindow(0, ui::kToolbarClass, "",
                       ui::Style::Child | ui::Style::Visible | ui::ToolbarStyle::List | ui::ToolbarStyle::Flat |
                           ui::ToolbarStyle::NoDivider | ui::ToolbarStyle::NoParentAlign,
                       0, 0, 200, 40, parent, 7);
  ui::AddToolbarStrings(toolbar, {"Bold"});
  const ui::ToolbarButton button{ui::kToolbarNoImage,
                                 42,
                                 ui::ToolbarButtonState::Enabled,
                                 ui::ToolbarButtonStyle::Check | ui::ToolbarButtonStyle::AutoSize,
                                 42,
                                 0};
  ui::AddToolbarButtons(toolbar, &button, 1);
  Rect rect;
  // The button sizes itself, so its place is asked of the toolbar instead of being assumed.
  ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar, 42, &rect));
  ASSERT_TRUE(RunUntil([&] { return ui::GetUpdateRect(toolbar).IsEmpty(); }));
  Log().clear();
  // The rectangle is relative to the toolbar, which sits at the client's origin (500, 100). A
  // button from 0 to 40 across, say, would be clicked at x = 520.
  FakeMotion(500 + (rect.left + rect.right) / 2, 100 + (rect.top + rect.bottom) / 2);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return !Only(Message::Notify, parent).empty(); }));
  EXPECT_TRUE(ui::GetToolbarButtonState(toolbar, 42) & ui::ToolbarButtonState::Checked);
  EXPECT_EQ(Only(Message::Notify, parent).size(), 1u);
}

}  // namespace
