// The binding source of GUI.WindowResource: its member table, and the
// resource member set and the object resources' virtual operations under
// its class node (as Root.Module carries them).
#include "bind/LuaFamilies.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace GUI {

std::span<const TAV::BindingEntry> WindowResourceBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(WindowResource, "GUI.WindowResource", GUI_WINDOW_RESOURCE_MEMBERS)
      ROOT_RESOURCE_MEMBER_SET_AT(WindowResource, "GUI.WindowResource")
      ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(WindowResource, "GUI.WindowResource")
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
