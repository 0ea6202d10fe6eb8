#include "toolkit/RadioButton.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_radiobutton::gui_radiobutton(const std::string& text, std::int32_t style)
    : gui_check_widget(std::make_unique<gui_radiobutton_native>(), text) {}

void gui_radiobutton::set_parent(gui_widget* parent) {
  gui_check_widget::set_parent(parent);
  update_group();
}
