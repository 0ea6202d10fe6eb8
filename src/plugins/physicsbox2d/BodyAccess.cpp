// The body reads and writes of the physics interface: gravity, position,
// scale, orientation, velocity, type and the physics properties. An object
// without a body is answered from its own values and left alone; while the
// world steps, a change is not applied but its PhysicsQueued bit is added to
// the object, whose next tick applies it again.
#include "base/Log.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

using Queued = Game::Enum_PhysicsQueued;
using QueuedBits = std::underlying_type_t<Queued>;

// The matrix from the object's space to the scene's (its parent's nest).
Root::Matrix4x4 NestOf(const Game::Object& object) {
  const TAV::StrongPtr<Game::Object> parent = object.m_Parent.lock();
  return parent ? parent->Get_MatrixNest() : Root::Matrix4x4();
}

Root::Vector4 OrientationNestOf(const Game::Object& object) {
  const TAV::StrongPtr<Game::Object> parent = object.m_Parent.lock();
  return parent ? parent->Get_RawOrientationNest() : Root::Vector4(0.f, 0.f, 0.f, 1.f);
}

template <class F> void ForEachFixture(b2Body& body, F&& apply) {
  for (b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) apply(*fixture);
}

// Whether the body may turn in the plane: about Z for "XY", about Y for "XZ".
bool TurnsInPlane(const Physics& physics, const Game::Object& object) {
  const auto axes = static_cast<uint32_t>(object.m_PhysicsRotate);
  return (axes & (physics.IsXZ() ? uint32_t(Root::Enum_Axes::E_Y) : uint32_t(Root::Enum_Axes::E_Z))) != 0;
}

// Box2D takes densities and dampings of 0 and above only (a density below,
// or not a number, stops the program): others are refused.
bool Acceptable(float value, const Game::Object& object) {
  if (b2IsValid(value) && value >= 0.f) return true;
  TAV::Log(0, TAV::Level::Error, "Cannot set an invalid physics density or damping: " + String(object.m_Name));
  return false;
}

b2BodyType BodyTypeOf(int32_t type) {
  switch (static_cast<Game::Enum_PhysicsType>(type)) {
    case Game::Enum_PhysicsType::E_Static:
      return b2_staticBody;
    case Game::Enum_PhysicsType::E_Controlled:
      return b2_kinematicBody;
    default:
      return b2_dynamicBody;
  }
}

// The object's body when a change may reach it now; none without a body, and
// none while the world steps, the change's bit then added to the object.
b2Body* ChangeableBody(const Physics& physics, const TAV::StrongPtr<Game::Object>& object, int32_t bit) {
  b2Body* body = object && physics.World() ? Physics::BodyOf(*object) : nullptr;
  if (!body || !physics.World()->IsLocked()) return body;
  object->m_PhysicsQueued =
      static_cast<Queued>(static_cast<QueuedBits>(object->m_PhysicsQueued) | static_cast<QueuedBits>(bit));
  return nullptr;
}

}  // namespace

void Physics::Func_SetGravity(const Root::Vector3& gravity) {
  if (b2World* world = World()) world->SetGravity(ToWorld(gravity));
}

Root::Vector3 Physics::Func_GetGravity() {
  const TAV::StrongPtr<Game::Scene> scene = m_Scene.lock();
  const Root::Vector3 own = scene ? scene->Get_RawGravity() : Root::Vector3();
  return World() ? FromWorld(World()->GetGravity(), own) : own;
}

void Physics::Func_SetPosition(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& position) {
  if (b2Body* body = ChangeableBody(*this, object, int32_t(Queued::E_Position)))
    body->SetTransform(ToWorld(NestOf(*object).Func_TransformPosition(position)), body->GetAngle());
}

Root::Vector3 Physics::Func_GetPosition(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return Root::Vector3();
  const b2Body* body = BodyOf(*object);
  if (!body) return object->Get_RawPosition();
  const Root::Matrix4x4 nest = NestOf(*object);
  const Root::Vector3 world =
      FromWorld(body->GetPosition(), nest.Func_TransformPosition(object->Get_RawPosition()));
  return nest.Get_Inverted().Func_TransformPosition(world);
}

// The body is built again from the object's stored scale, which the given
// one has already become.
void Physics::Func_SetScale(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& scale) {
  (void)scale;
  if (ChangeableBody(*this, object, int32_t(Queued::E_Scale))) Func_RegisterObject(object);
}

Root::Vector3 Physics::Func_GetScale(const TAV::StrongPtr<Game::Object>& object) {
  return object ? object->Get_Scale() : Root::Vector3();
}

void Physics::Func_SetOrientation(const TAV::StrongPtr<Game::Object>& object, const Root::Vector4& orientation) {
  if (b2Body* body = ChangeableBody(*this, object, int32_t(Queued::E_Orientation)))
    body->SetTransform(body->GetPosition(), PlaneAngle(NestOf(*object).Func_TransformQuaternion(orientation)));
}

Root::Vector4 Physics::Func_GetOrientation(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return Root::Vector4(0.f, 0.f, 0.f, 1.f);
  const b2Body* body = BodyOf(*object);
  if (!body) return object->Get_RawOrientation();
  const Root::Vector4 nest = OrientationNestOf(*object);
  const Root::Vector4 world = WithPlaneAngle(
      body->GetAngle(), Root::Vector4::Func_MultiplyQuaternion(nest, object->Get_RawOrientation()));
  return Root::Vector4::Func_MultiplyQuaternion(nest.Get_Inverted(), world);
}

// Applied at once, inside the step too: the library takes a velocity while
// it steps.
void Physics::Func_SetVelocity(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& velocity) {
  if (b2Body* body = object && World() ? BodyOf(*object) : nullptr) body->SetLinearVelocity(ToWorld(velocity));
}

Root::Vector3 Physics::Func_GetVelocity(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return Root::Vector3();
  const b2Body* body = BodyOf(*object);
  return body ? FromWorld(body->GetLinearVelocity(), object->Get_RawVelocity()) : object->Get_RawVelocity();
}

// An object without a body is registered (it gets one when its new type and
// its shapes give one).
void Physics::Func_SetPhysicsType(const TAV::StrongPtr<Game::Object>& object, int32_t type) {
  if (!object || !World()) return;
  if (!object->mBody) {
    Func_RegisterObject(object);
    return;
  }
  b2Body* body = ChangeableBody(*this, object, int32_t(Queued::E_PhysicsType));
  if (!body) return;
  if (static_cast<Game::Enum_PhysicsType>(type) == Game::Enum_PhysicsType::E_Disabled) {
    body->SetEnabled(false);
    return;
  }
  body->SetType(BodyTypeOf(type));
  body->SetEnabled(true);
}

// The settings the body holds are changed in place (a fixture's new density
// leaves the body's mass as it was); the others that shape the body build
// it again; those this back-end does not use change nothing.
void Physics::Func_SetPhysicsProperty(int32_t property, const TAV::StrongPtr<Game::Object>& object) {
  b2Body* body = ChangeableBody(*this, object, property);
  if (!body) return;
  const Game::Object& o = *object;
  switch (static_cast<Queued>(property)) {
    case Queued::E_PhysicsDensity:
      if (Acceptable(o.m_PhysicsDensity, o))
        ForEachFixture(*body, [&](b2Fixture& fixture) { fixture.SetDensity(o.m_PhysicsDensity); });
      return;
    case Queued::E_PhysicsFriction:
      ForEachFixture(*body, [&](b2Fixture& fixture) { fixture.SetFriction(o.m_PhysicsFriction); });
      return;
    case Queued::E_PhysicsRestitution:
      ForEachFixture(*body, [&](b2Fixture& fixture) { fixture.SetRestitution(o.m_PhysicsRestitution); });
      return;
    case Queued::E_PhysicsSolid:
      ForEachFixture(*body, [&](b2Fixture& fixture) { fixture.SetSensor(!o.m_PhysicsSolid); });
      return;
    case Queued::E_PhysicsVelocityDamping:
      if (Acceptable(o.m_PhysicsVelocityDamping, o)) body->SetLinearDamping(o.m_PhysicsVelocityDamping);
      return;
    case Queued::E_PhysicsRotationDamping:
      if (Acceptable(o.m_PhysicsRotationDamping, o)) body->SetAngularDamping(o.m_PhysicsRotationDamping);
      return;
    case Queued::E_PhysicsRotate:
      body->SetFixedRotation(!TurnsInPlane(*this, o));
      return;
    case Queued::E_PhysicsSweep:
      body->SetBullet(o.m_PhysicsSweep);
      return;
    case Queued::E_PhysicsSleep:
      body->SetSleepingAllowed(o.m_PhysicsSleep);
      return;
    case Queued::E_PhysicsGravityFactor:
      body->SetGravityScale(o.m_PhysicsGravityFactor);
      return;
    case Queued::E_PhysicsInertiaMultiplier:
    case Queued::E_PhysicsTranslate:
    case Queued::E_PhysicsMaximumVelocity:
    case Queued::E_PhysicsMaximumRotation:
      return;
    default:
      Func_RegisterObject(object);
  }
}

}  // namespace PhysicsBox2D
