// The binding source of GUI.ControlEditorData: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/control/ControlEditorData.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ControlEditorDataBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(ControlEditorData, "GUI.ControlEditorData", GUI_CONTROL_EDITOR_DATA_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
