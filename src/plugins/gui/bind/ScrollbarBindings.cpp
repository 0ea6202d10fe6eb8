// The binding source of GUI.Scrollbar: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Scrollbar.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ScrollbarBindingEntries() {
  static const auto kEntries =
      TAV::KeptEntries({TAV_BINDING_ENTRIES(Scrollbar, "GUI.Scrollbar", GUI_SCROLLBAR_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
