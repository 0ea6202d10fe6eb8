// The binding entries of the GUI namespace's own members (lifecycle/
// Lifecycle.h): the lifecycle nodes, the pump, the log callback, the tick,
// their callback makers and the windows; the utilities (namespace/) and the
// dialogs and boxes (dialogs/).
#include "bind/LuaFamilies.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/dialogs/Dialogs.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> NamespaceBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(GUI, "GUI", GUI_NAMESPACE_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(GUI, "GUI", GUI_NAMESPACE_MEMBERS)
      TAV_BINDING_ENTRIES(GUI, "GUI", GUI_UTILITY_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(GUI, "GUI", GUI_UTILITY_MEMBERS)
      TAV_BINDING_ENTRIES(GUI, "GUI", GUI_DIALOG_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(GUI, "GUI", GUI_DIALOG_MEMBERS)
      TAV_BINDING_ENTRIES(GUI, "GUI", GUI_BOX_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
