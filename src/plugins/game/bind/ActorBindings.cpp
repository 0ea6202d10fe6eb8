// The binding source of Game.ActorLayer, Game.ActorPose and Game.Actor.
#include "plugins/game/actor/Actor.h"
#include "plugins/game/bind/GameEntries.h"

namespace Game {

std::span<const TAV::BindingEntry> ActorBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(ActorLayer, "Game.ActorLayer", GAME_ACTOR_LAYER_MEMBERS)
      GAME_CLASS_ENTRIES(ActorPose, "Game.ActorPose", GAME_ACTOR_POSE_MEMBERS)
      GAME_CLASS_ENTRIES(Actor, "Game.Actor", GAME_ACTOR_MEMBERS)
      GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(Actor, "Game.Actor")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
