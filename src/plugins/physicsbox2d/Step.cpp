// Stepping: the scene's queued unregistrations and registrations, the fixed
// sub-steps of the world and the height pass beside it.
#include "base/Log.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

void Physics::Func_Step() { TAV::Log(0, TAV::Level::Error, "Not implemented yet!"); }

bool Physics::Func_IsLocked() { return World() && World()->IsLocked(); }

}  // namespace PhysicsBox2D
