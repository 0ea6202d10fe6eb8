#pragma once
// The volume a collision shape owns, in one of four forms: a box while it is
// axis-aligned or once it is oriented, a capsule while it is a sphere or
// once it is a capsule. Two geometries meet by double dispatch: the first
// asks the second for its test against the first's own volume, so that each
// pairing runs the one test of the geometry library for its two volumes.
#include "plugins/root/geometry/Geometry.h"

namespace Game {

class ShapeGeometry {
 public:
  enum class Form { AxisAligned, Oriented, Sphere, Capsule };

  explicit ShapeGeometry(Form form) : mForm(form) {}
  virtual ~ShapeGeometry() = default;

  // The held volume against each volume kind of the forms.
  virtual bool Intersects(const TAV::Geometry::Capsule& other) const = 0;
  virtual bool Intersects(const TAV::Geometry::Sphere& other) const = 0;
  virtual bool Intersects(const TAV::Geometry::OBB& other) const = 0;
  virtual bool Intersects(const TAV::Geometry::AABB& other) const = 0;
  virtual bool Intersects(const ShapeGeometry& other) const = 0;
  // Grows the box to hold the held volume.
  virtual void Enclose(TAV::Geometry::AABB& box) const = 0;
  // A geometry of its own with the same form and volume.
  virtual ShapeGeometry* Clone() const = 0;

  Form GetForm() const { return mForm; }

 private:
  Form mForm;
};

// The form that holds volume V.
template <class V> inline constexpr ShapeGeometry::Form kFormOf = ShapeGeometry::Form::AxisAligned;
template <> inline constexpr ShapeGeometry::Form kFormOf<TAV::Geometry::OBB> = ShapeGeometry::Form::Oriented;
template <> inline constexpr ShapeGeometry::Form kFormOf<TAV::Geometry::Sphere> = ShapeGeometry::Form::Sphere;
template <> inline constexpr ShapeGeometry::Form kFormOf<TAV::Geometry::Capsule> = ShapeGeometry::Form::Capsule;

template <class V> class ShapeGeometryOf final : public ShapeGeometry {
 public:
  ShapeGeometryOf() : ShapeGeometry(kFormOf<V>) {}
  explicit ShapeGeometryOf(const V& held) : ShapeGeometry(kFormOf<V>), volume(held) {}

  bool Intersects(const TAV::Geometry::Capsule& other) const override {
    return TAV::Geometry::Intersects(volume, other);
  }
  bool Intersects(const TAV::Geometry::Sphere& other) const override {
    return TAV::Geometry::Intersects(volume, other);
  }
  bool Intersects(const TAV::Geometry::OBB& other) const override { return TAV::Geometry::Intersects(volume, other); }
  bool Intersects(const TAV::Geometry::AABB& other) const override {
    return TAV::Geometry::Intersects(volume, other);
  }
  bool Intersects(const ShapeGeometry& other) const override { return other.Intersects(volume); }
  void Enclose(TAV::Geometry::AABB& box) const override { TAV::Geometry::Enclose(box, volume); }
  ShapeGeometry* Clone() const override { return new ShapeGeometryOf(volume); }

  V volume;
};

using ShapeGeometryAxisAligned = ShapeGeometryOf<TAV::Geometry::AABB>;
using ShapeGeometryOriented = ShapeGeometryOf<TAV::Geometry::OBB>;
using ShapeGeometrySphere = ShapeGeometryOf<TAV::Geometry::Sphere>;
using ShapeGeometryCapsule = ShapeGeometryOf<TAV::Geometry::Capsule>;

}  // namespace Game
