// The binding source of GUI.RFImageList: the format operations under its
// own class node, its clone, its member table and the accessors of its
// images.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace GUI {

std::span<const TAV::BindingEntry> RFImageListBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      ROOT_FORMAT_CLASS_AT(RFImageList, "GUI.RFImageList")
      TAV_BINDING_ENTRIES(RFImageList, "GUI.RFImageList", GUI_RF_IMAGE_LIST_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(RFImageList, "GUI.RFImageList", GUI_RF_IMAGE_LIST_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
