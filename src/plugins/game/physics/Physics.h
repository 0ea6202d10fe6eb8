#pragma once
// Game.Physics: the physics world of one scene, the interface that the
// physics back-ends implement. Objects hand it themselves; it keeps the body
// it builds for an object in the object's body handle (Game::Object::mBody)
// and answers the body's values. While it is inside its step it is locked:
// objects then queue their registrations and unregistrations on the scene,
// and a property change is added to the object's PhysicsQueued instead of
// reaching the body. The class has no factory: only a back-end makes one.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/value/Vector.h"
#include "plugins/game/physics/Shape.h"

namespace GUI {
class RenderContext;
}

namespace Game {

class Object;
class Scene;

// The opaque body of an object, owned by the back-end.
using PhysicsBody = void*;

// The stored form is Updating alone: the scene links itself to its back-end
// when it makes one. Two back-ends are equal when they serve the same
// scene (or none) with equal Updating.
// The rows stand in the description's order. GetShapes is an owned result:
// the script receives a new table of copies it owns, each holding the same
// shape object as the list it was copied from. The seventeen operations
// are their own list: a back-end's table names them again under its class
// node, where Physics is the back-end's class.
// clang-format off
#define GAME_PHYSICS_MEMBERS(X, C)                                                     \
  X(C, FIELD, Scene, TAV::WeakPtr<Scene>, , state, field)                              \
  X(C, FIELD, Updating, bool, false, kept, field)                                      \
  X(C, BIND, GetShapes, TAV::OwnedResult<&Physics::Func_GetShapes>)                    \
  X(C, BIND, CollisionEvent, TAV::Function<&Physics::Func_CollisionEvent>)             \
  GAME_PHYSICS_OPERATIONS(X, C)
#define GAME_PHYSICS_OPERATIONS(X, C)                                                  \
  X(C, BIND, RegisterObject, TAV::Function<&Physics::Func_RegisterObject>)             \
  X(C, BIND, UnregisterObject, TAV::Function<&Physics::Func_UnregisterObject>)         \
  X(C, BIND, Step, TAV::Function<&Physics::Func_Step>)                                 \
  X(C, BIND, IsLocked, TAV::Function<&Physics::Func_IsLocked>)                         \
  X(C, BIND, SetGravity, TAV::Function<&Physics::Func_SetGravity>)                     \
  X(C, BIND, GetGravity, TAV::Function<&Physics::Func_GetGravity>)                     \
  X(C, BIND, SetPosition, TAV::Function<&Physics::Func_SetPosition>)                   \
  X(C, BIND, GetPosition, TAV::Function<&Physics::Func_GetPosition>)                   \
  X(C, BIND, SetScale, TAV::Function<&Physics::Func_SetScale>)                         \
  X(C, BIND, GetScale, TAV::Function<&Physics::Func_GetScale>)                         \
  X(C, BIND, SetOrientation, TAV::Function<&Physics::Func_SetOrientation>)             \
  X(C, BIND, GetOrientation, TAV::Function<&Physics::Func_GetOrientation>)             \
  X(C, BIND, SetVelocity, TAV::Function<&Physics::Func_SetVelocity>)                   \
  X(C, BIND, GetVelocity, TAV::Function<&Physics::Func_GetVelocity>)                   \
  X(C, BIND, SetPhysicsType, TAV::Function<&Physics::Func_SetPhysicsType>)             \
  X(C, BIND, SetPhysicsProperty, TAV::Function<&Physics::Func_SetPhysicsProperty>)     \
  X(C, BIND, DrawDebug, TAV::Function<&Physics::Func_DrawDebug>)
// clang-format on

class Physics : public TAV::ApiObject<Physics> {
 public:
  // Builds the object's body from its settings and keeps it in the object's
  // body handle; also rebuilds a body after several changes. A back-end
  // without bodies of its own leaves the three below as they are: nothing.
  virtual void Func_RegisterObject(const TAV::StrongPtr<Object>& object) { (void)object; }
  // Removes the object's body.
  virtual void Func_UnregisterObject(const TAV::StrongPtr<Object>& object) { (void)object; }
  // One frame of the world: the queued unregistrations and registrations,
  // then the fixed steps the frame time allows.
  virtual void Func_Step() {}
  // True while the back-end is inside its step.
  virtual bool Func_IsLocked() = 0;
  virtual void Func_SetGravity(const Root::Vector3& gravity) = 0;
  virtual Root::Vector3 Func_GetGravity() = 0;
  virtual void Func_SetPosition(const TAV::StrongPtr<Object>& object, const Root::Vector3& position) = 0;
  virtual Root::Vector3 Func_GetPosition(const TAV::StrongPtr<Object>& object) = 0;
  virtual void Func_SetScale(const TAV::StrongPtr<Object>& object, const Root::Vector3& scale) = 0;
  virtual Root::Vector3 Func_GetScale(const TAV::StrongPtr<Object>& object) = 0;
  virtual void Func_SetOrientation(const TAV::StrongPtr<Object>& object, const Root::Vector4& orientation) = 0;
  virtual Root::Vector4 Func_GetOrientation(const TAV::StrongPtr<Object>& object) = 0;
  virtual void Func_SetVelocity(const TAV::StrongPtr<Object>& object, const Root::Vector3& velocity) = 0;
  virtual Root::Vector3 Func_GetVelocity(const TAV::StrongPtr<Object>& object) = 0;
  // Given the object's new Game.PhysicsType value.
  virtual void Func_SetPhysicsType(const TAV::StrongPtr<Object>& object, int32_t type) = 0;
  // Given one Game.PhysicsQueued bit naming the property that changed (the
  // bit first, as the object hands it): applies the object's value of it to
  // the body, or, while locked, adds the bit to the object's PhysicsQueued.
  virtual void Func_SetPhysicsProperty(int32_t property, const TAV::StrongPtr<Object>& object) = 0;
  // Draws the world's debug shapes under the current matrices.
  virtual void Func_DrawDebug(const TAV::StrongPtr<GUI::RenderContext>& context) {}
  // Removes a body the scene lends (one of a detached object, queued while
  // the world was locked).
  virtual void Func_UnregisterBody(PhysicsBody body) = 0;

  // The collision shapes of the object, placed on it: an actor's from the
  // tile each layer shows, a tile patch's from the tile of each filled
  // slot, a hologram's one shared built-in shape of its type. Boxes flat in
  // both X and Y and capsules of diameter 0 have no body to give and are
  // left out; any other object has no shapes. A fresh list on each call.
  TAV::Array<PhysicsShape> Func_GetShapes(const TAV::StrongPtr<Object>& object) const;

  // A contact of two objects begun (started) or ended: the pair, first
  // then second, joins the scene's queue of that kind, which its tick turns
  // into collision events. Back-ends call it from their contact callbacks,
  // on worker threads too: the scene's lock, when it has one, guards the
  // two appends.
  void Func_CollisionEvent(const TAV::StrongPtr<Object>& first, const TAV::StrongPtr<Object>& second, bool started);

  TAV_DECLARE_MEMBERS(GAME_PHYSICS_MEMBERS)
  TAV_OBJECT_FIELD_RULE(Physics, TAV::Abstract, GAME_PHYSICS_MEMBERS)
};

}  // namespace Game

// Made only as one of its back-ends.
template <> inline constexpr TAV::TypeRule TAV::kTypeRule<Game::Physics> = TAV::TypeRule::Abstract;
