// The binding source of GUI.Config: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ConfigBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Config, "GUI.Config", GUI_CONFIG_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
