#pragma once
// The Bullet side of the back-end, for this library's sources only: the
// shared collision configuration, one back-end object's world, the bodies
// with the settings Bullet has no place for, and the contact bookkeeping.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "plugins/physicsjolt/Conversions.h"
#include "plugins/physicsjolt/Physics.h"

namespace PhysicsJolt {

// The one collision configuration of the process, made on first use, so
// that a world made or stepped before "PhysicsJolt.PluginInit" works. It
// holds no state that a step changes and is never released.
btDefaultCollisionConfiguration& SharedCollisionConfiguration();

// Asks the collision table (Physics.h) for every pair the broadphase finds.
// The object layer of a body is its user index.
struct LayerPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override;
};

// One back-end object's world: its broadphase, dispatcher, solver and
// discrete dynamics world, on the shared configuration, the collision
// table asked through the pair cache.
struct World {
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  btDbvtBroadphase broadphase;
  btCollisionDispatcher dispatcher;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  LayerPairFilter filter;
};

// A body, its shapes and what Bullet has no setting for. The user pointer
// holds the BodyUserData record, the user index the object layer.
class Body : public btRigidBody {
 public:
  Body(const btRigidBodyConstructionInfo& info, std::unique_ptr<btCollisionShape> shape,
       std::vector<std::unique_ptr<btCollisionShape>> children);

  BodyUserData* UserData() const { return static_cast<BodyUserData*>(getUserPointer()); }
  uint16_t Layer() const { return static_cast<uint16_t>(getUserIndex()); }

  // World gravity times this factor is the body's own gravity (the world's
  // is off for it).
  float mGravityFactor = 1.f;
  // Clamped after every sub-step: Bullet has no such limits.
  float mMaxLinearVelocity = 500.f;
  float mMaxAngularVelocity = 47.12389f;

 private:
  // The root shape (a compound) and its children, owned.
  std::unique_ptr<btCollisionShape> mShape;
  std::vector<std::unique_ptr<btCollisionShape>> mChildren;
};

// The object's handle as a body, and a body as the handle.
inline Game::PhysicsBody HandleOf(Body* body) { return body; }
inline Body* BodyOfHandle(Game::PhysicsBody handle) { return static_cast<Body*>(handle); }

// ---- Contacts (Contacts.cpp) ----
// The body pairs that had a contact point after the previous sub-step; a
// pair new in the next is a collision start, one gone a collision end.
class CollisionListener {
 public:
  using Pair = std::pair<const Body*, const Body*>;
  // Compares the world's manifolds with the pairs kept and reports the
  // difference through the back-end's collision event.
  void AfterSubStep(Physics& physics, btDiscreteDynamicsWorld& world);
  // Forgets the body's pairs without reporting an end.
  void DropBody(const Body* body);

  std::set<Pair> mTouching;
};

}  // namespace PhysicsJolt
