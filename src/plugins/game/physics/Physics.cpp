#include "plugins/game/physics/Physics.h"

#include "base/SerialMembers.h"

namespace Game {

// The back-end's shape collection reads the object kinds above this folder
// and is defined beside them (actor/PhysicsShapes.cpp), its collision event
// beside the scene (scene/ObjectLinks.cpp).
TAV_DEFINE_OBJECT_SERIALIZE(Physics, GAME_PHYSICS_MEMBERS)

}  // namespace Game
