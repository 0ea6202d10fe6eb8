#pragma once
// Root.Vector2, Root.Vector3 and Root.Vector4: the float vectors of the API.
// Vector4 is also the quaternion (X, Y, Z vector part, W scalar part) and
// the plane (X, Y, Z normal, W distance term). Functions are static and
// return new values; nothing modifies an operand.
#include "base/Array.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/value/ValueType.h"

namespace Root {

class Matrix4x4;
class Vector3;
class Vector4;

// What every vector has: the length rule (squares summed in float in field
// order, the root taken in double) and the length squared.
template <class V> class VectorBase : public TAV::ValueType<V> {
 public:
  float Get_Length() const;
  float Get_LengthSquared() const;
};

// The component arithmetic that Vector2 and Vector3 share.
template <class V> class VectorArithmetic : public VectorBase<V> {
 public:
  static V Func_Add(const V& a, const V& b);
  static V Func_Subtract(const V& a, const V& b);
  static V Func_Multiply(const V& a, const V& b);
  static V Func_Divide(const V& a, float s);
  static V Func_Scale(const V& a, float s);
  static float Func_Distance(const V& a, const V& b);
  // (b - a) in float, times t plus a in double; t is not clamped.
  static V Func_Lerp(const V& a, const V& b, double t);

  // The zero vector stays zero; a negative length reverses the direction.
  void Set_Length(float length);
  // Zero length gives the zero vector.
  V Get_Normalized() const;
  // Every sign bit flipped (0 becomes -0).
  V Get_Negated() const;

  // The stored components; for a processor also "Length".
  template <class S> void Serialize(S* serial) {
    TAV::ValueType<V>::Serialize(serial);
    TAV_COMPUTED_PROPERTY(V, Length)
  }
};

// What scripts call on Vector2 and Vector3 alike (the fields and Length are
// property rows of their own).
#define ROOT_VECTOR_ARITHMETIC_MEMBERS(X, C, V)           \
  X(C, BIND, Add, TAV::Function<&V::Func_Add>)            \
  X(C, BIND, Subtract, TAV::Function<&V::Func_Subtract>)  \
  X(C, BIND, Multiply, TAV::Function<&V::Func_Multiply>)  \
  X(C, BIND, Divide, TAV::Function<&V::Func_Divide>)      \
  X(C, BIND, Scale, TAV::Function<&V::Func_Scale>)        \
  X(C, BIND, Distance, TAV::Function<&V::Func_Distance>)  \
  X(C, BIND, Lerp, TAV::Function<&V::Func_Lerp>)          \
  X(C, BIND, Normalized, TAV::Getter<&V::Get_Normalized>) \
  X(C, BIND, Negated, TAV::Getter<&V::Get_Negated>)       \
  X(C, BIND, LengthSquared, TAV::Getter<&V::Get_LengthSquared>)

#define ROOT_VECTOR2_MEMBERS(ROW, C)                                   \
  ROW(C, FIELD, X, float, 0.f, kept, field)                            \
  ROW(C, FIELD, Y, float, 0.f, kept, field)                            \
  ROW(C, PROPERTY, Length, accessors)                                  \
  ROOT_VECTOR_ARITHMETIC_MEMBERS(ROW, C, Vector2)                      \
  ROW(C, BIND, ScaleAspect, TAV::Function<&Vector2::Func_ScaleAspect>) \
  ROW(C, BIND, Snap, TAV::Function<&Vector2::Func_Snap>)               \
  ROW(C, BIND, OnlyX, TAV::Getter<&Vector2::Get_OnlyX>)                \
  ROW(C, BIND, OnlyY, TAV::Getter<&Vector2::Get_OnlyY>)                \
  ROW(C, BIND, ScaleDpi, TAV::Getter<&Vector2::Get_ScaleDpi>)          \
  ROW(C, BIND, UnscaleDpi, TAV::Getter<&Vector2::Get_UnscaleDpi>)
class Vector2 : public VectorArithmetic<Vector2> {
 public:
  TAV_VALUE_MEMBERS(ROOT_VECTOR2_MEMBERS)

  Vector2() = default;
  Vector2(float x, float y) : m_X(x), m_Y(y) {}
  // X and Y of the vector; Z is dropped.
  explicit Vector2(const Vector3& xyz);

  // v fitted into bounds keeping its aspect ratio.
  static Vector2 Func_ScaleAspect(const Vector2& v, const Vector2& bounds);
  // v rounded down to the grid.
  static Vector2 Func_Snap(const Vector2& v, const Vector2& grid);

  Vector2 Get_OnlyX() const { return Vector2(m_X, 0.f); }
  Vector2 Get_OnlyY() const { return Vector2(0.f, m_Y); }
  // Each component through the DPI scaling of Root.SystemInfo (and back).
  Vector2 Get_ScaleDpi() const;
  Vector2 Get_UnscaleDpi() const;
};
TAV_VALUE_LAYOUT(Vector2, ROOT_VECTOR2_MEMBERS);

#define ROOT_VECTOR3_MEMBERS(ROW, C)                           \
  ROW(C, FIELD, X, float, 0.f, kept, field)                    \
  ROW(C, FIELD, Y, float, 0.f, kept, field)                    \
  ROW(C, FIELD, Z, float, 0.f, kept, field)                    \
  ROW(C, PROPERTY, Length, accessors)                          \
  ROW(C, ARRAY, Array, float, computed, TAV::kUnlinked)        \
  ROOT_VECTOR_ARITHMETIC_MEMBERS(ROW, C, Vector3)              \
  ROW(C, BIND, Cross, TAV::Function<&Vector3::Func_Cross>)     \
  ROW(C, BIND, Dot, TAV::Function<&Vector3::Func_Dot>)         \
  ROW(C, BIND, Minimum, TAV::Function<&Vector3::Func_Minimum>) \
  ROW(C, BIND, Maximum, TAV::Function<&Vector3::Func_Maximum>) \
  ROW(C, BIND, IsZero, TAV::Getter<&Vector3::Get_IsZero>)      \
  ROW(C, BIND, Array, TAV::Getter<&Vector3::Get_Array>)

class Vector3 : public VectorArithmetic<Vector3> {
 public:
  TAV_VALUE_MEMBERS(ROOT_VECTOR3_MEMBERS)

  Vector3() = default;
  Vector3(float x, float y, float z) : m_X(x), m_Y(y), m_Z(z) {}
  Vector3(const Vector2& xy, float z) : m_X(xy.m_X), m_Y(xy.m_Y), m_Z(z) {}
  // W is dropped.
  explicit Vector3(const Vector4& xyzw);

  static Vector3 Func_Cross(const Vector3& a, const Vector3& b);
  // Accumulated in double, returned as float.
  static float Func_Dot(const Vector3& a, const Vector3& b);
  // Per component; an unordered pair (a not-a-number) keeps a's component.
  static Vector3 Func_Minimum(const Vector3& a, const Vector3& b);
  static Vector3 Func_Maximum(const Vector3& a, const Vector3& b);

  // -0 counts as zero.
  bool Get_IsZero() const { return m_X == 0.f && m_Y == 0.f && m_Z == 0.f; }
  TAV::Array<float> Get_Array() const;
};
TAV_VALUE_LAYOUT(Vector3, ROOT_VECTOR3_MEMBERS);

#define ROOT_VECTOR4_MEMBERS(ROW, C)                                                                       \
  ROW(C, FIELD, X, float, 0.f, kept, field)                                                                \
  ROW(C, FIELD, Y, float, 0.f, kept, field)                                                                \
  ROW(C, FIELD, Z, float, 0.f, kept, field)                                                                \
  ROW(C, FIELD, W, float, 1.f, kept, field)                                                                \
  ROW(C, ARRAY, Array, float, computed, TAV::kUnlinked)                                                    \
  ROW(C, BIND, MultiplyQuaternion, TAV::Function<&Vector4::Func_MultiplyQuaternion>)                       \
  ROW(C, BIND, AngleDifferenceQuaternion, (TAV::Function<&Vector4::Func_AngleDifferenceQuaternion, true>)) \
  ROW(C, BIND, PlaneProject, TAV::Function<&Vector4::Func_PlaneProject>)                                   \
  ROW(C, BIND, CreatePlaneNormal, TAV::Function<&Vector4::Func_CreatePlaneNormal>)                         \
  ROW(C, BIND, CreateAnglesXYZ, TAV::Function<&Vector4::Func_CreateAnglesXYZ>)                             \
  ROW(C, BIND, CreateAnglesXYZDeg, TAV::Function<&Vector4::Func_CreateAnglesXYZDeg>)                       \
  ROW(C, BIND, CreateLookAt, TAV::Function<&Vector4::Func_CreateLookAt>)                                   \
  ROW(C, BIND, CreateMatrix, TAV::Function<&Vector4::Func_CreateMatrix>)                                   \
  ROW(C, BIND, CreateStandardOrientation, TAV::Function<&Vector4::Func_CreateStandardOrientation>)         \
  ROW(C, BIND, Slerp, TAV::Function<&Vector4::Func_Slerp>)                                                 \
  ROW(C, BIND, TransformPosition, TAV::Function<&Vector4::Func_TransformPosition>)                         \
  ROW(C, BIND, TransformDirection, TAV::Function<&Vector4::Func_TransformDirection>)                       \
  ROW(C, BIND, TransformQuaternion, TAV::Function<&Vector4::Func_TransformQuaternion>)                     \
  ROW(C, BIND, OffsetPosition, TAV::Function<&Vector4::Func_OffsetPosition>)                               \
  ROW(C, BIND, Flipped, (TAV::Function<&Vector4::Func_Flipped, 7>))                                        \
  ROW(C, BIND, RotatedXYZ, TAV::Function<&Vector4::Func_RotatedXYZ>)                                       \
  ROW(C, BIND, RotatedXYZDeg, TAV::Function<&Vector4::Func_RotatedXYZDeg>)                                 \
  ROW(C, BIND, AnglesXYZ, TAV::Getter<&Vector4::Get_AnglesXYZ>)                                            \
  ROW(C, BIND, AnglesXYZDeg, TAV::Getter<&Vector4::Get_AnglesXYZDeg>)                                      \
  ROW(C, BIND, Normalized, TAV::Getter<&Vector4::Get_Normalized>)                                          \
  ROW(C, BIND, Inverted, TAV::Getter<&Vector4::Get_Inverted>)                                              \
  ROW(C, BIND, Length, TAV::Getter<&Vector4::Get_Length>)                                                  \
  ROW(C, BIND, LengthSquared, TAV::Getter<&Vector4::Get_LengthSquared>)                                    \
  ROW(C, BIND, Array, TAV::Getter<&Vector4::Get_Array>)

class Vector4 : public VectorBase<Vector4> {
 public:
  TAV_VALUE_MEMBERS(ROOT_VECTOR4_MEMBERS)

  // The default is the identity quaternion (0, 0, 0, 1).
  Vector4() = default;
  Vector4(float x, float y, float z, float w) : m_X(x), m_Y(y), m_Z(z), m_W(w) {}

  // Divides by the length with no test for zero.
  Vector4 Get_Normalized() const;
  TAV::Array<float> Get_Array() const;

  // Quaternions.
  // The normalised Hamilton product a * b.
  static Vector4 Func_MultiplyQuaternion(const Vector4& a, const Vector4& b);
  // fast: (1 - d^2) * pi of the dot product d of the normalised rotations
  // (0 for equal rotations, pi a half turn apart); else the true angle.
  static float Func_AngleDifferenceQuaternion(const Vector4& a, const Vector4& b, bool fast);
  static Vector4 Func_Slerp(const Vector4& a, const Vector4& b, double t);
  // Euler angles in radians (degrees), combined as Z, then X, then Y.
  static Vector4 Func_CreateAnglesXYZ(const Vector3& angles);
  static Vector4 Func_CreateAnglesXYZDeg(const Vector3& angles);
  // Local forward (1, 0, 0) onto target - position, local up (0, 0, 1) kept
  // close to up; the identity when position equals target.
  static Vector4 Func_CreateLookAt(const Vector3& position, const Vector3& target, const Vector3& up);
  // The rotation of m (translation and fourth column ignored), not normalised.
  static Vector4 Func_CreateMatrix(const Matrix4x4& m);
  // Any other value gives the identity.
  static Vector4 Func_CreateStandardOrientation(Enum_StandardOrientation orientation);
  // The plane through point with that normal (not normalised).
  static Vector4 Func_CreatePlaneNormal(const Vector3& point, const Vector3& normal);

  Vector3 Func_TransformDirection(const Vector3& v) const;
  Vector3 Func_TransformPosition(const Vector3& v) const;
  Vector4 Func_TransformQuaternion(const Vector4& r) const;
  Vector4 Func_RotatedXYZ(const Vector3& angles) const;
  Vector4 Func_RotatedXYZDeg(const Vector3& angles) const;
  // position moved distance units along this rotation's forward axis.
  Vector3 Func_OffsetPosition(const Vector3& position, float distance) const;
  // Mirrored along X (bit 0), Y (bit 1) and Z (bit 2).
  Vector4 Func_Flipped(int flags) const;
  // point projected onto this plane (orthogonally when the normal is a unit vector).
  Vector3 Func_PlaneProject(const Vector3& point) const;

  Vector3 Get_AnglesXYZ() const;
  Vector3 Get_AnglesXYZDeg() const;
  Vector4 Get_Inverted() const;
};
TAV_VALUE_LAYOUT(Vector4, ROOT_VECTOR4_MEMBERS);

}  // namespace Root

namespace TAV {
// q with its forward and up axes mirrored on the chosen axes; q itself when
// no axis is chosen.
Root::Vector4 MirrorRotation(const Root::Vector4& q, bool mirrorX, bool mirrorY, bool mirrorZ);
}  // namespace TAV
