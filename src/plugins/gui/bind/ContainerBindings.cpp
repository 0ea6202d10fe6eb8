// The binding source of GUI.Container: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ContainerBindingEntries() {
  static const auto kEntries =
      TAV::KeptEntries({TAV_BINDING_ENTRIES(Container, "GUI.Container", GUI_CONTAINER_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
