/*
 * These tests fix the conventions of Matrix4x4: points are row vectors, translation sits in the
 * fourth row, and in a product the left operand acts first. Matrices built by the factory
 * functions are checked element by element or by sending points through them, and the projection
 * tests carry points to the screen and back. Exact comparison is used where the arithmetic has no
 * rounding, and Near where roots, angles or inversion bring some in. Rows and Viewport800x600
 * build the inputs that several tests share.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/root/value/Matrix.h"
#include "value/ValueTestKit.h"

namespace {

using Root::Box;
using Root::Matrix4x4;
using Root::MatrixProjectionInfo;
using Root::Rect;
using Root::Vector2;
using Root::Vector3;
using Root::Vector4;
using tavtest::Near;

// A matrix from its sixteen elements, row by row.
Matrix4x4 Rows(std::initializer_list<float> elements) {
  Matrix4x4 m;
  auto it = elements.begin();
  // ForEachField has to visit the fields row by row, as the elements are handed out in that order.
  // The iterator is not checked against the end, so the list must hold sixteen elements.
  Matrix4x4::ForEachField([&](const char*, auto member, const auto&) { m.*member = *it++; });
  return m;
}

// The depth range has to be set, since a default MatrixProjectionInfo has 0 for both ends. With
// 0..1 the screen depth equals the projected z.
MatrixProjectionInfo Viewport800x600(const Matrix4x4& matrix = Matrix4x4()) {
  MatrixProjectionInfo info;
  info.m_Matrix = matrix;
  info.m_Viewport = Rect(0.f, 0.f, 800.f, 600.f);
  info.m_ViewportMinZ = 0.f;
  info.m_ViewportMaxZ = 1.f;
  return info;
}

TEST(Matrices, SelfTestChecks) {
  Matrix4x4 matrix;
  EXPECT_TRUE(matrix.Get_M11() == matrix.Get_M22() && matrix.Get_M33() == matrix.Get_M44());
  EXPECT_TRUE(matrix.Get_IsIdentity());
  // Reads the start of the object as a float, which holds only while M11 is the first thing in its
  // memory layout.
  EXPECT_EQ(*reinterpret_cast<float*>(&matrix), 1.f);

  const Matrix4x4 trans = Matrix4x4::Func_CreateTranslation(Vector3(1.f, 2.f, 3.f));
  EXPECT_EQ(trans.Get_M11(), 1.f);
  EXPECT_EQ(trans.Get_M44(), 1.f);
  EXPECT_EQ(trans.Get_M42(), 2.f);
  const Matrix4x4 scaling = Matrix4x4::Func_CreateScaling(Vector3(1.f, 2.f, 3.f));
  EXPECT_EQ(scaling.Get_M11(), 1.f);
  EXPECT_EQ(scaling.Get_M22(), 2.f);
  EXPECT_EQ(scaling.Get_M33(), 3.f);
  const Matrix4x4 mul = Matrix4x4::Func_Multiply(trans, scaling);
  // The translation comes first and is scaled afterwards, so the fourth row is 1 * 1, 2 * 2, 3 *
  // 3. With the operands exchanged it would stay 1, 2, 3.
  EXPECT_EQ(mul, Rows({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 1, 4, 9, 1}));
}

TEST(Matrices, MultiplyAppliesTheLeftOperandFirst) {
  const Matrix4x4 a = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const Matrix4x4 b = Rows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1});
  // Each element is a row of a times a column of b. The first is 1*2 + 2*0 + 3*1 + 4*0 = 5, the
  // one beside it 2*1 + 4*2 = 10.
  EXPECT_EQ(Matrix4x4::Func_Multiply(a, b), Rows({5, 10, 1, 10, 17, 22, 5, 26, 29, 34, 9, 42, 41, 46, 13, 58}));
  EXPECT_EQ(a.Get_Transposed(), Rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
}

TEST(Matrices, Identity) {
  EXPECT_TRUE(Matrix4x4::Func_CreateIdentity().Get_IsIdentity());
  Matrix4x4 almost;
  // This literal becomes the next float above 1, so the identity check has no tolerance.
  almost.m_M11 = 1.0000001f;
  EXPECT_FALSE(almost.Get_IsIdentity());
  Matrix4x4 negativeZero;
  // Negative zero equals zero as a float but differs in its bits, so a bytewise comparison would
  // fail here.
  negativeZero.m_M12 = -0.f;
  EXPECT_TRUE(negativeZero.Get_IsIdentity());
  Matrix4x4 changed = almost;
  // Constructor resets an object already in use to the identity.
  changed.Constructor();
  EXPECT_TRUE(changed.Get_IsIdentity());
}

TEST(Matrices, Inverted) {
  EXPECT_EQ(Matrix4x4::Func_CreateTranslation(Vector3(1.f, 2.f, 3.f)).Get_Inverted(),
            Matrix4x4::Func_CreateTranslation(Vector3(-1.f, -2.f, -3.f)));
  // A zero first pivot needs a row exchange.
  const Matrix4x4 m = Rows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 3, 1, 2, 1});
  EXPECT_TRUE(Near(Matrix4x4::Func_Multiply(m, m.Get_Inverted()), Matrix4x4()));
  // The perspective parent fills the fourth column as well, so the inverse can't rely on that
  // column being 0, 0, 0, 1. The rounding of the longer calculation needs the wider tolerance.
  const Matrix4x4 general = Matrix4x4::Func_CreateTransformation(
      Vector3(4.f, -2.f, 7.f), Vector3(2.f, 0.5f, 3.f), Vector4::Func_CreateAnglesXYZ(Vector3(0.3f, 1.f, -2.f)),
      Matrix4x4::Func_CreatePerspectiveFov(1.f, 1.5f, 0.1f, 100.f));
  EXPECT_TRUE(Near(Matrix4x4::Func_Multiply(general, general.Get_Inverted()), Matrix4x4(), 1e-4f));
  // A singular matrix inverts to the identity, never failing.
  const Matrix4x4 singular = Matrix4x4::Func_CreateScaling(Vector3(1.f, 0.f, 1.f));
  EXPECT_TRUE(singular.Get_Inverted().Get_IsIdentity());
  // A scale of 1e-7 already counts as singular, although its exact inverse would exist. Callers
  // get the identity in both cases and no other sign of it.
  EXPECT_TRUE(Matrix4x4::Func_CreateScaling(Vector3(1.f, 1e-7f, 1.f)).Get_Inverted().Get_IsIdentity());
}

TEST(Matrices, TransformsOfPointsAndDirections) {
  const Matrix4x4 m = Matrix4x4::Func_Multiply(Matrix4x4::Func_CreateScaling(Vector3(2.f, 2.f, 2.f)),
                                               Matrix4x4::Func_CreateTranslation(Vector3(1.f, 2.f, 3.f)));
  // Scaling first gives 2, 2, 2, then the translation adds 1, 2, 3. Directions skip the
  // translation, as does a Vector4 whose w is 0.
  EXPECT_EQ(m.Func_TransformPosition(Vector3(1.f, 1.f, 1.f)), Vector3(3.f, 4.f, 5.f));
  EXPECT_EQ(m.Func_TransformDirection(Vector3(1.f, 1.f, 1.f)), Vector3(2.f, 2.f, 2.f));
  EXPECT_EQ(m.Func_TransformVector(Vector4(1.f, 1.f, 1.f, 0.f)), Vector4(2.f, 2.f, 2.f, 0.f));
  EXPECT_EQ(m.Func_TransformVector(Vector4(1.f, 1.f, 1.f, 1.f)), Vector4(3.f, 4.f, 5.f, 1.f));
  // With M44 at 0 the resulting w is 0 for this point, and the result is the zero vector instead
  // of a division by zero.
  Matrix4x4 noW = m;
  noW.m_M44 = 0.f;
  EXPECT_EQ(noW.Func_TransformPosition(Vector3(5.f, 6.f, 7.f)), Vector3());
  Matrix4x4 divide;
  // The resulting w is 2, and positions are divided by it: 2, 4, 6 becomes 1, 2, 3.
  divide.m_M44 = 2.f;
  EXPECT_EQ(divide.Func_TransformPosition(Vector3(2.f, 4.f, 6.f)), Vector3(1.f, 2.f, 3.f));
  // A quarter turn about Z as a quaternion: the sine and cosine of half the angle, 45 degrees, are
  // both the root of 0.5. It takes +X to +Y.
  const Vector4 quarterZ(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f));
  EXPECT_TRUE(Near(Matrix4x4::Func_CreateRotationQuaternion(quarterZ).Func_TransformDirection(Vector3(1.f, 0.f, 0.f)),
                   Vector3(0.f, 1.f, 0.f)));
  EXPECT_TRUE(Near(
      Matrix4x4::Func_CreateRotationXYZDeg(Vector3(0.f, 0.f, 90.f)).Func_TransformDirection(Vector3(1.f, 0.f, 0.f)),
      Vector3(0.f, 1.f, 0.f)));
  // Two quarter turns add up to a half turn: z is 0.5 + 0.5 = 1 and w is 0.5 - 0.5 = 0.
  EXPECT_TRUE(Near(Matrix4x4::Func_CreateRotationQuaternion(quarterZ).Func_TransformQuaternion(quarterZ),
                   Vector4(0.f, 0.f, 1.f, 0.f)));
}

TEST(Matrices, CreateTransformation) {
  const Matrix4x4 m =
      Matrix4x4::Func_CreateTransformation(Vector3(1.f, 0.f, 0.f), Vector3(2.f, 2.f, 2.f), Vector4(), Matrix4x4());
  // Scale comes before translation: 1 * 2 + 1 = 3. The other order would give (1 + 1) * 2 = 4. The
  // default Vector4 acts as no rotation.
  EXPECT_EQ(m.Func_TransformPosition(Vector3(1.f, 0.f, 0.f)), Vector3(3.f, 0.f, 0.f));
  // Scale, rotate, translate, then the parent.
  const Matrix4x4 withParent = Matrix4x4::Func_CreateTransformation(
      Vector3(1.f, 0.f, 0.f), Vector3(2.f, 2.f, 2.f), Vector4(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f)),
      Matrix4x4::Func_CreateTranslation(Vector3(0.f, 0.f, 5.f)));
  // The point goes from (1, 0, 0) to (2, 0, 0) by the scale, to (0, 2, 0) by the turn, to (1, 2,
  // 0) by the translation and to (1, 2, 5) by the parent.
  EXPECT_TRUE(Near(withParent.Func_TransformPosition(Vector3(1.f, 0.f, 0.f)), Vector3(1.f, 2.f, 5.f)));
}

TEST(Matrices, CreateLookAt) {
  struct Case {
    Vector3 target, up;
    Vector3 column1, column2, column3;
  };
  // Column 3 is the unit direction from eye to target, column 1 the cross product of up and that
  // direction, column 2 the cross product of columns 3 and 1. In the first row, Z cross X gives Y.
  const Case cases[] = {
      {{1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}},
      // Straight along +Z with up +Z: -Y becomes the up vector.
      {{0.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, {-1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}},
      // Any other parallel up vector stays and gives zero axes.
      {{0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
  };
  for (const Case& c : cases) {
    const Matrix4x4 m = Matrix4x4::Func_CreateLookAt(Vector3(), c.target, c.up);
    EXPECT_EQ(Vector3(m.m_M11, m.m_M21, m.m_M31), c.column1) << testing::PrintToString(c.target);
    EXPECT_EQ(Vector3(m.m_M12, m.m_M22, m.m_M32), c.column2) << testing::PrintToString(c.target);
    EXPECT_EQ(Vector3(m.m_M13, m.m_M23, m.m_M33), c.column3) << testing::PrintToString(c.target);
    // The eye is at the origin, so the fourth row carries no translation.
    EXPECT_EQ(Vector4(m.m_M41, m.m_M42, m.m_M43, m.m_M44), Vector4(0.f, 0.f, 0.f, 1.f));
  }
  // The eye lands on the origin, the target straight ahead on +Z.
  const Matrix4x4 view =
      Matrix4x4::Func_CreateLookAt(Vector3(1.f, 2.f, 3.f), Vector3(1.f, 2.f, 10.f), Vector3(0.f, 1.f, 0.f));
  EXPECT_TRUE(Near(view.Func_TransformPosition(Vector3(1.f, 2.f, 3.f)), Vector3()));
  // The view only moves and turns, so the target keeps its distance from the eye: 10 - 3 = 7.
  EXPECT_TRUE(Near(view.Func_TransformPosition(Vector3(1.f, 2.f, 10.f)), Vector3(0.f, 0.f, 7.f)));
}

TEST(Matrices, Projections) {
  // Width 4 and height 2 give 2 / 4 and 2 / 2. Depth 1..3 gives the scale 1 / (3 - 1) = 0.5 and
  // the offset -1 * 0.5.
  EXPECT_EQ(Matrix4x4::Func_CreateOrtho(4.f, 2.f, 1.f, 3.f),
            Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1}));
  // The area's top edge maps to +1, its left edge to -1, near to 0 and far to 1.
  const Matrix4x4 ortho = Matrix4x4::Func_CreateOrthoRect(Rect(10.f, 20.f, 100.f, 50.f), 1.f, 11.f);
  EXPECT_TRUE(Near(ortho.Func_TransformPosition(Vector3(10.f, 20.f, 1.f)), Vector3(-1.f, 1.f, 0.f)));
  // The opposite corner is 10 + 100 and 20 + 50, as Rect holds a width and a height.
  EXPECT_TRUE(Near(ortho.Func_TransformPosition(Vector3(110.f, 70.f, 11.f)), Vector3(1.f, -1.f, 1.f)));

  // The angle is the vertical one: the cotangent of 45 degrees gives M22 = 1, and the aspect 2
  // halves it for M11. M33 is 3 / (3 - 1) = 1.5. M34 = 1 copies z into w, so depth 3 ends as (3 *
  // 1.5 - 1.5) / 3 = 1.
  const Matrix4x4 fov = Matrix4x4::Func_CreatePerspectiveFov(3.14159265f / 2.f, 2.f, 1.f, 3.f);
  EXPECT_TRUE(Near(fov, Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0})));
  EXPECT_TRUE(Near(fov.Func_TransformPosition(Vector3(0.f, 0.f, 1.f)), Vector3(0.f, 0.f, 0.f)));
  EXPECT_TRUE(Near(fov.Func_TransformPosition(Vector3(0.f, 0.f, 3.f)), Vector3(0.f, 0.f, 1.f)));

  const Box frustum(-1.f, -2.f, 1.f, 2.f, 4.f, 9.f);  // front 1, back 10
  // With 0 for both planes the depths come from the box: 10 / (10 - 1) for M33. M22 is negative
  // because the box has its top at -2 and its bottom at 2: 2 * 1 / (-2 - 2) = -0.5.
  const Matrix4x4 fromBox = Matrix4x4::Func_CreatePerspectiveOffCenter(frustum, 0.f, 0.f);
  EXPECT_EQ(fromBox.m_M11, 1.f);
  EXPECT_EQ(fromBox.m_M22, -0.5f);
  EXPECT_EQ(fromBox.m_M31, 0.f);
  EXPECT_EQ(fromBox.m_M32, 0.f);
  EXPECT_FLOAT_EQ(fromBox.m_M33, 10.f / 9.f);
  EXPECT_FLOAT_EQ(fromBox.m_M43, -10.f / 9.f);
  EXPECT_EQ(fromBox.m_M34, 1.f);
  EXPECT_EQ(fromBox.m_M44, 0.f);
  // The planes given here replace the box only in the depth terms: 100 / (100 - 0) = 1. M11 still
  // uses the box's front.
  const Matrix4x4 fromPlanes = Matrix4x4::Func_CreatePerspectiveOffCenter(frustum, 0.f, 100.f);
  EXPECT_EQ(fromPlanes.m_M33, 1.f);
  EXPECT_EQ(fromPlanes.m_M43, 0.f);
  EXPECT_EQ(fromPlanes.m_M11, 1.f);
}

TEST(Matrices, ProjectAndUnproject) {
  const MatrixProjectionInfo info = Viewport800x600();
  EXPECT_EQ(Matrix4x4::Func_VectorProject(info, Vector3()), Vector3(400.f, 300.f, 0.f));
  EXPECT_EQ(Matrix4x4::Func_VectorUnproject(info, Vector3(400.f, 300.f, 0.f)), Vector3());
  // Screen y runs downwards, so y = 1 lands on the top edge, 0, while x = 1 lands on the right
  // edge, 800.
  EXPECT_EQ(Matrix4x4::Func_VectorProject(info, Vector3(1.f, 1.f, 0.5f)), Vector3(800.f, 0.f, 0.5f));
  const MatrixProjectionInfo perspective =
      Viewport800x600(Matrix4x4::Func_CreatePerspectiveFov(1.f, 4.f / 3.f, 1.f, 50.f));
  const Vector3 point(2.f, -1.f, 10.f);
  const Vector3 screen = Matrix4x4::Func_VectorProject(perspective, point);
  EXPECT_TRUE(Near(Matrix4x4::Func_VectorUnproject(perspective, screen), point, 1e-3f));
}

TEST(Matrices, UnprojectOntoAPlane) {
  const MatrixProjectionInfo perspective =
      Viewport800x600(Matrix4x4::Func_CreatePerspectiveFov(1.f, 4.f / 3.f, 1.f, 50.f));
  // The ground plane y = -2 under the screen point of a point on it.
  const Vector4 ground = Vector4::Func_CreatePlaneNormal(Vector3(0.f, -2.f, 0.f), Vector3(0.f, 1.f, 0.f));
  const Vector3 onGround(3.f, -2.f, 20.f);
  const Vector3 screen = Matrix4x4::Func_VectorProject(perspective, onGround);
  // The screen point carries no depth; the plane supplies it, being cut by the view ray through
  // that point. A maxDistance of 0 sets no limit.
  EXPECT_TRUE(Near(Matrix4x4::Func_VectorUnprojectPlane(perspective, Vector2(screen.m_X, screen.m_Y), ground, 0.f),
                   onGround, 1e-2f));
  // Limited: maxDistance from the near point's projection onto the plane, along the same line.
  const Vector3 limited =
      Matrix4x4::Func_VectorUnprojectPlane(perspective, Vector2(screen.m_X, screen.m_Y), ground, 5.f);
  const Vector3 nearPoint = Matrix4x4::Func_VectorUnproject(perspective, Vector3(screen.m_X, screen.m_Y, 0.f));
  // The distance counts from this point on the plane and not from the eye. The unlimited hit lies
  // about 19 units from it, so a limit of 5 does take effect.
  const Vector3 centre = ground.Func_PlaneProject(nearPoint);
  EXPECT_NEAR(Vector3::Func_Distance(limited, centre), 5.f, 1e-3f);
  EXPECT_NEAR(limited.m_Y, -2.f, 1e-4f);
  // A view ray parallel to the plane has no hit.
  const Vector4 sideways = Vector4::Func_CreatePlaneNormal(Vector3(5.f, 0.f, 0.f), Vector3(1.f, 0.f, 0.f));
  EXPECT_EQ(Matrix4x4::Func_VectorUnprojectPlane(Viewport800x600(), Vector2(400.f, 300.f), sideways, 0.f), Vector3());
}

TEST(Matrices, ProjectionInfoDefaults) {
  const MatrixProjectionInfo info;
  EXPECT_TRUE(info.m_Matrix.Get_IsIdentity());
  EXPECT_EQ(info.m_Viewport, Rect());
  EXPECT_EQ(info.m_ViewportMinZ, 0.f);
  EXPECT_EQ(info.m_ViewportMaxZ, 0.f);
  MatrixProjectionInfo other = info;
  EXPECT_EQ(other, info);
  // Comparison reaches into the nested viewport, so one changed width is enough to make the infos
  // differ.
  other.m_Viewport.m_Width = 1.f;
  EXPECT_NE(other, info);
}

}  // namespace
