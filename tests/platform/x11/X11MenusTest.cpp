#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Text.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/menus/Menus.h"

namespace {

using namespace tavtest::window_test;

constexpr ui::WParam kClickNow = 0x4242;  // a message the test posts to itself inside the tracking's loop

// One text item of a menu: a line of the system font and 4 high.
int ItemHeight() {
  ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
  platform::gdi::SelectObject(screen, platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont));
  const int height = platform::gdi::GetTextMetrics(screen).height + 4;
  platform::gdi::ReleaseDC(ui::kNoWindow, screen);
  return height;
}

class X11Menus : public tavtest::X11Fixture {
 protected:
  // The shown pop-up window of an open menu; none when no menu is open.
  static WindowHandle OpenPopup() {
    for (WindowHandle window : ui::GetTopLevelWindows()) {
      if (ui::GetClassName(window) == "MenuPopup" && ui::IsWindowVisible(window)) return window;
    }
    return ui::kNoWindow;
  }
  // Waits until the open menu's pop-up is shown on the server; its rectangle.
  Rect ShownPopup() {
    Rect frame;
    EXPECT_TRUE(RunUntil([&] {
      const WindowHandle popup = OpenPopup();
      if (popup == ui::kNoWindow) return false;
      frame = ui::GetWindowRect(popup);
      const std::uint64_t shown = XWindowAt({frame.left + 5, frame.top + 5});
      return shown != 0 && IsMapped(shown);
    }));
    return frame;
  }
  // The commands the window got, once the layer has taken what the server sent.
  std::vector<std::uint16_t> CommandsOf(WindowHandle window) {
    RunUntil([] { return false; });
    std::vector<std::uint16_t> commands;
    for (const LoggedMessage& entry : Only(Message::Command, window)) commands.push_back(ui::LowWord(entry.wParam));
    return commands;
  }
  void ClickAt(ui::Point screen) {
    FakeMotion(screen.x, screen.y);
    FakeButton(1, true);
    FakeButton(1, false);
  }
  void Press(unsigned long keysym) {
    FakeKey(keysym, true);
    FakeKey(keysym, false);
  }
  // Tracks a two-item pop-up at (300, 300) for a shown window; inside the
  // tracking's loop the click is made at the screen point.
  std::vector<std::uint16_t> TrackAndClick(ui::Point click) {
    WindowHandle owner = MakeWindow(ui::Style::Popup, {100, 100, 260, 200});
    ui::SetWindowText(owner, "owner");
    ui::ShowWindow(owner, ui::ShowCommand::Show);
    EXPECT_TRUE(RunUntil([&] { return FindXWindow("owner") != 0 && IsMapped(FindXWindow("owner")); }));
    ui::MenuHandle popup = ui::CreatePopupMenu();
    const ui::MenuItemInfo items[] = {
        {ui::MenuItemMask::Id | ui::MenuItemMask::String, 0, 0, 7, ui::kNoMenu, "Seven"},
        {ui::MenuItemMask::Id | ui::MenuItemMask::String, 0, 0, 9, ui::kNoMenu, "Nine"},
    };
    for (unsigned i = 0; i < 2; ++i) ui::InsertMenuItem(popup, i, ui::MenuBy::Position, items[i]);
    TheHook() = [this, owner, click](WindowHandle window, Message message, ui::WParam wParam,
                                     ui::LParam) -> std::optional<ui::LResult> {
      if (window != owner || message != Message::Timer || wParam != kClickNow) return std::nullopt;
      // The pop-up is shown on the server before the click.
      RunUntil([&] { return XWindowAt({305, 305}) != 0 && IsMapped(XWindowAt({305, 305})); });
      FakeMotion(click.x, click.y);
      FakeButton(1, true);
      FakeButton(1, false);
      return 0;
    };
    Log().clear();
    ui::PostMessage(owner, Message::Timer, kClickNow, 0);
    EXPECT_TRUE(ui::TrackPopupMenu(popup, 0, 300, 300, owner));
    RunUntil([] { return true; });
    std::vector<std::uint16_t> commands;
    for (const LoggedMessage& entry : Only(Message::Command, owner)) commands.push_back(ui::LowWord(entry.wParam));
    return commands;
  }
};

TEST_F(X11Menus, ATrackedPopupChosenWithAClickPostsItsCommand) {
  ui::DeviceContext* screen = platform::gdi::GetDC(ui::kNoWindow);
  platform::gdi::SelectObject(screen, platform::gdi::GetStockObject(platform::gdi::StockObject::SystemFont));
  const int item = platform::gdi::GetTextMetrics(screen).height + 4;
  platform::gdi::ReleaseDC(ui::kNoWindow, screen);
  EXPECT_EQ(TrackAndClick({330, 300 + 3 + item + item / 2}), std::vector<std::uint16_t>{9});
}

TEST_F(X11Menus, AClickOutsideEveryWindowCancelsTheTracking) {
  EXPECT_TRUE(TrackAndClick({1000, 800}).empty());
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

// A menu of the bar near the screen's foot, of 20, 60 or 1,000 entries,
// opened by a click on its title: the release of that click chooses nothing,
// the menu covers neither its title nor more than the screen, and its last
// entry is reached and chosen with the keyboard and with the mouse (directly,
// through the scroll arrow, through the wheel).
TEST_F(X11Menus, ATallMenuOpenedFromItsTitleChoosesNothingAndItsLastEntryIsReached) {
  enum class Reach { Direct, Arrow, Wheel };
  const struct {
    int entries;
    Reach reach;
  } cases[] = {{20, Reach::Direct}, {60, Reach::Arrow}, {1000, Reach::Wheel}};
  const int screenHeight = ui::GetMetric(ui::Metric::ScreenHeight);
  const int item = ItemHeight();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    ui::MenuHandle tall = ui::CreatePopupMenu();
    for (int i = 1; i <= c.entries; ++i) {
      ui::InsertMenuItem(tall, static_cast<unsigned>(i - 1), ui::MenuBy::Position,
                         {ui::MenuItemMask::Id | ui::MenuItemMask::String, 0, 0, static_cast<std::uint32_t>(i),
                          ui::kNoMenu, "Entry " + std::to_string(i)});
    }
    ui::MenuHandle bar = ui::CreateMenu();
    ui::InsertMenuItem(bar, 0, ui::MenuBy::Position,
                       {ui::MenuItemMask::Id | ui::MenuItemMask::String | ui::MenuItemMask::SubMenu, 0, 0, 100, tall,
                        "&Tall"});
    WindowHandle window = MakeWindow(ui::Style::Popup, {200, screenHeight - 160, 600, screenHeight - 40});
    ui::SetWindowText(window, "tall menu");
    ASSERT_TRUE(ui::SetMenu(window, bar));
    ui::ShowWindow(window, ui::ShowCommand::Show);
    MappedXWindow("tall menu");
    const ui::Point origin = ui::ClientToScreen(window, {0, 0});
    const Rect title{origin.x, origin.y - ui::GetMetric(ui::Metric::MenuBarHeight), origin.x + 30, origin.y};
    const ui::Point onTitle{title.left + 10, title.top + title.Height() / 2};

    // By the keyboard: the click on the title only opens the menu; Up goes
    // round to the last entry, Return chooses it.
    Log().clear();
    ClickAt(onTitle);
    const Rect frame = ShownPopup();
    EXPECT_TRUE(frame.Intersect(title).IsEmpty()) << "the menu covers its title";
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.bottom, screenHeight);
    Press(XK_Up);
    Press(XK_Return);
    EXPECT_EQ(CommandsOf(window), std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.entries)});
    EXPECT_EQ(OpenPopup(), ui::kNoWindow);

    // By the mouse.
    Log().clear();
    ClickAt(onTitle);
    EXPECT_EQ(ShownPopup(), frame);
    const bool scrolls = frame.Height() < c.entries * item + 6;
    EXPECT_EQ(scrolls, c.reach != Reach::Direct);
    const ui::Point inside{frame.left + 30, frame.top + frame.Height() / 2};
    if (c.reach == Reach::Arrow) {
      for (int i = 0; i < c.entries; ++i) ClickAt({inside.x, frame.bottom - 3 - item / 2});
    } else if (c.reach == Reach::Wheel) {
      FakeMotion(inside.x, inside.y);
      for (int i = 0; i < c.entries / 2; ++i) {
        FakeButton(5, true);
        FakeButton(5, false);
      }
    }
    // The last entry lies at the foot of the menu, above the arrow of a scrolled one.
    ClickAt({inside.x, frame.bottom - 3 - (scrolls ? item : 0) - item / 2});
    EXPECT_EQ(CommandsOf(window), std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.entries)});
    ui::DestroyWindow(window);
    ui::DestroyMenu(bar);
  }
}

}  // namespace
