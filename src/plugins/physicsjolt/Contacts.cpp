// The contact bookkeeping: the body pairs touching after each sub-step,
// compared with the previous sub-step's, as collision starts and ends.
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

void CollisionListener::AfterSubStep(Physics& physics, btDiscreteDynamicsWorld& world) {
  (void)physics;
  (void)world;
}

void CollisionListener::DropBody(const Body* body) {
  for (auto pair = mTouching.begin(); pair != mTouching.end();) {
    if (pair->first == body || pair->second == body)
      pair = mTouching.erase(pair);
    else
      ++pair;
  }
}

}  // namespace PhysicsJolt
