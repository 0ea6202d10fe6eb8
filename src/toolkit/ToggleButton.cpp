#include "toolkit/ToggleButton.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_togglebutton::gui_togglebutton(const std::string& text, std::int32_t style)
    : gui_check_widget(std::make_unique<gui_togglebutton_native>(), text) {}
