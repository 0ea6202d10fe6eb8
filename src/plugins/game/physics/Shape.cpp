#include "plugins/game/physics/Shape.h"

#include "base/SerialMembers.h"

namespace Game {

// Game.Shape's own stored form, which reads its parent link as the sprite
// data, is defined beside the sprite data (sprite/ShapeParent.cpp).
TAV_DEFINE_OBJECT_SCHEME(ShapeBox, Shape, GAME_SHAPE_BOX_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShapeCapsule, Shape, GAME_SHAPE_CAPSULE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(PhysicsShape, GAME_PHYSICS_SHAPE_MEMBERS)

}  // namespace Game
