// The binding source of GUI.RFImageAtlas: the format operations under its
// own class node, its clone, its member table (DrawItem's tint defaulting to
// opaque white) and the accessors of its canvases and items.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace GUI {

std::span<const TAV::BindingEntry> RFImageAtlasBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      ROOT_FORMAT_CLASS_AT(RFImageAtlas, "GUI.RFImageAtlas")
      TAV_BINDING_ENTRIES(RFImageAtlas, "GUI.RFImageAtlas", GUI_RF_IMAGE_ATLAS_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(RFImageAtlas, "GUI.RFImageAtlas", GUI_RF_IMAGE_ATLAS_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace GUI
