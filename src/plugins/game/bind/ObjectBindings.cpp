// The binding source of Game.Physics, Game.PhysicsForce, Game.Object and
// Game.Speaker.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/RenderContext.h"

namespace Game {

// The static list is built on the first call and reused by later ones. Speaker takes only the
// virtual members of Object again under its own node, so RenderGroup and the physics properties
// get no second entry there.
std::span<const TAV::BindingEntry> ObjectBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Physics, "Game.Physics", GAME_PHYSICS_MEMBERS)
      GAME_CLASS_ENTRIES(PhysicsForce, "Game.PhysicsForce", GAME_PHYSICS_FORCE_MEMBERS)
      GAME_CLASS_ENTRIES(Object, "Game.Object", GAME_OBJECT_MEMBERS)
      GAME_CLASS_ENTRIES(Speaker, "Game.Speaker", GAME_SPEAKER_MEMBERS)
      GAME_OBJECT_VIRTUALS_AGAIN_ENTRIES(Speaker, "Game.Speaker")
      // clang-format on
  });
  // Each call answers a view of the same kept entries.
  return kEntries;
}

}  // namespace Game
