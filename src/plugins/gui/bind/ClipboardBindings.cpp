// The binding source of GUI.Clipboard: its member table and the members of Files.
#include "bind/LuaFamilies.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ClipboardBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Clipboard, "GUI.Clipboard", GUI_CLIPBOARD_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(Clipboard, "GUI.Clipboard", GUI_CLIPBOARD_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
