// The binding source of the collision shapes.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/physics/Shape.h"
// A shape's Parent is a sprite data object: its script face needs the class.
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/render/RenderContext.h"

namespace Game {

std::span<const TAV::BindingEntry> ShapeBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Shape, "Game.Shape", GAME_SHAPE_MEMBERS)
      GAME_CLASS_ENTRIES(ShapeCapsule, "Game.ShapeCapsule", GAME_SHAPE_CAPSULE_MEMBERS)
      GAME_CLASS_ENTRIES(ShapeBox, "Game.ShapeBox", GAME_SHAPE_BOX_MEMBERS)
      GAME_CLASS_ENTRIES(PhysicsShape, "Game.PhysicsShape", GAME_PHYSICS_SHAPE_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
