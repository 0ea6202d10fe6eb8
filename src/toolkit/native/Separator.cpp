/*
 * Records the owner and makes no window for the separator.
 */
#include "toolkit/Separator.h"

platform::ui::WindowHandle gui_separator_native::create(gui_widget* owner) {
  mOwner = owner;
  return platform::ui::kNoWindow;
}
