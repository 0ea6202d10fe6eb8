// The binding source of Game.Config, Game.ConfigCanvas and Game.RenderGroup.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/config/Config.h"

namespace Game {

std::span<const TAV::BindingEntry> ConfigBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(RenderGroup, "Game.RenderGroup", GAME_RENDER_GROUP_MEMBERS)
      GAME_CLASS_ENTRIES(ConfigCanvas, "Game.ConfigCanvas", GAME_CONFIG_CANVAS_MEMBERS)
      GAME_CLASS_ENTRIES(Config, "Game.Config", GAME_CONFIG_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
