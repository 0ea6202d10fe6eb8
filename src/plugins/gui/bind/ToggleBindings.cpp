// The binding source of GUI.Toggle: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Toggle.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ToggleBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Toggle, "GUI.Toggle", GUI_TOGGLE_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
