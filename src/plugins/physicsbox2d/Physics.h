#pragma once
// PhysicsBox2D.Physics: a scene's physics back-end on a two-dimensional
// Box2D world lying in one plane of the scene ("XY" or "XZ", the Axis). One
// world metre is 100 scene units; the remaining axis of the scene, the
// height, is not Box2D's: the back-end moves bodies along it itself and
// keeps touching bodies apart on it with the position limits their contacts
// record. Each body carries a PhysicsBox2D.BodyUserData (its object, the
// union of its shapes in the object's space, its current limits), owned by
// the back-end and living exactly as long as the body; the object keeps the
// body in its body handle.
//
// World and bodies (World.cpp, Bodies.cpp): the world and its contact
// listener, the conversions between scene and world, registration and
// unregistration. Stepping, contacts, the body reads and writes and the
// debug drawing: Step.cpp, Contacts.cpp, BodyAccess.cpp, DebugDraw.cpp.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/physics/Physics.h"

namespace Game {
class Object;
class Shape;
}  // namespace Game

namespace Root {
class Matrix4x4;
}  // namespace Root

namespace PhysicsBox2D {

// The plane of the world: "XY" (height Z) or "XZ" (height Y). A stored or
// scripted value other than XZ's is taken as "XY".
#define PHYSICSBOX2D_AXIS_NAMES(X, T) X(T, XY) X(T, XZ)
TAV_ENUM(Axis, PHYSICSBOX2D_AXIS_NAMES);

// One contact's bound on a body's height: it stays within [height of
// Object + Minimum, height of Object + Maximum]. Not stored.
// clang-format off
#define PHYSICSBOX2D_POSITION_LIMIT_MEMBERS(X, C)                                               \
  X(C, FIELD, Object, TAV::WeakPtr<Game::Object>, , state, field)                               \
  X(C, FIELD, Minimum, float, 0.f, state, field)                                                \
  X(C, FIELD, Maximum, float, 0.f, state, field)                                                \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<BodyUserDataPositionLimit>>)
// clang-format on

struct BodyUserDataPositionLimit : TAV::RecordType<BodyUserDataPositionLimit> {
  TAV_DECLARE_MEMBERS(PHYSICSBOX2D_POSITION_LIMIT_MEMBERS)
  TAV_FIELD_EQUALITY(BodyUserDataPositionLimit, PHYSICSBOX2D_POSITION_LIMIT_MEMBERS)
  bool operator!=(const BodyUserDataPositionLimit& other) const { return !(*this == other); }
  // Writes nothing: the limits last as long as their contacts.
  void Serialize(TAV::Serial* serial);
};

// What a body carries: its object, the union of its shapes in the object's
// own space (BoundingBox), Shapes (emptied at each rebuild, filled by
// nothing here) and one limit per touching fixture pair. Not stored.
// clang-format off
#define PHYSICSBOX2D_BODY_USER_DATA_MEMBERS(X, C)                                               \
  X(C, FIELD, Object, TAV::WeakPtr<Game::Object>, , state, field)                               \
  X(C, FIELD, BoundingBox, Root::Box, , state, field)                                           \
  X(C, FIELD, Shapes, TAV::Array<TAV::WeakPtr<Game::Shape>>, , state, field)                    \
  X(C, ARRAY, Shapes, TAV::WeakPtr<Game::Shape>, member, TAV::kUnlinked)                        \
  X(C, FIELD, PositionLimits, TAV::Array<BodyUserDataPositionLimit>, , state, field)            \
  X(C, ARRAY, PositionLimits, BodyUserDataPositionLimit, member, TAV::kUnlinked)                \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<BodyUserData>>)
// clang-format on

struct BodyUserData : TAV::RecordType<BodyUserData> {
  TAV_DECLARE_MEMBERS(PHYSICSBOX2D_BODY_USER_DATA_MEMBERS)
  TAV_FIELD_EQUALITY(BodyUserData, PHYSICSBOX2D_BODY_USER_DATA_MEMBERS)
  bool operator!=(const BodyUserData& other) const { return !(*this == other); }
  // Writes nothing.
  void Serialize(TAV::Serial* serial);
};

class Physics;

// The world's contact callbacks (Contacts.cpp): begin and end record and
// remove the two bodies' position limits and queue the collision on the
// scene; pre-solve lets bodies at different heights pass and halves the
// height speed of one moving towards a partner it rests on. Holds its
// back-end weakly.
class ContactListener final : public b2ContactListener {
 public:
  explicit ContactListener(const TAV::WeakPtr<Physics>& physics) : mPhysics(physics) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

 private:
  TAV::WeakPtr<Physics> mPhysics;
};

// The world and its listener, owned by one back-end. A copy of a back-end
// (a clone, an Overwrite, the registry's copy) never shares them: the copy
// of the slot is empty and an assignment keeps the slot's own.
struct WorldSlot {
  WorldSlot() = default;
  WorldSlot(const WorldSlot&) {}
  WorldSlot& operator=(const WorldSlot&) { return *this; }
  std::unique_ptr<b2World> mWorld;
  std::unique_ptr<ContactListener> mContactListener;
};

// Stored: Axis and Time, then the Game.Physics part. The seventeen
// operations of the interface are bound again under this class's nodes.
// clang-format off
#define PHYSICSBOX2D_PHYSICS_MEMBERS(X, C)                                                      \
  X(C, FIELD, Axis, Enum_Axis, Enum_Axis::E_XY, kept, field)                                    \
  X(C, FIELD, Time, float, 0.f, kept, field)                                                    \
  X(C, BIND, _New, TAV::Constructor<&Physics::Func__New>)                                       \
  X(C, BIND, _Clone, TAV::Clone<Physics>)                                                       \
  GAME_PHYSICS_OPERATIONS(X, C)
// clang-format on

class Physics : public TAV::ApiObject<Physics, Game::Physics> {
 public:
  TAV_DECLARE_MEMBERS(PHYSICSBOX2D_PHYSICS_MEMBERS)
  // The rule's stored form (the fields, then the Game.Physics part); the
  // equality also asks for the same world and listener, so two back-ends
  // are equal only when neither has a world or they share one.
  using FieldRuleBase = Game::Physics;
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Physics& other) const;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // ---- World and bodies (World.cpp, Bodies.cpp) ----

  // A world with gravity (0, 0) and the contact listener attached.
  void Constructor();
  // A clone gets a world and listener of its own, made as Constructor
  // makes them; it has no bodies.
  void CopyConstructor(const Physics& source);
  // The listener detached first (no callback reaches a scene that is
  // going), then each remaining body's user data freed and its object's
  // body handle cleared, then the world.
  ~Physics() override;

  // A view: nothing. The scene: the world's gravity from the scene's.
  // Another object without a live parent: "Cannot register actor that has
  // no parent." (Error). A Disabled object: nothing. Otherwise the body is
  // made, or rebuilt in place with new fixtures, from the object's settings
  // and Func_GetShapes; no shapes takes an existing body away.
  void Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) override;
  // The object's body and its user data destroyed; the handle cleared.
  void Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) override;
  // A body the scene lends (of an object that left it): destroyed with its
  // user data.
  void Func_UnregisterBody(Game::PhysicsBody body) override;

  // ---- Stepping, contacts, body access, debug drawing (Step.cpp,
  // Contacts.cpp, BodyAccess.cpp, DebugDraw.cpp) ----

  void Func_Step() override;
  bool Func_IsLocked() override;
  void Func_SetGravity(const Root::Vector3& gravity) override;
  Root::Vector3 Func_GetGravity() override;
  void Func_SetPosition(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& position) override;
  Root::Vector3 Func_GetPosition(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_SetScale(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& scale) override;
  Root::Vector3 Func_GetScale(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_SetOrientation(const TAV::StrongPtr<Game::Object>& object, const Root::Vector4& orientation) override;
  Root::Vector4 Func_GetOrientation(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_SetVelocity(const TAV::StrongPtr<Game::Object>& object, const Root::Vector3& velocity) override;
  Root::Vector3 Func_GetVelocity(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_SetPhysicsType(const TAV::StrongPtr<Game::Object>& object, int32_t type) override;
  void Func_SetPhysicsProperty(int32_t property, const TAV::StrongPtr<Game::Object>& object) override;
  void Func_DrawDebug(const TAV::StrongPtr<GUI::RenderContext>& context) override;

  // ---- Shared by both halves (World.cpp) ----

  // The world, null for a back-end made without Constructor.
  b2World* World() const { return mSlot.mWorld.get(); }
  ContactListener* Listener() const { return mSlot.mContactListener.get(); }
  // The object's body, and a body's user data.
  static b2Body* BodyOf(const Game::Object& object);
  static BodyUserData* UserDataOf(b2Body* body);

  // The plane: true for "XZ" only.
  bool IsXZ() const { return m_Axis == Enum_Axis::E_XZ; }
  // Scene to world: the plane's two components / 100.
  b2Vec2 ToWorld(const Root::Vector3& v) const;
  // World to scene: the plane's components × 100, the height from `keep`.
  Root::Vector3 FromWorld(const b2Vec2& p, const Root::Vector3& keep) const;
  // The Euler angle about the height axis (Z for "XY", Y for "XZ"), and q
  // with that angle replaced.
  float PlaneAngle(const Root::Vector4& q) const;
  Root::Vector4 WithPlaneAngle(float angle, const Root::Vector4& q) const;
  // The height component of a vector, set in place; a box's lower and upper
  // height edges.
  float Height(const Root::Vector3& v) const;
  void SetHeight(Root::Vector3& v, float height) const;
  float HeightLow(const Root::Box& box) const;
  float HeightHigh(const Root::Box& box) const;

 private:
  // The world with gravity (0, 0) and a listener holding this back-end.
  void MakeWorld();
  // Registration's description of an object's body under its parent's
  // MatrixNest (Bodies.cpp), the axis PhysicsRotate must hold for the body
  // to turn, and the fixtures of the shapes at the object's world scale.
  struct BodyPlan;
  BodyPlan PlanBody(const Game::Object& object, const Root::Matrix4x4& nest) const;
  Root::Enum_Axes RotationAxis() const;
  void AddFixtures(b2Body* body, BodyUserData& data, const Game::Object& object,
                   const TAV::Array<Game::PhysicsShape>& shapes, const Root::Vector3& scale) const;
  // Destroys the body and frees its user data (the contacts the body had
  // end through the listener first).
  void DestroyBody(b2Body* body);

  WorldSlot mSlot;
};

}  // namespace PhysicsBox2D
