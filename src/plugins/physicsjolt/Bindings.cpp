// The binding source of the PhysicsJolt namespace and its two classes: their
// member tables.
#include "bind/LuaFamilies.h"
#include "plugins/game/object/Object.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/physicsjolt/Physics.h"
#include "plugins/physicsjolt/Registration.h"

namespace PhysicsJolt {

std::span<const TAV::BindingEntry> BindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      TAV_BINDING_ENTRIES(PhysicsJolt, "PhysicsJolt", PHYSICSJOLT_NAMESPACE_MEMBERS)
      TAV_BINDING_ENTRIES(BodyUserData, "PhysicsJolt.BodyUserData", PHYSICSJOLT_BODY_USER_DATA_MEMBERS)
      TAV_BINDING_ENTRIES(Physics, "PhysicsJolt.Physics", PHYSICSJOLT_PHYSICS_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace PhysicsJolt
