// The binding source of GUI.Window: its member table.
#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/resource/ObjectResource.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> WindowBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Window, "GUI.Window", GUI_WINDOW_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
