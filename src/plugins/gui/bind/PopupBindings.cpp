// The binding source of GUI.Popup: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Popup.h"
#include "plugins/gui/window/Window.h"

namespace GUI {

std::span<const TAV::BindingEntry> PopupBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Popup, "GUI.Popup", GUI_POPUP_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
