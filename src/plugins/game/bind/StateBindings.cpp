// The binding source of Game.GameCursor, Game.GameCanvas and Game.GameState.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/controls/Canvas.h"

namespace Game {

std::span<const TAV::BindingEntry> StateBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(GameCursor, "Game.GameCursor", GAME_GAME_CURSOR_MEMBERS)
      GAME_CLASS_ENTRIES(GameCanvas, "Game.GameCanvas", GAME_GAME_CANVAS_MEMBERS)
      GAME_CLASS_ENTRIES(GameState, "Game.GameState", GAME_GAME_STATE_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
