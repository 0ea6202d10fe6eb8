// The back-end's world: made, cloned and let go; the records' and the
// class's generated parts; the conversions between scene and world.
#include <cmath>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/object/Object.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

// One world metre in scene units.
constexpr float kSceneUnitsPerMetre = 100.f;

}  // namespace

TAV_ENUM_NAMES(Axis, PHYSICSBOX2D_AXIS_NAMES);

TAV_DEFINE_MEMBERS(BodyUserData, PHYSICSBOX2D_BODY_USER_DATA_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(BodyUserDataPositionLimit, PHYSICSBOX2D_POSITION_LIMIT_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(BodyUserData, PHYSICSBOX2D_BODY_USER_DATA_MEMBERS)
TAV_DEFINE_OBJECT_SERIALIZE(Physics, PHYSICSBOX2D_PHYSICS_MEMBERS)

bool Physics::operator==(const Physics& other) const {
  // World() yields a pointer and MakeWorld gives each back-end its own world, so a copy compares
  // unequal to its source even when the fields match.
  return FieldRuleBase::operator==(other) && World() == other.World() && Listener() == other.Listener() &&
         TAV_FIELDS_EQUAL(PHYSICSBOX2D_PHYSICS_MEMBERS);
}

// Box2D keeps only a raw pointer to the listener, so the slot owns both objects. The world itself
// has zero gravity.
void Physics::MakeWorld() {
  mSlot.mWorld = std::make_unique<b2World>(b2Vec2(0.f, 0.f));
  mSlot.mContactListener = std::make_unique<ContactListener>(GetThis());
  mSlot.mWorld->SetContactListener(mSlot.mContactListener.get());
}

void Physics::Constructor() {
  FieldRuleBase::Constructor();
  MakeWorld();
}

// A copy starts with a new, empty world; the source's bodies are not carried over.
void Physics::CopyConstructor(const Physics& source) {
  FieldRuleBase::CopyConstructor(source);
  MakeWorld();
}

// Box2D sees the user data as a plain number, so the records are deleted by hand here. The
// listener is detached first and outlives the world, which still frees its bodies in its own
// destructor.
Physics::~Physics() {
  b2World* world = World();
  if (!world) return;
  world->SetContactListener(nullptr);
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    BodyUserData* data = UserDataOf(body);
    if (!data) continue;
    if (const TAV::StrongPtr<Game::Object> object = data->m_Object.lock()) {
      // The object may hold a different body by now, and that handle must stay.
      if (object->mBody == body) object->mBody = nullptr;
    }
    body->GetUserData().pointer = 0;
    delete data;
  }
  mSlot.mWorld.reset();
  mSlot.mContactListener.reset();
}

b2Body* Physics::BodyOf(const Game::Object& object) { return static_cast<b2Body*>(object.mBody); }

BodyUserData* Physics::UserDataOf(b2Body* body) {
  return body ? reinterpret_cast<BodyUserData*>(body->GetUserData().pointer) : nullptr;
}

// Drops the height axis: (250, 40, 100) becomes (2.5, 1) with XZ and (2.5, 0.4) otherwise.
b2Vec2 Physics::ToWorld(const Root::Vector3& v) const {
  return b2Vec2(v.m_X / kSceneUnitsPerMetre, (IsXZ() ? v.m_Z : v.m_Y) / kSceneUnitsPerMetre);
}

// A world point has no height, so that coordinate comes from keep: with XZ, (2.5, 1) and a kept Y
// of 40 give (250, 40, 100).
Root::Vector3 Physics::FromWorld(const b2Vec2& p, const Root::Vector3& keep) const {
  if (IsXZ()) return Root::Vector3(p.x * kSceneUnitsPerMetre, keep.m_Y, p.y * kSceneUnitsPerMetre);
  return Root::Vector3(p.x * kSceneUnitsPerMetre, p.y * kSceneUnitsPerMetre, keep.m_Z);
}

float Physics::PlaneAngle(const Root::Vector4& q) const {
  const Root::Vector3 angles = q.Get_AnglesXYZ();
  return IsXZ() ? angles.m_Y : angles.m_Z;
}

// Replaces just the angle PlaneAngle reads; the other two go back in as they were decomposed.
Root::Vector4 Physics::WithPlaneAngle(float angle, const Root::Vector4& q) const {
  Root::Vector3 angles = q.Get_AnglesXYZ();
  (IsXZ() ? angles.m_Y : angles.m_Z) = angle;
  return Root::Vector4::Func_CreateAnglesXYZ(angles);
}

float Physics::Height(const Root::Vector3& v) const { return IsXZ() ? v.m_Y : v.m_Z; }

void Physics::SetHeight(Root::Vector3& v, float height) const { (IsXZ() ? v.m_Y : v.m_Z) = height; }

float Physics::HeightLow(const Root::Box& box) const { return IsXZ() ? box.Get_Top() : box.Get_Front(); }

float Physics::HeightHigh(const Root::Box& box) const { return IsXZ() ? box.Get_Bottom() : box.Get_Back(); }

}  // namespace PhysicsBox2D
