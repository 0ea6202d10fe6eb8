// The custom-drawn menu bar and menu entry.
#include "toolkit/custom/Menu.h"

// Takes nothing from its arguments, so owner, kind, label and icon leave no trace here; the
// returned window is mCanvas's own.
platform::ui::WindowHandle gui_custom_menu::create(gui_menu*, std::int32_t, const std::string&, gui_image*) {
  return mCanvas.make(nullptr, nullptr, nullptr, nullptr);
}

std::unique_ptr<gui_menubar_impl> gui_make_menubar_custom() { return std::make_unique<gui_custom_menubar>(); }
std::unique_ptr<gui_menu_impl> gui_make_menu_custom() { return std::make_unique<gui_custom_menu>(); }
