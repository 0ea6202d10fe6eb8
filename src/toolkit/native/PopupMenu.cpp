/*
 * Makes a popup menu and remembers the position given at creation; showing tracks the menu there,
 * and hiding does nothing.
 */
#include "platform/ui/Windows.h"
#include "toolkit/MenuNative.h"

namespace ui = platform::ui;

gui_popupmenu_native::~gui_popupmenu_native() {
  if (mTop.menu != ui::kNoMenu) ui::DestroyMenu(mTop.menu);
  mTop.detach_all();
}

ui::WindowHandle gui_popupmenu_native::create(gui_popupmenu*, std::int32_t x, std::int32_t y, std::int32_t,
                                              std::int32_t, std::int32_t) {
  mTop.menu = ui::CreatePopupMenu();
  mPosition = {x, y};
  return ui::kNoWindow;
}

void gui_popupmenu_native::show(bool visible, gui_widget* owner) {
  if (!visible) return;
  // Tracking needs a window to receive the menu's messages, so the active window stands in for a
  // missing owner.
  const ui::WindowHandle window = owner ? owner->get_handle() : ui::GetActiveWindow();
  ui::TrackPopupMenu(mTop.menu, 0, mPosition.x, mPosition.y, window);
}
