/*
 * Checks quaternion arithmetic held in Root::Vector4 and the TAV::Geometry helpers for look-at
 * turns and rotated box bounds. The tests build their reference rotations with AxisAngle from an
 * axis and an angle, run the operation and compare the result by field or by where it sends known
 * direction vectors. Directions are used where two different quaternions or angle triples can
 * describe the same turn. The last test walks a grid of Euler triples and axis pairs through
 * RotationCheckPoints, which chains angles, quaternion, matrix and look-at rotation together. The
 * convention running through the tests is local +X as forward and +Z as up, except where
 * LookAtRotation is given axes of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/value/Math.h"
#include "plugins/root/geometry/Geometry.h"
#include "plugins/root/value/Matrix.h"
#include "value/ValueTestKit.h"

namespace {

using Root::Matrix4x4;
using Root::Vector3;
using Root::Vector4;
using tavtest::Near;

// Rounds to the float 3.1415927f, the value the half-turn cases of AngleDifference compare against
// with exact equality.
constexpr float kPi = 3.14159265358979323846f;

// The rotation about a unit axis by an angle.
Vector4 AxisAngle(const Vector3& axis, float angle) {
  // A quaternion stores half the angle, so a quarter turn about Z becomes (0, 0, 0.7071, 0.7071).
  // The axis must already have length 1, because it is not normalised here and another length
  // would give a non-unit quaternion.
  const float s = std::sin(angle / 2.f);
  return Vector4(axis.m_X * s, axis.m_Y * s, axis.m_Z * s, std::cos(angle / 2.f));
}

// q and -q are the same turn.
testing::AssertionResult SameTurn(const TAV::Geometry::Quat& q, const Vector4& expected) {
  // Near compares field by field and would reject the negated form, so both signs are tried
  // against the expected value.
  const Vector4 a(q.x, q.y, q.z, q.w), b(-q.x, -q.y, -q.z, -q.w);
  if (Near(a, expected) || Near(b, expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

TEST(Quaternions, MultiplyIsTheNormalisedHamiltonProduct) {
  const Vector4 quarterZ = AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 2.f);
  // Two quarter turns about one axis add up to a half turn, about (0, 0, 1, 0).
  EXPECT_TRUE(Near(Vector4::Func_MultiplyQuaternion(quarterZ, quarterZ), AxisAngle(Vector3(0.f, 0.f, 1.f), kPi)));
  // Order: a * b rotates by b first, then a.
  const Vector4 quarterX = AxisAngle(Vector3(1.f, 0.f, 0.f), kPi / 2.f);
  // The probe tells the two orders apart. With X first, +Y goes to +Z, which the turn about Z
  // leaves alone. With Z first, +Y would go to -X, which the turn about X leaves alone, giving
  // (-1, 0, 0).
  const Vector4 product = Vector4::Func_MultiplyQuaternion(quarterZ, quarterX);
  EXPECT_TRUE(Near(product.Func_TransformDirection(Vector3(0.f, 1.f, 0.f)), Vector3(0.f, 0.f, 1.f)));
  // Scaled operands still give a unit result.
  EXPECT_TRUE(
      Near(Vector4::Func_MultiplyQuaternion(Vector4(0.f, 0.f, 0.f, 3.f), Vector4(0.f, 0.f, 0.f, 2.f)), Vector4()));
  // A zero product has no length to divide by, and the expected result is NaN rather than an
  // identity fallback. Get_Inverted differs: it answers a zero quaternion with the identity.
  const Vector4 zero(0.f, 0.f, 0.f, 0.f);
  EXPECT_TRUE(std::isnan(Vector4::Func_MultiplyQuaternion(zero, zero).m_W));
}

TEST(Quaternions, AngleDifference) {
  // The last argument decides whether the sign of a quaternion counts. With true, q and -q are the
  // same turn and the angle between them is 0; with false, the sign is kept and the result can
  // reach a full turn.
  const Vector4 rotation = AxisAngle(Vector3(0.f, 1.f, 0.f), 0.7f);
  EXPECT_EQ(Vector4::Func_AngleDifferenceQuaternion(rotation, rotation, true), 0.f);
  for (const Vector3& axis : {Vector3(1.f, 0.f, 0.f), Vector3(0.f, 1.f, 0.f), Vector3(0.f, 0.f, 1.f)}) {
    EXPECT_EQ(Vector4::Func_AngleDifferenceQuaternion(Vector4(), AxisAngle(axis, kPi), true), 3.1415927f);
  }
  EXPECT_NEAR(Vector4::Func_AngleDifferenceQuaternion(Vector4(), AxisAngle(Vector3(0.f, 0.f, 1.f), 0.5f), false), 0.5f,
              1e-5f);
  // Near zero the angle is very sensitive to rounding. If the cosine of the half angle is off by
  // 6e-8, the angle is already about 7e-4 radians, which is why the tolerance is 1e-3 and not
  // 1e-5.
  EXPECT_NEAR(Vector4::Func_AngleDifferenceQuaternion(rotation, rotation, false), 0.f, 1e-3f);
  // The rotation angle of the quaternion that takes a to b: the same rotation
  // written with the opposite sign is a full turn away.
  const Vector4 opposite(-rotation.m_X, -rotation.m_Y, -rotation.m_Z, -rotation.m_W);
  // The quaternion between the two is (0, 0, 0, -1), whose half angle has cosine -1. That makes
  // the half angle pi and the whole angle 2 pi.
  EXPECT_NEAR(Vector4::Func_AngleDifferenceQuaternion(rotation, opposite, false), 2.f * kPi, 1e-3f);
  EXPECT_NEAR(Vector4::Func_AngleDifferenceQuaternion(rotation, opposite, true), 0.f, 1e-6f);
}

TEST(Quaternions, Slerp) {
  const Vector4 quarterZ = AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 2.f);
  // Parameter 0 must give the first operand and 1 the second. Halfway between no turn and 90
  // degrees about Z is 45 degrees about Z, about (0, 0, 0.3827, 0.9239).
  EXPECT_TRUE(Near(Vector4::Func_Slerp(Vector4(), quarterZ, 0.0), Vector4()));
  EXPECT_TRUE(Near(Vector4::Func_Slerp(Vector4(), quarterZ, 1.0), quarterZ));
  EXPECT_TRUE(Near(Vector4::Func_Slerp(Vector4(), quarterZ, 0.5), AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 4.f)));
}

TEST(Quaternions, EulerAngles) {
  // Z, then X, then Y: Rz * Rx * Ry.
  const Vector3 angles(0.3f, -0.2f, 1.1f);
  // The rightmost factor acts on a vector first, so about fixed axes the turn is -0.2 about Y,
  // then 0.3 about X, then 1.1 about Z. Swapping factors gives a different rotation, since turns
  // about different axes do not commute.
  const Vector4 expected =
      Vector4::Func_MultiplyQuaternion(Vector4::Func_MultiplyQuaternion(AxisAngle(Vector3(0.f, 0.f, 1.f), 1.1f),
                                                                        AxisAngle(Vector3(1.f, 0.f, 0.f), 0.3f)),
                                       AxisAngle(Vector3(0.f, 1.f, 0.f), -0.2f));
  EXPECT_TRUE(Near(Vector4::Func_CreateAnglesXYZ(angles), expected));
  // The triple comes back unchanged because the X angle, the middle one of the three, lies inside
  // plus or minus a quarter turn. Beyond that range the same rotation has another triple that
  // could be returned instead.
  EXPECT_TRUE(Near(Vector4::Func_CreateAnglesXYZ(angles).Get_AnglesXYZ(), angles));
  EXPECT_TRUE(
      Near(Vector4::Func_CreateAnglesXYZDeg(Vector3(0.f, 0.f, 90.f)), AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 2.f)));
  // The wider tolerance suits values in degrees, which are about 57 times larger than the same
  // angles in radians.
  EXPECT_TRUE(Near(Vector4::Func_CreateAnglesXYZDeg(Vector3(10.f, 20.f, 30.f)).Get_AnglesXYZDeg(),
                   Vector3(10.f, 20.f, 30.f), 1e-3f));
  // Starting from the identity, the added rotation is the whole result, so it must match building
  // the quaternion from the angles directly.
  EXPECT_TRUE(Near(Vector4().Func_RotatedXYZ(angles), Vector4::Func_CreateAnglesXYZ(angles)));
  EXPECT_TRUE(
      Near(Vector4().Func_RotatedXYZDeg(Vector3(0.f, 0.f, 90.f)), AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 2.f)));
  // Looking straight up (gimbal lock) still gives finite angles of the same rotation.
  const Vector4 up = Vector4::Func_CreateAnglesXYZ(Vector3(kPi / 2.f, 0.4f, 0.f));
  const Vector3 locked = up.Get_AnglesXYZ();
  EXPECT_TRUE(std::isfinite(locked.m_X) && std::isfinite(locked.m_Y) && std::isfinite(locked.m_Z));
  const Vector4 again = Vector4::Func_CreateAnglesXYZ(locked);
  for (const Vector3& axis : {Vector3(1.f, 0.f, 0.f), Vector3(0.f, 1.f, 0.f), Vector3(0.f, 0.f, 1.f)}) {
    // Comparing where the three basis vectors land accepts any angle triple that rebuilds the same
    // rotation.
    EXPECT_TRUE(Near(again.Func_TransformDirection(axis), up.Func_TransformDirection(axis), 1e-3f));
  }
}

TEST(Quaternions, StandardOrientations) {
  using O = Root::Enum_StandardOrientation;
  // The forward column is where local +X must land. For example, E_YN sends (1, 0, 0) to (0, -1,
  // 0).
  struct Case {
    O orientation;
    Vector3 forward;
  };
  const Case cases[] = {
      {O::E_XP, {1.f, 0.f, 0.f}},  {O::E_XN, {-1.f, 0.f, 0.f}}, {O::E_YP, {0.f, 1.f, 0.f}},
      {O::E_YN, {0.f, -1.f, 0.f}}, {O::E_ZP, {0.f, 0.f, 1.f}},  {O::E_ZN, {0.f, 0.f, -1.f}},
  };
  for (const Case& c : cases) {
    const Vector4 q = Vector4::Func_CreateStandardOrientation(c.orientation);
    EXPECT_TRUE(Near(q.Func_TransformDirection(Vector3(1.f, 0.f, 0.f)), c.forward, 1e-6f))
        << static_cast<int>(c.orientation);
  }
  EXPECT_EQ(Vector4::Func_CreateStandardOrientation(O::E_XP), Vector4());
  // Values on both sides of the six valid ones, 6 and -1, fall back to the identity instead of
  // producing an undefined rotation.
  EXPECT_EQ(Vector4::Func_CreateStandardOrientation(static_cast<O>(6)), Vector4());
  EXPECT_EQ(Vector4::Func_CreateStandardOrientation(static_cast<O>(-1)), Vector4());
  EXPECT_EQ(Root::EnumNames_StandardOrientation.size(), 6);
}

TEST(Quaternions, CreateLookAt) {
  // When eye and target coincide there is no direction to look along, and the result is the
  // identity.
  EXPECT_EQ(Vector4::Func_CreateLookAt(Vector3(1.f, 2.f, 3.f), Vector3(1.f, 2.f, 3.f), Vector3(0.f, 0.f, 1.f)),
            Vector4());
  struct Case {
    Vector3 direction, up;
  };
  const Case cases[] = {
      {{0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}},
      {{3.f, -4.f, 1.f}, {0.f, 0.f, 1.f}},
      {{-1.f, 0.f, 0.f}, {0.f, 1.f, 1.f}},
      {{0.f, 0.f, 5.f}, {0.f, 0.f, 1.f}},  // along the up vector: some up perpendicular to it
  };
  for (const Case& c : cases) {
    // The eye sits away from the origin, so the function must use the difference between target
    // and eye. Using the target position alone would give a wrong direction.
    const Vector4 q = Vector4::Func_CreateLookAt(Vector3(1.f, 1.f, 1.f),
                                                 Vector3::Func_Add(Vector3(1.f, 1.f, 1.f), c.direction), c.up);
    EXPECT_NEAR(q.Get_Length(), 1.f, 1e-5f);
    // Rotation keeps length, so the direction is normalised first. The case (3, -4, 1) has length
    // of about 5.1 and could not match the unit forward axis otherwise.
    EXPECT_TRUE(Near(q.Func_TransformDirection(Vector3(1.f, 0.f, 0.f)), c.direction.Get_Normalized()));
    // The local up stays perpendicular to the forward axis and on the side of the up vector.
    const Vector3 up = q.Func_TransformDirection(Vector3(0.f, 0.f, 1.f));
    EXPECT_NEAR(Vector3::Func_Dot(up, c.direction.Get_Normalized()), 0.f, 1e-5f);
    // The small negative bound leaves room for rounding. When the direction runs along the up
    // vector, any perpendicular up has a dot product of about 0, not a positive one.
    EXPECT_GE(Vector3::Func_Dot(up, c.up), -1e-5f);
  }
}

// The look-at turn of an object whose own forward and up are any two
// directions, as a hologram turning to the camera uses it: its forward
// (0, -1, 0) and up (0, 0, 1) carried through its world matrix, the
// direction from the eye with the facing axis dropped, world up +Z.
TEST(Quaternions, LookAtWithFreeLocalAxes) {
  using TAV::Geometry::Float3;
  using TAV::Geometry::Quat;
  // These two adapters move Geometry values into Root types, so that the Root vector functions and
  // Near can be used on them.
  const auto v3 = [](const Float3& f) { return Vector3(f.x, f.y, f.z); };
  const auto turn = [](const Quat& q, const Vector3& v) {
    return Vector4(q.x, q.y, q.z, q.w).Func_TransformDirection(v);
  };
  // The local up without its part along the local forward.
  const auto perpendicular = [](const Vector3& up, const Vector3& forward) {
    // Takes away the share of up that runs along forward. For up (0, -1, 1) and forward (0, -1, 0)
    // the dot product is 1, leaving (0, 0, 1). Parallel inputs leave nothing to normalise, so
    // their result must not be used.
    const Vector3 f = forward.Get_Normalized();
    return Vector3::Func_Subtract(up, Vector3::Func_Scale(f, Vector3::Func_Dot(up, f))).Get_Normalized();
  };
  struct Case {
    const char* what;
    // The forward and up values are what the world matrix makes of the local axes, so they need
    // not be unit or perpendicular. In the matrix case, (0, -1, 0) scaled by 3 along Y is (0, -3,
    // 0), and the quarter turn about Z makes it (3, 0, 0).
    Float3 forward, target, up;
    // Where the local up goes: the world up made perpendicular to the
    // target, or (when the world up runs along it) any perpendicular.
    bool upAlongTarget;
  };
  const Float3 worldUp{0, 0, 1};
  const Case cases[] = {
      {"Billboard", {0, -1, 0}, {3, 4, 5}, {0, 0, 1}, false},
      {"FacingX", {0, -1, 0}, {0, 4, 5}, {0, 0, 1}, false},
      {"FacingY", {0, -1, 0}, {3, 0, -5}, {0, 0, 1}, false},
      {"FacingZ", {0, -1, 0}, {3, 4, 0}, {0, 0, 1}, false},
      {"FacingX, the eye straight above", {0, -1, 0}, {0, 0, -5}, {0, 0, 1}, true},
      {"Billboard, the eye straight below", {0, -1, 0}, {0, 0, 2}, {0, 0, 1}, true},
      {"a world matrix turned a quarter about Z and scaled (2, 3, 4)", {3, 0, 0}, {0, 5, 0}, {0, 0, 4}, false},
      {"a sheared world matrix: up not perpendicular", {0, -1, 0}, {1, 0, 0}, {0, -1, 1}, false},
      {"a turned world matrix: the local axes off the world's", {0.6f, -0.8f, 0}, {-2, 1, 3}, {0, 0.6f, 0.8f}, false},
      {"the local up along the local forward", {0, -1, 0}, {1, 2, 3}, {0, -2, 0}, false},
  };
  for (const Case& c : cases) {
    const Quat q = TAV::Geometry::LookAtRotation(c.forward, c.target, c.up, worldUp);
    const Vector3 target = v3(c.target).Get_Normalized();
    EXPECT_NEAR(Vector4(q.x, q.y, q.z, q.w).Get_Length(), 1.f, 1e-5f) << c.what;
    // Both sides are normalised because a rotation cannot change length, while the inputs carry
    // the scale of the world matrix.
    EXPECT_TRUE(Near(turn(q, v3(c.forward).Get_Normalized()), target)) << c.what;
    const Vector3 localUp = perpendicular(v3(c.up), v3(c.forward));
    // Parallel up and forward give a cross product of exactly zero. The forward checks above still
    // apply to that case, but localUp holds no usable direction, so the up checks are skipped.
    if (Vector3::Func_Cross(v3(c.up), v3(c.forward)).Get_Length() == 0.f) continue;  // no up of its own to place
    const Vector3 up = turn(q, localUp);
    if (c.upAlongTarget) {
      EXPECT_NEAR(Vector3::Func_Dot(up, target), 0.f, 1e-5f) << c.what;
    } else {
      // For the first case the target is (3, 4, 5) normalised, about (0.424, 0.566, 0.707). World
      // up without its part along that is about (-0.424, -0.566, 0.707), and the local up must
      // land there.
      EXPECT_TRUE(Near(up, perpendicular(v3(worldUp), target))) << c.what;
    }
  }
  // FacingZ turns about Z only: a quarter and a half turn.
  const float r = std::sqrt(0.5f);
  EXPECT_TRUE(SameTurn(TAV::Geometry::LookAtRotation({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, worldUp), Vector4(0, 0, r, r)));
  // Forward and target are opposite here, and a half turn about any perpendicular axis would join
  // them. Keeping the up at +Z leaves the half turn about Z as the answer.
  EXPECT_TRUE(SameTurn(TAV::Geometry::LookAtRotation({0, -1, 0}, {0, 1, 0}, {0, 0, 1}, worldUp), Vector4(0, 0, 1, 0)));
  // A zero direction on either side (a world matrix of zero scale) makes no turn.
  const Float3 zero{0, 0, 0};
  EXPECT_TRUE(SameTurn(TAV::Geometry::LookAtRotation({0, -1, 0}, zero, {0, 0, 1}, worldUp), Vector4()));
  EXPECT_TRUE(SameTurn(TAV::Geometry::LookAtRotation(zero, {1, 2, 3}, zero, worldUp), Vector4()));
}

TEST(Quaternions, CreateMatrix) {
  EXPECT_EQ(Vector4::Func_CreateMatrix(Matrix4x4()), Vector4());
  // Starts from the identity matrix, so negating two diagonal elements gives (1, -1, -1), a half
  // turn about X. Its w is 0, so the conversion cannot get the other components by dividing by w.
  Matrix4x4 halfTurnX;
  halfTurnX.m_M22 = -1.f;
  halfTurnX.m_M33 = -1.f;
  EXPECT_EQ(Vector4::Func_CreateMatrix(halfTurnX), Vector4(1.f, 0.f, 0.f, 0.f));
  // Each branch of the largest diagonal element gives back the rotation.
  for (const Vector4& q : {AxisAngle(Vector3(0.f, 1.f, 0.f), kPi), AxisAngle(Vector3(0.f, 0.f, 1.f), 3.f),
                           AxisAngle(Vector3(0.6f, 0.f, 0.8f), 2.5f), AxisAngle(Vector3(0.f, 0.6f, 0.8f), 0.4f)}) {
    // The largest components of the four inputs are y, z, z and w, and the half turn above covers
    // x. Near also compares signs, so the conversion must return the form whose largest component
    // is positive, as it is in these inputs.
    EXPECT_TRUE(Near(Vector4::Func_CreateMatrix(Matrix4x4::Func_CreateRotationQuaternion(q)), q))
        << testing::PrintToString(q);
  }
}

TEST(Quaternions, InvertedAndPlanes) {
  EXPECT_EQ(Vector4(0.f, 0.f, 0.f, 0.f).Get_Inverted(), Vector4());
  // The inverse is the conjugate divided by the squared length, so w becomes 2 / 4 = 0.5.
  const Vector4 inverted = Vector4(0.f, 0.f, 0.f, 2.f).Get_Inverted();
  EXPECT_EQ(inverted, Vector4(0.f, 0.f, 0.f, 0.5f));
  // Negating x turns 0 into -0. The equality above treats the two as equal, so the sign bit needs
  // its own check.
  EXPECT_TRUE(std::signbit(inverted.m_X));
  const Vector4 q = AxisAngle(Vector3(0.f, 0.f, 1.f), 0.8f);
  EXPECT_TRUE(Near(Vector4::Func_MultiplyQuaternion(q, q.Get_Inverted()), Vector4()));

  // A plane holds its normal in x, y, z and its offset in w, here y = 5. The point at height 2 has
  // signed distance 2 - 5 = -3, and removing that along the normal lifts it to 5.
  EXPECT_EQ(Vector4(0.f, 1.f, 0.f, -5.f).Func_PlaneProject(Vector3(1.f, 2.f, 3.f)), Vector3(1.f, 5.f, 3.f));
  // The point comes first and the normal second. The offset is minus their dot product, -5.
  EXPECT_EQ(Vector4::Func_CreatePlaneNormal(Vector3(0.f, 5.f, 0.f), Vector3(0.f, 1.f, 0.f)),
            Vector4(0.f, 1.f, 0.f, -5.f));
}

TEST(Quaternions, Transforms) {
  const Vector4 quarterZ = AxisAngle(Vector3(0.f, 0.f, 1.f), kPi / 2.f);
  EXPECT_TRUE(Near(quarterZ.Func_TransformDirection(Vector3(1.f, 0.f, 0.f)), Vector3(0.f, 1.f, 0.f)));
  EXPECT_TRUE(Near(quarterZ.Func_TransformPosition(Vector3(0.f, 2.f, 3.f)), Vector3(-2.f, 0.f, 3.f)));
  EXPECT_TRUE(Near(quarterZ.Func_TransformQuaternion(quarterZ), AxisAngle(Vector3(0.f, 0.f, 1.f), kPi)));
  // The offset runs along the rotated +X axis. Unturned, 2 units take x from 1 to 3; after a
  // quarter turn about Z the same distance goes along +Y.
  EXPECT_EQ(Vector4().Func_OffsetPosition(Vector3(1.f, 1.f, 1.f), 2.f), Vector3(3.f, 1.f, 1.f));
  EXPECT_TRUE(Near(quarterZ.Func_OffsetPosition(Vector3(), 2.f), Vector3(0.f, 2.f, 0.f)));
}

// The axis-aligned box around a box turned about the origin.
TEST(Quaternions, TheBoxAroundATurnedBox) {
  using TAV::Geometry::Box3;
  using TAV::Geometry::Float3;
  using TAV::Geometry::Quat;
  const auto quat = [](const Vector3& axis, float angle) {
    const Vector4 q = AxisAngle(axis, angle);
    return Quat{q.m_X, q.m_Y, q.m_Z, q.m_W};
  };
  const float r = std::sqrt(0.5f);
  struct Case {
    const char* what;
    // Boxes are a low corner and a size, not two corners. In the 90 about Z case x spans 1 to 3
    // and y spans 0 to 1; the turn maps x to -y and y to x, so the result starts at (-1, 1, 0)
    // with size (1, 2, 1).
    Box3 box;
    Quat rotation;
    Box3 bounds;
  };
  const Case cases[] = {
      {"identity", {{1, 2, 3}, {4, 5, 6}}, Quat{}, {{1, 2, 3}, {4, 5, 6}}},
      {"90 about Z", {{1, 0, 0}, {2, 1, 1}}, quat(Vector3(0, 0, 1), kPi / 2), {{-1, 1, 0}, {1, 2, 1}}},
      {"45 about Z", {{0, 0, 0}, {1, 1, 1}}, quat(Vector3(0, 0, 1), kPi / 4), {{-r, 0, 0}, {2 * r, 2 * r, 1}}},
      {"off the origin, 90 about X", {{2, 3, 4}, {1, 2, 3}}, quat(Vector3(1, 0, 0), kPi / 2), {{2, -7, 3}, {1, 3, 2}}},
      {"corners given high to low", {{1, 1, 1}, {-1, -2, -3}}, Quat{}, {{0, -1, -2}, {1, 2, 3}}},
  };
  const auto near = [](const Float3& a, const Float3& b) {
    return Near(Vector3(a.x, a.y, a.z), Vector3(b.x, b.y, b.z), 1e-5f);
  };
  for (const Case& c : cases) {
    // A negative size is accepted and comes out positive. Low 1 with size -2 spans -1 to 1, so the
    // bounds have low -1 and size 2.
    const Box3 bounds = TAV::Geometry::RotatedBoxBounds(c.box, c.rotation);
    EXPECT_TRUE(near(bounds.low, c.bounds.low)) << c.what;
    EXPECT_TRUE(near(bounds.size, c.bounds.size)) << c.what;
  }
}

// An unturned box is bounded without the turn's products; what it gives is
// exactly what the same identity turn gives through them (written with w
// -1, which the short way does not take), fractions and reversed corners
// included.
TEST(Quaternions, TheBoxAroundAnUnturnedBoxIsTheTurnedOnesExactly) {
  using TAV::Geometry::Box3;
  using TAV::Geometry::Quat;
  // Rounding matters in these values. In float, -64 + 1e-7 is just -64, so a size worked out from
  // two corners would be 0 rather than 1e-7, and both ways must agree on such results.
  const Box3 boxes[] = {
      {{0.1f, 0.2f, 0.3f}, {0.7f, 1.3f, 2.9f}},
      {{-512.f, 33.3f, -64.f}, {1.f / 3.f, 0.f, 1e-7f}},
      {{1e6f, -1e-6f, 3.f}, {-2.5f, -0.1f, 7.f}},
  };
  for (const Box3& box : boxes) {
    const Box3 shortWay = TAV::Geometry::RotatedBoxBounds(box, Quat{0.f, 0.f, 0.f, 1.f});
    const Box3 turned = TAV::Geometry::RotatedBoxBounds(box, Quat{0.f, 0.f, 0.f, -1.f});
    // Exact equality is intended here; a tolerance would hide a difference between the two ways.
    EXPECT_EQ(shortWay.low.x, turned.low.x);
    EXPECT_EQ(shortWay.low.y, turned.low.y);
    EXPECT_EQ(shortWay.low.z, turned.low.z);
    EXPECT_EQ(shortWay.size.x, turned.size.x);
    EXPECT_EQ(shortWay.size.y, turned.size.y);
    EXPECT_EQ(shortWay.size.z, turned.size.z);
  }
}

TEST(Quaternions, FlippedAndMirrorRotation) {
  const Vector4 q = AxisAngle(Vector3(0.f, 0.6f, 0.8f), 0.9f);
  // The low three bits select the axes to mirror: 1 for X, 2 for Y and 4 for Z. Neither 0 nor 8
  // sets one of them, so the rotation comes back untouched.
  EXPECT_EQ(q.Func_Flipped(0), q);
  EXPECT_EQ(q.Func_Flipped(8), q);
  EXPECT_EQ(TAV::MirrorRotation(q, false, false, false), q);
  for (int flags = 1; flags < 8; ++flags) {
    const Vector4 flipped = q.Func_Flipped(flags);
    Vector3 forward = q.Func_TransformDirection(Vector3(1.f, 0.f, 0.f));
    Vector3 up = q.Func_TransformDirection(Vector3(0.f, 0.f, 1.f));
    // Flags 5, for example, gives (-1, 1, -1).
    const Vector3 mirror((flags & 1) ? -1.f : 1.f, (flags & 2) ? -1.f : 1.f, (flags & 4) ? -1.f : 1.f);
    forward = Vector3::Func_Multiply(forward, mirror);
    up = Vector3::Func_Multiply(up, mirror);
    // Mirroring an odd number of axes is not a rotation, so the result cannot mirror all three
    // local axes. Forward and up follow the mirror, and the side axis is whatever completes a
    // proper rotation.
    EXPECT_TRUE(Near(flipped.Func_TransformDirection(Vector3(1.f, 0.f, 0.f)), forward)) << flags;
    EXPECT_TRUE(Near(flipped.Func_TransformDirection(Vector3(0.f, 0.f, 1.f)), up)) << flags;
    EXPECT_EQ(flipped, TAV::MirrorRotation(q, flags & 1, flags & 2, flags & 4));
  }
}

// The rotation check of the matrix self-test: Euler angles to a quaternion and
// back, through the rotation matrix, and rebuilt as a look rotation from the
// rotated forward and up axes.
int RotationCheckPoints(const Vector3& v, const Vector3& forward, const Vector3& up) {
  // Shared by the direct checks and the scored ones, except the angle comparison, which has its
  // own limit of 0.01.
  constexpr float kTolerance = 0.001f;
  const Vector4 q = Vector4::Func_CreateAnglesXYZ(v);
  EXPECT_TRUE(Near(q.Get_AnglesXYZ(), v, kTolerance));
  const Matrix4x4 rotation = Matrix4x4::Func_CreateRotationQuaternion(q);
  EXPECT_TRUE(Near(Vector4::Func_CreateMatrix(rotation), q, kTolerance));
  EXPECT_TRUE(Near(q.Get_AnglesXYZ(), v, kTolerance));

  EXPECT_FALSE(forward.Get_IsZero());
  EXPECT_FALSE(up.Get_IsZero());
  const Vector3 rotatedForward = rotation.Func_TransformDirection(forward);
  const Vector3 rotatedUp = rotation.Func_TransformDirection(up);
  // The look-at sends +X to its direction and +Z towards its up. It therefore rebuilds q when
  // forward is +X and up is +Z; other pairs generally give a different rotation, which is why the
  // results below are scored and returned instead of asserted.
  const Vector4 lookRaw = Vector4::Func_CreateLookAt(Vector3(), rotatedForward, rotatedUp);
  const Vector4 look = lookRaw.Get_Normalized();
  const Vector3 point(1.f, 2.f, 3.f);
  const Vector3 byQ = rotation.Func_TransformDirection(point);
  int points = 0;
  points += Near(look, q, kTolerance) ? 1 : 0;
  points += Near(look.Get_AnglesXYZ(), v, kTolerance) ? 1 : 0;
  points +=
      Near(Matrix4x4::Func_CreateRotationQuaternion(lookRaw).Func_TransformDirection(point), byQ, kTolerance) ? 1 : 0;
  points +=
      Near(Matrix4x4::Func_CreateRotationQuaternion(look).Func_TransformDirection(point), byQ, kTolerance) ? 1 : 0;
  // The sign counts with false, so a look of -q would measure about 2 pi and earn no point.
  points += Vector4::Func_AngleDifferenceQuaternion(q, look, false) < 0.01f ? 1 : 0;
  return points;
}

TEST(Quaternions, MatrixSelfTestRotationCheck) {
  const float pi = Root::Math::Get_Pi();
  // The X angles stay within plus or minus pi/4, clear of gimbal lock, so the Euler round trip can
  // return the same triple.
  const Vector3 triples[] = {{0.f, pi / 4.f, 0.f}, {0.f, 0.f, -pi / 4.f}, {pi / 4.f, -pi / 4.f, -1.f},
                             {0.f, pi / 8.f, 0.f}, {0.f, 0.f, -pi / 8.f}, {pi / 8.f, -pi / 8.f, -0.5f}};
  std::vector<Vector3> axes;
  for (float sign : {1.f, -1.f}) {
    axes.push_back(Vector3(sign, 0.f, 0.f));
    axes.push_back(Vector3(0.f, sign, 0.f));
    axes.push_back(Vector3(0.f, 0.f, sign));
  }
  int calls = 0;
  for (const Vector3& v : triples) {
    ++calls;
    for (const Vector3& forward : axes) {
      for (const Vector3& up : axes) {
        // Equal axes cannot serve as forward and up. Opposite ones still pass, leaving 36 - 6 = 30
        // pairs for each triple.
        if (forward == up) continue;
        const int points = RotationCheckPoints(v, forward, up);
        // This is the pair that matches the look-at convention, so it must earn all five points.
        // The other pairs still run the assertions inside RotationCheckPoints.
        if (forward == Vector3(1.f, 0.f, 0.f) && up == Vector3(0.f, 0.f, 1.f)) {
          EXPECT_EQ(points, 5) << testing::PrintToString(v);
        }
      }
    }
  }
  EXPECT_EQ(calls, 6);
}

}  // namespace
