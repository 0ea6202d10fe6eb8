// Objects as bodies: registration builds or rebuilds an object's body and
// its fixtures from the object's settings and shapes; unregistration
// destroys the body and frees its user data.
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "model/log/SystemLogOptions.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

using Root::Vector3;
using Root::Vector4;

bool Verbose() { return Root::gSystemLogOptions.m_LogPhysicsVerbose; }

// A registration line under LogPhysicsVerbose: the text with the numbers
// formatted by "%f" in its %f places.
template <class... Numbers> void LogVerbose(const char* format, Numbers... numbers) {
  char line[256];
  std::snprintf(line, sizeof line, format, static_cast<double>(numbers)...);
  TAV::Log(0, TAV::Level::Debug, line);
}

bool HasAxis(Root::Enum_Axes axes, Root::Enum_Axes axis) { return (axes & axis) != 0; }

// The world orientation restricted to the axes of PhysicsOrientation: the
// angle of each axis whose bit is clear is 0.
Vector4 RestrictedOrientation(const Game::Object& object) {
  const Vector4 world = object.Get_RawOrientationWorld();
  const Root::Enum_Axes axes = object.m_PhysicsOrientation;
  if (axes == Game::Object::kAllAxes) return world;
  Vector3 angles = world.Get_AnglesXYZ();
  if (!HasAxis(axes, Root::Enum_Axes::E_X)) angles.m_X = 0.f;
  if (!HasAxis(axes, Root::Enum_Axes::E_Y)) angles.m_Y = 0.f;
  if (!HasAxis(axes, Root::Enum_Axes::E_Z)) angles.m_Z = 0.f;
  return Vector4::Func_CreateAnglesXYZ(angles);
}

// The body type of a PhysicsType and its name in the registration line.
struct BodyKind {
  b2BodyType type;
  const char* name;
};
BodyKind KindOf(Game::Enum_PhysicsType type) {
  switch (type) {
    case Game::Enum_PhysicsType::E_Static:
      return {b2_staticBody, "STATIC"};
    case Game::Enum_PhysicsType::E_Controlled:
      return {b2_kinematicBody, "KINEMATIC"};
    default:
      return {b2_dynamicBody, "DYNAMIC"};
  }
}

// What Box2D's body constructor requires of a description: finite
// placement and velocity, and damping that is a number and not negative.
bool Sound(const b2BodyDef& def) {
  return def.position.IsValid() && def.linearVelocity.IsValid() && b2IsValid(def.angle) &&
         b2IsValid(def.linearDamping) && def.linearDamping >= 0.f && b2IsValid(def.angularDamping) &&
         def.angularDamping >= 0.f;
}

// Whether Box2D can weigh the box: it divides a fixture's mass by its area,
// which for a box without area would give the body a NaN centre of mass,
// and Debian's build stops the program on an area it counts as none (at
// most its epsilon). Twice the epsilon leaves room for the rounding of
// Box2D's own sum.
bool HasArea(const b2Vec2& extents) { return 4.f * extents.x * extents.y > 2.f * b2_epsilon; }

// A shape whose size or place in the world is not finite has no fixture:
// Box2D cannot weigh or step it (Debian's build stops the program on a
// circle of such a radius as soon as anything comes near it).
void RefuseShape(const Game::Object& object) {
  TAV::Log(0, TAV::Level::Error, "Cannot add a physics shape whose size or place is not finite to: " + object.m_Name);
}

}  // namespace

// What registration builds a body from: the object's place in the world,
// its scale there and the body description.
struct Physics::BodyPlan {
  Vector3 position;
  Vector3 scale;
  b2BodyDef def;
};

Physics::BodyPlan Physics::PlanBody(const Game::Object& object, const Root::Matrix4x4& nest) const {
  BodyPlan plan;
  plan.position = nest.Func_TransformPosition(object.Get_RawPosition());
  const Vector3 raw = object.Get_RawScale();
  plan.scale = Vector3(std::fabs(raw.m_X * nest.m_M11), std::fabs(raw.m_Y * nest.m_M22), std::fabs(raw.m_Z * nest.m_M33));
  b2BodyDef& def = plan.def;
  def.position = ToWorld(plan.position);
  def.angle = PlaneAngle(RestrictedOrientation(object));
  def.linearVelocity = ToWorld(object.Get_RawVelocity());
  def.linearDamping = object.m_PhysicsVelocityDamping;
  def.angularDamping = object.m_PhysicsRotationDamping;
  def.bullet = object.m_PhysicsSweep;
  def.gravityScale = object.m_PhysicsGravityFactor;
  def.allowSleep = object.m_PhysicsSleep;
  def.fixedRotation = !HasAxis(object.m_PhysicsRotate, RotationAxis());
  def.type = KindOf(object.m_PhysicsType).type;
  return plan;
}

Root::Enum_Axes Physics::RotationAxis() const { return IsXZ() ? Root::Enum_Axes::E_Y : Root::Enum_Axes::E_Z; }

void Physics::AddFixtures(b2Body* body, BodyUserData& data, const Game::Object& object,
                          const TAV::Array<Game::PhysicsShape>& shapes, const Vector3& scale) const {
  b2FixtureDef fixture;
  fixture.density = object.m_PhysicsDensity;
  fixture.friction = object.m_PhysicsFriction;
  fixture.restitution = object.m_PhysicsRestitution;
  fixture.isSensor = !object.m_PhysicsSolid;
  bool first = true;
  // The first shape of the registration replaces the box, the rest grow it.
  // A shape's box stands where its fixture does: moved by the shape's offset
  // and scaled by the object's scale, so that the height limits that the box
  // sets keep scaled objects apart by their real extents, not by their
  // shapes' unscaled ones (a hologram's unit shapes would sink into each
  // other nearly whole).
  const auto expand = [&data, &first, &scale](const Game::PhysicsShape& entry, const Root::Box& box) {
    const Vector3 at = Vector3::Func_Multiply(Vector3::Func_Add(entry.m_Offset, Vector3(box.m_X, box.m_Y, box.m_Z)), scale);
    data.m_BoundingBox.Func_ExpandBox(Root::Box(at, Vector3::Func_Multiply(box.Get_Size(), scale)), first);
    first = false;
  };
  for (const Game::PhysicsShape& entry : shapes) {
    if (const auto* box = dynamic_cast<const Game::ShapeBox*>(entry.m_Shape.Ptr())) {
      const Vector3 size = box->Get_Size();
      const Vector3 half = Vector3::Func_Scale(size, 0.5f);
      expand(entry, Root::Box(Vector3::Func_Subtract(box->Get_Center(), half), size));
      const b2Vec2 centre = ToWorld(Vector3::Func_Multiply(Vector3::Func_Add(entry.m_Offset, box->Get_Center()), scale));
      const b2Vec2 extents = ToWorld(Vector3::Func_Multiply(half, scale));
      const float angle = PlaneAngle(Vector4::Func_MultiplyQuaternion(entry.m_Orientation, box->Get_AxisOrientation()));
      if (Verbose()) LogVerbose(" Physics Box: (%f, %f)-(%f, %f)", centre.x, centre.y, extents.x, extents.y);
      if (!centre.IsValid() || !extents.IsValid() || !b2IsValid(angle)) {
        RefuseShape(object);
        continue;
      }
      b2PolygonShape polygon;
      polygon.SetAsBox(extents.x, extents.y, centre, angle);
      fixture.shape = &polygon;
      // A box without area in the plane adds no mass (it still collides).
      const float density = fixture.density;
      if (!HasArea(extents)) fixture.density = 0.f;
      body->CreateFixture(&fixture);
      fixture.density = density;
    } else if (const auto* capsule = dynamic_cast<const Game::ShapeCapsule*>(entry.m_Shape.Ptr())) {
      const float diameter = capsule->Get_Diameter();
      const float r = diameter * 0.5f;
      const Vector3 corner(r, r, r);
      const Vector3 extent(diameter, diameter, diameter);
      expand(entry, Root::Box(Vector3::Func_Subtract(capsule->Get_PointA(), corner), extent));
      expand(entry, Root::Box(Vector3::Func_Subtract(capsule->Get_PointB(), corner), extent));
      b2CircleShape circle;
      circle.m_radius = (scale.m_Y + scale.m_X) * 0.5f * r / 100.f;
      circle.m_p = ToWorld(Vector3::Func_Multiply(Vector3::Func_Add(entry.m_Offset, capsule->Get_PointA()), scale));
      const b2Vec2 end = ToWorld(Vector3::Func_Multiply(Vector3::Func_Add(entry.m_Offset, capsule->Get_PointB()), scale));
      if (Verbose()) LogVerbose(" Physics Circle: (%f, %f)-(%f)", circle.m_p.x, circle.m_p.y, circle.m_radius);
      if (!b2IsValid(circle.m_radius) || !circle.m_p.IsValid() || (!capsule->m_Sphere && !end.IsValid())) {
        RefuseShape(object);
        continue;
      }
      fixture.shape = &circle;
      if (!capsule->m_Sphere) {
        body->CreateFixture(&fixture);
        circle.m_p = end;
      }
      body->CreateFixture(&fixture);
    }
  }
}

void Physics::Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) {
  b2World* world = World();
  if (!object || !world) return;
  if (TAV::DynamicCast<Game::View>(object)) return;
  if (object->IsScene()) {
    world->SetGravity(ToWorld(static_cast<const Game::Scene&>(*object).Get_RawGravity()));
    return;
  }
  const TAV::StrongPtr<Game::Object> parent = object->m_Parent.lock();
  if (!parent) {
    TAV::Log(0, TAV::Level::Error, "Cannot register actor that has no parent.");
    return;
  }
  if (object->m_PhysicsType == Game::Enum_PhysicsType::E_Disabled) return;

  const BodyPlan plan = PlanBody(*object, parent->Get_MatrixNest());
  // Box2D stops the program on a body description it cannot simulate; a
  // script or a stored scene can give an object such values.
  if (!Sound(plan.def)) {
    TAV::Log(0, TAV::Level::Error,
             "Cannot register physics object with an invalid position, orientation, velocity or damping: " +
                 object->m_Name);
    return;
  }
  if (Verbose()) {
    TAV::Log(0, TAV::Level::Debug,
             String("Registering ") + KindOf(object->m_PhysicsType).name + " physics object: " + object->m_Name);
    LogVerbose(" Physics Position: %f, %f, %f", plan.def.position.x, plan.def.position.y, plan.position.m_Z);
  }

  const TAV::Array<Game::PhysicsShape> shapes = Func_GetShapes(object);
  b2Body* body = BodyOf(*object);
  if (shapes.empty()) {
    if (body) Func_UnregisterObject(object);
    return;
  }

  BodyUserData* data = nullptr;
  if (body) {
    // Rebuilt in place: the old fixtures' contacts end through the listener,
    // the next step begins the new ones. Type, bullet, sleep and gravity
    // scale stay as they were.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture;) {
      b2Fixture* next = fixture->GetNext();
      body->DestroyFixture(fixture);
      fixture = next;
    }
    data = UserDataOf(body);
    data->m_Shapes.clear();
    data->m_BoundingBox = Root::Box();
    body->SetTransform(plan.def.position, plan.def.angle);
    body->SetLinearVelocity(plan.def.linearVelocity);
    body->SetLinearDamping(plan.def.linearDamping);
    body->SetAngularDamping(plan.def.angularDamping);
    body->SetFixedRotation(plan.def.fixedRotation);
  } else {
    data = new BodyUserData();
    data->m_Object = object;
    b2BodyDef def = plan.def;
    def.userData.pointer = reinterpret_cast<uintptr_t>(data);
    body = world->CreateBody(&def);
    object->mBody = body;
  }
  AddFixtures(body, *data, *object, shapes, plan.scale);
}

void Physics::DestroyBody(b2Body* body) {
  // The contacts the body had end through the listener inside DestroyBody,
  // which still reads the user data.
  BodyUserData* data = UserDataOf(body);
  World()->DestroyBody(body);
  delete data;
}

void Physics::Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) {
  if (!object || !object->mBody || !World()) return;
  DestroyBody(BodyOf(*object));
  object->mBody = nullptr;
}

void Physics::Func_UnregisterBody(Game::PhysicsBody body) {
  if (body && World()) DestroyBody(static_cast<b2Body*>(body));
}

}  // namespace PhysicsBox2D
