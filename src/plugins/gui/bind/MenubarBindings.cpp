// The binding source of GUI.Menubar: its member table and the accessors of
// its menus.
#include "bind/LuaFamilies.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Window.h"

namespace GUI {

std::span<const TAV::BindingEntry> MenubarBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Menubar, "GUI.Menubar", GUI_MENUBAR_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Menubar, "GUI.Menubar", GUI_MENUBAR_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
