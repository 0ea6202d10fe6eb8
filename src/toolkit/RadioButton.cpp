/*
 * Picks the radio button's implementation from the style's sign and brings the group up to date
 * after every parent change.
 */
#include "toolkit/RadioButton.h"

// A negative style builds the custom-drawn implementation.
gui_radiobutton::gui_radiobutton(const std::string& text, std::int32_t style)
    : gui_check_widget(style < 0 ? gui_make_radiobutton_custom() : std::make_unique<gui_radiobutton_native>(), text) {}

void gui_radiobutton::set_parent(gui_widget* parent) {
  gui_check_widget::set_parent(parent);
  update_group();
}
