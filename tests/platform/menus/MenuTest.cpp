/*
 * Tests menus from the item model up to the pixels on the headless backend. Helpers build menus
 * and compute screen points from the font and bar metrics; injected input then waits in the queue
 * until Drain or the loop inside TrackPopupMenu takes it. Results are read back in two ways: open
 * menus as visible windows of class "MenuPopup", and choices as Command messages in the fixture's
 * log. A chooser callback can stand in for the user while a pop-up is tracked, and it is also the
 * place to look at a pop-up that is gone once the call returns. Drawing is compared with golden
 * images on a small screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/menus/Menus.h"

namespace {

using namespace tavtest::window_test;
namespace Key = ui::Key;
using ui::MenuBy;
using ui::MenuHandle;

// The parameters put state before type because state is given more often, while the structure
// takes type first; keep the swap in mind when changing either.
ui::MenuItemInfo Command(std::uint32_t id, const char* text, std::uint32_t state = 0, std::uint32_t type = 0) {
  using namespace ui::MenuItemMask;
  return {Id | String | State | Type, type, state, id, ui::kNoMenu, text};
}
// State and Type are left out of the mask, so the two zeros are placeholders and not values to be
// set.
ui::MenuItemInfo Sub(std::uint32_t id, const char* text, MenuHandle sub) {
  using namespace ui::MenuItemMask;
  return {Id | String | SubMenu, 0, 0, id, sub, text};
}
// Only the type is marked as given; the id of 0 and the empty text are placeholders.
ui::MenuItemInfo Separator() { return {ui::MenuItemMask::Type, ui::MenuItemType::Separator, 0, 0, ui::kNoMenu, ""}; }

// Inserting at the position equal to the count puts the item after the last one. A failed
// assertion leaves only this helper: the test is marked as failed but runs on.
void Append(MenuHandle menu, const ui::MenuItemInfo& info) {
  ASSERT_TRUE(ui::InsertMenuItem(menu, static_cast<unsigned>(ui::GetMenuItemCount(menu)), MenuBy::Position, info));
}

class Menus : public tavtest::ControlFixture {
 protected:
  void TearDown() override {
    // The chooser is set through a free function and outlives the test, while the lambdas here
    // capture locals by reference. Clearing it keeps a later test from calling into a dead stack
    // frame.
    ui::SetMenuChooser(nullptr);
    ControlFixture::TearDown();
  }
  // A bar "&File" (New 1, Open 2, separator, greyed Close 3, Recent > Last 4) and "&Edit" (Undo 5).
  MenuHandle Bar() {
    // Built from the innermost menu outwards, since an item needs the handle of its sub-menu when
    // it is made.
    MenuHandle recent = ui::CreatePopupMenu();
    Append(recent, Command(4, "Last"));
    MenuHandle file = ui::CreatePopupMenu();
    Append(file, Command(1, "&New"));
    Append(file, Command(2, "&Open"));
    Append(file, Separator());
    Append(file, Command(3, "&Close", ui::MenuItemState::Grayed));
    Append(file, Sub(10, "&Recent", recent));
    MenuHandle edit = ui::CreatePopupMenu();
    Append(edit, Command(5, "&Undo"));
    MenuHandle bar = ui::CreateMenu();
    Append(bar, Sub(20, "&File", file));
    Append(bar, Sub(21, "&Edit", edit));
    return bar;
  }
  // The commands (code 0, no control) the window got.
  std::vector<std::uint16_t> Commands(WindowHandle window) const {
    std::vector<std::uint16_t> found;
    for (const LoggedMessage& entry : Only(Message::Command, window)) {
      // The high word holds the notification code and lParam the control, so both being 0 singles
      // out menu commands. A wParam of 2 gives command 2.
      if (ui::HighWord(entry.wParam) == 0 && entry.lParam == 0) found.push_back(ui::LowWord(entry.wParam));
    }
    return found;
  }
  // The open pop-up windows, first opened first.
  static std::vector<WindowHandle> Popups() {
    std::vector<WindowHandle> found;
    for (WindowHandle window : ui::GetTopLevelWindows()) {
      if (ui::GetClassName(window) == "MenuPopup" && ui::IsWindowVisible(window)) found.push_back(window);
    }
    return found;
  }
  // The screen point of a text item of a pop-up whose items before it are text items.
  static ui::Point PopupItem(WindowHandle popup, int index) {
    const Rect frame = ui::GetWindowRect(popup);
    // The 3 skips the pop-up's border, and the half height aims at the middle of the row. With
    // items 20 high, index 1 lies at top + 3 + 20 + 10 = top + 33. A separator above the item
    // would make this wrong, as its height differs.
    return {frame.left + 30, frame.top + 3 + index * ItemHeight() + ItemHeight() / 2};
  }
  // A text item is one line of the system font and 4 high.
  static int ItemHeight() { return LineHeight() + 4; }
  static int LineHeight();
  // A bar item's screen point: the bar row lies above the client area.
  static ui::Point BarItem(WindowHandle window, int x) {
    const ui::Point origin = ui::ClientToScreen(window, {0, 0});
    // Half a bar height above the client area's top edge is the middle of the bar row; x counts
    // from the client area's left edge.
    return {origin.x + x, origin.y - ui::GetMetric(ui::Metric::MenuBarHeight) / 2};
  }
  void ClickAt(ui::Point screen) {
    // The move comes first because the button events carry no point of their own. Both button
    // events are queued before anything is dispatched.
    ui::InjectPointerMove(screen);
    ui::InjectButton(ui::MouseButton::Left, true);
    ui::InjectButton(ui::MouseButton::Left, false);
    Drain();
  }
  // A bar with one item, "&Tall", whose menu holds the entries 1 to `entries`.
  static MenuHandle TallBar(int entries) {
    MenuHandle tall = ui::CreatePopupMenu();
    // Ids start at 1 and follow the order of the entries, so the command received tells directly
    // which row was chosen; 0 is left free, as a chooser uses it to cancel.
    for (int i = 1; i <= entries; ++i) {
      const std::string text = "Entry " + std::to_string(i);
      Append(tall, Command(static_cast<std::uint32_t>(i), text.c_str()));
    }
    MenuHandle bar = ui::CreateMenu();
    Append(bar, Sub(100, "&Tall", tall));
    return bar;
  }
  // A window with that bar whose bar row lies near the screen's foot (or its top).
  WindowHandle WithTallBar(int entries, bool atFoot = true) {
    const int screen = ui::GetMetric(ui::Metric::ScreenHeight);
    // On a screen 1080 high the window at the foot spans 920 to 1040, leaving far more room above
    // the bar than below it. At the top it starts at 0, with no room above.
    WindowHandle window = MakeParent(atFoot ? Rect{200, screen - 160, 600, screen - 40} : Rect{200, 0, 600, 120});
    EXPECT_TRUE(ui::SetMenu(window, TallBar(entries)));
    Drain();
    // Setting the bar sends messages of its own, such as Size; they are dropped so that the test
    // sees only what it causes itself.
    Log().clear();
    return window;
  }
  // The title of a bar's first item, whose text is no wider than 20 pixels.
  static Rect FirstTitle(WindowHandle window) {
    const ui::Point origin = ui::ClientToScreen(window, {0, 0});
    return {origin.x, origin.y - ui::GetMetric(ui::Metric::MenuBarHeight), origin.x + 20, origin.y};
  }
  WindowHandle WithBar() {
    WindowHandle window = MakeParent({100, 100, 500, 400});
    EXPECT_TRUE(ui::SetMenu(window, Bar()));
    Drain();
    Log().clear();
    return window;
  }
};

int Menus::LineHeight() {
  // The height is measured from the font in use instead of being written down, so the computed
  // click points follow a change of the system font.
  platform::gdi::ObjectHandle font = platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont);
  ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
  platform::gdi::SelectObject(screen, font);
  const int height = platform::gdi::GetTextMetrics(screen).height;
  platform::gdi::ReleaseDC(ui::kNoWindow, screen);
  return height;
}

// Command 4 sits two levels below the bar, in Recent inside File, yet it is read and changed
// through the bar's handle. Counting does not descend: the bar has 2 items.
TEST_F(Menus, ByCommandTheSearchDescendsIntoSubMenus) {
  MenuHandle bar = Bar();
  ui::MenuItemInfo info{ui::MenuItemMask::String | ui::MenuItemMask::Id, 0, 0, 0, ui::kNoMenu, ""};
  ASSERT_TRUE(ui::GetMenuItemInfo(bar, 4, MenuBy::Command, &info));
  EXPECT_EQ(info.text, "Last");
  EXPECT_EQ(ui::GetMenuItemCount(bar), 2);
  EXPECT_FALSE(ui::GetMenuItemInfo(bar, 99, MenuBy::Command, &info));
  // Positions address the bar's own items 0 and 1. Position 2 must fail although a command with
  // the id 2 exists deeper down.
  EXPECT_FALSE(ui::GetMenuItemInfo(bar, 2, MenuBy::Position, &info));
  EXPECT_TRUE(ui::SetMenuItemInfo(bar, 4, MenuBy::Command, {ui::MenuItemMask::String, 0, 0, 0, ui::kNoMenu, "First"}));
  ASSERT_TRUE(ui::GetMenuItemInfo(bar, 4, MenuBy::Command, &info));
  EXPECT_EQ(info.text, "First");
  EXPECT_EQ(ui::GetMenuItemCount(MenuHandle{0xDEAD}), ui::kMenuError);
  EXPECT_TRUE(ui::DestroyMenu(bar));
  EXPECT_FALSE(ui::IsMenu(bar));
}

TEST_F(Menus, ACheckedAndGreyedItemReadsBothAndNotAsChecked) {
  MenuHandle menu = ui::CreatePopupMenu();
  Append(menu, Command(1, "Item"));
  // CheckMenuItem answers the state before the change: 0 here, and 8 when the mark is taken off
  // again below.
  EXPECT_EQ(ui::CheckMenuItem(menu, 1, MenuBy::Command, true), 0);
  EXPECT_EQ(ui::GetMenuState(menu, 1, MenuBy::Command), 8) << "checked alone reads 8";
  EXPECT_TRUE(ui::SetMenuItemInfo(
      menu, 1, MenuBy::Command,
      {ui::MenuItemMask::State, 0, ui::MenuItemState::Checked | ui::MenuItemState::Grayed, 0, ui::kNoMenu, ""}));
  const int state = ui::GetMenuState(menu, 1, MenuBy::Command);
  EXPECT_EQ(state & 8, 8);
  EXPECT_EQ(state & 3, 3);
  // With bit 8 and both bits of 3 set the state is at least 11, so code that compares it with 8
  // for equality does not take such an item for checked.
  EXPECT_NE(state, 8);
  EXPECT_EQ(ui::CheckMenuItem(menu, 1, MenuBy::Command, false), 8);
  EXPECT_EQ(ui::GetMenuState(menu, 9, MenuBy::Command), ui::kMenuError);
}

TEST_F(Menus, RemovingASubMenuItemDetachesTheSubMenuWhichStaysUsable) {
  MenuHandle bar = Bar();
  ui::MenuItemInfo info{ui::MenuItemMask::SubMenu, 0, 0, 0, ui::kNoMenu, ""};
  ASSERT_TRUE(ui::GetMenuItemInfo(bar, 10, MenuBy::Command, &info));
  // The handle has to be fetched before the removal, as the bar no longer leads to the sub-menu
  // afterwards.
  const MenuHandle recent = info.subMenu;
  EXPECT_TRUE(ui::RemoveMenu(bar, 10, MenuBy::Command));
  EXPECT_TRUE(ui::IsMenu(recent));
  // Command 4 still exists in the detached menu, but a search from the bar cannot reach it any
  // more.
  EXPECT_EQ(ui::GetMenuState(bar, 4, MenuBy::Command), ui::kMenuError);
  Append(recent, Command(6, "More"));
  EXPECT_EQ(ui::GetMenuItemCount(recent), 2);
  // A command inside a sub-menu goes too, and the sub-menu keeps the rest.
  EXPECT_TRUE(ui::RemoveMenu(bar, 2, MenuBy::Command));
  // 0 is a real answer, an item that is neither checked nor greyed, and differs from kMenuError
  // for an item that is not found.
  EXPECT_EQ(ui::GetMenuState(bar, 1, MenuBy::Command), 0);
  // A menu cannot become its own sub-menu.
  EXPECT_FALSE(ui::InsertMenuItem(recent, 0, MenuBy::Position, Sub(30, "Loop", recent)));
}

// The bar row is taken out of the client area while the outer frame stays the same: a window 400
// by 300 keeps its width and is left with a client height of 300 minus the bar.
TEST_F(Menus, SettingAMenuBarShrinksTheClientAreaByTheBarRowAndSendsSize) {
  WindowHandle window = MakeParent({100, 100, 500, 400});
  Log().clear();
  const Rect frame = ui::GetWindowRect(window);
  ASSERT_TRUE(ui::SetMenu(window, Bar()));
  const int bar = ui::GetMetric(ui::Metric::MenuBarHeight);
  EXPECT_EQ(ui::GetWindowRect(window), frame);
  EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 400, 300 - bar}));
  const auto sizes = Only(Message::Size, window);
  // Exactly one Size message is expected, and it must already carry the reduced height.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lParam, ui::MakeSizeParam(400, 300 - bar));
  EXPECT_NE(ui::GetMenu(window), ui::kNoMenu);
  EXPECT_FALSE(ui::SetMenu(MakeWindow(kChild, {0, 0, 10, 10}, window), Bar())) << "children have no menu bar";
  // The picture holds the bar row above the client area.
  Drain();
  EXPECT_EQ(ui::TopLevelPicture(window).height, 300);
  EXPECT_EQ(ui::PictureRect(window), (Rect{100, 100, 500, 400}));
}

TEST_F(Menus, AWindowSizedThroughTheFrameModelKeepsItsAskedClientSize) {
  const std::uint32_t style = ui::Style::OverlappedWindow | ui::Style::Visible;
  // The last argument says that the window will have a menu, so the outer size includes a bar row
  // that SetMenu later takes from the client area, leaving 320 by 200.
  const Rect outer = ui::AdjustWindowRect({0, 0, 320, 200}, style, 0, true);
  WindowHandle window = MakeWindow(style, {50, 50, 50 + outer.Width(), 50 + outer.Height()});
  ASSERT_TRUE(ui::SetMenu(window, Bar()));
  EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 320, 200}));
  // A size from outside keeps the client size it asks for.
  ui::MoveSizeFromOutside(window, {60, 60, 360, 240}, false);
  // The rectangle from outside is 360 - 60 = 300 wide and 240 - 60 = 180 high, and the client area
  // gets exactly that with the bar still in place.
  EXPECT_EQ(ui::GetClientRect(window), (Rect{0, 0, 300, 180}));
  EXPECT_TRUE(ui::SetMenu(window, ui::kNoMenu));
  // Without a bar its row goes back to the client area, which grows by that height.
  EXPECT_EQ(ui::GetClientRect(window).Height(), 180 + ui::GetMetric(ui::Metric::MenuBarHeight));
}

TEST_F(Menus, TrackingWithAChooserPostsTheCommandAfterTheCallReturns) {
  MenuHandle popup = ui::CreatePopupMenu();
  Append(popup, Command(7, "Seven"));
  Append(popup, Command(8, "Greyed", ui::MenuItemState::Grayed));
  std::vector<MenuHandle> asked;
  // The chooser runs inside TrackPopupMenu while the pop-up is open, and the id it returns counts
  // as the user's choice.
  ui::SetMenuChooser([&](MenuHandle menu) -> std::uint32_t {
    asked.push_back(menu);
    EXPECT_EQ(Popups().size(), 1u) << "the chooser sees the menu open";
    return 7;
  });
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  EXPECT_EQ(asked, std::vector<MenuHandle>{popup});
  // The command waits in the queue when the call returns; it reaches the window's log only with
  // the Drain further down.
  EXPECT_TRUE(Commands(mParent).empty()) << "posted, not sent";
  EXPECT_TRUE(Popups().empty());
  Drain();
  EXPECT_EQ(Commands(mParent), std::vector<std::uint16_t>{7});
  // A greyed item cannot be chosen; 0 cancels.
  for (const std::uint32_t choice : {8u, 0u, 99u}) {
    SCOPED_TRACE(choice);
    Log().clear();
    ui::SetMenuChooser([choice](MenuHandle) { return choice; });
    // The call answers true although nothing is chosen, for the greyed 8, the cancelling 0 and the
    // unknown 99 alike. False is left for an invalid menu or a missing window, so the result
    // cannot tell whether a command follows.
    EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
    Drain();
    EXPECT_TRUE(Commands(mParent).empty());
  }
  EXPECT_FALSE(ui::TrackPopupMenu(MenuHandle{0xDEAD}, 0, 0, 0, mParent));
  EXPECT_FALSE(ui::TrackPopupMenu(popup, 0, 0, 0, ui::kNoWindow));
}

// With neither a chooser nor queued input nothing could end the tracking, so it has to give up by
// itself instead of hanging the test. It must also leave no capture and no open pop-up behind.
TEST_F(Menus, WithoutAChooserTheHeadlessTrackingCancelsAtOnce) {
  MenuHandle popup = ui::CreatePopupMenu();
  Append(popup, Command(7, "Seven"));
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  Drain();
  EXPECT_TRUE(Commands(mParent).empty());
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

// The pop-up opens at 200, 200, so its rows start at y 203 behind the border; one and a half rows
// further down is the middle of the second entry, command 9. The input has to be injected before
// the call, which does not return until the tracking is over.
TEST_F(Menus, TrackedInputChoosesAndAPressOutsideCancels) {
  MenuHandle popup = ui::CreatePopupMenu();
  Append(popup, Command(7, "Seven"));
  Append(popup, Command(9, "Nine"));
  // The input waits in the queue; the tracking's loop takes it.
  ui::InjectPointerMove({210, 203 + ItemHeight() + ItemHeight() / 2});
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  Drain();
  EXPECT_EQ(Commands(mParent), std::vector<std::uint16_t>{9});
  Log().clear();
  // This point lies far outside the small pop-up at 200, 200, so the press cancels the tracking.
  ui::InjectPointerMove({1500, 900});
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  Drain();
  EXPECT_TRUE(Commands(mParent).empty());
}

TEST_F(Menus, ClickingABarItemThenACommandSendsIt) {
  WindowHandle window = WithBar();
  ClickAt(BarItem(window, 10));
  ASSERT_EQ(Popups().size(), 1u);
  // Index 1 in the File menu is "&Open", whose command is 2.
  ClickAt(PopupItem(Popups()[0], 1));
  EXPECT_EQ(Commands(window), std::vector<std::uint16_t>{2});
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

TEST_F(Menus, AGreyedItemOrASeparatorCannotBeChosen) {
  WindowHandle window = WithBar();
  ClickAt(BarItem(window, 10));
  ASSERT_EQ(Popups().size(), 1u);
  const WindowHandle popup = Popups()[0];
  // The greyed item lies below the separator.
  const Rect frame = ui::GetWindowRect(popup);
  // Two text rows, then 9 for the separator, then half a row lead to the middle of "&Close".
  ClickAt({frame.left + 30, frame.top + 3 + 2 * ItemHeight() + 9 + ItemHeight() / 2});
  // 4 below the end of the second row falls inside the separator, which is 9 high.
  ClickAt({frame.left + 30, frame.top + 3 + 2 * ItemHeight() + 4});
  EXPECT_TRUE(Commands(window).empty());
  EXPECT_EQ(Popups().size(), 1u) << "the menu stays open";
  // Both uses of the name Key work together: the call finds the fixture's function, while lookup
  // before a double colon ignores functions and finds the namespace.
  Key(Key::Escape, true);
  EXPECT_TRUE(Popups().empty());
}

TEST_F(Menus, AltThenDownAndEnterChoosesTheFirstItemOfTheFirstMenu) {
  WindowHandle window = WithBar();
  Key(Key::Alt, true);
  Key(Key::Alt, false);
  EXPECT_TRUE(Popups().empty()) << "Alt alone only highlights the bar";
  Key(Key::Down, true);
  ASSERT_EQ(Popups().size(), 1u);
  // Return needs no further arrow key, which shows that a menu opened with Down starts with its
  // first item highlighted.
  Key(Key::Return, true);
  EXPECT_EQ(Commands(window), std::vector<std::uint16_t>{1});
  EXPECT_TRUE(Popups().empty());
}

TEST_F(Menus, KeysMoveAndCascadeAndAltWithAMnemonicOpensItsMenu) {
  WindowHandle window = WithBar();
  Key(Key::Alt, true);
  // The letter arrives while Alt is still down, unlike the test above, where Alt is released first
  // and only highlights the bar.
  Key(Key::Letter('E'), true);
  Key(Key::Letter('E'), false);
  Key(Key::Alt, false);
  ASSERT_EQ(Popups().size(), 1u);
  Key(Key::Left, true);  // to File
  Key(Key::Up, true);    // wraps to Recent, past the separator
  // Right on an item with a sub-menu opens it beside its parent, so two pop-ups are open; Left
  // then closes just the inner one.
  Key(Key::Right, true);
  ASSERT_EQ(Popups().size(), 2u);
  Key(Key::Left, true);
  EXPECT_EQ(Popups().size(), 1u);
  Key(Key::Right, true);
  Key(Key::Return, true);
  EXPECT_EQ(Commands(window), std::vector<std::uint16_t>{4});
}

// A menu opens below its title, or above it where only that side has room,
// and a pop-up beside its point; one taller than either side's room takes
// the larger and scrolls. None covers its title or has its point over an
// entry, and each stays on the screen.
TEST_F(Menus, AMenuOpensBesideItsTitleOrPointWithoutCoveringIt) {
  const Rect screen{0, 0, ui::GetMetric(ui::Metric::ScreenWidth), ui::GetMetric(ui::Metric::ScreenHeight)};
  // A frame that equals its own intersection with the screen lies completely within it.
  const auto onScreen = [&](const Rect& frame) { return screen.Intersect(frame) == frame; };
  for (const int entries : {20, 60, 1000}) {
    SCOPED_TRACE(entries);
    for (const bool atFoot : {false, true}) {
      SCOPED_TRACE(atFoot ? "bar at the foot" : "bar at the top");
      WindowHandle window = WithTallBar(entries, atFoot);
      const Rect title = FirstTitle(window);
      ClickAt({title.left + 10, title.top + title.Height() / 2});
      ASSERT_EQ(Popups().size(), 1u);
      const Rect frame = ui::GetWindowRect(Popups()[0]);
      EXPECT_TRUE(frame.Intersect(title).IsEmpty()) << "the menu covers its title";
      EXPECT_TRUE(onScreen(frame));
      // Compares two truths: the menu must be below the title when the bar is at the top, and must
      // not be when it is at the foot.
      EXPECT_EQ(frame.top >= title.bottom, !atFoot) << "below the title where it has more room";
      EXPECT_TRUE(Commands(window).empty());
      Key(Key::Escape, true);
      Key(Key::Escape, true);
      EXPECT_TRUE(Popups().empty());
      // The next round makes its own window, so this one is removed to keep it from lying in the
      // way of the clicks.
      ui::DestroyWindow(window);
    }
    MenuHandle bar = TallBar(entries);
    ui::MenuItemInfo info{ui::MenuItemMask::SubMenu, 0, 0, 0, ui::kNoMenu, ""};
    ASSERT_TRUE(ui::GetMenuItemInfo(bar, 0, MenuBy::Position, &info));
    for (const ui::Point point : {ui::Point{300, 100}, ui::Point{screen.right - 20, 100},
                                  ui::Point{300, screen.bottom - 10}, ui::Point{screen.right - 20, screen.bottom - 10}}) {
      SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
      Rect frame;
      ui::SetMenuChooser([&](MenuHandle) -> std::uint32_t {
        // The frame is read inside the chooser because the pop-up is closed by the time
        // TrackPopupMenu returns. With no pop-up open, at() throws instead of reading past the
        // end.
        frame = ui::GetWindowRect(Popups().at(0));
        return 0;
      });
      ASSERT_TRUE(ui::TrackPopupMenu(info.subMenu, 0, point.x, point.y, mParent));
      EXPECT_TRUE(onScreen(frame));
      // The 3 pixels of border on each side hold no entries, so the point may touch the frame
      // there, as it does when a corner of the menu is placed on it.
      const bool overItems = point.x >= frame.left + 3 && point.x < frame.right - 3 && point.y >= frame.top + 3 &&
                             point.y < frame.bottom - 3;
      EXPECT_FALSE(overItems) << "the point lies over an entry";
      // One vertical and one horizontal edge must meet the point exactly, whichever way the menu
      // opens. For the point 300, 100 the left or the right edge is at 300, and the top or the
      // bottom edge at 100.
      EXPECT_TRUE(frame.left == point.x || frame.right == point.x);
      EXPECT_TRUE(frame.top == point.y || frame.bottom == point.y);
    }
    ui::DestroyMenu(bar);
  }
}

// The release of the press that opened a pop-up is no choice, even over an
// entry; a click there is.
TEST_F(Menus, TheReleaseOfTheClickThatOpenedAPopupChoosesNothing) {
  MenuHandle popup = ui::CreatePopupMenu();
  Append(popup, Command(7, "Seven"));
  // The middle of the first row of a pop-up opened at 200, 200, where it will appear under the
  // pointer.
  const ui::Point overSeven{230, 203 + ItemHeight() / 2};
  ui::InjectPointerMove(overSeven);
  ui::InjectButton(ui::MouseButton::Left, true);
  // The press is dispatched before the menu exists, so the tracking's loop later meets only the
  // release.
  Drain();
  Log().clear();
  // The menu opens while the button is held, as a script's press handler opens it.
  ui::InjectButton(ui::MouseButton::Left, false);
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  Drain();
  EXPECT_TRUE(Commands(mParent).empty());
  // This time press and release both wait in the queue, so the tracking sees a whole click on the
  // same spot and chooses command 7.
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 200, 200, mParent));
  Drain();
  EXPECT_EQ(Commands(mParent), std::vector<std::uint16_t>{7});
}

// A menu taller than its room scrolls: every entry is reached by the keys
// (End, Home), the wheel and the arrow the pointer rests on, and chosen.
TEST_F(Menus, ATallMenuScrollsSoThatEveryEntryIsReachedAndChosen) {
  enum class Reach { End, Home, Wheel, Arrow };
  const struct {
    int entries;
    Reach reach;
    std::uint16_t chosen;
  } cases[] = {{1000, Reach::End, 1000}, {1000, Reach::Home, 1}, {1000, Reach::Wheel, 1000}, {60, Reach::Arrow, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entries << " entries, way " << static_cast<int>(c.reach));
    WindowHandle window = WithTallBar(c.entries);
    const Rect title = FirstTitle(window);
    ClickAt({title.left + 10, title.top + title.Height() / 2});
    ASSERT_EQ(Popups().size(), 1u);
    const Rect frame = ui::GetWindowRect(Popups()[0]);
    // Unscrolled, the menu would need a row for each entry plus 3 of border at the top and bottom,
    // hence the 6.
    ASSERT_LT(frame.Height(), c.entries * ItemHeight() + 6) << "the menu scrolls";
    // The last entry shows above the lower arrow once the menu is scrolled to its end.
    const ui::Point last{frame.left + 30, frame.bottom - 3 - ItemHeight() - ItemHeight() / 2};
    switch (c.reach) {
      case Reach::End:
        Key(Key::End, true);
        Key(Key::Return, true);
        break;
      case Reach::Home:
        // End goes first so that Home has a scrolled menu to bring back; otherwise entry 1 could
        // be chosen without any scrolling.
        Key(Key::End, true);
        Key(Key::Home, true);
        Key(Key::Return, true);
        break;
      case Reach::Wheel:
        ui::InjectPointerMove({frame.left + 30, frame.top + frame.Height() / 2});
        // A negative turn scrolls towards the end. 1000 entries get 500 turns, and the click must
        // then hit the last entry, so each turn has to move by two rows or more on average.
        for (int i = 0; i < c.entries / 2; ++i) ui::InjectWheel(-120, false);
        ClickAt(last);
        break;
      case Reach::Arrow:
        // Half a row above the lower border is the middle of the arrow that takes up the bottom
        // row.
        ui::InjectPointerMove({frame.left + 30, frame.bottom - 3 - ItemHeight() / 2});
        // Scrolling by a resting pointer depends on time passing, and the clock is a fake one, so
        // the test moves it on itself, in as many steps as there are entries.
        for (int i = 0; i < c.entries; ++i) Advance(50);
        ClickAt(last);
        break;
    }
    EXPECT_EQ(Commands(window), std::vector<std::uint16_t>{c.chosen});
    EXPECT_TRUE(Popups().empty());
    ui::DestroyWindow(window);
  }
}

// A scrolled menu: its arrows at both ends, the lower one greyed at the end.
TEST_F(Menus, AScrolledMenuMatchesItsGoldenImage) {
  ui::SetHeadlessScreenSize({320, 200});
  // With the window at 140 on a screen only 200 high, the larger room is above the bar, and 30
  // entries do not fit there, so the menu has to scroll.
  WindowHandle window = MakeFilled(kWhite, ui::Style::Popup | ui::Style::Visible, {10, 140, 250, 190});
  ui::SetMenu(window, TallBar(30));
  ui::SetFocus(window);
  Drain();
  const Rect title = FirstTitle(window);
  ClickAt({title.left + 10, title.top + title.Height() / 2});
  Key(Key::End, true);
  // Moves the highlight off the last entry, so the picture shows a selection that is not at the
  // very end of the scrolled list.
  Key(Key::Up, true);
  EXPECT_TRUE(tavtest::MatchesGolden("menu_scrolled", ui::ScreenPicture()));
  Key(Key::Escape, true);
  Key(Key::Escape, true);
  ui::SetHeadlessScreenSize({1920, 1080});
}

TEST_F(Menus, ABarWithUnicodeTextMatchesItsGoldenImage) {
  ui::SetHeadlessScreenSize({320, 200});
  WindowHandle window = MakeFilled(kWhite, ui::Style::Popup | ui::Style::Visible, {10, 10, 250, 60});
  MenuHandle bar = ui::CreateMenu();
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, and "e" would be read as part of the byte.
  Append(bar, Command(1, "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80"));
  Append(bar, Command(2, "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"));
  ui::SetMenu(window, bar);
  Drain();
  EXPECT_TRUE(tavtest::MatchesGolden("menu_bar_unicode", ui::ScreenPicture()));
}

TEST_F(Menus, Looks) {
  ui::SetHeadlessScreenSize({320, 200});
  WindowHandle window = MakeFilled(kWhite, ui::Style::Popup | ui::Style::Visible, {10, 10, 250, 150});
  ui::SetMenu(window, Bar());
  ui::SetFocus(window);
  Drain();
  ClickAt(BarItem(window, 10));
  // Moves the pointer without a click, so the picture shows the second entry under the pointer
  // with the menu still open.
  ui::InjectPointerMove(PopupItem(Popups()[0], 1));
  Drain();
  EXPECT_TRUE(tavtest::MatchesGolden("menu_bar_open", ui::ScreenPicture()));
  Key(Key::Escape, true);
  Key(Key::Escape, true);
  // A pop-up with a check mark, a radio mark, a greyed item and a separator.
  MenuHandle popup = ui::CreatePopupMenu();
  Append(popup, Command(1, "&Checked", ui::MenuItemState::Checked));
  // The state says that a mark is shown and the type which one, so a radio mark needs both.
  Append(popup, Command(2, "&Radio", ui::MenuItemState::Checked, ui::MenuItemType::RadioCheck));
  Append(popup, Separator());
  Append(popup, Command(3, "&Greyed", ui::MenuItemState::Grayed));
  Append(popup, Command(4, "Plain"));
  ui::Surface seen;
  ui::SetMenuChooser([&](MenuHandle) -> std::uint32_t {
    // Dispatches the waiting paint messages so that the pop-up is drawn before the screen is
    // copied. The copy must be made here, as the pop-up is gone after the call.
    Drain();
    seen = ui::ScreenPicture();
    return 0;
  });
  ui::TrackPopupMenu(popup, 0, 40, 40, window);
  EXPECT_TRUE(tavtest::MatchesGolden("menu_popup", seen));
  ui::SetHeadlessScreenSize({1920, 1080});
}

}  // namespace
