// The binding source of GUI.Spacer: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Spacer.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> SpacerBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Spacer, "GUI.Spacer", GUI_SPACER_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
