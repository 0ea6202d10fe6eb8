// The fixed-rate step: the scene's queued unregistrations and
// registrations, then whole sub-steps of 1/60 s, at most 30 a frame.
#include "base/Log.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

void Physics::Func_Step() { TAV::Log(0, TAV::Level::Error, "Not implemented yet!"); }

void Physics::AfterSubStep() {}

}  // namespace PhysicsJolt
