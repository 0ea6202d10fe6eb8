// The binding source of Game.Label.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/label/Label.h"

namespace Game {

std::span<const TAV::BindingEntry> LabelBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Label, "Game.Label", GAME_LABEL_MEMBERS)
      GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(Label, "Game.Label")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
