/*
 * Defines the name table for ControlEditorStyle from the header's list.
 */
#include "plugins/gui/control/ControlEditorData.h"

#include "base/Array.h"

namespace GUI {

TAV_MEMBER_ENUM_NAMES(ControlEditorData, ControlEditorStyle, GUI_CONTROL_EDITOR_STYLE_NAMES);

}  // namespace GUI
