// The rotation, angle and plane operations of Root.Vector4. A rotated
// object looks along its local +X axis with its local +Z axis up.
#include <cmath>

#include "model/value/Math.h"
#include "plugins/root/geometry/Geometry.h"
#include "plugins/root/value/FieldMath.h"
#include "plugins/root/value/Matrix.h"

namespace Root {

namespace {

constexpr double kPi = 3.1415927410125732;  // pi in single precision

// The fields are read by name and passed in X, Y, Z, W order with the scalar part last, and
// FromQuat relies on the same order for the way back.
TAV::Geometry::Quat ToQuat(const Vector4& q) { return {q.m_X, q.m_Y, q.m_Z, q.m_W}; }
Vector4 FromQuat(const TAV::Geometry::Quat& q) { return Vector4(q.x, q.y, q.z, q.w); }
TAV::Geometry::Float3 ToFloat3(const Vector3& v) { return {v.m_X, v.m_Y, v.m_Z}; }

// 2 * sqrt(t), the root taken in double and rounded to float.
float TwiceRoot(float t) { return 2.f * static_cast<float>(std::sqrt(static_cast<double>(t))); }

}  // namespace

Vector4 Vector4::Func_MultiplyQuaternion(const Vector4& a, const Vector4& b) {
  const Vector4 product = FromQuat(TAV::Geometry::QuatMultiply(ToQuat(a), ToQuat(b)));
  // Normalising each product keeps rounding errors from building up over a chain of
  // multiplications, and it removes any scale the two inputs carried.
  return product.Get_Normalized();
}

float Vector4::Func_AngleDifferenceQuaternion(const Vector4& a, const Vector4& b, bool fast) {
  const TAV::Geometry::Quat unitA = TAV::Geometry::QuatNormalized(ToQuat(a));
  const TAV::Geometry::Quat unitB = TAV::Geometry::QuatNormalized(ToQuat(b));
  // The exact path returns the angle from the geometry library. Both quaternions are brought to
  // unit length first, since the dot product gives the cosine of half the angle only for unit
  // inputs.
  if (!fast) return TAV::Geometry::QuatAngleBetween(unitA, unitB);
  const double d = TAV::Geometry::QuatDot(unitA, unitB);
  // With d the cosine of half the angle, 1 - d * d runs from 0 to 1, so this estimate needs no
  // arccosine. It agrees with the true angle at 0, 90 and 180 degrees and deviates between them:
  // 60 degrees gives d * d = 0.75 and a result of 45 degrees. Squaring d also makes q and -q,
  // which are the same rotation, give the same result.
  return static_cast<float>((1.0 - d * d) * kPi);
}

Vector4 Vector4::Func_Slerp(const Vector4& a, const Vector4& b, double t) {
  return FromQuat(TAV::Geometry::QuatSlerp(ToQuat(a), ToQuat(b), static_cast<float>(t)));
}

Vector4 Vector4::Func_CreateAnglesXYZ(const Vector3& angles) {
  return FromQuat(TAV::Geometry::QuatFromEulerZXY(ToFloat3(angles)));
}

Vector4 Vector4::Func_CreateAnglesXYZDeg(const Vector3& angles) {
  return Func_CreateAnglesXYZ(TAV::MapFields(angles, Math::Func_ToRadians));
}

Vector4 Vector4::Func_CreateLookAt(const Vector3& position, const Vector3& target, const Vector3& up) {
  const Vector3 direction = Vector3::Func_Subtract(target, position);
  // Equal points leave no direction to normalise, so the default value is returned before the
  // division.
  if (direction.Get_IsZero()) return Vector4();
  return FromQuat(TAV::Geometry::LookAtRotation(ToFloat3(direction.Get_Normalized()), ToFloat3(up.Get_Normalized())));
}

// Inverts the quaternion-to-matrix formula for row vectors. It reads only the upper 3x3 part and
// expects a pure rotation there, because scale in the rows would distort both the diagonal tests
// and the quotients.
Vector4 Vector4::Func_CreateMatrix(const Matrix4x4& m) {
  const float trace = m.m_M11 + m.m_M22 + m.m_M33 + 1.f;
  if (trace > 1.f) {
    // Here s is four times the W component, so the differences of mirrored elements divide
    // straight into X, Y and Z. The identity has trace 4, hence s = 4 and the result (0, 0, 0, 1).
    const float s = TwiceRoot(trace);
    return Vector4((m.m_M23 - m.m_M32) / s, (m.m_M31 - m.m_M13) / s, (m.m_M12 - m.m_M21) / s, s / 4.f);
  }
  // The largest diagonal element; ties keep the earlier one.
  int largest = m.m_M22 > m.m_M11 ? 2 : 1;
  // When the diagonal sum is not positive, W may be near 0 and unfit as a divisor. Solving for the
  // component with the largest diagonal element instead keeps the root at 1 or more for a
  // rotation. A half turn about X has the diagonal (1, -1, -1), so s = 4 and the result is (1, 0,
  // 0, 0).
  if (m.m_M33 > (largest == 2 ? m.m_M22 : m.m_M11)) largest = 3;
  if (largest == 1) {
    const float s = TwiceRoot(1.f + m.m_M11 - m.m_M22 - m.m_M33);
    return Vector4(s / 4.f, (m.m_M21 + m.m_M12) / s, (m.m_M31 + m.m_M13) / s, (m.m_M23 - m.m_M32) / s);
  }
  if (largest == 2) {
    const float s = TwiceRoot(1.f + m.m_M22 - m.m_M11 - m.m_M33);
    return Vector4((m.m_M21 + m.m_M12) / s, s / 4.f, (m.m_M32 + m.m_M23) / s, (m.m_M31 - m.m_M13) / s);
  }
  const float s = TwiceRoot(1.f + m.m_M33 - m.m_M11 - m.m_M22);
  return Vector4((m.m_M31 + m.m_M13) / s, (m.m_M32 + m.m_M23) / s, s / 4.f, (m.m_M12 - m.m_M21) / s);
}

Vector4 Vector4::Func_CreateStandardOrientation(Enum_StandardOrientation orientation) {
  // The cast loses nothing, as kPi already holds a single-precision value. The table below is
  // indexed by the enum's numeric value, so its rows must stay in the enum's order.
  constexpr float kPiF = static_cast<float>(kPi);
  // Euler angles (X, Y, Z) of each forward axis.
  static const Vector3 kAngles[] = {
      Vector3(0.f, 0.f, 0.f),
      Vector3(0.f, 0.f, kPiF),
      Vector3(0.f, 0.f, kPiF / 2.f),
      Vector3(0.f, 0.f, -kPiF / 2.f),
      Vector3(0.f, -kPiF / 2.f, kPiF / 2.f),
      Vector3(0.f, kPiF / 2.f, -kPiF / 2.f),
  };
  // The unsigned cast turns a negative value into a large one, so the single comparison rejects
  // values on both sides of the table.
  const auto index = static_cast<uint32_t>(orientation);
  if (index >= std::size(kAngles)) return Vector4();
  return Func_CreateAnglesXYZ(kAngles[index]);
}

// Stores the plane so that dot(normal, p) + W is 0 for each point p on it. The point (0, 0, 5)
// with normal (0, 0, 1) gives W = -5. The normal is kept at the length it came with.
Vector4 Vector4::Func_CreatePlaneNormal(const Vector3& point, const Vector3& normal) {
  return Vector4(normal.m_X, normal.m_Y, normal.m_Z, -Vector3::Func_Dot(point, normal));
}

Vector3 Vector4::Func_TransformDirection(const Vector3& v) const {
  return Matrix4x4::Func_CreateRotationQuaternion(*this).Func_TransformDirection(v);
}

Vector3 Vector4::Func_TransformPosition(const Vector3& v) const {
  return Matrix4x4::Func_CreateRotationQuaternion(*this).Func_TransformPosition(v);
}

Vector4 Vector4::Func_TransformQuaternion(const Vector4& r) const {
  return Matrix4x4::Func_CreateRotationQuaternion(*this).Func_TransformQuaternion(r);
}

// The angles go through a rotation matrix and back to a quaternion, so they combine in the order
// of Func_CreateRotationXYZ. The product is normalised by Func_MultiplyQuaternion.
Vector4 Vector4::Func_RotatedXYZ(const Vector3& angles) const {
  return Func_MultiplyQuaternion(*this, Func_CreateMatrix(Matrix4x4::Func_CreateRotationXYZ(angles)));
}

Vector4 Vector4::Func_RotatedXYZDeg(const Vector3& angles) const {
  return Func_MultiplyQuaternion(*this, Func_CreateMatrix(Matrix4x4::Func_CreateRotationXYZDeg(angles)));
}

// Moves along the local +X axis, the direction the object looks in; a negative distance moves
// backward.
Vector3 Vector4::Func_OffsetPosition(const Vector3& position, float distance) const {
  return Vector3::Func_Add(position, Func_TransformDirection(Vector3(distance, 0.f, 0.f)));
}

// Bits 0, 1 and 2 mirror the X, Y and Z axes, so flags = 5 mirrors X and Z. Higher bits are
// ignored.
Vector4 Vector4::Func_Flipped(int flags) const {
  return TAV::MirrorRotation(*this, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0);
}

// Expects a unit normal, as the signed distance is used directly as the step back along it. For
// the plane (0, 0, 1, -5) the point (1, 2, 8) has distance 3 and lands on (1, 2, 5).
Vector3 Vector4::Func_PlaneProject(const Vector3& point) const {
  const Vector3 normal(*this);
  const float distance = Vector3::Func_Dot(normal, point) + m_W;
  return Vector3::Func_Subtract(point, Vector3::Func_Scale(normal, distance));
}

Vector3 Vector4::Get_AnglesXYZ() const {
  const TAV::Geometry::Float3 angles = TAV::Geometry::QuatToEulerZXY(ToQuat(*this));
  return Vector3(angles.x, angles.y, angles.z);
}

Vector3 Vector4::Get_AnglesXYZDeg() const { return TAV::MapFields(Get_AnglesXYZ(), Math::Func_ToDegrees); }

Vector4 Vector4::Get_Inverted() const {
  // Dividing the conjugate by the squared length also inverts quaternions that are not of unit
  // length: (0, 0, 0, 2) has n = 4 and gives W = 0.5. A zero length has no inverse and returns the
  // default.
  const float n = static_cast<float>(std::pow(static_cast<double>(Get_Length()), 2.0));
  if (n == 0.f) return Vector4();
  return Vector4(-m_X / n, -m_Y / n, -m_Z / n, m_W / n);
}

}  // namespace Root

namespace TAV {

// A mirror image is not itself a rotation, so only the forward and up directions are mirrored and
// a proper rotation is rebuilt from them. The remaining local axis follows from those two.
Root::Vector4 MirrorRotation(const Root::Vector4& q, bool mirrorX, bool mirrorY, bool mirrorZ) {
  if (!mirrorX && !mirrorY && !mirrorZ) return q;
  Root::Vector3 forward = q.Func_TransformDirection(Root::Vector3(1.f, 0.f, 0.f));
  Root::Vector3 up = q.Func_TransformDirection(Root::Vector3(0.f, 0.f, 1.f));
  const bool mirror[] = {mirrorX, mirrorY, mirrorZ};
  // The counter pairs each visited field with its flag, so it relies on the fields being visited
  // in X, Y, Z order.
  int axis = 0;
  Root::Vector3::ForEachField([&](const char*, auto member, const auto&) {
    if (mirror[axis++]) {
      forward.*member = -(forward.*member);
      up.*member = -(up.*member);
    }
  });
  return Root::Vector4::Func_CreateLookAt(Root::Vector3(), forward, up);
}

}  // namespace TAV
