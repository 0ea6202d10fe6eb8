#pragma once
// Menus: one kind of menu serves menu bars, pop-up menus and sub-menus. Items
// are commands (an identifier), separators or sub-menus, with a text whose
// '&' marks the mnemonic, a check or radio mark and a greyed state. A menu
// set on a top-level window is its menu bar, a row above the client area; a
// pop-up menu is tracked modally at a screen point. Choosing an enabled
// command sends (the bar) or posts (a tracked pop-up) Command with code 0 and
// the identifier in the low word, no control, to the owner window.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Types.h"

namespace platform::ui {

enum class MenuHandle : std::uintptr_t {};
inline constexpr MenuHandle kNoMenu{};

// The fields of an item that a call reads or writes.
namespace MenuItemMask {
inline constexpr std::uint32_t Id = 0x2;
inline constexpr std::uint32_t SubMenu = 0x4;
inline constexpr std::uint32_t State = 0x1;
inline constexpr std::uint32_t String = 0x40;
inline constexpr std::uint32_t Type = 0x100;
}  // namespace MenuItemMask
namespace MenuItemType {
inline constexpr std::uint32_t RadioCheck = 0x200;  // the check mark is a radio dot
inline constexpr std::uint32_t Separator = 0x800;
}  // namespace MenuItemType
// State bits: greyed sets both grey bits (3); checked is 8. A state read by
// command answers them combined, so a checked and greyed item reads 11.
namespace MenuItemState {
inline constexpr std::uint32_t Grayed = 0x3;
inline constexpr std::uint32_t Checked = 0x8;
}  // namespace MenuItemState
inline constexpr int kMenuError = -1;

struct MenuItemInfo {
  std::uint32_t mask = 0;
  std::uint32_t type = 0;
  std::uint32_t state = 0;
  std::uint32_t id = 0;
  MenuHandle subMenu = kNoMenu;
  std::string text;
};
// Items are named by their position in the menu or by their command
// identifier; a search by command descends into sub-menus.
enum class MenuBy { Position, Command };

MenuHandle CreateMenu();
MenuHandle CreatePopupMenu();
// Destroys the menu and its sub-menus; false for an unknown menu.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);
// Inserts before the item (by position: the count appends); false for an
// unknown menu, a bad place or a sub-menu that would hold its own menu.
bool InsertMenuItem(MenuHandle menu, unsigned item, MenuBy by, const MenuItemInfo& info);
bool GetMenuItemInfo(MenuHandle menu, unsigned item, MenuBy by, MenuItemInfo* info);
bool SetMenuItemInfo(MenuHandle menu, unsigned item, MenuBy by, const MenuItemInfo& info);
// kMenuError for an unknown menu.
int GetMenuItemCount(MenuHandle menu);
// Sets or clears the check mark; answers the previous Checked bit, or kMenuError.
int CheckMenuItem(MenuHandle menu, unsigned item, MenuBy by, bool checked);
// The state bits, or kMenuError when there is no such item.
int GetMenuState(MenuHandle menu, unsigned item, MenuBy by);
// Takes the item out; a sub-menu it held is detached, never destroyed.
bool RemoveMenu(MenuHandle menu, unsigned item, MenuBy by);

// The menu bar of a top-level window (kNoMenu takes it away). The window
// rectangle stays; the client area shrinks (or grows) by the bar row and
// Size follows. False for a child or unknown window or an unknown menu.
bool SetMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetMenu(WindowHandle window);
// Shows the bar again after its items changed.
bool DrawMenuBar(WindowHandle window);

// Tracks the pop-up menu beside the screen point (its top left there, or
// flipped left of or above it at the screen's edges) until the user chooses
// an item or cancels (Escape, a press outside the menus), in
// the window system's modal loop; the chosen command is posted to the owner
// window. The flags are accepted. False for an unknown menu or owner.
bool TrackPopupMenu(MenuHandle menu, std::uint32_t flags, int x, int y, WindowHandle owner);

// For tests: when set, a tracked pop-up menu asks the chooser once it is
// shown; it answers an item's identifier to choose it, or 0 to cancel. An
// empty function removes it. Without a chooser the headless backend, where
// no input can come, cancels at once.
void SetMenuChooser(std::function<std::uint32_t(MenuHandle menu)> chooser);

}  // namespace platform::ui
