// The binding source of GUI.Listbox: its member table and the accessors of
// its arrays.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ListboxBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Listbox, "GUI.Listbox", GUI_LISTBOX_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Listbox, "GUI.Listbox", GUI_LISTBOX_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
