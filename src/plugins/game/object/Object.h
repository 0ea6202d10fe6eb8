#pragma once
// Game.Object: the node of every scene tree. An object has a position, scale
// and orientation relative to its parent, passes on to its children only
// what it propagates (PropagatePosition, PropagateScale,
// PropagateOrientation), owns its children, carries the settings a physics
// back-end builds its body from, and raises its events (Created when it is
// attached in a running, unfrozen scene, Ticked by its tick; the scene's
// tick raises the collision events, the cursor update the mouse events). When the object is Controlled or Dynamic in a scene with physics,
// Position, Orientation and Velocity are read back from its body first and
// their setters move the body; the Raw members touch only the stored value.
// The three matrices are cached until a stored value changes.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/enum/RootEnums.h"
#include "model/resource/Instance.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/enum/GameEnums.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/root/value/Matrix.h"

namespace OpenGL {
class RenderContext;
}

namespace Game {

class Scene;

// One timed push of an object's velocity.
#define GAME_PHYSICS_FORCE_MEMBERS(X, C)                         \
  X(C, FIELD, Velocity, Root::Vector3, , kept, field)            \
  X(C, FIELD, Time, float, 0.f, kept, field)                     \
  X(C, FIELD, Constant, bool, false, kept, field)                \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<PhysicsForce>>)

struct PhysicsForce : TAV::RecordType<PhysicsForce> {
  TAV_DECLARE_MEMBERS(GAME_PHYSICS_FORCE_MEMBERS)
  TAV_FIELD_EQUALITY(PhysicsForce, GAME_PHYSICS_FORCE_MEMBERS)
  bool operator!=(const PhysicsForce& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);
};

// The family `physics` marks the fifteen physics settings: bound as
// accessors, whose setter (GAME_OBJECT_PHYSICS_ACCESSORS) stores the value
// and tells the scene's back-end the setting's own PhysicsQueued bit.
#define TAV_FIELD_FAMILY_physics TAV_FIELD_FAMILY_accessors

// clang-format off
// The physics properties, rows of the member table below; the classes that
// name them again under their own nodes bind them from this list too.
#define GAME_OBJECT_PHYSICS_MEMBERS(X, C)                                                                  \
  X(C, FIELD, PhysicsType, Enum_PhysicsType, Enum_PhysicsType::E_Dynamic, via, accessors)                  \
  X(C, FIELD, PhysicsDensity, float, 1.f, via, physics)                                                    \
  X(C, FIELD, PhysicsFriction, float, 1.f, via, physics)                                                   \
  X(C, FIELD, PhysicsRestitution, float, 0.f, via, physics)                                                \
  X(C, FIELD, PhysicsVelocityDamping, float, 0.f, via, physics)                                            \
  X(C, FIELD, PhysicsRotationDamping, float, 0.f, via, physics)                                            \
  X(C, FIELD, PhysicsInertiaMultiplier, float, 1.f, via, physics)                                          \
  X(C, FIELD, PhysicsSolid, bool, true, via, physics)                                                      \
  X(C, FIELD, PhysicsRotate, Root::Enum_Axes, kAllAxes, via, physics)                                      \
  X(C, FIELD, PhysicsTranslate, Root::Enum_Axes, kAllAxes, via, physics)                                   \
  X(C, FIELD, PhysicsOrientation, Root::Enum_Axes, kAllAxes, via, physics)                                 \
  X(C, FIELD, PhysicsSweep, bool, false, via, physics)                                                     \
  X(C, FIELD, PhysicsSleep, bool, true, via, physics)                                                      \
  X(C, FIELD, PhysicsMaximumVelocity, float, 500.f, via, physics)                                          \
  X(C, FIELD, PhysicsMaximumRotation, float, 47.12389f, via, physics)                                      \
  X(C, FIELD, PhysicsGravityFactor, float, 1.f, via, physics)
#define GAME_OBJECT_MEMBERS(X, C)                                                                          \
  X(C, FIELD, Parent, TAV::WeakPtr<Object>, , parent, field)                                               \
  X(C, FIELD, Children, TAV::Array<TAV::StrongPtr<Object>>, , children, fieldset)                          \
  X(C, ARRAY, Children, TAV::StrongPtr<Object>, replaced, TAV::kUnlinked)                                  \
  X(C, FIELD, Position, Root::Vector3, , via, accessors)                                                   \
  X(C, FIELD, Scale, Root::Vector3, (1.f, 1.f, 1.f), via, accessors)                                       \
  X(C, FIELD, Orientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), via, accessors)                            \
  X(C, FIELD, RawPosition, Root::Vector3, , processor, accessors)                                          \
  X(C, FIELD, RawScale, Root::Vector3, (1.f, 1.f, 1.f), processor, accessors)                              \
  X(C, FIELD, RawOrientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), processor, accessors)                   \
  X(C, FIELD, RawVelocity, Root::Vector3, , processor, accessors)                                          \
  X(C, FIELD, PropagatePosition, bool, false, kept, field)                                                 \
  X(C, FIELD, PropagateScale, bool, false, kept, field)                                                    \
  X(C, FIELD, PropagateOrientation, bool, false, kept, field)                                              \
  X(C, FIELD, EditorPosition, Root::Vector3, , kept, field)                                                \
  X(C, FIELD, EditorGlow, float, 0.f, state, field)                                                        \
  X(C, FIELD, Visible, bool, true, kept, field)                                                            \
  X(C, FIELD, Selectable, bool, true, kept, field)                                                         \
  X(C, FIELD, CursorHitTest, bool, true, kept, field)                                                      \
  X(C, FIELD, RenderGroup, String, , kept, field)                                                          \
  X(C, FIELD, RenderSplit, bool, false, state, field)                                                      \
  GAME_OBJECT_PHYSICS_MEMBERS(X, C)                                                                        \
  X(C, FIELD, CollisionObjects, TAV::Array<TAV::WeakPtr<Object>>, , state, field)                          \
  X(C, ARRAY, CollisionObjects, TAV::WeakPtr<Object>, member, TAV::kUnlinked)                              \
  X(C, FIELD, Velocity, Root::Vector3, , via, accessors)                                                   \
  X(C, FIELD, Forces, TAV::Array<PhysicsForce>, , kept, fieldset)                                          \
  X(C, ARRAY, Forces, PhysicsForce, simplearray, TAV::kUnlinked)                                           \
  X(C, FIELD, Time, float, 0.f, state, field)                                                              \
  X(C, FIELD, PhysicsQueued, Enum_PhysicsQueued, , state, field)                                           \
  X(C, FIELD, MatrixPrepared, bool, false, state, field)                                                   \
  X(C, FIELD, MatrixLocal, Root::Matrix4x4, , state, accessors)                                            \
  X(C, FIELD, MatrixWorld, Root::Matrix4x4, , state, accessors)                                            \
  X(C, FIELD, MatrixNest, Root::Matrix4x4, , state, accessors)                                             \
  X(C, FIELD, BoundingBox, Root::Box, , state, accessors)                                                  \
  X(C, FIELD, TickCallTime, float, 0.f, state, field)                                                      \
  X(C, FIELD, TickCallInterval, float, 0.015f, kept, field)                                                \
  X(C, PROPERTY, PositionWorld, getter)                                                                    \
  X(C, PROPERTY, RawPositionWorld, getter)                                                                 \
  X(C, PROPERTY, ScaleWorld, getter)                                                                       \
  X(C, PROPERTY, OrientationWorld, getter)                                                                 \
  X(C, PROPERTY, RawOrientationNest, getter)                                                               \
  X(C, PROPERTY, RawOrientationWorld, getter)                                                              \
  X(C, PROPERTY, BoundingBoxWorld, getter)                                                                 \
  X(C, PROPERTY, Scene, getter)                                                                            \
  X(C, PROPERTY, OwnerResource, getter)                                                                    \
  X(C, PROPERTY, EditorHighlight, getter)                                                                  \
  X(C, EVENT, CollisionActorStarted, g_event_Game_Object_CollisionActorStarted)                            \
  X(C, EVENT, CollisionActorEnded, g_event_Game_Object_CollisionActorEnded)                                \
  X(C, EVENT, CollisionStarted, g_event_Game_Object_CollisionStarted)                                      \
  X(C, EVENT, CollisionEnded, g_event_Game_Object_CollisionEnded)                                          \
  X(C, EVENT, Created, g_event_Game_Object_Created)                                                        \
  X(C, EVENT, Ticked, g_event_Game_Object_Ticked)                                                          \
  X(C, EVENT, MousePressed, g_event_Game_Object_MousePressed)                                              \
  X(C, EVENT, MouseEntered, g_event_Game_Object_MouseEntered)                                              \
  X(C, EVENT, MouseMoved, g_event_Game_Object_MouseMoved)                                                  \
  X(C, EVENT, MouseLeft, g_event_Game_Object_MouseLeft)                                                    \
  X(C, EVENT, MouseReleased, g_event_Game_Object_MouseReleased)                                            \
  X(C, BIND, GetAllChildren, TAV::Function<&Object::Func_GetAllChildren>)                                  \
  X(C, BIND, MatrixPrepare, TAV::Function<&Object::Func_MatrixPrepare>)                                    \
  X(C, BIND, MatrixUnprepare, TAV::Function<&Object::Func_MatrixUnprepare>)                                \
  X(C, BIND, DrawProcess, TAV::Function<&Object::Func_DrawProcess>)                                        \
  X(C, BIND, DrawPre, TAV::Function<&Object::Func_DrawPre>)                                                \
  X(C, BIND, Draw, TAV::Function<&Object::Func_Draw>)                                                      \
  X(C, BIND, Push, (TAV::Function<&Object::Func_Push, true>))                                              \
  X(C, BIND, Slide, (TAV::Function<&Object::Func_Slide, true>))                                            \
  X(C, BIND, Tick, TAV::Function<&Object::Func_Tick>)                                                      \
  X(C, BIND, _New, TAV::Constructor<&Object::Func__New>)                                                   \
  X(C, BIND, _Clone, TAV::Clone<Object>)
// clang-format on

// The accessors of the rows of family `physics`, made from the table.
#define GAME_OBJECT_PHYSICS_ACCESSORS(C, kind, ...) GAME_OBJECT_PHYSICS_ACCESSORS_##kind(__VA_ARGS__)
#define GAME_OBJECT_PHYSICS_ACCESSORS_FIELD(Name, Type, Default, serial, family, ...) \
  GAME_OBJECT_PHYSICS_FAMILY_##family(Name, Type)
#define GAME_OBJECT_PHYSICS_ACCESSORS_ARRAY(...)
#define GAME_OBJECT_PHYSICS_ACCESSORS_PROPERTY(...)
#define GAME_OBJECT_PHYSICS_ACCESSORS_EVENT(...)
#define GAME_OBJECT_PHYSICS_ACCESSORS_BIND(...)
#define GAME_OBJECT_PHYSICS_FAMILY_field(...)
#define GAME_OBJECT_PHYSICS_FAMILY_fieldset(...)
#define GAME_OBJECT_PHYSICS_FAMILY_accessors(...)
#define GAME_OBJECT_PHYSICS_FAMILY_physics(Name, Type)     \
  const TAV_UNPAREN(Type) & Get_##Name() const { return m_##Name; } \
  void Set_##Name(const TAV_UNPAREN(Type) & value) {                \
    m_##Name = value;                                               \
    TellPhysicsProperty(Enum_PhysicsQueued::E_##Name);              \
  }

class Object : public TAV::ApiObject<Object, Root::Instance> {
 public:
  static constexpr Root::Enum_Axes kAllAxes =
      static_cast<Root::Enum_Axes>(int(Root::Enum_Axes::E_X) | int(Root::Enum_Axes::E_Y) | int(Root::Enum_Axes::E_Z));

  TAV_DECLARE_MEMBERS(GAME_OBJECT_MEMBERS)
  TAV_OBJECT_SCHEME(Object, Root::Instance, GAME_OBJECT_MEMBERS)
  GAME_OBJECT_MEMBERS(GAME_OBJECT_PHYSICS_ACCESSORS, )
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: fresh clones of the source's children, attached to
  // the clone, and no physics body.
  void CopyConstructor(const Object& source);

  // The owner scene's resource, script host and frozen state (none, none
  // and false without an owner scene).
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  TAV::Engine* GetEngine() const override;
  bool IsFrozen() const override;

  // Physics-backed: refreshed from the body first (position and orientation
  // not while their change is queued).
  const Root::Vector3& Get_Position();
  void Set_Position(const Root::Vector3& position);
  const Root::Vector4& Get_Orientation();
  void Set_Orientation(const Root::Vector4& orientation);
  const Root::Vector3& Get_Velocity();
  void Set_Velocity(const Root::Vector3& velocity);
  // The scale never reaches the body.
  const Root::Vector3& Get_Scale() const { return m_Scale; }
  virtual void Set_Scale(const Root::Vector3& scale) { Set_RawScale(scale); }
  // The stored values; a change unprepares the matrices of the subtree.
  // Read as copies: a script changing what it read changes nothing here.
  Root::Vector3 Get_RawPosition() const { return m_Position; }
  void Set_RawPosition(const Root::Vector3& position);
  Root::Vector3 Get_RawScale() const { return m_Scale; }
  void Set_RawScale(const Root::Vector3& scale);
  Root::Vector4 Get_RawOrientation() const { return m_Orientation; }
  void Set_RawOrientation(const Root::Vector4& orientation);
  Root::Vector3 Get_RawVelocity() const { return m_Velocity; }
  void Set_RawVelocity(const Root::Vector3& velocity) { m_Velocity = velocity; }
  const Enum_PhysicsType& Get_PhysicsType() const { return m_PhysicsType; }
  void Set_PhysicsType(const Enum_PhysicsType& type);
  const TAV::Array<PhysicsForce>& Get_Forces() const { return m_Forces; }
  // A new force list: the current forces re-asserted on the velocity as on
  // a tick, the new ones' velocities not added; the same list changes
  // nothing.
  void Set_Forces(const TAV::Array<PhysicsForce>& forces);
  // Every element's Parent becomes this object; nothing else of attaching.
  void Set_Children(const TAV::Array<TAV::StrongPtr<Object>>& children);

  // World values through the ancestors that pass each component on.
  Root::Vector3 Get_PositionWorld();
  Root::Vector3 Get_RawPositionWorld();
  Root::Vector3 Get_ScaleWorld() const;
  Root::Vector4 Get_OrientationWorld();
  Root::Vector4 Get_RawOrientationNest() const;
  Root::Vector4 Get_RawOrientationWorld() const;
  Root::Box Get_BoundingBoxWorld();

  // Prepared on demand.
  const Root::Matrix4x4& Get_MatrixLocal();
  void Set_MatrixLocal(const Root::Matrix4x4& matrix) { m_MatrixLocal = matrix; }
  const Root::Matrix4x4& Get_MatrixWorld();
  void Set_MatrixWorld(const Root::Matrix4x4& matrix) { m_MatrixWorld = matrix; }
  const Root::Matrix4x4& Get_MatrixNest();
  void Set_MatrixNest(const Root::Matrix4x4& matrix) { m_MatrixNest = matrix; }
  void Func_MatrixPrepare();
  // This object and, depth first, every descendant.
  void Func_MatrixUnprepare();

  virtual const Root::Box& Get_BoundingBox() const { return m_BoundingBox; }
  virtual void Set_BoundingBox(const Root::Box& box) { m_BoundingBox = box; }

  // The first object up from this one (itself included) that is a scene.
  TAV::StrongPtr<Scene> Get_Scene() const;
  // Whether the object is a scene, asked of every ancestor as a scene is
  // looked for (a cast only for the one that is).
  virtual bool IsScene() const { return false; }
  Root::ColorHDR Get_EditorHighlight() const { return Root::ColorHDR(0.f, 0.f, 0.f, 1.f); }

  // Every descendant, depth first in pre-order.
  TAV::Array<TAV::StrongPtr<Object>> Func_GetAllChildren() const;
  // Reorders `children` by one of the steps -2 (to the front), -1, 1, 2 (to
  // the back).
  static void MoveChild(TAV::Array<TAV::StrongPtr<Object>>& children, const TAV::StrongPtr<Object>& child, int step);

  // The preparation pass of a scene draw: the children's turn, in the order
  // the array had when the pass began; an invisible child is skipped with
  // its subtree unless the scene is frozen. Drawing kinds add their records
  // (and lights themselves) first. Defined with the scene draw
  // (render/draw/DrawHooks.cpp).
  virtual void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene);
  // Right before a drawing kind draws: its hit-test result in the HitTest
  // phase, and the scene's first 20 lights handed to the renderer unless it
  // holds those very lights already.
  void Func_DrawPre();
  // Draws the object; a plain object draws nothing.
  virtual void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {}

  // One step of the object (object/Tick.cpp): its clocks, Ticked at its
  // interval, its forces, the queued hand-over to the scene's back-end (or
  // a move by its velocity without one), then its children by position.
  virtual void Func_Tick();
  // A force of that velocity for `duration` seconds, its velocity added at
  // once ("Invalid push duration." for a duration of 0 or less).
  void Func_Push(const Root::Vector3& velocity, float duration, bool constant);
  // A push that carries the object over `distance` in `duration` seconds
  // ("Invalid slide duration.").
  void Func_Slide(const Root::Vector3& distance, float duration, bool constant);
  // The velocity with the force's part taken off, per component and never
  // past zero: a component the force does not push the same way is kept.
  static Root::Vector3 SubtractForceVelocity(const Root::Vector3& velocity, const PhysicsForce& force);

  // The body the scene's back-end keeps for this object.
  PhysicsBody mBody = nullptr;

 protected:
  // The tick in a scene whose back-end (none without a scene or a world)
  // the caller has found.
  void TickIn(const TAV::StrongPtr<Physics>& physics);

 private:
  // The scene's back-end, when there is one.
  TAV::StrongPtr<Physics> ScenePhysics() const;
  void TellPhysicsProperty(Enum_PhysicsQueued bit);
  // Links the child to this object and moves it between scenes' physics;
  // raises Created.
  void AttachChild(const TAV::StrongPtr<Object>& child);
  // Drops the child from a parent it still lives under (an object added to
  // a second parent leaves the first).
  static void LeaveOldParent(const TAV::StrongPtr<Object>& child, const Object* newParent);
};

// clang-format off
#define GAME_SPEAKER_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&Speaker::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<Speaker>)
// clang-format on

// Whether a draw entry was given what it draws with or into; when not (a
// script's value that holds nothing), logs "<member>: no <what>." at Error.
bool DrawTargetGiven(bool given, const char* member, const char* what);

// An object kind with nothing of its own: everything is the Object's.
class Speaker : public TAV::ApiObject<Speaker, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPEAKER_MEMBERS)
  // The Object's, after refusing an empty scene or context.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override {
    if (DrawTargetGiven(scene != nullptr, "Game::Speaker::DrawProcess", "scene")) Object::Func_DrawProcess(scene);
  }
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override {
    if (DrawTargetGiven(context != nullptr, "Game::Speaker::Draw", "render context")) Object::Func_Draw(context);
  }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  bool operator==(const Speaker& other) const {
    return Object::operator==(other) && Get_BoundingBox() == other.Get_BoundingBox();
  }
};

// The box with its position and size scaled componentwise, turned about the
// origin (the axis-aligned box around the turned one), then moved.
Root::Box PlacedBox(const Root::Box& box, const Root::Vector3& scale, const Root::Vector4& orientation,
                    const Root::Vector3& position);

}  // namespace Game
