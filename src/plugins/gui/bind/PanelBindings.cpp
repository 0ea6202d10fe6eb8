// The binding source of GUI.Panel: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Panel.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> PanelBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Panel, "GUI.Panel", GUI_PANEL_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
