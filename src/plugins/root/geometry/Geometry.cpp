#include "plugins/root/geometry/Geometry.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace TAV::Geometry {

namespace {

// GLM reads sixteen floats column by column, so a row-major matrix arrives
// transposed: (a * b)^T = b^T * a^T, and storing the transposed product
// column by column gives a * b row by row.
glm::mat4 Load(const Float4x4& m) { return glm::make_mat4(m); }
void Store(const glm::mat4& m, Float4x4& out) { std::memcpy(out, glm::value_ptr(m), sizeof(Float4x4)); }

glm::quat ToGlm(const Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat FromGlm(const glm::quat& q) { return Quat{q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(const Float3& v) { return glm::vec3(v.x, v.y, v.z); }

}  // namespace

void Multiply4x4(const Float4x4& a, const Float4x4& b, Float4x4& out) { Store(Load(b) * Load(a), out); }

void Transpose4x4(const Float4x4& m, Float4x4& out) { Store(glm::transpose(Load(m)), out); }

void Inverse4x4(const Float4x4& m, Float4x4& out, float pivotTolerance) {
  float work[4][4];
  float inverse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::memcpy(work, m, sizeof(work));
  const auto identity = [&] {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.f : 0.f;
  };
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      if (std::fabs(work[row][column]) > std::fabs(work[pivot][column])) pivot = row;
    }
    // Not-a-number fails this test too.
    if (!(std::fabs(work[pivot][column]) >= pivotTolerance)) return identity();
    if (pivot != column) {
      std::swap(work[pivot], work[column]);
      std::swap(inverse[pivot], inverse[column]);
    }
    const float scale = 1.f / work[column][column];
    for (int k = 0; k < 4; ++k) {
      work[column][k] *= scale;
      inverse[column][k] *= scale;
    }
    for (int row = 0; row < 4; ++row) {
      if (row == column) continue;
      const float factor = work[row][column];
      for (int k = 0; k < 4; ++k) {
        work[row][k] -= work[column][k] * factor;
        inverse[row][k] -= inverse[column][k] * factor;
      }
    }
  }
  std::memcpy(out, inverse, sizeof(inverse));
}

Quat QuatMultiply(const Quat& a, const Quat& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Quat QuatNormalized(const Quat& q) {
  const float length = glm::length(ToGlm(q));
  if (!(length > 1e-6f)) return Quat{};
  return Quat{q.x / length, q.y / length, q.z / length, q.w / length};
}

float QuatDot(const Quat& a, const Quat& b) { return glm::dot(ToGlm(a), ToGlm(b)); }

Quat QuatSlerp(const Quat& a, const Quat& b, float t) { return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), t)); }

float QuatAngleBetween(const Quat& a, const Quat& b) {
  const Quat conjugate{-a.x, -a.y, -a.z, a.w};
  const Quat delta = QuatNormalized(QuatMultiply(b, conjugate));
  return 2.f * std::acos(std::clamp(delta.w, -1.f, 1.f));
}

Quat QuatFromEulerZXY(const Float3& angles) {
  const glm::quat rotation = glm::angleAxis(angles.z, glm::vec3(0, 0, 1)) *
                             glm::angleAxis(angles.x, glm::vec3(1, 0, 0)) *
                             glm::angleAxis(angles.y, glm::vec3(0, 1, 0));
  return QuatNormalized(FromGlm(rotation));
}

Float3 QuatToEulerZXY(const Quat& q) {
  float z = 0.f, x = 0.f, y = 0.f;
  glm::extractEulerAngleZXY(glm::mat4_cast(ToGlm(q)), z, x, y);
  return Float3{x, y, z};
}

namespace {

// The orthonormal frame of a forward and an up direction as the columns
// (forward, right, up), right = up x forward: the images of the local axes
// X, Y and Z. The up is made perpendicular to the forward; one along it
// gives way to the axis least aligned with the forward.
glm::mat3 LookFrame(const glm::vec3& direction, const glm::vec3& upHint) {
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 right = glm::cross(upHint, forward);
  if (!(glm::length(right) > 1e-6f)) {
    const glm::vec3 magnitude = glm::abs(forward);
    glm::vec3 axis(0, 0, 1);
    if (magnitude.x <= magnitude.y && magnitude.x <= magnitude.z) {
      axis = glm::vec3(1, 0, 0);
    } else if (magnitude.y <= magnitude.z) {
      axis = glm::vec3(0, 1, 0);
    }
    right = glm::cross(axis, forward);
  }
  right = glm::normalize(right);
  const glm::vec3 up = glm::normalize(glm::cross(forward, right));
  return glm::mat3(forward, right, up);
}

}  // namespace

Quat LookAtRotation(const Float3& localForward, const Float3& targetDirection, const Float3& localUp,
                    const Float3& worldUp) {
  if (glm::length(ToGlm(localForward)) == 0.f || glm::length(ToGlm(targetDirection)) == 0.f) return Quat{};
  const glm::mat3 world = LookFrame(ToGlm(targetDirection), ToGlm(worldUp));
  const glm::mat3 local = LookFrame(ToGlm(localForward), ToGlm(localUp));
  // The turn takes the local frame onto the world one: world * local^-1,
  // and an orthonormal frame's inverse is its transpose. The axes of the
  // fixed form make the local frame the identity, whose product would only
  // add signed zeros: the world frame is the turn itself.
  if (local == glm::mat3(1.f)) return FromGlm(glm::quat_cast(world));
  return FromGlm(glm::quat_cast(world * glm::transpose(local)));
}

Quat LookAtRotation(const Float3& direction, const Float3& worldUp) {
  return LookAtRotation(Float3{1.f, 0.f, 0.f}, direction, Float3{0.f, 0.f, 1.f}, worldUp);
}

Box3 RotatedBoxBounds(const Box3& box, const Quat& rotation) {
  // The centre turns with the box; its reach along each world axis is that
  // of the three turned half edges added up, each counted by its length.
  const glm::vec3 half = glm::abs(ToGlm(box.size)) * 0.5f;
  const glm::vec3 unturned = ToGlm(box.low) + ToGlm(box.size) * 0.5f;
  glm::vec3 centre = unturned, reach = half;
  // Unturned (most boxes): the products with the identity, whose ones and
  // zeros change no finite value, left out.
  const bool unturnedBox = rotation.x == 0.f && rotation.y == 0.f && rotation.z == 0.f && rotation.w == 1.f &&
                           std::isfinite(unturned.x) && std::isfinite(unturned.y) && std::isfinite(unturned.z) &&
                           std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(half.z);
  if (!unturnedBox) {
    const glm::mat3 turn = glm::mat3_cast(ToGlm(rotation));
    centre = turn * unturned;
    reach = glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z;
  }
  const glm::vec3 low = centre - reach;
  return Box3{Float3{low.x, low.y, low.z}, Float3{2.f * reach.x, 2.f * reach.y, 2.f * reach.z}};
}

namespace {

// The frame of a frustum: where it stands and its orthonormal axes.
struct FrustumFrame {
  glm::vec3 position, front, up, right;
};

FrustumFrame MakeFrustumFrame(const Float3& position, const Float3& front, const Float3& up) {
  FrustumFrame frame;
  frame.position = ToGlm(position);
  frame.front = glm::normalize(ToGlm(front));
  frame.up = glm::normalize(ToGlm(up) - frame.front * glm::dot(ToGlm(up), frame.front));
  // Left-handed: right = up x front.
  frame.right = glm::cross(frame.up, frame.front);
  return frame;
}

// The plane of the outward normal through the point.
Plane PlaneThrough(const glm::vec3& normal, const glm::vec3& point) {
  const glm::vec3 unit = glm::normalize(normal);
  return Plane{Float3{unit.x, unit.y, unit.z}, -glm::dot(unit, point)};
}

// Near and far, which both kinds share.
void DepthPlanes(Frustum& frustum, const FrustumFrame& frame, float nearZ, float farZ) {
  frustum.planes[0] = PlaneThrough(-frame.front, frame.position + frame.front * nearZ);
  frustum.planes[1] = PlaneThrough(frame.front, frame.position + frame.front * farZ);
}

}  // namespace

Frustum OrthographicFrustum(const Float3& position, const Float3& front, const Float3& up, float nearZ, float farZ,
                            float width, float height) {
  const FrustumFrame frame = MakeFrustumFrame(position, front, up);
  Frustum frustum;
  DepthPlanes(frustum, frame, nearZ, farZ);
  const glm::vec3 halfRight = frame.right * (width * 0.5f), halfUp = frame.up * (height * 0.5f);
  frustum.planes[2] = PlaneThrough(-frame.right, frame.position - halfRight);
  frustum.planes[3] = PlaneThrough(frame.right, frame.position + halfRight);
  frustum.planes[4] = PlaneThrough(frame.up, frame.position + halfUp);
  frustum.planes[5] = PlaneThrough(-frame.up, frame.position - halfUp);
  return frustum;
}

Frustum PerspectiveFrustum(const Float3& position, const Float3& front, const Float3& up, float nearZ, float farZ,
                           float fovY, float aspect) {
  const FrustumFrame frame = MakeFrustumFrame(position, front, up);
  Frustum frustum;
  DepthPlanes(frustum, frame, nearZ, farZ);
  // Each side plane holds the eye; its normal leans back from the side's
  // axis by the tangent of the half angle.
  const float halfUp = std::tan(fovY * 0.5f), halfRight = halfUp * aspect;
  frustum.planes[2] = PlaneThrough(-frame.right - frame.front * halfRight, frame.position);
  frustum.planes[3] = PlaneThrough(frame.right - frame.front * halfRight, frame.position);
  frustum.planes[4] = PlaneThrough(frame.up - frame.front * halfUp, frame.position);
  frustum.planes[5] = PlaneThrough(-frame.up - frame.front * halfUp, frame.position);
  return frustum;
}

int BoxInFrustum(const Frustum& frustum, const Float3& low, const Float3& high) {
  int result = 2;
  for (const Plane& plane : frustum.planes) {
    const Float3& n = plane.normal;
    const glm::vec3 inner(n.x < 0.f ? high.x : low.x, n.y < 0.f ? high.y : low.y, n.z < 0.f ? high.z : low.z);
    const glm::vec3 outer(n.x < 0.f ? low.x : high.x, n.y < 0.f ? low.y : high.y, n.z < 0.f ? low.z : high.z);
    const glm::vec3 normal = ToGlm(n);
    if (glm::dot(normal, inner) + plane.offset >= 0.f) return 0;
    if (glm::dot(normal, outer) + plane.offset >= 0.f) result = 1;
  }
  return result;
}

namespace {

Float3 FromGlm(const glm::vec3& v) { return Float3{v.x, v.y, v.z}; }

// Below this a squared length is taken as no length at all.
constexpr float kNoLength = 1e-12f;

float SquaredDistanceToSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 along = b - a;
  const float length = glm::dot(along, along);
  const float t = length > kNoLength ? std::clamp(glm::dot(point - a, along) / length, 0.f, 1.f) : 0.f;
  const glm::vec3 apart = point - (a + along * t);
  return glm::dot(apart, apart);
}

// The closest points of two segments, each parameter first taken where the
// other segment's line is closest and then clamped to its segment.
float SquaredDistanceBetweenSegments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                     const glm::vec3& q2) {
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= kNoLength && e <= kNoLength) return glm::dot(r, r);
  if (a <= kNoLength) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kNoLength) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denominator = a * e - b * b;
      // Parallel segments: any point of the first will do, its end first.
      s = denominator > 0.f ? std::clamp((b * f - c * e) / denominator, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const glm::vec3 apart = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(apart, apart);
}

// The squared distance from a point to the box of the half extents about
// the origin, given in the box's own frame: the excess beyond each face.
float SquaredDistanceToBox(const glm::vec3& point, const glm::vec3& half) {
  float sum = 0.f;
  for (int i = 0; i < 3; ++i) {
    const float excess = std::fabs(point[i]) - half[i];
    if (excess > 0.f) sum += excess * excess;
  }
  return sum;
}

// The same for the segment from p to q. The squared distance along the
// segment is convex, and between the places where the segment crosses a
// face plane the faces it lies beyond stay the same, so that it is a
// quadratic there: the least of each piece's minimum.
float SquaredDistanceSegmentToBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& half) {
  const glm::vec3 d = q - p;
  float cuts[8] = {0.f, 1.f};
  int count = 2;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.f) continue;
    for (const float bound : {-half[i], half[i]}) {
      const float t = (bound - p[i]) / d[i];
      if (t > 0.f && t < 1.f) cuts[count++] = t;
    }
  }
  std::sort(cuts, cuts + count);
  float best = std::numeric_limits<float>::infinity();
  for (int k = 0; k + 1 < count; ++k) {
    const float low = cuts[k], high = cuts[k + 1], middle = (low + high) * 0.5f;
    glm::vec3 bound(0.f), beyond(0.f);
    float a = 0.f, b = 0.f;
    for (int i = 0; i < 3; ++i) {
      const float x = p[i] + middle * d[i];
      if (x >= -half[i] && x <= half[i]) continue;
      bound[i] = x < -half[i] ? -half[i] : half[i];
      beyond[i] = 1.f;
      a += d[i] * d[i];
      b += d[i] * (p[i] - bound[i]);
    }
    const float t = a > 0.f ? std::clamp(-b / a, low, high) : low;
    const glm::vec3 apart = (p + d * t - bound) * beyond;
    best = std::min(best, glm::dot(apart, apart));
  }
  return best;
}

// A point in the box's own frame: its offsets along the box's axes.
glm::vec3 InBoxFrame(const OBB& box, const Float3& point) {
  const glm::vec3 offset = ToGlm(point) - ToGlm(box.center);
  return glm::vec3(glm::dot(offset, ToGlm(box.axes[0])), glm::dot(offset, ToGlm(box.axes[1])),
                   glm::dot(offset, ToGlm(box.axes[2])));
}

glm::vec3 AABBCenter(const AABB& box) { return (ToGlm(box.minPoint) + ToGlm(box.maxPoint)) * 0.5f; }
glm::vec3 AABBHalf(const AABB& box) { return (ToGlm(box.maxPoint) - ToGlm(box.minPoint)) * 0.5f; }

void EncloseGeometryPoint(AABB& box, const glm::vec3& point) {
  box.minPoint = FromGlm(glm::min(ToGlm(box.minPoint), point));
  box.maxPoint = FromGlm(glm::max(ToGlm(box.maxPoint), point));
}

}  // namespace

void OBB::SetFrom(const AABB& box, const Quat& rotation) {
  const glm::mat3 turn = glm::mat3_cast(ToGlm(QuatNormalized(rotation)));
  center = FromGlm(turn * AABBCenter(box));
  for (int i = 0; i < 3; ++i) axes[i] = FromGlm(turn[i]);
  halfExtents = FromGlm(AABBHalf(box));
}

void OBB::SetFrom(const AABB& box) {
  center = FromGlm(AABBCenter(box));
  axes[0] = Float3{1.f, 0.f, 0.f};
  axes[1] = Float3{0.f, 1.f, 0.f};
  axes[2] = Float3{0.f, 0.f, 1.f};
  halfExtents = FromGlm(AABBHalf(box));
}

bool Intersects(const AABB& a, const AABB& b) {
  return a.minPoint.x <= b.maxPoint.x && b.minPoint.x <= a.maxPoint.x && a.minPoint.y <= b.maxPoint.y &&
         b.minPoint.y <= a.maxPoint.y && a.minPoint.z <= b.maxPoint.z && b.minPoint.z <= a.maxPoint.z;
}

bool Intersects(const AABB& a, const OBB& b) {
  OBB turned;
  turned.SetFrom(a);
  return Intersects(turned, b);
}

bool Intersects(const AABB& a, const Sphere& b) {
  return SquaredDistanceToBox(ToGlm(b.center) - AABBCenter(a), AABBHalf(a)) <= b.radius * b.radius;
}

bool Intersects(const AABB& a, const Capsule& b) {
  const glm::vec3 center = AABBCenter(a);
  return SquaredDistanceSegmentToBox(ToGlm(b.a) - center, ToGlm(b.b) - center, AABBHalf(a)) <= b.radius * b.radius;
}

// The fifteen candidate axes: the three of each box, then the nine cross
// products of one axis of each. The rotation R takes b's frame into a's,
// and each test compares the distance of the centres along the axis with
// the two boxes' reach along it.
bool Intersects(const OBB& a, const OBB& b, float epsilon) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(ToGlm(a.axes[i]), ToGlm(b.axes[j]));
      absR[i][j] = std::fabs(r[i][j]) + epsilon;
    }
  }
  const glm::vec3 t = InBoxFrame(a, b.center);
  const glm::vec3 ea = ToGlm(a.halfExtents), eb = ToGlm(b.halfExtents);
  for (int i = 0; i < 3; ++i) {
    const float reachB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + reachB) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float reachA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > reachA + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float reachA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float reachB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reachA + reachB) return false;
    }
  }
  return true;
}

bool Intersects(const OBB& a, const Sphere& b) {
  return SquaredDistanceToBox(InBoxFrame(a, b.center), ToGlm(a.halfExtents)) <= b.radius * b.radius;
}

bool Intersects(const OBB& a, const Capsule& b) {
  const float reachSquared = b.radius * b.radius;
  return SquaredDistanceSegmentToBox(InBoxFrame(a, b.a), InBoxFrame(a, b.b), ToGlm(a.halfExtents)) <= reachSquared;
}

bool Intersects(const Sphere& a, const Sphere& b) {
  const glm::vec3 apart = ToGlm(a.center) - ToGlm(b.center);
  const float reach = a.radius + b.radius;
  return glm::dot(apart, apart) <= reach * reach;
}

bool Intersects(const Sphere& a, const Capsule& b) {
  const float reach = a.radius + b.radius;
  return SquaredDistanceToSegment(ToGlm(a.center), ToGlm(b.a), ToGlm(b.b)) <= reach * reach;
}

bool Intersects(const Capsule& a, const Capsule& b) {
  const float reach = a.radius + b.radius;
  return SquaredDistanceBetweenSegments(ToGlm(a.a), ToGlm(a.b), ToGlm(b.a), ToGlm(b.b)) <= reach * reach;
}

void Enclose(AABB& box, const AABB& volume) {
  EncloseGeometryPoint(box, ToGlm(volume.minPoint));
  EncloseGeometryPoint(box, ToGlm(volume.maxPoint));
}

void Enclose(AABB& box, const OBB& volume) {
  // The corners' reach along each world axis: each turned half edge counted
  // by its length there.
  const glm::vec3 half = glm::abs(ToGlm(volume.halfExtents));
  glm::vec3 reach(0.f);
  for (int i = 0; i < 3; ++i) reach += glm::abs(ToGlm(volume.axes[i])) * half[i];
  EncloseGeometryPoint(box, ToGlm(volume.center) - reach);
  EncloseGeometryPoint(box, ToGlm(volume.center) + reach);
}

void Enclose(AABB& box, const Sphere& volume) {
  const glm::vec3 reach(volume.radius);
  EncloseGeometryPoint(box, ToGlm(volume.center) - reach);
  EncloseGeometryPoint(box, ToGlm(volume.center) + reach);
}

void Enclose(AABB& box, const Capsule& volume) {
  Enclose(box, Sphere{volume.a, volume.radius});
  Enclose(box, Sphere{volume.b, volume.radius});
}

}  // namespace TAV::Geometry
