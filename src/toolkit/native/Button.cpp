/*
 * Drives the system's multi-line push button for a widget; create stores owner and handle before
 * set_text, which uses both.
 */
#include "toolkit/Button.h"

#include "platform/ui/controls/Controls.h"
#include "toolkit/native/Control.h"

namespace ui = platform::ui;

ui::WindowHandle gui_button_native::create(gui_widget* owner, const std::string& text) {
  mOwner = owner;
  mHandle = gui_create_control(owner, ui::kButtonClass, ui::ButtonStyle::PushButton | ui::ButtonStyle::MultiLine);
  set_text(text);
  return mHandle;
}

void gui_button_native::set_text(const std::string& text) {
  gui_write_button_text(mHandle, text, true);
  // The label decides the size, so the cached measure is dropped with the old text.
  mOwner->native().best_size = gui_unset_size;
}

std::string gui_button_native::get_text() const { return gui_read_button_text(mHandle, true); }

gui_size gui_button_native::get_best_size() const { return gui_push_button_size(mHandle); }
