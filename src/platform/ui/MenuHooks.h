#pragma once
// What the window system's own sources call of the menus: the picture of a
// menu-bar row, a press on it, the keyboard while a menu is tracked and the
// bar from the keyboard. Not for code outside src/platform/ui.
#include <vector>

#include "platform/ui/Painting.h"
#include "platform/ui/Types.h"
#include "platform/ui/Windows.h"

namespace platform::ui::menus {

// The classes of the pop-up windows of open menus and of the tracker,
// registered with the standard controls' classes.
std::vector<WindowClass> MenuClasses();

// The bar row of the top-level window's menu, `width` x `height` pixels.
Surface BarPicture(WindowHandle window, int width, int height);
// A left press at the screen point on the window: when it lies on the
// window's menu-bar row the menus take it (true) and open the item's menu.
bool PressOnBar(WindowHandle window, Point screen);
// The window that gets the keys while a menu is tracked; none otherwise.
WindowHandle KeyboardTarget();
// Alt alone or F10 (character 0) or Alt with a letter on the top-level window:
// its menu bar from the keyboard.
void KeyMenu(WindowHandle window, LParam character);

}  // namespace platform::ui::menus
