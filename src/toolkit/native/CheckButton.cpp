#include "platform/ui/controls/Controls.h"
#include "toolkit/CheckButton.h"
#include "toolkit/native/Control.h"

namespace ui = platform::ui;

ui::WindowHandle gui_check_native::create(gui_widget* owner, const std::string& text) {
  mOwner = owner;
  mHandle = gui_create_control(owner, ui::kButtonClass, mButtonStyle);
  set_text(text);
  return mHandle;
}

void gui_check_native::set_text(const std::string& text) {
  gui_write_button_text(mHandle, text, false);
  mOwner->native().best_size = gui_unset_size;
}

std::string gui_check_native::get_text() const { return gui_read_button_text(mHandle, false); }

void gui_check_native::set_checked(bool checked) {
  ui::SetButtonCheck(mHandle, checked ? ui::CheckState::Checked : ui::CheckState::Unchecked);
}

bool gui_check_native::is_checked() const { return ui::GetButtonCheck(mHandle) == ui::CheckState::Checked; }

// The control's own measure of what it draws: the box, the gap after it and
// the label as shown, in the control's font.
gui_size gui_check_native::get_best_size() const {
  if (mPushLike) return gui_push_button_size(mHandle);
  const ui::Size ideal = ui::GetButtonIdealSize(mHandle);
  return {ideal.width, ideal.height};
}
