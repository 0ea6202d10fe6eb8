// The binding source of GUI.Textbox: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> TextboxBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Textbox, "GUI.Textbox", GUI_TEXTBOX_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
