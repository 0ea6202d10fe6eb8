// The binding source of GUI.DatalessListbox: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/DatalessListbox.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> DatalessListboxBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(DatalessListbox, "GUI.DatalessListbox", GUI_DATALESS_LISTBOX_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
