#include "toolkit/CheckBox.h"

// A negative style builds the custom-drawn implementation.
gui_checkbox::gui_checkbox(const std::string& text, std::int32_t style)
    : gui_check_widget(style < 0 ? gui_make_checkbox_custom() : std::make_unique<gui_checkbox_native>(), text) {}
