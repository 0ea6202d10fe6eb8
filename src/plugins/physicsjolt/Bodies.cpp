// Registration and unregistration: an object's body from its settings and
// its collision shapes, and the body's removal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/physicsjolt/World.h"

namespace PhysicsJolt {

namespace {

// Serves both as the size at or below which a shape is skipped and as the floor for a dynamic
// body's density.
constexpr float kSmallest = 1e-6f;
constexpr float kPi = 3.14159265358979f;

using Game::Enum_PhysicsType;

// The sub-shapes of one body, in the order of the object's shape list.
struct SubShapes {
  // btCompoundShape does not own its children, so they are kept alive in the vector beside it and
  // both are later handed to the body together.
  std::unique_ptr<btCompoundShape> compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<btCollisionShape>> children;
  float volume = 0.f;
  // The smallest half extent or radius of any sub-shape.
  float smallest = 0.f;

  void Add(std::unique_ptr<btCollisionShape> shape, const Root::Vector3& position, const Root::Vector4& rotation,
           float shapeVolume, float extent) {
    compound->addChildShape(btTransform(ToBullet(rotation), ToBullet(position)), shape.get());
    children.push_back(std::move(shape));
    // Volumes are simply summed, so where sub-shapes overlap the shared space counts twice towards
    // the mass.
    volume += shapeVolume;
    // The first shape replaces the initial 0, which std::min would otherwise keep for good.
    smallest = children.size() == 1 ? extent : std::min(smallest, extent);
  }
};

// A box of half extents H = Size / 2 × S, its corner radius as Bullet's
// margin (kept inside the extents, as the rounded box is).
void AddBox(SubShapes& shapes, const Game::ShapeBox& box, const Game::PhysicsShape& entry, const Root::Vector3& s) {
  // The scale is applied here rather than through Bullet's local scaling. A size of (200, 100, 50)
  // at scale (1, 2, 1) gives half extents (100, 100, 25), a smallest of 25 and a volume of
  // 2,000,000.
  const Root::Vector3 half = Root::Vector3::Func_Multiply(Root::Vector3::Func_Scale(box.Get_Size(), 0.5f), s);
  const float smallest = std::min({half.m_X, half.m_Y, half.m_Z});
  // Flat boxes, and those a negative scale turns inside out, add nothing. This also keeps the
  // upper bound of the clamp below from falling under 0, which std::clamp requires.
  if (smallest <= kSmallest) return;
  auto shape = std::make_unique<btBoxShape>(ToBullet(half));
  shape->setMargin(std::clamp(box.m_CornerRadius, 0.f, smallest - kSmallest));
  const Root::Vector3 position = Root::Vector3::Func_Multiply(Root::Vector3::Func_Add(entry.m_Offset, box.Get_Center()), s);
  const Root::Vector4 rotation = Root::Vector4::Func_MultiplyQuaternion(entry.m_Orientation, box.Get_AxisOrientation());
  shapes.Add(std::move(shape), position, rotation, 8.f * half.m_X * half.m_Y * half.m_Z, smallest);
}

// A sphere at PointA, or a capsule along Y from PointA to PointB turned
// onto the line between them; the radius scaled by the mean of S.X and S.Y.
void AddCapsule(SubShapes& shapes, const Game::ShapeCapsule& capsule, const Game::PhysicsShape& entry,
                const Root::Vector3& s) {
  // S.Z has no effect on the radius: a diameter of 40 at scale (1, 2, 5) gives 20 × 1.5 = 30.
  const float r = (capsule.Get_Diameter() * 0.5f) * ((s.m_X + s.m_Y) * 0.5f);
  if (r <= kSmallest) return;
  const float sphereVolume = 4.f / 3.f * kPi * r * r * r;
  if (capsule.m_Sphere) {
    const Root::Vector3 position = Root::Vector3::Func_Multiply(Root::Vector3::Func_Add(entry.m_Offset, capsule.Get_PointA()), s);
    shapes.Add(std::make_unique<btSphereShape>(r), position, entry.m_Orientation, sphereVolume, r);
    return;
  }
  const Root::Vector3& a = capsule.Get_PointA();
  const Root::Vector3& b = capsule.Get_PointB();
  const float height = Root::Vector3::Func_Distance(a, b);
  const Root::Vector3 middle = Root::Vector3::Func_Scale(Root::Vector3::Func_Add(a, b), 0.5f);
  const Root::Vector3 position = Root::Vector3::Func_Multiply(Root::Vector3::Func_Add(entry.m_Offset, middle), s);
  // Bullet's capsule lies along its own Y axis, so a fixed turn is combined with the look-at
  // orientation before the entry's own orientation is applied.
  const Root::Vector4 quarter =
      Root::Vector4::Func_CreateStandardOrientation(static_cast<Root::Enum_StandardOrientation>(2)).Get_Inverted();
  const Root::Vector4 rotation = Root::Vector4::Func_MultiplyQuaternion(
      quarter, Root::Vector4::Func_MultiplyQuaternion(Root::Vector4::Func_CreateLookAt(a, b, Root::Vector3(0.f, 0.f, 1.f)),
                                                      entry.m_Orientation));
  // The two rounded ends make up one full sphere, and the cylinder between them adds the rest of
  // the volume.
  shapes.Add(std::make_unique<btCapsuleShape>(r, height), position, rotation, sphereVolume + kPi * r * r * height, r);
}

// An entry with no shape, or with one that is neither box nor capsule, is passed over silently, so
// the result can be empty and the caller has to check for that.
SubShapes ShapesOf(const TAV::Array<Game::PhysicsShape>& entries, const Root::Vector3& scale) {
  SubShapes shapes;
  for (const Game::PhysicsShape& entry : entries) {
    if (const auto* box = dynamic_cast<const Game::ShapeBox*>(entry.m_Shape.Ptr()))
      AddBox(shapes, *box, entry, scale);
    else if (const auto* capsule = dynamic_cast<const Game::ShapeCapsule*>(entry.m_Shape.Ptr()))
      AddCapsule(shapes, *capsule, entry, scale);
  }
  return shapes;
}

enum class Motion { Static, Kinematic, Dynamic };

// An object locked on all axes, in translation and rotation alike, becomes static whatever its
// type says. Disabled objects would fall into the dynamic default, so the caller turns them away
// beforehand.
Motion MotionOf(const Game::Object& object) {
  if (static_cast<int>(object.m_PhysicsTranslate) == 0 && static_cast<int>(object.m_PhysicsRotate) == 0)
    return Motion::Static;
  switch (object.m_PhysicsType) {
    case Enum_PhysicsType::E_Static:
      return Motion::Static;
    case Enum_PhysicsType::E_Controlled:
      return Motion::Kinematic;
    default:
      return Motion::Dynamic;
  }
}

const char* MotionName(Motion motion) {
  switch (motion) {
    case Motion::Static:
      return "STATIC";
    case Motion::Kinematic:
      return "KINEMATIC";
    default:
      return "DYNAMIC";
  }
}

// Factor 1 for each axis whose bit (1 = X, 2 = Y, 4 = Z) is set, else 0.
btVector3 AxisFactors(Root::Enum_Axes axes) {
  // A value of 5 has bits 1 and 4 set and gives (1, 0, 1): free along X and Z, locked along Y.
  const int bits = static_cast<int>(axes);
  return btVector3((bits & 1) ? 1.f : 0.f, (bits & 2) ? 1.f : 0.f, (bits & 4) ? 1.f : 0.f);
}

void LogRegistration(const Game::Object& object, Motion motion, const Root::Vector3& position) {
  if (!Root::gSystemLogOptions.m_LogPhysicsVerbose) return;
  TAV::Log(0, TAV::Level::Debug,
           std::string("Registering ") + MotionName(motion) + " physics object: " + std::string(object.m_Name));
  char text[160];
  // Three extreme floats can exceed the buffer; snprintf then cuts the text but still terminates
  // it.
  std::snprintf(text, sizeof text, " Physics Position: %f, %f, %f", position.m_X, position.m_Y, position.m_Z);
  TAV::Log(0, TAV::Level::Debug, text);
}

// The settings that Bullet keeps on the body itself.
void Configure(Body& body, const Game::Object& object, Motion motion, const SubShapes& shapes) {
  // Flags are added to the existing ones, because Bullet's constructor has already marked a body
  // of zero mass as static.
  int flags = body.getCollisionFlags();
  if (motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!object.m_PhysicsSolid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.setUserIndex(motion == Motion::Static ? kLayerNonMoving : kLayerMoving);
  body.setLinearFactor(AxisFactors(object.m_PhysicsTranslate));
  body.setAngularFactor(AxisFactors(object.m_PhysicsRotate));
  if (motion != Motion::Static) body.setLinearVelocity(ToBullet(object.Get_RawVelocity()));
  // Bullet sweeps the body once it moves further than the threshold in one step, so the thinnest
  // sub-shape sets the distance at which tunnelling becomes a risk.
  if (object.m_PhysicsSweep) {
    body.setCcdMotionThreshold(shapes.smallest);
    body.setCcdSweptSphereRadius(shapes.smallest);
  }
  if (!object.m_PhysicsSleep) body.setActivationState(DISABLE_DEACTIVATION);
  // World gravity times the factor, set once the body is in the world.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.mGravityFactor = object.m_PhysicsGravityFactor;
  body.mMaxLinearVelocity = object.m_PhysicsMaximumVelocity;
  body.mMaxAngularVelocity = object.m_PhysicsMaximumRotation;
}

}  // namespace

// Makes the object's body, replacing an earlier one. A scene gets no body but passes its gravity
// on, and a view is ignored. The parent is required because the placement is worked out from both
// objects.
void Physics::Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return;
  if (dynamic_cast<const Game::View*>(object.Ptr())) return;
  if (const auto* scene = dynamic_cast<const Game::Scene*>(object.Ptr())) {
    Func_SetGravity(scene->Get_RawGravity());
    return;
  }
  const TAV::StrongPtr<Game::Object> parent = object->m_Parent.lock();
  if (!parent) {
    TAV::Log(0, TAV::Level::Error, "Cannot register actor that has no parent.");
    return;
  }
  if (object->m_PhysicsType == Enum_PhysicsType::E_Disabled) return;

  const BodyPlacement placement = PlacementOf(*object, *parent);
  const Motion motion = MotionOf(*object);
  LogRegistration(*object, motion, placement.position);

  // Removed before the shape and limit checks: an object left without usable shapes ends up with
  // no body, and re-registering in a full world frees its own place first.
  if (Body* earlier = BodyOf(*object)) {
    object->mBody = nullptr;
    DestroyBody(earlier);
  }

  SubShapes shapes = ShapesOf(Func_GetShapes(object), placement.scale);
  if (shapes.children.empty()) return;

  btDiscreteDynamicsWorld& world = TheWorld().world;
  if (world.getNumCollisionObjects() >= sBodyLimit) {
    TAV::Log(0, TAV::Level::Error,
             "Cannot create physics body for '" + std::string(object->m_Name) + "': the world holds its limit of " +
                 std::to_string(sBodyLimit) + " bodies.");
    return;
  }

  // Zero mass is how Bullet marks a body that forces cannot move, so static and kinematic bodies
  // keep it.
  float mass = 0.f;
  btVector3 inertia(0.f, 0.f, 0.f);
  if (motion == Motion::Dynamic) {
    // The density floor keeps a dynamic body from getting zero mass and turning static. A density
    // of 0 with a volume of 2,000,000 still gives a mass of about 2.
    mass = std::max(object->m_PhysicsDensity, kSmallest) * shapes.volume;
    // Bullet derives this from the compound's bounding box. The centre of mass stays at the body's
    // origin, even when the sub-shapes sit off to one side.
    shapes.compound->calculateLocalInertia(mass, inertia);
    inertia *= object->m_PhysicsInertiaMultiplier;
  }
  // With no motion state given, Bullet takes the starting pose from m_startWorldTransform.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.compound.get(), inertia);
  info.m_startWorldTransform = btTransform(ToBullet(placement.rotation), ToBullet(placement.position));
  info.m_friction = object->m_PhysicsFriction;
  info.m_restitution = object->m_PhysicsRestitution;
  info.m_linearDamping = object->m_PhysicsVelocityDamping;
  info.m_angularDamping = object->m_PhysicsRotationDamping;
  // The shapes move to the body, and Configure afterwards reads only shapes.smallest, which the
  // move leaves intact. Configure must run before addRigidBody, so that the no-world-gravity flag
  // is already set when the world would assign its own gravity.
  auto* body = new Body(info, std::move(shapes.compound), std::move(shapes.children));
  Configure(*body, *object, motion, shapes);

  // The record is owned through the raw user pointer and is deleted in DestroyBody.
  auto* record = new BodyUserData();
  body->setUserPointer(record);
  world.addRigidBody(body);
  // World gravity (0, -10, 0) with a factor of 0.5 gives this body (0, -5, 0). Bullet ignores the
  // call for bodies of zero mass.
  body->setGravity(world.getGravity() * body->mGravityFactor);
  // The forced form is needed for kinematic bodies, which a plain activate() skips. A body set to
  // DISABLE_DEACTIVATION keeps that state.
  if (motion != Motion::Static) body->activate(true);
  record->m_Object = object;
  object->mBody = HandleOf(body);
}

// Both ways of unregistering and the replacement of an earlier body end here. The listener and the
// world must let go of the body before its memory is freed, and either may already be absent.
void Physics::DestroyBody(Body* body) {
  if (!body) return;
  if (mCollisionListener) mCollisionListener->DropBody(body);
  if (mPhysicsSystem) mPhysicsSystem->world.removeRigidBody(body);
  if (BodyUserData* record = body->UserData()) {
    // The object's handle goes with the body it names.
    if (const TAV::StrongPtr<Game::Object> object = record->m_Object.lock())
      if (object->mBody == HandleOf(body)) object->mBody = nullptr;
    delete record;
  }
  delete body;
}

void Physics::Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) {
  if (!object) return;
  Body* body = BodyOf(*object);
  // Cleared after the handle has been read, as BodyOf needs it to find the body.
  object->mBody = nullptr;
  DestroyBody(body);
}

// Works from the handle alone, so the object may already be gone; if it is alive, DestroyBody
// clears its handle through the record.
void Physics::Func_UnregisterBody(Game::PhysicsBody body) { DestroyBody(BodyOfHandle(body)); }

}  // namespace PhysicsJolt
