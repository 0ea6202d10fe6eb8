// The binding sources of GUI.GraphicListboxItem and GUI.GraphicListbox: their
// member tables and the list's selection arrays (its item array has no node).
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> GraphicListboxItemBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(GraphicListboxItem, "GUI.GraphicListboxItem", GUI_GRAPHIC_LISTBOX_ITEM_MEMBERS)});
  return kEntries;
}

std::span<const TAV::BindingEntry> GraphicListboxBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(GraphicListbox, "GUI.GraphicListbox", GUI_GRAPHIC_LISTBOX_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(GraphicListbox, "GUI.GraphicListbox", GUI_GRAPHIC_LISTBOX_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
