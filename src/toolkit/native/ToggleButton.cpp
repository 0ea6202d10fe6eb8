/*
 * Makes a toggle button from an automatic check box that looks like a push button.
 */
#include "toolkit/ToggleButton.h"

#include "platform/ui/controls/Controls.h"

gui_togglebutton_native::gui_togglebutton_native()
    : gui_check_native(platform::ui::ButtonStyle::PushLike | platform::ui::ButtonStyle::AutoCheckBox, true) {}
