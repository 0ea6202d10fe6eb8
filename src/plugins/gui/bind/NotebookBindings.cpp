// The binding source of GUI.Notebook: its member table and its tabs.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> NotebookBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Notebook, "GUI.Notebook", GUI_NOTEBOOK_MEMBERS)
      TAV_LENT_ARRAY_BINDING_ENTRIES(Notebook, "GUI.Notebook", GUI_NOTEBOOK_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
