// The binding source of GUI.Toolbar: its member table and the accessors of
// its tools.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ToolbarBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Toolbar, "GUI.Toolbar", GUI_TOOLBAR_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Toolbar, "GUI.Toolbar", GUI_TOOLBAR_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
