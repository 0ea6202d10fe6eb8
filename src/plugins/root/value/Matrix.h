#pragma once
// Root.Matrix4x4 and Root.MatrixProjectionInfo. Matrices are stored row by
// row (M11, M12 ... M44) and multiply row vectors on the left (v' = v * M),
// so the translation sits in M41..M43 and A * B applies A first, then B.
// View and projection matrices are left-handed and map depth to 0..1.
#include "model/value/Rect.h"

namespace Root {

#define ROOT_MATRIX4X4_MEMBERS(X, C)                                                                 \
  X(C, FIELD, M11, float, 1.f, kept, field)                                                          \
  X(C, FIELD, M12, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M13, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M14, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M21, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M22, float, 1.f, kept, field)                                                          \
  X(C, FIELD, M23, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M24, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M31, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M32, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M33, float, 1.f, kept, field)                                                          \
  X(C, FIELD, M34, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M41, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M42, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M43, float, 0.f, kept, field)                                                          \
  X(C, FIELD, M44, float, 1.f, kept, field)                                                          \
  X(C, BIND, CreateIdentity, TAV::Function<&Matrix4x4::Func_CreateIdentity>)                         \
  X(C, BIND, CreateOrtho, TAV::Function<&Matrix4x4::Func_CreateOrtho>)                               \
  X(C, BIND, CreateOrthoRect, TAV::Function<&Matrix4x4::Func_CreateOrthoRect>)                       \
  X(C, BIND, CreatePerspectiveFov, TAV::Function<&Matrix4x4::Func_CreatePerspectiveFov>)             \
  X(C, BIND, CreatePerspectiveOffCenter, TAV::Function<&Matrix4x4::Func_CreatePerspectiveOffCenter>) \
  X(C, BIND, CreateTranslation, TAV::Function<&Matrix4x4::Func_CreateTranslation>)                   \
  X(C, BIND, CreateScaling, TAV::Function<&Matrix4x4::Func_CreateScaling>)                           \
  X(C, BIND, CreateRotationQuaternion, TAV::Function<&Matrix4x4::Func_CreateRotationQuaternion>)     \
  X(C, BIND, CreateRotationXYZ, TAV::Function<&Matrix4x4::Func_CreateRotationXYZ>)                   \
  X(C, BIND, CreateRotationXYZDeg, TAV::Function<&Matrix4x4::Func_CreateRotationXYZDeg>)             \
  X(C, BIND, CreateTransformation, TAV::Function<&Matrix4x4::Func_CreateTransformation>)             \
  X(C, BIND, CreateLookAt, TAV::Function<&Matrix4x4::Func_CreateLookAt>)                             \
  X(C, BIND, Transposed, TAV::Getter<&Matrix4x4::Get_Transposed>)                                    \
  X(C, BIND, Inverted, TAV::Getter<&Matrix4x4::Get_Inverted>)                                        \
  X(C, BIND, Multiply, TAV::Function<&Matrix4x4::Func_Multiply>)                                     \
  X(C, BIND, TransformPosition, TAV::Function<&Matrix4x4::Func_TransformPosition>)                   \
  X(C, BIND, TransformDirection, TAV::Function<&Matrix4x4::Func_TransformDirection>)                 \
  X(C, BIND, TransformVector, TAV::Function<&Matrix4x4::Func_TransformVector>)                       \
  X(C, BIND, TransformQuaternion, TAV::Function<&Matrix4x4::Func_TransformQuaternion>)               \
  X(C, BIND, IsIdentity, TAV::Getter<&Matrix4x4::Get_IsIdentity>)                                    \
  X(C, BIND, VectorProject, TAV::Function<&Matrix4x4::Func_VectorProject>)                           \
  X(C, BIND, VectorUnproject, TAV::Function<&Matrix4x4::Func_VectorUnproject>)                       \
  X(C, BIND, VectorUnprojectPlane, (TAV::Function<&Matrix4x4::Func_VectorUnprojectPlane, 0>))

class MatrixProjectionInfo;

class Matrix4x4 : public TAV::ValueType<Matrix4x4> {
 public:
  // The default is the identity.
  TAV_VALUE_MEMBERS(ROOT_MATRIX4X4_MEMBERS)

  static Matrix4x4 Func_CreateIdentity() { return Matrix4x4(); }
  static Matrix4x4 Func_CreateTranslation(const Vector3& translation);
  static Matrix4x4 Func_CreateScaling(const Vector3& scaling);
  // q is not normalised first.
  static Matrix4x4 Func_CreateRotationQuaternion(const Vector4& q);
  // Euler angles in radians (degrees), combined as Z, then X, then Y.
  static Matrix4x4 Func_CreateRotationXYZ(const Vector3& angles);
  static Matrix4x4 Func_CreateRotationXYZDeg(const Vector3& angles);
  // Scale, then rotate, then translate, then the parent.
  static Matrix4x4 Func_CreateTransformation(const Vector3& translation, const Vector3& scaling,
                                             const Vector4& rotation, const Matrix4x4& parent);
  // The view matrix of an eye looking at target.
  static Matrix4x4 Func_CreateLookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
  static Matrix4x4 Func_CreateOrtho(float width, float height, float nearZ, float farZ);
  // The area's top edge (its smaller y) maps to +1.
  static Matrix4x4 Func_CreateOrthoRect(const Rect& area, float nearZ, float farZ);
  static Matrix4x4 Func_CreatePerspectiveFov(float fovY, float aspect, float nearZ, float farZ);
  // Near and far both 0 take the depth range from the box's front and back.
  static Matrix4x4 Func_CreatePerspectiveOffCenter(const Box& frustum, float nearZ, float farZ);
  static Matrix4x4 Func_Multiply(const Matrix4x4& a, const Matrix4x4& b);

  // Scene point to viewport point (screen y grows downward) and back.
  static Vector3 Func_VectorProject(const MatrixProjectionInfo& info, const Vector3& point);
  static Vector3 Func_VectorUnproject(const MatrixProjectionInfo& info, const Vector3& point);
  // The point under a screen position on a plane, at most maxDistance (when
  // not 0) from the projection of the near point; (0, 0, 0) when the view
  // ray runs parallel to the plane.
  static Vector3 Func_VectorUnprojectPlane(const MatrixProjectionInfo& info, const Vector2& screen,
                                           const Vector4& plane, float maxDistance);

  // With the perspective divide; (0, 0, 0) when w is 0.
  Vector3 Func_TransformPosition(const Vector3& v) const;
  // Translation ignored.
  Vector3 Func_TransformDirection(const Vector3& v) const;
  Vector4 Func_TransformVector(const Vector4& v) const;
  // The rotation part of this matrix, then q.
  Vector4 Func_TransformQuaternion(const Vector4& q) const;

  Matrix4x4 Get_Transposed() const;
  // A singular matrix (pivot below 0.000001) inverts to the identity.
  Matrix4x4 Get_Inverted() const;
  bool Get_IsIdentity() const { return *this == Matrix4x4(); }
};
TAV_VALUE_LAYOUT(Matrix4x4, ROOT_MATRIX4X4_MEMBERS);

#define ROOT_MATRIXPROJECTIONINFO_MEMBERS(X, C)            \
  X(C, FIELD, Matrix, Matrix4x4, Matrix4x4(), kept, field) \
  X(C, FIELD, Viewport, Rect, Rect(), kept, field)         \
  X(C, FIELD, ViewportMinZ, float, 0.f, kept, field)       \
  X(C, FIELD, ViewportMaxZ, float, 0.f, kept, field)
class MatrixProjectionInfo : public TAV::ValueType<MatrixProjectionInfo> {
 public:
  TAV_VALUE_MEMBERS(ROOT_MATRIXPROJECTIONINFO_MEMBERS)
};
TAV_VALUE_LAYOUT(MatrixProjectionInfo, ROOT_MATRIXPROJECTIONINFO_MEMBERS);

}  // namespace Root
