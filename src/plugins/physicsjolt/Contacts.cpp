// The contact bookkeeping: the body pairs touching after each sub-step,
// compared with the previous sub-step's, as collision starts and ends.
#include <algorithm>

#include "plugins/game/object/Object.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

namespace {

using Pair = CollisionListener::Pair;

// A pair's identity whichever body a manifold names first.
std::pair<const Body*, const Body*> Key(const Pair& pair) { return std::minmax(pair.first, pair.second); }
bool KeyBefore(const Pair& a, const Pair& b) { return Key(a) < Key(b); }
bool SameKey(const Pair& a, const Pair& b) { return Key(a) == Key(b); }

// The pair's two objects as the scene queues them; nothing when one is gone
// (the scene would skip the pair anyway).
void Report(Physics& physics, const Pair& pair, bool started) {
  const BodyUserData* first = pair.first->UserData();
  const BodyUserData* second = pair.second->UserData();
  if (!first || !second) return;
  const TAV::StrongPtr<Game::Object> a = first->m_Object.lock();
  const TAV::StrongPtr<Game::Object> b = second->m_Object.lock();
  if (a && b) physics.Func_CollisionEvent(a, b, started);
}

}  // namespace

void CollisionListener::AfterSubStep(Physics& physics, btDiscreteDynamicsWorld& world) {
  // A manifold per pair of sub-shapes that may touch: a pair of bodies
  // touches while any of its manifolds holds a point, so two sub-shape
  // pairs give one start and only the last one gone gives an end.
  mNow.clear();
  btDispatcher* dispatcher = world.getDispatcher();
  for (int i = 0, count = dispatcher->getNumManifolds(); i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    mNow.emplace_back(static_cast<const Body*>(manifold->getBody0()), static_cast<const Body*>(manifold->getBody1()));
  }
  // The first manifold of a pair names its order (Bullet's: the body added
  // first comes first).
  std::stable_sort(mNow.begin(), mNow.end(), KeyBefore);
  mNow.erase(std::unique(mNow.begin(), mNow.end(), SameKey), mNow.end());

  // Both lists in key order: a pair only in the new one started, one only
  // in the old one ended; a pair in both keeps the order it started with.
  mMerged.clear();
  auto now = mNow.begin();
  auto then = mTouching.begin();
  while (now != mNow.end() || then != mTouching.end()) {
    if (then == mTouching.end() || (now != mNow.end() && KeyBefore(*now, *then))) {
      Report(physics, *now, true);
      mMerged.push_back(*now++);
    } else if (now == mNow.end() || KeyBefore(*then, *now)) {
      Report(physics, *then++, false);
    } else {
      mMerged.push_back(*then++);
      ++now;
    }
  }
  std::swap(mTouching, mMerged);
}

void CollisionListener::DropBody(const Body* body) {
  std::erase_if(mTouching, [body](const Pair& pair) { return pair.first == body || pair.second == body; });
}

}  // namespace PhysicsJolt
