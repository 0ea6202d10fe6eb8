// The binding source of GUI.Label: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> LabelBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Label, "GUI.Label", GUI_LABEL_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
