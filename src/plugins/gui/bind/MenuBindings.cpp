// The binding source of GUI.Menu: its member table and the accessors of
// its menus.
#include "bind/LuaFamilies.h"
#include "model/resource/ObjectResource.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Window.h"

namespace GUI {

std::span<const TAV::BindingEntry> MenuBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Menu, "GUI.Menu", GUI_MENU_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Menu, "GUI.Menu", GUI_MENU_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
