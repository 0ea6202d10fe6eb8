// Objects as bodies: registration builds or rebuilds an object's body and
// its fixtures from the object's settings and shapes; unregistration
// destroys the body and frees its user data.
#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

void Physics::Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) {
  (void)object;
  TAV::Log(0, TAV::Level::Error, "Not implemented yet!");
}

void Physics::DestroyBody(b2Body* body) {
  BodyUserData* data = UserDataOf(body);
  World()->DestroyBody(body);
  delete data;
}

void Physics::Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) {
  if (!object || !object->mBody || !World()) return;
  b2Body* body = BodyOf(*object);
  object->mBody = nullptr;
  DestroyBody(body);
}

void Physics::Func_UnregisterBody(Game::PhysicsBody body) {
  if (body && World()) DestroyBody(static_cast<b2Body*>(body));
}

}  // namespace PhysicsBox2D
