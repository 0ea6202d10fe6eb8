// The binding source of the Game namespace's own members: the lifecycle
// nodes, their callback makers and Game.State.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/lifecycle/Lifecycle.h"

namespace Game {

std::span<const TAV::BindingEntry> LifecycleBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(Game, "Game", GAME_PLUGIN_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
