// The binding sources of the PhysicsBox2D plug-in: the member tables of its
// two records and of the back-end class.
#include "bind/LuaFamilies.h"
#include "plugins/game/object/Object.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/physicsbox2d/Physics.h"
#include "plugins/physicsbox2d/Registration.h"
#include "plugins/root/bind/ClassBindings.h"

namespace PhysicsBox2D {

// clang-format off
ROOT_BINDING_SOURCE(BodyUserDataPositionLimit,
    TAV_BINDING_ENTRIES(BodyUserDataPositionLimit, "PhysicsBox2D.BodyUserDataPositionLimit",
                        PHYSICSBOX2D_POSITION_LIMIT_MEMBERS))

ROOT_BINDING_SOURCE(BodyUserData,
    TAV_BINDING_ENTRIES(BodyUserData, "PhysicsBox2D.BodyUserData", PHYSICSBOX2D_BODY_USER_DATA_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(BodyUserData, "PhysicsBox2D.BodyUserData", PHYSICSBOX2D_BODY_USER_DATA_MEMBERS))

ROOT_BINDING_SOURCE(Physics,
    TAV_BINDING_ENTRIES(Physics, "PhysicsBox2D.Physics", PHYSICSBOX2D_PHYSICS_MEMBERS))
// clang-format on

}  // namespace PhysicsBox2D
