// The binding source of GUI.Picture: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> PictureBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(Picture, "GUI.Picture", GUI_PICTURE_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
