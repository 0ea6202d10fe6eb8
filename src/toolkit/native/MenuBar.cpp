/*
 * Makes the window system's menu for a menu bar and, on destruction, takes it off the owner window
 * before destroying it.
 */
#include "toolkit/MenuNative.h"

namespace ui = platform::ui;

gui_menubar_native::~gui_menubar_native() {
  if (mOwnerWindow != ui::kNoWindow && ui::GetMenu(mOwnerWindow) == mTop.menu) ui::SetMenu(mOwnerWindow, ui::kNoMenu);
  if (mTop.menu != ui::kNoMenu) ui::DestroyMenu(mTop.menu);
  mTop.detach_all();
}

ui::WindowHandle gui_menubar_native::create(gui_menubar*) {
  mTop.menu = ui::CreateMenu();
  return ui::kNoWindow;
}
