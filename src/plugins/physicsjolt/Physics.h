#pragma once
// The PhysicsJolt plug-in: a scene's three-dimensional physics back-end on
// Bullet. PhysicsJolt.Physics owns one Bullet world (World.h) and gives each
// registered object one rigid body in it, kept in the object's body handle;
// PhysicsJolt.BodyUserData leads from a body back to its object. The world
// steps on the GUI thread, in one thread; its contact reports run inside
// the step and queue through Game::Physics::Func_CollisionEvent.
//
// Bullet's headers stay inside this library: this header names the world,
// the bodies and the contact bookkeeping only as declarations.
#include <cstdint>

#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "plugins/game/physics/Physics.h"

namespace Game {
class Object;
}

namespace PhysicsJolt {

struct World;
class Body;
class CollisionListener;

// "PhysicsJolt.PluginInit": the process-wide collision configuration that
// every world shares, made once (a world made before asks for it itself).
// "PhysicsJolt.PluginTerminate": nothing; every world keeps working.
void Func_PluginInit();
void Func_PluginTerminate();

// clang-format off
#define PHYSICSJOLT_NAMESPACE_MEMBERS(X, C)                         \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)            \
  X(C, BIND, PluginTerminate, TAV::Invoked<&Func_PluginTerminate>)
// clang-format on

// Object layers and broad-phase layers use the same numbers: static bodies
// in the first, kinematic and dynamic ones in the second.
constexpr uint16_t kLayerNonMoving = 0;
constexpr uint16_t kLayerMoving = 1;

// The two broad-phase layers and their names ("NON_MOVING", "MOVING",
// "INVALID" for any other number).
struct BroadPhaseLayers {
  static uint32_t GetNumBroadPhaseLayers() { return 2; }
  // The broad-phase layer of an object layer: the same number.
  static uint8_t GetBroadPhaseLayer(uint16_t objectLayer);
  static const char* GetBroadPhaseLayerName(uint8_t layer);
};

// The collision table: a static body meets only moving ones, a moving body
// any body, a body of any other layer nothing (the first layer decides). Both filters give
// the same answers; Bullet asks them through each world's pair cache.
bool ObjectVsBroadPhaseFilter(uint16_t objectLayer, uint8_t broadPhaseLayer);
bool ObjectPairFilter(uint16_t first, uint16_t second);

// The record a body's user pointer holds. Equal when both objects, locked,
// are the same object; never stored.
// clang-format off
#define PHYSICSJOLT_BODY_USER_DATA_MEMBERS(X, C)                                  \
  X(C, FIELD, Object, TAV::WeakPtr<Game::Object>, , state, field)                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<BodyUserData>>)
// clang-format on

struct BodyUserData : TAV::RecordType<BodyUserData> {
  TAV_DECLARE_MEMBERS(PHYSICSJOLT_BODY_USER_DATA_MEMBERS)
  TAV_FIELD_EQUALITY(BodyUserData, PHYSICSJOLT_BODY_USER_DATA_MEMBERS)
  bool operator!=(const BodyUserData& other) const { return !(*this == other); }
  void Serialize(TAV::Serial*) {}
};

// Time is the simulated time owed to the world that is less than one fixed
// step. The interface's operations name the overrides again, so that the
// class's own nodes reach them.
// clang-format off
#define PHYSICSJOLT_PHYSICS_MEMBERS(X, C)                                                   \
  X(C, FIELD, Time, float, 0.f, kept, field)                                                \
  X(C, BIND, _New, TAV::Constructor<&Physics::Func__New>)                                   \
  X(C, BIND, _Clone, TAV::Clone<Physics>)                                                   \
  GAME_PHYSICS_OPERATIONS(X, C)
// clang-format on

class Physics : public TAV::ApiObject<Physics, Game::Physics> {
 public:
  // The most bodies one world holds; tests lower it.
  static constexpr int kMaxBodies = 65536;
  static inline int sBodyLimit = kMaxBodies;

  // No world yet: Constructor makes it (and any use of an object made
  // otherwise, by the construct callback of a reader).
  Physics() = default;
  // A clone: the Game::Physics part and Time, and a world of its own, made
  // as Constructor makes it; none of the source's bodies.
  Physics(const Physics& other);
  // The contact bookkeeping, then the world with every body still in it.
  ~Physics() override;
  Physics& operator=(const Physics&) = delete;

  TAV_DECLARE_MEMBERS(PHYSICSJOLT_PHYSICS_MEMBERS)
  // The stored form is Time, then the Game::Physics part. Equality also
  // compares the two owned pointers, so that an object equals only what
  // shares its world: itself.
  using FieldRuleBase = Game::Physics;
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Physics& other) const;

  // The world with gravity (0, -9.81, 0).
  void Constructor();
  // Time and the Game::Physics part from another back-end; this object
  // keeps its own world and bodies.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  // ---- Start-up and world (World.cpp, Physics.cpp) ----
  bool Func_IsLocked() override { return m_Updating; }
  // Also every body's own gravity, which is the world's times the body's
  // gravity factor.
  void Func_SetGravity(const Root::Vector3& gravity) override;
  Root::Vector3 Func_GetGravity() override;

  // ---- Registration (Bodies.cpp) ----
  // A view: nothing. The scene: its gravity. Any other object gets a new
  // body from its settings and shapes (an earlier body is removed first).
  void Func_RegisterObject(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_UnregisterObject(const TAV::StrongPtr<Game::Object>& object) override;
  void Func_UnregisterBody(Game::PhysicsBody body) override;

  // ---- Stepping (Step.cpp) ----
  void Func_Step() override;

  // ---- Reads and writes of bodies (BodyAccess.cpp) ----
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

  // ---- Shared by both halves ----
  // The world, made on first use for an object that has none yet.
  World& TheWorld();
  // The body of the object's handle; null without one.
  static Body* BodyOf(const Game::Object& object);
  // Removes the body from the world, lets go of its record and deletes it;
  // its contact pairs go without an end. A body of another world is left
  // alone.
  void DestroyBody(Body* body);

  // ---- World half's fields ----
  // The Bullet world, owned; null until Constructor (or first use).
  World* mPhysicsSystem = nullptr;
  // The contact pairs of the last sub-step (Contacts.cpp), owned.
  CollisionListener* mCollisionListener = nullptr;

 private:
  // The world and the contact bookkeeping, as Constructor makes them.
  void MakeWorld();
  // DestroyBody's work for a body of this world.
  void RemoveBody(Body* body);

  // ---- Step half's helpers ----
  // After each sub-step: the velocity clamps and the contact comparison.
  void AfterSubStep();
  // The body a write may change now: none without a scene or a body; while
  // the world steps, the change waits on the object as its PhysicsQueued
  // bit and none is given.
  Body* BodyToWrite(const TAV::StrongPtr<Game::Object>& object, int32_t bit);
  // The body a read answers from: none without a scene (the object's own
  // value answers then).
  Body* BodyToRead(const TAV::StrongPtr<Game::Object>& object) const;
  // The object's body when this world has it: one of another back-end's
  // world counts as none.
  Body* OwnBodyOf(const Game::Object& object) const;
  // The object's body built again from its settings where the old one had
  // got to.
  void Rebuild(const TAV::StrongPtr<Game::Object>& object);
};

}  // namespace PhysicsJolt
