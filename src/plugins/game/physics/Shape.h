#pragma once
// Game.Shape, Game.ShapeBox, Game.ShapeCapsule and Game.PhysicsShape: the
// collision shapes of a sprite. A sprite data keeps its shapes in its
// PhysicsShapes array, each stored with its own class; a shape points back
// at that sprite data with its weak Parent, set while a reader parents and
// when the array's members add it. A box is given by its centre, its full
// extent and its orientation, a capsule (a sphere while both points agree)
// by its two end points and its diameter. The shapes' geometry and drawing
// belong to the physics interface, which builds on these members.
//
// Game.PhysicsShape places one shape relative to the object that uses it
// (an entry of the physics interface's shape list).
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/value/Vector.h"

namespace GUI {
class RenderContext;
}

namespace Game {

class SpriteData;

// clang-format off
#define GAME_SHAPE_MEMBERS(X, C)                                                   \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteData>, , parent, field)                   \
  X(C, PROPERTY, Index, getter)                                                    \
  X(C, BIND, Draw, TAV::Function<&Shape::Func_Draw>)                               \
  X(C, BIND, Intersect, TAV::Function<&Shape::Func_Intersect>)
// clang-format on

// Only its kinds are made: the class has no factory of its own.
class Shape : public TAV::ApiObject<Shape> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SHAPE_MEMBERS)
  TAV_OBJECT_SCHEME(Shape, TAV::Abstract, GAME_SHAPE_MEMBERS)
  // The shape's outline; the physics interface gives the kinds theirs, the
  // bare class has none.
  virtual void Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context) { (void)context; }
  // The shape's place in its sprite data's PhysicsShapes; -1 when it is not
  // there or the sprite data is gone.
  int Get_Index() const;
  // Whether the two shapes overlap. A value holding no shape overlaps
  // nothing; the kinds' geometry answers the rest, and until a kind has
  // geometry of its own the shapes meet nothing.
  bool Func_Intersect(const TAV::StrongPtr<Shape>& other) const;
};

// Center, Size and AxisOrientation are stored through their setters (a
// value equal to the current one does not reach the setter).
// clang-format off
#define GAME_SHAPE_BOX_MEMBERS(X, C)                                                         \
  X(C, FIELD, AxisAligned, bool, false, state, field)                                        \
  X(C, FIELD, Center, Root::Vector3, , via, accessors)                                       \
  X(C, FIELD, Size, Root::Vector3, (100.f, 100.f, 100.f), via, accessors)                    \
  X(C, FIELD, AxisOrientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), via, accessors)          \
  X(C, FIELD, CornerRadius, float, 0.1f, kept, field)                                        \
  X(C, BIND, Draw, (TAV::Inherited<ShapeBox, &Shape::Func_Draw>))                           \
  X(C, BIND, ExpandVector, TAV::Function<&ShapeBox::Func_ExpandVector>)                      \
  X(C, BIND, _New, TAV::Constructor<&ShapeBox::Func__New>)                                   \
  X(C, BIND, _Clone, TAV::Clone<ShapeBox>)
// clang-format on

class ShapeBox : public TAV::ApiObject<ShapeBox, Shape> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SHAPE_BOX_MEMBERS)
  TAV_OBJECT_SCHEME(ShapeBox, Shape, GAME_SHAPE_BOX_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  const Root::Vector3& Get_Center() const { return m_Center; }
  void Set_Center(const Root::Vector3& center) { m_Center = center; }
  const Root::Vector3& Get_Size() const { return m_Size; }
  void Set_Size(const Root::Vector3& size) { m_Size = size; }
  const Root::Vector4& Get_AxisOrientation() const { return m_AxisOrientation; }
  void Set_AxisOrientation(const Root::Vector4& orientation) { m_AxisOrientation = orientation; }
  // Not implemented: logs so and leaves the vector as it is.
  void Func_ExpandVector(const Root::Vector3& vector);
};

// PointA, PointB and Diameter are stored through their setters.
// clang-format off
#define GAME_SHAPE_CAPSULE_MEMBERS(X, C)                                                     \
  X(C, FIELD, Sphere, bool, false, state, field)                                             \
  X(C, FIELD, PointA, Root::Vector3, , via, accessors)                                       \
  X(C, FIELD, PointB, Root::Vector3, , via, accessors)                                       \
  X(C, FIELD, Diameter, float, 100.f, via, accessors)                                        \
  X(C, BIND, Draw, (TAV::Inherited<ShapeCapsule, &Shape::Func_Draw>))                       \
  X(C, BIND, _New, TAV::Constructor<&ShapeCapsule::Func__New>)                               \
  X(C, BIND, _Clone, TAV::Clone<ShapeCapsule>)
// clang-format on

class ShapeCapsule : public TAV::ApiObject<ShapeCapsule, Shape> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SHAPE_CAPSULE_MEMBERS)
  TAV_OBJECT_SCHEME(ShapeCapsule, Shape, GAME_SHAPE_CAPSULE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  const Root::Vector3& Get_PointA() const { return m_PointA; }
  void Set_PointA(const Root::Vector3& point) { m_PointA = point; }
  const Root::Vector3& Get_PointB() const { return m_PointB; }
  void Set_PointB(const Root::Vector3& point) { m_PointB = point; }
  float Get_Diameter() const { return m_Diameter; }
  void Set_Diameter(float diameter) { m_Diameter = diameter; }
};

// Equal when they hold the same shape object at equal placements.
// clang-format off
#define GAME_PHYSICS_SHAPE_MEMBERS(X, C)                                                     \
  X(C, FIELD, Shape, TAV::StrongPtr<Shape>, , kept, field)                                   \
  X(C, FIELD, Offset, Root::Vector3, , kept, field)                                          \
  X(C, FIELD, Orientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), kept, field)                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<PhysicsShape>>)
// clang-format on

struct PhysicsShape : TAV::RecordType<PhysicsShape> {
  TAV_DECLARE_MEMBERS(GAME_PHYSICS_SHAPE_MEMBERS)
  TAV_FIELD_EQUALITY(PhysicsShape, GAME_PHYSICS_SHAPE_MEMBERS)
  bool operator!=(const PhysicsShape& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial);
};

}  // namespace Game

// Made only as one of its kinds.
template <> inline constexpr TAV::TypeRule TAV::kTypeRule<Game::Shape> = TAV::TypeRule::Abstract;
