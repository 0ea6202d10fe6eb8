// The binding source of GUI.RFFont: the format operations under its own
// class node, its clone and its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace GUI {

std::span<const TAV::BindingEntry> RFFontBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({ROOT_FORMAT_CLASS_AT(RFFont, "GUI.RFFont")
                                                   TAV_BINDING_ENTRIES(RFFont, "GUI.RFFont", GUI_RF_FONT_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
