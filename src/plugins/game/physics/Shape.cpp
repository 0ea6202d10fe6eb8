/*
 * Keeps a collision volume for boxes and capsules in step with their stored members, tests two
 * shapes for intersection and draws their outlines. Setters store a value and rebuild the volume,
 * while Geometry also rebuilds it when the flag and the held form disagree. Rebuild picks the form
 * from the flag and writes through HeldVolume into the one geometry the shape owns. Drawing works
 * from the members alone and never touches that volume.
 */
#include "plugins/game/physics/Shape.h"

#include <numbers>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "plugins/game/physics/ShapeGeometry.h"
#include "plugins/gui/render/RenderContext.h"

namespace Game {

// Game.Shape's own stored form, which reads its parent link as the sprite
// data, is defined beside the sprite data (sprite/ShapeParent.cpp).
TAV_DEFINE_OBJECT_SCHEME(ShapeBox, Shape, GAME_SHAPE_BOX_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(ShapeCapsule, Shape, GAME_SHAPE_CAPSULE_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(PhysicsShape, GAME_PHYSICS_SHAPE_MEMBERS)

namespace {

using ShapeForm = ShapeGeometry::Form;
namespace ShapeVolumes = TAV::Geometry;

ShapeVolumes::Float3 ShapeFloat3(const Root::Vector3& v) { return {v.m_X, v.m_Y, v.m_Z}; }
ShapeVolumes::Quat ShapeQuat(const Root::Vector4& q) { return {q.m_X, q.m_Y, q.m_Z, q.m_W}; }

// The volume of kind V that the shape holds, made in place of a geometry
// of another form.
template <class V> V& HeldVolume(OwnedShapeGeometry& geometry) {
  // The cast below relies on this form check. A matching geometry is overwritten in place; a
  // change of form frees the old one, so pointers taken from Geometry earlier no longer hold.
  if (!geometry || geometry->GetForm() != kFormOf<V>) geometry.Reset(new ShapeGeometryOf<V>());
  return static_cast<ShapeGeometryOf<V>*>(geometry.Get())->volume;
}

// The outlines' colours: opaque yellow, and a fill with every channel 0.
const Root::Color kShapeOutline(255, 255, 0, 255);
const Root::Color kShapeNoFill(uint32_t{0});

// Drawing into no context is a script's mistake: logged, nothing drawn.
bool ShapeCanDrawInto(const TAV::StrongPtr<GUI::RenderContext>& context) {
  if (context) return true;
  TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext");
  return false;
}

}  // namespace

OwnedShapeGeometry::OwnedShapeGeometry(const OwnedShapeGeometry& other)
    : mHeld(other.mHeld ? other.mHeld->Clone() : nullptr) {}

OwnedShapeGeometry& OwnedShapeGeometry::operator=(const OwnedShapeGeometry& other) {
  // The clone is made before Reset frees the old geometry. Self-assignment is skipped, so pointers
  // from Get stay valid.
  if (this != &other) Reset(other.mHeld ? other.mHeld->Clone() : nullptr);
  return *this;
}

OwnedShapeGeometry::~OwnedShapeGeometry() { delete mHeld; }

// Takes ownership of made, which may be null but must not be the geometry already held, since that
// is deleted first.
void OwnedShapeGeometry::Reset(ShapeGeometry* made) {
  delete mHeld;
  mHeld = made;
}

bool Shape::Func_Intersect(const TAV::StrongPtr<Shape>& other) {
  if (!other) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Game.Shape");
    return false;
  }
  // Geometry may build or replace the volume, so it is asked of both shapes before the test. If
  // other is this same shape, the second call finds the form already right and mine stays valid.
  const ShapeGeometry* mine = Geometry();
  const ShapeGeometry* theirs = other->Geometry();
  return mine && theirs && mine->Intersects(*theirs);
}

// --- Boxes ---

void ShapeBox::Constructor() {
  m_AxisAligned = true;
  Rebuild();
}

const ShapeGeometry* ShapeBox::Geometry() {
  // The flag is a plain field that can change without a setter, so the held form is compared with
  // it on each request.
  if (!mGeometry || mGeometry->GetForm() != (m_AxisAligned ? ShapeForm::AxisAligned : ShapeForm::Oriented)) Refresh();
  return mGeometry.Get();
}

void ShapeBox::Rebuild() {
  const ShapeVolumes::Float3 center = ShapeFloat3(m_Center);
  // With Center (10, 0, 0) and Size (100, 100, 100), half is 50 and the box spans x from -40 to
  // 60.
  const ShapeVolumes::Float3 half{m_Size.m_X * 0.5f, m_Size.m_Y * 0.5f, m_Size.m_Z * 0.5f};
  const ShapeVolumes::AABB box{{center.x - half.x, center.y - half.y, center.z - half.z},
                           {center.x + half.x, center.y + half.y, center.z + half.z}};
  if (m_AxisAligned) {
    HeldVolume<ShapeVolumes::AABB>(mGeometry) = box;
  } else {
    HeldVolume<ShapeVolumes::OBB>(mGeometry).SetFrom(box, ShapeQuat(m_AxisOrientation));
  }
}

void ShapeBox::Refresh() {
  // Constructor sets the flag and calls Rebuild itself, so nothing is left to do after it.
  if (!mGeometry) return Constructor();
  Rebuild();
}

void ShapeBox::Set_Center(const Root::Vector3& center) {
  m_Center = center;
  Refresh();
}

void ShapeBox::Set_Size(const Root::Vector3& size) {
  m_Size = size;
  Refresh();
}

void ShapeBox::Set_AxisOrientation(const Root::Vector4& orientation) {
  m_AxisOrientation = orientation;
  // Without a volume the flag starts as Constructor would set it, then the orientation decides.
  // Rebuild follows rather than Refresh, which would run Constructor and turn the flag back to
  // true.
  if (!mGeometry) m_AxisAligned = true;
  if (m_AxisAligned && !(orientation == Root::Vector4(0.f, 0.f, 0.f, 1.f))) m_AxisAligned = false;
  Rebuild();
}

void ShapeBox::Func_ExpandVector(const Root::Vector3& vector) {
  (void)vector;
  TAV::Log(0, TAV::Level::Error, "Not implemented yet!");
}

void ShapeBox::Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context) {
  if (!ShapeCanDrawInto(context)) return;
  context->Func_Draw3DBox(m_Center, m_Size, m_AxisOrientation, kShapeOutline, kShapeNoFill);
}

// --- Capsules ---

void ShapeCapsule::Constructor() {
  m_Sphere = true;
  Rebuild();
}

const ShapeGeometry* ShapeCapsule::Geometry() {
  if (!mGeometry || mGeometry->GetForm() != (m_Sphere ? ShapeForm::Sphere : ShapeForm::Capsule)) Refresh();
  return mGeometry.Get();
}

void ShapeCapsule::Rebuild() {
  // The default Diameter of 100 gives a radius of 50.
  const float radius = m_Diameter * 0.5f;
  if (m_Sphere) {
    HeldVolume<ShapeVolumes::Sphere>(mGeometry) = ShapeVolumes::Sphere{ShapeFloat3(m_PointA), radius};
  } else {
    HeldVolume<ShapeVolumes::Capsule>(mGeometry) =
        ShapeVolumes::Capsule{ShapeFloat3(m_PointA), ShapeFloat3(m_PointB), radius};
  }
}

void ShapeCapsule::Refresh() {
  if (!mGeometry) return Constructor();
  Rebuild();
}

void ShapeCapsule::Set_Diameter(float diameter) {
  m_Diameter = diameter;
  Refresh();
}

void ShapeCapsule::Set_PointA(const Root::Vector3& point) {
  m_PointA = point;
  if (!mGeometry) m_Sphere = true;
  // Without this, moving a sphere would leave PointB behind, and Func_Draw would show two ends.
  if (m_Sphere) m_PointB = point;
  Rebuild();
}

void ShapeCapsule::Set_PointB(const Root::Vector3& point) {
  m_PointB = point;
  if (!mGeometry) m_Sphere = true;
  // The comparison is exact, and only this direction is handled: with PointA at the origin, (0,
  // 50, 0) clears the flag, and setting PointB back to the origin leaves a capsule with coincident
  // ends.
  if (m_Sphere && !(point == m_PointA)) m_Sphere = false;
  Rebuild();
}

void ShapeCapsule::Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context) {
  if (!ShapeCanDrawInto(context)) return;
  // Rings about the three axes: flat, turned up about X, turned up about Y.
  constexpr float kQuarter = std::numbers::pi_v<float> / 2.f;
  // Built on the first draw and shared by all capsules, as the angles do not depend on the shape.
  static const Root::Vector4 kRings[] = {Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, 0.f, 0.f)),
                                         Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(kQuarter, 0.f, 0.f)),
                                         Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, kQuarter, 0.f))};
  const Root::Vector2 size(m_Diameter, m_Diameter);
  // Judged by the points, not the flag: three ellipses when they agree, six otherwise.
  const bool twoEnds = !(m_PointB == m_PointA);
  for (const Root::Vector3* end : {&m_PointA, &m_PointB}) {
    if (end == &m_PointB && !twoEnds) break;
    for (const Root::Vector4& ring : kRings) {
      context->Func_Draw3DEllipse(*end, size, ring, 180, kShapeOutline, kShapeNoFill);
    }
  }
}

}  // namespace Game
