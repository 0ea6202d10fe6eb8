#include "plugins/game/physics/Shape.h"

#include "base/SerialMembers.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

TAV_DEFINE_OBJECT_SCHEME(Shape, TAV::Abstract, GAME_SHAPE_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShapeBox, Shape, GAME_SHAPE_BOX_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShapeCapsule, Shape, GAME_SHAPE_CAPSULE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(PhysicsShape, GAME_PHYSICS_SHAPE_MEMBERS)

}  // namespace Game
