// The binding source of Game.Tilepatch.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/tile/Tilepatch.h"

namespace Game {

std::span<const TAV::BindingEntry> TilepatchBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Tilepatch, "Game.Tilepatch", GAME_TILEPATCH_MEMBERS)
      GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(Tilepatch, "Game.Tilepatch")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
