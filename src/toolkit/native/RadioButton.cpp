#include "toolkit/RadioButton.h"

#include "platform/ui/controls/Controls.h"

// Grouping is the layer's: an automatic radio button unchecks the others
// under its parent, so update_group has nothing to do.
gui_radiobutton_native::gui_radiobutton_native()
    : gui_check_native(platform::ui::ButtonStyle::AutoRadioButton, false) {}
