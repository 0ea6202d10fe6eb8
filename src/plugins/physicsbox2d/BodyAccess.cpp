// The body reads and writes of the physics interface: gravity, position,
// scale, orientation, velocity, type and the physics properties.
#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

void NotImplemented() { TAV::Log(0, TAV::Level::Error, "Not implemented yet!"); }

}  // namespace

void Physics::Func_SetGravity(const Root::Vector3& gravity) {
  (void)gravity;
  NotImplemented();
}

Root::Vector3 Physics::Func_GetGravity() { return Root::Vector3(); }

void Physics::Func_SetPosition(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& position) {
  (void)object;
  (void)position;
  NotImplemented();
}

Root::Vector3 Physics::Func_GetPosition(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawPosition() : Root::Vector3();
}

void Physics::Func_SetScale(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& scale) {
  (void)object;
  (void)scale;
  NotImplemented();
}

Root::Vector3 Physics::Func_GetScale(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_Scale() : Root::Vector3();
}

void Physics::Func_SetOrientation(const TAV::StrongPtr<Game::Object>& object, const Root::Vector4& orientation) {
  (void)object;
  (void)orientation;
  NotImplemented();
}

Root::Vector4 Physics::Func_GetOrientation(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawOrientation() : Root::Vector4();
}

void Physics::Func_SetVelocity(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& velocity) {
  (void)object;
  (void)velocity;
  NotImplemented();
}

Root::Vector3 Physics::Func_GetVelocity(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_RawVelocity() : Root::Vector3();
}

void Physics::Func_SetPhysicsType(const TAV::StrongPtr<Game::Object>& object, int32_t type) {
  (void)object;
  (void)type;
  NotImplemented();
}

void Physics::Func_SetPhysicsProperty(int32_t property, const TAV::StrongPtr<Game::Object>& object) {
  (void)property;
  (void)object;
  NotImplemented();
}

}  // namespace PhysicsBox2D
