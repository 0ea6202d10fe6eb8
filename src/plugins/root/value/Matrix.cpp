/*
 * Builds transformation, view and projection matrices, combines them, and carries points between
 * world and viewport. Vectors are rows multiplied from the left, so translation sits in M41 to M43
 * and the left factor of a product acts first. A default matrix is the identity, and the builders
 * set just the elements that differ. Projections put depth in 0..1 and rely on the division by w
 * in Func_TransformPosition. Multiplying, transposing and inverting copy the elements into plain
 * arrays for the TAV::Geometry routines.
 */
#include "plugins/root/value/Matrix.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "plugins/root/geometry/Geometry.h"

namespace Root {

namespace {

using Elements = TAV::Geometry::Float4x4;

// The memcpy calls below depend on this: an extra member or a non-trivial copy would break them.
static_assert(sizeof(Matrix4x4) == sizeof(Elements) && std::is_trivially_copyable_v<Matrix4x4>,
              "a matrix is its sixteen elements, M11 first");

void ToElements(const Matrix4x4& m, Elements& out) { std::memcpy(out, &m, sizeof(Elements)); }

Matrix4x4 FromElements(const Elements& elements) {
  Matrix4x4 m;
  std::memcpy(&m, elements, sizeof(Elements));
  return m;
}

// The identity with three elements set to v's X, Y and Z.
Matrix4x4 IdentityWith(const std::array<float Matrix4x4::*, 3>& elements, const Vector3& v) {
  Matrix4x4 m;
  m.*elements[0] = v.m_X;
  m.*elements[1] = v.m_Y;
  m.*elements[2] = v.m_Z;
  return m;
}

}  // namespace

Matrix4x4 Matrix4x4::Func_CreateTranslation(const Vector3& translation) {
  return IdentityWith({&Matrix4x4::m_M41, &Matrix4x4::m_M42, &Matrix4x4::m_M43}, translation);
}

Matrix4x4 Matrix4x4::Func_CreateScaling(const Vector3& scaling) {
  return IdentityWith({&Matrix4x4::m_M11, &Matrix4x4::m_M22, &Matrix4x4::m_M33}, scaling);
}

// Expects a unit quaternion; nothing is normalised here. A quarter turn about Z, (0, 0, 0.7071,
// 0.7071), gives M11 = 0 and M12 = 1, so (1, 0, 0) turns to (0, 1, 0).
Matrix4x4 Matrix4x4::Func_CreateRotationQuaternion(const Vector4& q) {
  const float x = q.m_X, y = q.m_Y, z = q.m_Z, w = q.m_W;
  Matrix4x4 m;
  m.m_M11 = 1.f - 2.f * (y * y + z * z);
  m.m_M12 = 2.f * (x * y + w * z);
  m.m_M13 = 2.f * (x * z - w * y);
  m.m_M21 = 2.f * (x * y - w * z);
  m.m_M22 = 1.f - 2.f * (x * x + z * z);
  m.m_M23 = 2.f * (y * z + w * x);
  m.m_M31 = 2.f * (x * z + w * y);
  m.m_M32 = 2.f * (y * z - w * x);
  m.m_M33 = 1.f - 2.f * (x * x + y * y);
  return m;
}

Matrix4x4 Matrix4x4::Func_CreateRotationXYZ(const Vector3& angles) {
  return Func_CreateRotationQuaternion(Vector4::Func_CreateAnglesXYZ(angles));
}

Matrix4x4 Matrix4x4::Func_CreateRotationXYZDeg(const Vector3& angles) {
  return Func_CreateRotationQuaternion(Vector4::Func_CreateAnglesXYZDeg(angles));
}

Matrix4x4 Matrix4x4::Func_CreateTransformation(const Vector3& translation, const Vector3& scaling,
                                               const Vector4& rotation, const Matrix4x4& parent) {
  // Scale, then rotate, then translate, then the parent. With scale 2 and translation 10 along X,
  // x = 1 becomes 2 and then 12; translating first would give 22.
  const Matrix4x4 scaled = Func_Multiply(Func_CreateScaling(scaling), Func_CreateRotationQuaternion(rotation));
  return Func_Multiply(Func_Multiply(scaled, Func_CreateTranslation(translation)), parent);
}

Matrix4x4 Matrix4x4::Func_CreateLookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  // Z points from the eye towards the target, so things in front of the eye get positive depth.
  const Vector3 zAxis = Vector3::Func_Subtract(target, eye).Get_Normalized();
  Vector3 upAxis = up;
  // Straight up along the default up vector: look with -Y as up instead.
  const float alignment = static_cast<float>(std::fabs(static_cast<double>(Vector3::Func_Dot(up, zAxis))));
  // The absolute value covers looking straight down too. With up parallel to the view the cross
  // product below would vanish and leave no X axis. Another up vector is used as given, so the
  // caller must keep it from being parallel to the view.
  if (alignment == 1.f && up == Vector3(0.f, 0.f, 1.f)) upAxis = Vector3(0.f, -1.f, 0.f);
  const Vector3 xRaw = Vector3::Func_Cross(upAxis, zAxis);
  const Vector3 xAxis = xRaw.Get_Normalized();
  // Using the unnormalised xRaw is fine, since its length drops out when the result is normalised.
  const Vector3 yAxis = Vector3::Func_Cross(zAxis, xRaw).Get_Normalized();

  Matrix4x4 m;
  // The axes fill the columns, so multiplying a row vector takes its dot product with each axis.
  m.m_M11 = xAxis.m_X;
  m.m_M21 = xAxis.m_Y;
  m.m_M31 = xAxis.m_Z;
  m.m_M12 = yAxis.m_X;
  m.m_M22 = yAxis.m_Y;
  m.m_M32 = yAxis.m_Z;
  m.m_M13 = zAxis.m_X;
  m.m_M23 = zAxis.m_Y;
  m.m_M33 = zAxis.m_Z;
  // Moves the eye to the origin. For an eye at (0, 0, -5) looking at the origin, M43 is 5 and the
  // origin lands at depth 5.
  m.m_M41 = -Vector3::Func_Dot(xAxis, eye);
  m.m_M42 = -Vector3::Func_Dot(yAxis, eye);
  m.m_M43 = -Vector3::Func_Dot(zAxis, eye);
  return m;
}

// Maps a volume centred on the Z axis to -1..1 in X and Y. With nearZ 1 and farZ 101, z = 51 gives
// 0.51 - 0.01 = 0.5. Width and height must not be 0, nor nearZ equal farZ.
Matrix4x4 Matrix4x4::Func_CreateOrtho(float width, float height, float nearZ, float farZ) {
  Matrix4x4 m;
  m.m_M11 = 2.f / width;
  m.m_M22 = 2.f / height;
  m.m_M33 = 1.f / (farZ - nearZ);
  m.m_M43 = nearZ / (nearZ - farZ);
  return m;
}

Matrix4x4 Matrix4x4::Func_CreateOrthoRect(const Rect& area, float nearZ, float farZ) {
  const float left = area.Get_Left(), right = area.Get_Right(), top = area.Get_Top(), bottom = area.Get_Bottom();
  Matrix4x4 m;
  // Left goes to -1, right to 1, top to 1 and bottom to -1. For left 0, right 800, top 0 and
  // bottom 600, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
  m.m_M11 = 2.f / (right - left);
  m.m_M22 = 2.f / (top - bottom);
  m.m_M33 = 1.f / (farZ - nearZ);
  m.m_M41 = -1.f - 2.f * left / (right - left);
  m.m_M42 = 2.f * top / (bottom - top) + 1.f;
  m.m_M43 = nearZ / (nearZ - farZ);
  return m;
}

Matrix4x4 Matrix4x4::Func_CreatePerspectiveFov(float fovY, float aspect, float nearZ, float farZ) {
  // Tangent of half the vertical angle, in radians; a right angle gives 1, so M22 is 1.
  const float k = static_cast<float>(std::tan(static_cast<double>(fovY * 0.5f)));
  Matrix4x4 m;
  m.m_M11 = 1.f / (k * aspect);
  m.m_M22 = 1.f / k;
  m.m_M33 = farZ / (farZ - nearZ);
  // Copies view depth into w, and M44 = 0 removes the identity's constant; the later division by w
  // makes distant things smaller.
  m.m_M34 = 1.f;
  // With M33 this gives depth 0 at nearZ and 1 at farZ: for 1 and 101, M33 is 1.01 and M43 is
  // -1.01.
  m.m_M43 = nearZ * farZ / (nearZ - farZ);
  m.m_M44 = 0.f;
  return m;
}

Matrix4x4 Matrix4x4::Func_CreatePerspectiveOffCenter(const Box& frustum, float nearZ, float farZ) {
  const float left = frustum.Get_Left(), right = frustum.Get_Right(), top = frustum.Get_Top(),
              bottom = frustum.Get_Bottom(), front = frustum.Get_Front(), back = frustum.Get_Back();
  Matrix4x4 m;
  m.m_M11 = 2.f * front / (right - left);
  m.m_M22 = -2.f * front / (bottom - top);
  // The shift goes in the Z row because it has to grow with depth to survive the division by w. A
  // frustum with left = -right gives 0 here.
  m.m_M31 = -1.f - 2.f * left / (right - left);
  m.m_M32 = 2.f * top / (bottom - top) + 1.f;
  m.m_M34 = 1.f;
  m.m_M44 = 0.f;
  // Both depths 0 means the frustum's own front and back set the depth range. Otherwise nearZ and
  // farZ replace them for depth alone, and front still scales X and Y.
  if (nearZ == 0.f && farZ == 0.f) {
    m.m_M33 = -(back / (front - back));
    m.m_M43 = back * front / (front - back);
  } else {
    m.m_M33 = farZ / (farZ - nearZ);
    m.m_M43 = nearZ * farZ / (nearZ - farZ);
  }
  return m;
}

Matrix4x4 Matrix4x4::Func_Multiply(const Matrix4x4& a, const Matrix4x4& b) {
  Elements left, right, product;
  ToElements(a, left);
  ToElements(b, right);
  TAV::Geometry::Multiply4x4(left, right, product);
  return FromElements(product);
}

Vector3 Matrix4x4::Func_VectorProject(const MatrixProjectionInfo& info, const Vector3& point) {
  const Vector3 t = info.m_Matrix.Func_TransformPosition(point);
  const Rect& viewport = info.m_Viewport;
  // Y is flipped because viewport Y grows downwards. In an 800 by 600 viewport at the origin, (-1,
  // 1) lands at (0, 0) and (0, 0) at (400, 300).
  return Vector3((t.m_X + 1.f) * viewport.m_Width * 0.5f + viewport.m_X,
                 (1.f - t.m_Y) * viewport.m_Height * 0.5f + viewport.m_Y,
                 (info.m_ViewportMaxZ - info.m_ViewportMinZ) * t.m_Z + info.m_ViewportMinZ);
}

Vector3 Matrix4x4::Func_VectorUnproject(const MatrixProjectionInfo& info, const Vector3& point) {
  const Rect& viewport = info.m_Viewport;
  // Undoes the steps of Func_VectorProject in reverse, so the viewport's width, height and depth
  // range must not be 0.
  const Vector3 v(2.f * (point.m_X - viewport.m_X) / viewport.m_Width - 1.f,
                  1.f - 2.f * (point.m_Y - viewport.m_Y) / viewport.m_Height,
                  (point.m_Z - info.m_ViewportMinZ) / (info.m_ViewportMaxZ - info.m_ViewportMinZ));
  return info.m_Matrix.Get_Inverted().Func_TransformPosition(v);
}

Vector3 Matrix4x4::Func_VectorUnprojectPlane(const MatrixProjectionInfo& info, const Vector2& screen,
                                             const Vector4& plane, float maxDistance) {
  // The same screen point at both ends of the depth range gives the ray under it.
  const Vector3 nearPoint = Func_VectorUnproject(info, Vector3(screen, info.m_ViewportMinZ));
  const Vector3 farPoint = Func_VectorUnproject(info, Vector3(screen, info.m_ViewportMaxZ));
  const Vector3 ray = Vector3::Func_Subtract(farPoint, nearPoint);
  const Vector3 normal(plane);
  const float facing = Vector3::Func_Dot(normal, ray);
  // The ray runs parallel to the plane. The zero vector returned looks the same as a hit at the
  // origin.
  if (facing == 0.f) return Vector3();
  // The plane holds the points where normal · p + W is 0. For the plane z = 0, a near point at z =
  // 10 and a far point at z = -90, k is 10 / -100 = -0.1 and the hit is 10 - 10 = 0. Since k is
  // not limited, the hit may lie outside the near-to-far stretch.
  const float k =
      static_cast<float>((static_cast<double>(Vector3::Func_Dot(normal, nearPoint)) + static_cast<double>(plane.m_W)) /
                         static_cast<double>(facing));
  Vector3 hit = Vector3::Func_Subtract(nearPoint, Vector3::Func_Scale(ray, k));
  // A maxDistance of 0 means no limit.
  if (maxDistance != 0.f) {
    const Vector3 centre = plane.Func_PlaneProject(nearPoint);
    const Vector3 offset = Vector3::Func_Subtract(hit, centre);
    if (offset.Get_LengthSquared() > maxDistance * maxDistance) {
      const float length = offset.Get_Length();
      // Pulls the hit back towards centre until it is maxDistance away: at length 50 with a limit
      // of 20, 0.6 of the offset is removed.
      hit = Vector3::Func_Subtract(hit, Vector3::Func_Scale(offset, (length - maxDistance) / length));
    }
  }
  return hit;
}

Vector3 Matrix4x4::Func_TransformPosition(const Vector3& v) const {
  // Stays 1 when the fourth column is the identity's, so the division matters for projections.
  const float w = v.m_X * m_M14 + v.m_Y * m_M24 + v.m_Z * m_M34 + m_M44;
  if (w == 0.f) return Vector3();
  return Vector3((v.m_X * m_M11 + v.m_Y * m_M21 + v.m_Z * m_M31 + m_M41) / w,
                 (v.m_X * m_M12 + v.m_Y * m_M22 + v.m_Z * m_M32 + m_M42) / w,
                 (v.m_X * m_M13 + v.m_Y * m_M23 + v.m_Z * m_M33 + m_M43) / w);
}

// Leaves out the fourth row, so translation has no effect; scaling still changes the length.
Vector3 Matrix4x4::Func_TransformDirection(const Vector3& v) const {
  return Vector3(v.m_X * m_M11 + v.m_Y * m_M21 + v.m_Z * m_M31, v.m_X * m_M12 + v.m_Y * m_M22 + v.m_Z * m_M32,
                 v.m_X * m_M13 + v.m_Y * m_M23 + v.m_Z * m_M33);
}

// No division by w: the caller gets the raw four components.
Vector4 Matrix4x4::Func_TransformVector(const Vector4& v) const {
  return Vector4(v.m_X * m_M11 + v.m_Y * m_M21 + v.m_Z * m_M31 + v.m_W * m_M41,
                 v.m_X * m_M12 + v.m_Y * m_M22 + v.m_Z * m_M32 + v.m_W * m_M42,
                 v.m_X * m_M13 + v.m_Y * m_M23 + v.m_Z * m_M33 + v.m_W * m_M43,
                 v.m_X * m_M14 + v.m_Y * m_M24 + v.m_Z * m_M34 + v.m_W * m_M44);
}

Vector4 Matrix4x4::Func_TransformQuaternion(const Vector4& q) const {
  return Vector4::Func_MultiplyQuaternion(Vector4::Func_CreateMatrix(*this), q);
}

Matrix4x4 Matrix4x4::Get_Transposed() const {
  Elements elements, transposed;
  ToElements(*this, elements);
  TAV::Geometry::Transpose4x4(elements, transposed);
  return FromElements(transposed);
}

// Func_VectorUnproject uses this to undo a projection, which needs a matrix that has an inverse.
Matrix4x4 Matrix4x4::Get_Inverted() const {
  Elements elements, inverted;
  ToElements(*this, elements);
  TAV::Geometry::Inverse4x4(elements, inverted);
  return FromElements(inverted);
}

}  // namespace Root
