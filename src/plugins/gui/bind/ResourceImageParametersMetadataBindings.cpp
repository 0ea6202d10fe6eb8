// The binding source of GUI.ResourceImageParametersMetadata: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/gui/image/ResourceImageParametersMetadata.h"
#include "plugins/gui/registration/Registration.h"

namespace GUI {

// The table is built once, on the first call, and held by a function-local static, so every later
// call returns a span over the same kept entries.
std::span<const TAV::BindingEntry> ResourceImageParametersMetadataBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(
      ResourceImageParametersMetadata, "GUI.ResourceImageParametersMetadata",
      GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)});
  return kEntries;
}

}  // namespace GUI
