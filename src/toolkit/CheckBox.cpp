#include "toolkit/CheckBox.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_checkbox::gui_checkbox(const std::string& text, std::int32_t style)
    : gui_check_widget(std::make_unique<gui_checkbox_native>(), text) {}
