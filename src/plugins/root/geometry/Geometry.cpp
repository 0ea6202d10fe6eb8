#include "plugins/root/geometry/Geometry.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <cstring>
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

}  // namespace TAV::Geometry
