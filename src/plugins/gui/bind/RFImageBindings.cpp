// The binding source of GUI.RFImage: the format operations under its own
// class node, its clone and its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace GUI {

std::span<const TAV::BindingEntry> RFImageBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({ROOT_FORMAT_CLASS_AT(RFImage, "GUI.RFImage")
                                                   TAV_BINDING_ENTRIES(RFImage, "GUI.RFImage", GUI_RF_IMAGE_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
