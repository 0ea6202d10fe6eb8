// The binding source of GUI.Button: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ButtonBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Button, "GUI.Button", GUI_BUTTON_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
