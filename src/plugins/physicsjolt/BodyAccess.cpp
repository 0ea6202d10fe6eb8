// The reads and writes of body state, the physics type and the physics
// properties.
#include <type_traits>

#include "plugins/game/object/Object.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

namespace {

using Game::Enum_PhysicsQueued;
using ObjectPtr = TAV::StrongPtr<Game::Object>;
using QueuedBits = std::underlying_type_t<Enum_PhysicsQueued>;

bool Has(Enum_PhysicsQueued set, Enum_PhysicsQueued bit) {
  return (static_cast<QueuedBits>(set) & static_cast<QueuedBits>(bit)) != 0;
}

// How the object's parent space lies in the world (the identity without a
// parent), and the parent's orientation in the world.
Root::Matrix4x4 NestOf(const Game::Object& object) {
  const ObjectPtr parent = object.m_Parent.lock();
  return parent ? parent->Get_MatrixNest() : Root::Matrix4x4();
}
Root::Vector4 NestOrientationOf(const Game::Object& object) {
  const ObjectPtr parent = object.m_Parent.lock();
  return parent ? parent->Get_RawOrientationNest() : Root::Vector4(0.f, 0.f, 0.f, 1.f);
}

// Static bodies are the ones of the non-moving layer.
bool IsStatic(const Body& body) { return body.Layer() == kLayerNonMoving; }

// The body's place changed by `change`, given the parent's nest matrix;
// nothing without a body. A move, not a motion: Bullet reads how far a
// kinematic body went since the last sub-step as its velocity, so the jump
// is not counted.
template <class Change> void Move(Body* body, const ObjectPtr& object, Change&& change) {
  if (!body) return;
  btTransform transform = body->getWorldTransform();
  change(transform, NestOf(*object));
  body->setWorldTransform(transform);
  body->setInterpolationWorldTransform(transform);
  body->activate(true);
}

}  // namespace

Body* Physics::OwnBodyOf(const Game::Object& object) const {
  Body* body = BodyOf(object);
  return body && mPhysicsSystem && body->mWorld == mPhysicsSystem ? body : nullptr;
}

// The body a write may change now: none without a scene or without a body;
// while the world steps, the change waits on the object as its bit.
Body* Physics::BodyToWrite(const ObjectPtr& object, int32_t bit) {
  if (!object || m_Scene.expired()) return nullptr;
  Body* body = OwnBodyOf(*object);
  if (!body) return nullptr;
  if (!m_Updating) return body;
  object->m_PhysicsQueued = static_cast<Enum_PhysicsQueued>(static_cast<QueuedBits>(object->m_PhysicsQueued) |
                                                            static_cast<QueuedBits>(bit));
  return nullptr;
}

// The body a read answers from: none without a scene, so that the object's
// own value answers.
Body* Physics::BodyToRead(const ObjectPtr& object) const {
  if (!object || m_Scene.expired()) return nullptr;
  return OwnBodyOf(*object);
}

// A new body from the object's settings, where it has got to: its stored
// position, orientation and velocity first take the body's (those not
// waiting as queued changes), so that building it again moves nothing (a
// static body's velocity is none).
void Physics::Rebuild(const ObjectPtr& object) {
  if (OwnBodyOf(*object)) {
    const Enum_PhysicsQueued queued = object->m_PhysicsQueued;
    if (!Has(queued, Enum_PhysicsQueued::E_Position)) object->Set_RawPosition(Func_GetPosition(object));
    if (!Has(queued, Enum_PhysicsQueued::E_Orientation)) object->Set_RawOrientation(Func_GetOrientation(object));
    if (!Has(queued, Enum_PhysicsQueued::E_Velocity)) object->Set_RawVelocity(Func_GetVelocity(object));
  }
  Func_RegisterObject(object);
}

void Physics::Func_SetPosition(const ObjectPtr& object, const Root::Vector3& position) {
  Move(BodyToWrite(object, int32_t(Enum_PhysicsQueued::E_Position)), object,
       [&](btTransform& transform, const Root::Matrix4x4& nest) {
         transform.setOrigin(ToBullet(nest.Func_TransformPosition(position)));
       });
}

Root::Vector3 Physics::Func_GetPosition(const ObjectPtr& object) {
  if (!object) return Root::Vector3();
  const Body* body = BodyToRead(object);
  if (!body) return object->Get_RawPosition();
  return NestOf(*object).Get_Inverted().Func_TransformPosition(FromBullet(body->getWorldTransform().getOrigin()));
}

void Physics::Func_SetScale(const ObjectPtr& object, const Root::Vector3&) {
  // The body is built again from the object's own scale.
  if (BodyToWrite(object, int32_t(Enum_PhysicsQueued::E_Scale))) Rebuild(object);
}

Root::Vector3 Physics::Func_GetScale(const ObjectPtr& object) {
  return object ? object->Get_Scale() : Root::Vector3(1.f, 1.f, 1.f);
}

void Physics::Func_SetOrientation(const ObjectPtr& object, const Root::Vector4& orientation) {
  Move(BodyToWrite(object, int32_t(Enum_PhysicsQueued::E_Orientation)), object,
       [&](btTransform& transform, const Root::Matrix4x4& nest) {
         transform.setRotation(ToBullet(nest.Func_TransformQuaternion(orientation)));
       });
}

Root::Vector4 Physics::Func_GetOrientation(const ObjectPtr& object) {
  if (!object) return Root::Vector4(0.f, 0.f, 0.f, 1.f);
  const Body* body = BodyToRead(object);
  if (!body) return object->Get_RawOrientation();
  return Root::Vector4::Func_MultiplyQuaternion(NestOrientationOf(*object).Get_Inverted(),
                                                 FromBullet(body->getWorldTransform().getRotation()));
}

void Physics::Func_SetVelocity(const ObjectPtr& object, const Root::Vector3& velocity) {
  // A static body has no velocity to take, now or later.
  const Body* existing = object && !m_Scene.expired() ? OwnBodyOf(*object) : nullptr;
  if (!existing || IsStatic(*existing)) return;
  Body* body = BodyToWrite(object, int32_t(Enum_PhysicsQueued::E_Velocity));
  if (!body) return;
  body->setLinearVelocity(ClampedLength(ToBullet(velocity), body->mMaxLinearVelocity));
  body->activate(true);
}

Root::Vector3 Physics::Func_GetVelocity(const ObjectPtr& object) {
  if (!object) return Root::Vector3();
  const Body* body = BodyToRead(object);
  if (!body) return object->Get_RawVelocity();
  return IsStatic(*body) ? Root::Vector3() : FromBullet(body->getLinearVelocity());
}

void Physics::Func_SetPhysicsType(const ObjectPtr& object, int32_t type) {
  if (!object || m_Scene.expired()) return;
  // An object without a body gets one, when its new type has one.
  if (!OwnBodyOf(*object)) {
    Func_RegisterObject(object);
    return;
  }
  if (!BodyToWrite(object, int32_t(Enum_PhysicsQueued::E_PhysicsType))) return;
  if (type == int32_t(Game::Enum_PhysicsType::E_Disabled)) {
    Func_UnregisterObject(object);
    return;
  }
  // Bullet gives a static body no motion to take up, and a body's mass,
  // inertia, flags and layer all follow from its type as registration
  // sets them: the body is built again where it has got to.
  Rebuild(object);
}

void Physics::Func_SetPhysicsProperty(int32_t property, const ObjectPtr& object) {
  Body* body = BodyToWrite(object, property);
  if (!body) return;
  switch (static_cast<Enum_PhysicsQueued>(property)) {
    case Enum_PhysicsQueued::E_PhysicsFriction:
      body->setFriction(object->Get_PhysicsFriction());
      return;
    case Enum_PhysicsQueued::E_PhysicsRestitution:
      body->setRestitution(object->Get_PhysicsRestitution());
      return;
    case Enum_PhysicsQueued::E_PhysicsSolid: {
      const int flags = body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
      body->setCollisionFlags(object->Get_PhysicsSolid() ? flags : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      body->activate(true);
      return;
    }
    case Enum_PhysicsQueued::E_PhysicsSleep:
      SetSleeping(*body, object->Get_PhysicsSleep());
      return;
    default:
      Rebuild(object);
  }
}

void SetSleeping(Body& body, bool allowed) {
  if (IsStatic(body)) return;
  // Bullet keeps a body that may not sleep in a state of its own, which a
  // plain state change leaves as it is.
  body.forceActivationState(allowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  body.setDeactivationTime(0.f);
}


}  // namespace PhysicsJolt
