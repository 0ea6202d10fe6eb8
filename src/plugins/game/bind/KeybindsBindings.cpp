// The binding source of Game.Input, Game.Keybind, Game.Keybinds and
// Game.KeybindsData.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/keybinds/Keybinds.h"

namespace Game {

std::span<const TAV::BindingEntry> KeybindsBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Input, "Game.Input", GAME_INPUT_MEMBERS)
      GAME_CLASS_ENTRIES(Keybind, "Game.Keybind", GAME_KEYBIND_MEMBERS)
      GAME_RESOURCE_ENTRIES(Keybinds, "Game.Keybinds", GAME_KEYBINDS_MEMBERS)
      GAME_CLASS_ENTRIES(KeybindsData, "Game.KeybindsData", GAME_KEYBINDS_DATA_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
