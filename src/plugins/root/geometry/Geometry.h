#pragma once
// The geometry the value types need beyond plain component arithmetic, in the
// runtime's conventions: row vectors multiplied on the left (v' = v * M),
// 4x4 matrices stored row by row, left-handed space with +X forward and +Z
// up, quaternions (x, y, z, w) with the scalar part last. GLM does the
// algebra inside; this header keeps GLM out of the files that include it.
namespace TAV::Geometry {

struct Float3 {
  float x = 0.f, y = 0.f, z = 0.f;
};

struct Quat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
};

// An axis-aligned box: its lowest corner and its extent along each axis.
struct Box3 {
  Float3 low, size;
};

// A row-major 4x4 matrix as sixteen floats, M11 first.
using Float4x4 = float[16];

// out = a * b: a applies first, then b. out may alias a or b.
void Multiply4x4(const Float4x4& a, const Float4x4& b, Float4x4& out);
void Transpose4x4(const Float4x4& m, Float4x4& out);
// General inverse by Gauss-Jordan elimination with partial pivoting. A pivot
// below the tolerance means the matrix is singular: the result is then the
// identity. It never reports failure.
void Inverse4x4(const Float4x4& m, Float4x4& out, float pivotTolerance = 1e-6f);

// Hamilton product a * b (as a rotation: b first, then a).
Quat QuatMultiply(const Quat& a, const Quat& b);
// Unit length; a quaternion of length 1e-6 or less becomes the identity.
Quat QuatNormalized(const Quat& q);
float QuatDot(const Quat& a, const Quat& b);
// Spherical interpolation along the shorter arc; linear when a and b nearly agree.
Quat QuatSlerp(const Quat& a, const Quat& b, float t);
// The angle of the rotation that takes a to b, in radians (0 to 2 pi).
float QuatAngleBetween(const Quat& a, const Quat& b);
// Euler angles combined as Rz(z) * Rx(x) * Ry(y), normalised.
Quat QuatFromEulerZXY(const Float3& angles);
// The Euler angles of a unit quaternion, the inverse of QuatFromEulerZXY.
Float3 QuatToEulerZXY(const Quat& q);
// The rotation turning an object's own forward axis onto targetDirection
// and, about that line, its own up axis as close to worldUp as it can. The
// local pair need not be unit or perpendicular (axes a world matrix has
// scaled or sheared): the forward is normalised and the up made
// perpendicular to it, and likewise the target and worldUp. Where an up
// runs along its forward, any up perpendicular to that forward is used.
// A zero localForward or targetDirection has nothing to turn: the identity.
Quat LookAtRotation(const Float3& localForward, const Float3& targetDirection, const Float3& localUp,
                    const Float3& worldUp);
// The same for the local forward axis (1, 0, 0) and local up axis (0, 0, 1).
Quat LookAtRotation(const Float3& direction, const Float3& worldUp);
// The smallest axis-aligned box that holds the volume between the box's two
// corners once it is turned about the origin by the unit quaternion
// rotation. Its size is never negative, whatever the signs of box.size.
Box3 RotatedBoxBounds(const Box3& box, const Quat& rotation);

// A plane as a unit normal and an offset: the signed distance of a point p
// is dot(normal, p) + offset.
struct Plane {
  Float3 normal;
  float offset = 0.f;
};

// A viewing volume in OpenGL's projective space (depth -1 to 1) and
// left-handed coordinates: its right vector is up x front. Its six planes
// (near, far, left, right, top, bottom) have normals pointing out of it.
struct Frustum {
  Plane planes[6];
};
// The volume seen from `position` along `front` (with `up`; both are made
// orthonormal first: front normalised, up made perpendicular to it) from
// `nearZ` to `farZ`: a box `width` by `height` across, or a pyramid of the
// vertical field of view `fovY` (radians) and the aspect width / height.
Frustum OrthographicFrustum(const Float3& position, const Float3& front, const Float3& up, float nearZ, float farZ,
                            float width, float height);
Frustum PerspectiveFrustum(const Float3& position, const Float3& front, const Float3& up, float nearZ, float farZ,
                           float fovY, float aspect);
// Where the box between the corners `low` and `high` lies: 0 outside, 1
// across a plane, 2 inside. Per plane only two corners are measured: the one
// furthest inside (outside when it lies on the plane or beyond) and the
// opposite one (across when it lies on the plane or beyond).
int BoxInFrustum(const Frustum& frustum, const Float3& low, const Float3& high);

// The collision volumes. Every test treats a volume as closed: volumes that
// only touch intersect.

// An axis-aligned box between its two corners.
struct AABB {
  Float3 minPoint, maxPoint;
};

// An oriented box: its centre, its three unit axes (the images of X, Y and
// Z) and its half extent along each of them.
struct OBB {
  Float3 center;
  Float3 axes[3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};
  Float3 halfExtents;

  // The box turned as a whole about the origin by the rotation (made unit
  // length first): its centre turns with it.
  void SetFrom(const AABB& box, const Quat& rotation);
  // The same box, unturned.
  void SetFrom(const AABB& box);
};

struct Sphere {
  Float3 center;
  float radius = 0.f;
};

// The points within radius of the segment from a to b.
struct Capsule {
  Float3 a, b;
  float radius = 0.f;
};

// The tolerance that the oriented-box test adds to each term of its
// rotation, so that boxes whose edges run parallel are not parted by
// rounding.
inline constexpr float kOrientedBoxEpsilon = 1e-3f;

// Whether the two volumes share a point. Boxes against each other by
// separating axes (an axis-aligned box is taken as the oriented box it is,
// except against another axis-aligned box: the overlap of the intervals);
// a box against a sphere or a capsule by the point of the box closest to the
// centre or the segment; spheres and capsules by the distance of their
// centres and segments.
bool Intersects(const AABB& a, const AABB& b);
bool Intersects(const AABB& a, const OBB& b);
bool Intersects(const AABB& a, const Sphere& b);
bool Intersects(const AABB& a, const Capsule& b);
bool Intersects(const OBB& a, const OBB& b, float epsilon = kOrientedBoxEpsilon);
bool Intersects(const OBB& a, const Sphere& b);
bool Intersects(const OBB& a, const Capsule& b);
bool Intersects(const Sphere& a, const Sphere& b);
bool Intersects(const Sphere& a, const Capsule& b);
bool Intersects(const Capsule& a, const Capsule& b);
// The other orders, each the test above.
inline bool Intersects(const OBB& a, const AABB& b) { return Intersects(b, a); }
inline bool Intersects(const Sphere& a, const AABB& b) { return Intersects(b, a); }
inline bool Intersects(const Capsule& a, const AABB& b) { return Intersects(b, a); }
inline bool Intersects(const Sphere& a, const OBB& b) { return Intersects(b, a); }
inline bool Intersects(const Capsule& a, const OBB& b) { return Intersects(b, a); }
inline bool Intersects(const Capsule& a, const Sphere& b) { return Intersects(b, a); }

// Grows the box to hold the volume as well.
void Enclose(AABB& box, const AABB& volume);
void Enclose(AABB& box, const OBB& volume);
void Enclose(AABB& box, const Sphere& volume);
void Enclose(AABB& box, const Capsule& volume);

}  // namespace TAV::Geometry
