/*
 * Backs a label with a static control whose text is both written and read with mnemonics on.
 */
#include "toolkit/Label.h"

#include "platform/ui/controls/Controls.h"
#include "toolkit/native/Control.h"

namespace ui = platform::ui;

ui::WindowHandle gui_label_native::create(gui_widget* owner, const std::string& text) {
  mOwner = owner;
  mHandle = gui_create_control(owner, ui::kStaticClass, ui::StaticStyle::Left);
  if (!text.empty()) set_text(text);
  return mHandle;
}

void gui_label_native::set_text(const std::string& text) {
  gui_write_button_text(mHandle, text, true);
  // The cached extent belongs to the old text; unsetting it makes the next get_best_size measure
  // again.
  mOwner->native().best_size = gui_unset_size;
}

std::string gui_label_native::get_text() const { return gui_read_button_text(mHandle, true); }

gui_size gui_label_native::get_best_size() const { return gui_widget_text_extent(mOwner, true); }
