// The binding source of GUI.ImageAtlasItem: its member table and the
// accessors of its sections.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

std::span<const TAV::BindingEntry> ImageAtlasItemBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(ImageAtlasItem, "GUI.ImageAtlasItem", GUI_IMAGE_ATLAS_ITEM_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(ImageAtlasItem, "GUI.ImageAtlasItem", GUI_IMAGE_ATLAS_ITEM_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
