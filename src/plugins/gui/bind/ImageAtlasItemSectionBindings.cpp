// The binding source of GUI.ImageAtlasItemSection: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ImageAtlasItemSectionBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      TAV_BINDING_ENTRIES(ImageAtlasItemSection, "GUI.ImageAtlasItemSection", GUI_IMAGE_ATLAS_ITEM_SECTION_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
