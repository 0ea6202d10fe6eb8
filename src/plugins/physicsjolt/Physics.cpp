// PhysicsJolt.Physics from creation to destruction: its world, its copies,
// its stored form, its gravity.
#include "plugins/physicsjolt/Physics.h"

#include "base/SerialMembers.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

Physics::Physics(const Physics& other) : ApiObject(other) {
  m_Time = other.m_Time;
  MakeWorld();
}

Physics::~Physics() {
  delete mCollisionListener;
  mCollisionListener = nullptr;
  if (mPhysicsSystem) {
    // Bodies of objects still registered: the objects' handles would point
    // at freed bodies, so they are cleared with them.
    btCollisionObjectArray& objects = mPhysicsSystem->world.getCollisionObjectArray();
    while (objects.size() > 0) DestroyBody(static_cast<Body*>(objects[objects.size() - 1]));
    delete mPhysicsSystem;
    mPhysicsSystem = nullptr;
  }
}

void Physics::MakeWorld() {
  if (mPhysicsSystem) return;
  mPhysicsSystem = new World();
  mCollisionListener = new CollisionListener();
}

void Physics::Constructor() { MakeWorld(); }

World& Physics::TheWorld() {
  MakeWorld();
  return *mPhysicsSystem;
}

void Physics::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(PHYSICSJOLT_PHYSICS_MEMBERS)
  Game::Physics::Serialize(serial);
}

bool Physics::operator==(const Physics& other) const {
  return m_Time == other.m_Time && mPhysicsSystem == other.mPhysicsSystem &&
         mCollisionListener == other.mCollisionListener && Game::Physics::operator==(other);
}

void Physics::Overwrite(TAV::StrongPtr<TAV::Abstract> other) {
  const auto* source = dynamic_cast<const Physics*>(other.Ptr());
  if (!source || source == this) return;
  Game::Physics::operator=(*source);
  m_Time = source->m_Time;
}

void Physics::Func_SetGravity(const Root::Vector3& gravity) {
  btDiscreteDynamicsWorld& world = TheWorld().world;
  const btVector3 g(gravity.m_X, gravity.m_Y, gravity.m_Z);
  world.setGravity(g);
  // Each body has the world's gravity off and its own in its place.
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    auto* body = static_cast<Body*>(objects[i]);
    body->setGravity(g * body->mGravityFactor);
  }
}

Root::Vector3 Physics::Func_GetGravity() { return FromBullet(TheWorld().world.getGravity()); }

Body* Physics::BodyOf(const Game::Object& object) { return BodyOfHandle(object.mBody); }

}  // namespace PhysicsJolt
