// The binding source of Game.Light.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/light/Light.h"

namespace Game {

std::span<const TAV::BindingEntry> LightBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Light, "Game.Light", GAME_LIGHT_MEMBERS)
      GAME_OBJECT_LISTED_AGAIN_ENTRIES(Light, "Game.Light")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
