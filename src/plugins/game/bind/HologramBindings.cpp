// The binding source of Game.HologramParameters,
// Game.ResourceHologramParametersMetadata and Game.Hologram.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/gui/render/RenderContext.h"

namespace Game {

std::span<const TAV::BindingEntry> HologramBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      // The one array is the class's, of pointers: nothing to lend in place.
      TAV_BINDING_ENTRIES(HologramParameters, "Game.HologramParameters", GAME_HOLOGRAM_PARAMETERS_MEMBERS)
      TAV_ARRAY_BINDING_ENTRIES(HologramParameters, "Game.HologramParameters", GAME_HOLOGRAM_PARAMETERS_MEMBERS)
      GAME_CLASS_ENTRIES(ResourceHologramParametersMetadata, "Game.ResourceHologramParametersMetadata",
                         GAME_RESOURCE_HOLOGRAM_PARAMETERS_METADATA_MEMBERS)
      GAME_CLASS_ENTRIES(Hologram, "Game.Hologram", GAME_HOLOGRAM_MEMBERS)
      GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(Hologram, "Game.Hologram")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
