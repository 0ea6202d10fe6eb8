#include "plugins/game/physics/Shape.h"

#include "base/SerialMembers.h"
#include "base/Log.h"

namespace Game {

// Game.Shape's own stored form, which reads its parent link as the sprite
// data, is defined beside the sprite data (sprite/ShapeParent.cpp).
TAV_DEFINE_OBJECT_SCHEME(ShapeBox, Shape, GAME_SHAPE_BOX_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShapeCapsule, Shape, GAME_SHAPE_CAPSULE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(PhysicsShape, GAME_PHYSICS_SHAPE_MEMBERS)

bool Shape::Func_Intersect(const TAV::StrongPtr<Shape>& other) const {
  (void)other;
  return false;
}

void ShapeBox::Func_ExpandVector(const Root::Vector3& vector) {
  (void)vector;
  TAV::Log(0, TAV::Level::Error, "Not implemented yet!");
}

}  // namespace Game
