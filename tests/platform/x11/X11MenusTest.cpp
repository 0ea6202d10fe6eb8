#include <gtest/gtest.h>

#include "platform/gdi/Text.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/menus/Menus.h"

namespace {

using namespace tavtest::window_test;

constexpr ui::WParam kClickNow = 0x4242;  // a message the test posts to itself inside the tracking's loop

class X11Menus : public tavtest::X11Fixture {
 protected:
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

}  // namespace
