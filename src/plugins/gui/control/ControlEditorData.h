#pragma once
// GUI.ControlEditorData: what a design tool keeps of a control (how it draws
// the control's frame and whether the control is selected). A plain record
// held by value in every control; the runtime never reads it, and no stored
// form holds it: its class node's serialise callback does nothing.
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "plugins/gui/enum/GUIEnums.h"

namespace GUI {

// clang-format off
#define GUI_CONTROL_EDITOR_DATA_MEMBERS(X, C)                                                         \
  X(C, FIELD, Style, Enum_ControlEditorStyle, Enum_ControlEditorStyle::E_User, state, field)         \
  X(C, FIELD, Selected, bool, false, state, field)                                                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ControlEditorData>>)
// clang-format on

struct ControlEditorData : TAV::RecordType<ControlEditorData> {
  TAV_MEMBER_ENUM(ControlEditorStyle, GUI_CONTROL_EDITOR_STYLE_NAMES);
  TAV_DECLARE_MEMBERS(GUI_CONTROL_EDITOR_DATA_MEMBERS)
  bool operator==(const ControlEditorData& other) const = default;
};

}  // namespace GUI

namespace TAV {
template <> inline constexpr TypeRule kTypeRule<GUI::ControlEditorData> = TypeRule::Unserialized;
}  // namespace TAV
