// Registration and unregistration: an object's body from its settings and
// its collision shapes, and the body's removal.
#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

void Physics::Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) {
  (void)object;
  TAV::Log(0, TAV::Level::Error, "Not implemented yet!");
}

void Physics::DestroyBody(Body* body) {
  if (!body) return;
  if (mCollisionListener) mCollisionListener->DropBody(body);
  if (mPhysicsSystem) mPhysicsSystem->world.removeRigidBody(body);
  if (BodyUserData* record = body->UserData()) {
    // The object's handle goes with the body it names.
    if (const TAV::StrongPtr<Game::Object> object = record->m_Object.lock())
      if (object->mBody == HandleOf(body)) object->mBody = nullptr;
    delete record;
  }
  delete body;
}

void Physics::Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return;
  Body* body = BodyOf(*object);
  object->mBody = nullptr;
  DestroyBody(body);
}

void Physics::Func_UnregisterBody(Game::PhysicsBody body) { DestroyBody(BodyOfHandle(body)); }

}  // namespace PhysicsJolt
