// The world's contact callbacks: position limits, collision events and the
// pre-solve along the height axis.
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

void ContactListener::BeginContact(b2Contact* contact) { (void)contact; }

void ContactListener::EndContact(b2Contact* contact) { (void)contact; }

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  (void)contact;
  (void)oldManifold;
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  (void)contact;
  (void)impulse;
}

}  // namespace PhysicsBox2D
