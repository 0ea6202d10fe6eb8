// The world's contact callbacks: position limits, collision events and the
// pre-solve along the height axis.
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

constexpr float kUnbounded = std::numeric_limits<float>::max();

// One fixture's side of a contact: its body's user data and its object,
// empty when the object has gone (the body stays until it is released).
struct Side {
  BodyUserData* data;
  TAV::StrongPtr<Game::Object> object;
};

Side SideOf(b2Fixture* fixture) {
  BodyUserData* data = Physics::UserDataOf(fixture->GetBody());
  return {data, data ? data->m_Object.lock() : TAV::StrongPtr<Game::Object>()};
}

// How two touching bodies lie along the height: how far b's box centre lies
// above a's (b is above when that is more than 0), the gap between a's and
// b's boxes on the side they face each other (from a's height to b's), and
// whether one rests on the other: their heights apart by at least 90 % of
// that gap (a deeper overlap is no resting).
struct Stacking {
  float rise;
  float gap;
  bool resting;
  bool Above() const { return rise > 0.f; }
};

Stacking StackingOf(const Physics& physics, const Side& a, const Side& b) {
  const Root::Vector3 pa = a.object->Get_RawPosition();
  const Root::Vector3 pb = b.object->Get_RawPosition();
  const Root::Box& boxA = a.data->m_BoundingBox;
  const Root::Box& boxB = b.data->m_BoundingBox;
  const float ha = physics.Height(pa) + physics.Height(boxA.Get_Center());
  const float hb = physics.Height(pb) + physics.Height(boxB.Get_Center());
  const float d = physics.Height(pb) - physics.Height(pa);
  const float gap = hb > ha ? physics.HeightLow(boxB) - physics.HeightHigh(boxA)
                            : physics.HeightHigh(boxB) - physics.HeightLow(boxA);
  return {hb - ha, gap, std::fabs(d) >= std::fabs(gap * 0.9f)};
}

// Takes out the first limit naming the partner (an expired one stands for a
// partner that has gone). Each end of a contact meets the limit its begin
// added, so a missing one is a broken count.
void RemoveLimit(BodyUserData& data, const TAV::StrongPtr<Game::Object>& partner) {
  auto& limits = data.m_PositionLimits;
  bool found = false;
  for (int i = 0; i < limits.size(); ++i) {
    if (limits[i].m_Object.lock() == partner) {
      limits.remove(i);
      found = true;
      break;
    }
  }
  TAV_ASSERT(found);
}

void SetHeightSpeed(const Physics& physics, Game::Object& object, float speed) {
  Root::Vector3 velocity = object.Get_RawVelocity();
  physics.SetHeight(velocity, speed);
  object.Set_RawVelocity(velocity);
}

}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
  const TAV::StrongPtr<Physics> physics = mPhysics.lock();
  const Side a = SideOf(contact->GetFixtureA());
  const Side b = SideOf(contact->GetFixtureB());
  if (!physics || !a.data || !b.data) return;
  BodyUserDataPositionLimit forA;
  forA.m_Object = b.object;
  forA.m_Minimum = -kUnbounded;
  forA.m_Maximum = kUnbounded;
  BodyUserDataPositionLimit forB = forA;
  forB.m_Object = a.object;
  // A side whose object has gone bounds nothing; its limit is still kept,
  // for the contact's end to take out.
  if (a.object && b.object) {
    const Stacking stacking = StackingOf(*physics, a, b);
    if (stacking.resting && stacking.Above()) {
      forA.m_Maximum = stacking.gap;
      forB.m_Minimum = -stacking.gap;
    } else if (stacking.resting) {
      forA.m_Minimum = stacking.gap;
      forB.m_Maximum = -stacking.gap;
    }
  }
  a.data->m_PositionLimits.push_back(forA);
  b.data->m_PositionLimits.push_back(forB);
  physics->Func_CollisionEvent(a.object, b.object, true);
}

void ContactListener::EndContact(b2Contact* contact) {
  const TAV::StrongPtr<Physics> physics = mPhysics.lock();
  const Side a = SideOf(contact->GetFixtureA());
  const Side b = SideOf(contact->GetFixtureB());
  if (!physics || !a.data || !b.data) return;
  physics->Func_CollisionEvent(a.object, b.object, false);
  RemoveLimit(*a.data, b.object);
  RemoveLimit(*b.data, a.object);
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  (void)oldManifold;
  const TAV::StrongPtr<Physics> physics = mPhysics.lock();
  const Side a = SideOf(contact->GetFixtureA());
  const Side b = SideOf(contact->GetFixtureB());
  if (!physics || !a.data || !b.data) return;
  // A body whose object has gone has no height: it takes part in nothing.
  if (!a.object || !b.object) {
    contact->SetEnabled(false);
    return;
  }
  // Bodies whose height spans do not overlap (touching is not overlapping)
  // pass each other in the plane.
  const float heightA = physics->Height(a.object->Get_RawPosition());
  const float heightB = physics->Height(b.object->Get_RawPosition());
  const float lowA = physics->HeightLow(a.data->m_BoundingBox) + heightA;
  const float highA = physics->HeightHigh(a.data->m_BoundingBox) + heightA;
  const float lowB = physics->HeightLow(b.data->m_BoundingBox) + heightB;
  const float highB = physics->HeightHigh(b.data->m_BoundingBox) + heightB;
  if (!(highB > lowA) || !(highA > lowB)) {
    contact->SetEnabled(false);
    return;
  }
  const Stacking stacking = StackingOf(*physics, a, b);
  if (!stacking.resting) return;
  // A body moving towards the partner it rests on bounces back at half its
  // speed; one moving away keeps it. Signs are sign bits: +0 goes up, -0
  // down.
  const bool down = std::signbit(stacking.rise);
  float va = physics->Height(a.object->Get_RawVelocity());
  float vb = physics->Height(b.object->Get_RawVelocity());
  if (std::signbit(va) == down) va *= -0.5f;
  if (std::signbit(vb) != down) vb *= -0.5f;
  SetHeightSpeed(*physics, *a.object, va);
  SetHeightSpeed(*physics, *b.object, vb);
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  (void)contact;
  (void)impulse;
}

}  // namespace PhysicsBox2D
