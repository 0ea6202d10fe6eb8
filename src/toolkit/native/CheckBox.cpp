/*
 * The automatic style lets the system flip the check on clicks.
 */
#include "toolkit/CheckBox.h"

#include "platform/ui/controls/Controls.h"

gui_checkbox_native::gui_checkbox_native() : gui_check_native(platform::ui::ButtonStyle::AutoCheckBox, false) {}
