// The binding source of GUI.NotebookTab: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> NotebookTabBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(NotebookTab, "GUI.NotebookTab", GUI_NOTEBOOK_TAB_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
