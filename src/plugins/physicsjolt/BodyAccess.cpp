// The reads and writes of body state, the physics type and the physics
// properties.
#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

namespace {

void NotYet() { TAV::Log(0, TAV::Level::Error, "Not implemented yet!"); }

}  // namespace

void Physics::Func_SetPosition(const TAV::StrongPtr<Game::Object>&, const Root::Vector3&) { NotYet(); }
Root::Vector3 Physics::Func_GetPosition(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawPosition() : Root::Vector3();
}
void Physics::Func_SetScale(const TAV::StrongPtr<Game::Object>&, const Root::Vector3&) { NotYet(); }
Root::Vector3 Physics::Func_GetScale(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawScale() : Root::Vector3(1.f, 1.f, 1.f);
}
void Physics::Func_SetOrientation(const TAV::StrongPtr<Game::Object>&, const Root::Vector4&) { NotYet(); }
Root::Vector4 Physics::Func_GetOrientation(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawOrientation() : Root::Vector4(0.f, 0.f, 0.f, 1.f);
}
void Physics::Func_SetVelocity(const TAV::StrongPtr<Game::Object>&, const Root::Vector3&) { NotYet(); }
Root::Vector3 Physics::Func_GetVelocity(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawVelocity() : Root::Vector3();
}
void Physics::Func_SetPhysicsType(const TAV::StrongPtr<Game::Object>&, int32_t) { NotYet(); }
void Physics::Func_SetPhysicsProperty(int32_t, const TAV::StrongPtr<Game::Object>&) { NotYet(); }

}  // namespace PhysicsJolt
