#pragma once
// Game.Shape, Game.ShapeBox, Game.ShapeCapsule and Game.PhysicsShape: the
// collision shapes of a sprite. A sprite data keeps its shapes in its
// PhysicsShapes array, each stored with its own class; a shape points back
// at that sprite data with its weak Parent, set while a reader parents and
// when the array's members add it. A box is given by its centre, its full
// extent and its orientation, a capsule (a sphere while both points agree)
// by its two end points and its diameter. Each box or capsule owns one
// volume of the geometry library (ShapeGeometry.h), which answers the
// intersection tests; its setters keep that volume in step with the
// members, and it draws its own outline.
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
class ShapeGeometry;

// The geometry a shape owns: a copy of the shape gets one of its own, with
// the same form and volume.
class OwnedShapeGeometry {
 public:
  OwnedShapeGeometry() = default;
  OwnedShapeGeometry(const OwnedShapeGeometry& other);
  OwnedShapeGeometry& operator=(const OwnedShapeGeometry& other);
  ~OwnedShapeGeometry();

  ShapeGeometry* Get() const { return mHeld; }
  explicit operator bool() const { return mHeld != nullptr; }
  ShapeGeometry* operator->() const { return mHeld; }
  void Reset(ShapeGeometry* made);

 private:
  ShapeGeometry* mHeld = nullptr;
};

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
  // Whether the two shapes' volumes share a point (each pairing of volume
  // kinds by its one test). A value holding no shape logs "Unexpected null
  // pointer of type: Game.Shape" at Error and meets nothing; nor does the
  // bare class, which has no volume.
  bool Func_Intersect(const TAV::StrongPtr<Shape>& other);
  // The volume in the form the kind's flag names: made as the kind's
  // Constructor makes it when the shape has none yet (one made by the
  // construct callback), made again from the members when a script has
  // changed the flag alone. None for the bare class.
  virtual const ShapeGeometry* Geometry() { return nullptr; }

 protected:
  OwnedShapeGeometry mGeometry;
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

  // Axis-aligned, its box spanning Center - Size / 2 to Center + Size / 2.
  void Constructor();
  const ShapeGeometry* Geometry() override;

  const Root::Vector3& Get_Center() const { return m_Center; }
  void Set_Center(const Root::Vector3& center);
  const Root::Vector3& Get_Size() const { return m_Size; }
  void Set_Size(const Root::Vector3& size);
  const Root::Vector4& Get_AxisOrientation() const { return m_AxisOrientation; }
  // The identity keeps an axis-aligned box so; any other orientation makes
  // it oriented for good: the box turned as a whole about the shape's
  // origin, its centre too (the stored Center stays as it is).
  void Set_AxisOrientation(const Root::Vector4& orientation);
  // Not implemented: logs so and leaves the vector as it is.
  void Func_ExpandVector(const Root::Vector3& vector);
  // Draw3DBox at Center, Size and AxisOrientation, outlined opaque yellow.
  void Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context) override;

 private:
  // The volume in the flag's form, from Center, Size and AxisOrientation.
  void Rebuild();
  // Rebuild, made first as Constructor would when there is no volume yet.
  void Refresh();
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

  // A sphere at PointA.
  void Constructor();
  const ShapeGeometry* Geometry() override;

  const Root::Vector3& Get_PointA() const { return m_PointA; }
  // While a sphere, PointB moves with it.
  void Set_PointA(const Root::Vector3& point);
  const Root::Vector3& Get_PointB() const { return m_PointB; }
  // A point away from PointA makes a sphere a capsule for good.
  void Set_PointB(const Root::Vector3& point);
  float Get_Diameter() const { return m_Diameter; }
  void Set_Diameter(float diameter);
  // Three rings of Diameter at PointA, three more at PointB when it differs.
  void Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context) override;

 private:
  // The volume in the flag's form, from the points and the diameter.
  void Rebuild();
  void Refresh();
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
