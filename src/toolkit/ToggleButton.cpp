#include "toolkit/ToggleButton.h"

// A negative style builds the custom-drawn implementation.
gui_togglebutton::gui_togglebutton(const std::string& text, std::int32_t style)
    : gui_check_widget(style < 0 ? gui_make_togglebutton_custom() : std::make_unique<gui_togglebutton_native>(),
                       text) {}
