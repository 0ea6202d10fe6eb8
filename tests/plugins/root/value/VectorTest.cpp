/*
 * Exercises float vectors of two, three and four components: layout, construction, comparison,
 * arithmetic, length, and the edge cases of zero, negative zero and NaN. Each test builds its own
 * values and shares no changing state, so the order of the tests does not matter. Results are
 * compared with the vectors' exact operator==, so inputs are mostly ones whose results a float
 * holds without rounding. Where == cannot tell, as for NaN or the sign of a zero, the members are
 * read directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/value/Vector.h"
#include "value/ValueTestKit.h"

namespace {

using Root::Vector2;
using Root::Vector3;
using Root::Vector4;
using tavtest::Near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vectors, DefaultsAndLayout) {
  EXPECT_EQ(Vector2(), Vector2(0.f, 0.f));
  EXPECT_EQ(Vector3(), Vector3(0.f, 0.f, 0.f));
  // W defaults to 1, not 0, so a default Vector4 has length 1.
  EXPECT_EQ(Vector4(), Vector4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(Vector4().Get_Length(), 1.f);
  // Packed floats with nothing between or before them; an added field or virtual method stops the
  // build here.
  static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float) &&
                sizeof(Vector4) == 4 * sizeof(float));
  // X is stored first.
  Vector2 v2a(3.f, 4.f);
  Vector3 v3a(1.f, 2.f, 3.f);
  EXPECT_EQ(*reinterpret_cast<float*>(&v2a), 3.f);
  EXPECT_EQ(*reinterpret_cast<float*>(&v3a), 1.f);
}

TEST(Vectors, ConstructionForms) {
  const Vector2 v2a(3.f, 4.f), v2b(6.f, 5.f);
  const Vector3 v3a(1.f, 2.f, 3.f), v3b(9.f, 8.f, 7.f);
  EXPECT_EQ(Vector2::Func_Add(v2a, v2b), Vector2(9.f, 9.f));
  const Vector3 joined(v2a, 0.5f);
  EXPECT_EQ(joined.Get_X(), 3.f);
  EXPECT_EQ(joined.Get_Y(), 4.f);
  EXPECT_EQ(joined.Get_Z(), 0.5f);
  EXPECT_EQ(Vector3::Func_Add(v3a, v3b), Vector3(10.f, 10.f, 10.f));
  // W is dropped, not divided by: (1, 2, 3, 4) gives (1, 2, 3).
  EXPECT_EQ(Vector3(Vector4(1.f, 2.f, 3.f, 4.f)), Vector3(1.f, 2.f, 3.f));

  // Each form is also a Constructor member.
  Vector3 built(7.f, 7.f, 7.f);
  // Starts from sevens, so a Constructor that left a member alone would show.
  built.Constructor();
  EXPECT_EQ(built, Vector3());
  built.Constructor(v2a, 2.f);
  EXPECT_EQ(built, Vector3(3.f, 4.f, 2.f));
  built.Constructor(Vector4(5.f, 6.f, 7.f, 8.f));
  EXPECT_EQ(built, Vector3(5.f, 6.f, 7.f));
  Vector4 quaternion(1.f, 2.f, 3.f, 4.f);
  quaternion.Constructor();
  EXPECT_EQ(quaternion, Vector4());
}

TEST(Vectors, EqualityIsExactIEEE) {
  EXPECT_EQ(Vector2(0.f, -0.f), Vector2(0.f, 0.f));
  const Vector2 withNaN(1.f, kNaN);
  // NaN differs from itself, so a bytewise comparison would fail here, as it would on the two
  // zeros above.
  EXPECT_NE(withNaN, withNaN);
  // 3.0000002f is the next float above 3: equality has no tolerance.
  EXPECT_NE(Vector3(1.f, 2.f, 3.f), Vector3(1.f, 2.f, 3.0000002f));
  EXPECT_FALSE(Vector4() != Vector4());
}

TEST(Vectors, Arithmetic) {
  const Vector3 a(1.f, 2.f, 3.f), b(4.f, 6.f, 8.f);
  EXPECT_EQ(Vector3::Func_Subtract(b, a), Vector3(3.f, 4.f, 5.f));
  EXPECT_EQ(Vector3::Func_Multiply(a, b), Vector3(4.f, 12.f, 24.f));
  EXPECT_EQ(Vector3::Func_Divide(b, 2.f), Vector3(2.f, 3.f, 4.f));
  EXPECT_EQ(Vector3::Func_Scale(a, -1.f), Vector3(-1.f, -2.f, -3.f));
  EXPECT_EQ(Vector2::Func_Multiply(Vector2(2.f, 3.f), Vector2(4.f, 5.f)), Vector2(8.f, 15.f));
  EXPECT_EQ(Vector2::Func_Distance(Vector2(1.f, 1.f), Vector2(4.f, 5.f)), 5.f);
  EXPECT_EQ(Vector3::Func_Distance(Vector3(), Vector3(2.f, 3.f, 6.f)), 7.f);
  // Fixes the sign: with the arguments swapped the result would be -Z.
  EXPECT_EQ(Vector3::Func_Cross(Vector3(1.f, 0.f, 0.f), Vector3(0.f, 1.f, 0.f)), Vector3(0.f, 0.f, 1.f));
  EXPECT_EQ(Vector3::Func_Dot(a, b), 40.f);
  EXPECT_EQ(Vector2(3.f, 4.f).Get_OnlyX(), Vector2(3.f, 0.f));
  EXPECT_EQ(Vector2(3.f, 4.f).Get_OnlyY(), Vector2(0.f, 4.f));
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(Vector3(1.f, 2.f, 3.f).Get_Array(), (TAV::Array<float>{1.f, 2.f, 3.f}));
  EXPECT_EQ(Vector4().Get_Array(), (TAV::Array<float>{0.f, 0.f, 0.f, 1.f}));
}

TEST(Vectors, LengthAndNormalized) {
  EXPECT_EQ(Vector2(3.f, 4.f).Get_Length(), 5.f);
  EXPECT_EQ(Vector2(3.f, 4.f).Get_LengthSquared(), 25.f);
  EXPECT_EQ(Vector4(1.f, 2.f, 2.f, 4.f).Get_Length(), 5.f);
  // A zero vector has no direction and comes back as zero, not NaN.
  EXPECT_EQ(Vector2().Get_Normalized(), Vector2());
  EXPECT_EQ(Vector3().Get_Normalized(), Vector3());
  EXPECT_EQ(Vector3(0.f, 3.f, 4.f).Get_Normalized(), Vector3(0.f, 0.6f, 0.8f));
  // Vector4 divides with no test for zero.
  const Vector4 zero(0.f, 0.f, 0.f, 0.f);
  const Vector4 normalized = zero.Get_Normalized();
  EXPECT_TRUE(std::isnan(normalized.m_X) && std::isnan(normalized.m_W));
  EXPECT_EQ(Vector4(0.f, 0.f, 0.f, 2.f).Get_Normalized(), Vector4());
}

TEST(Vectors, SetLength) {
  Vector2 v(3.f, 4.f);
  v.Set_Length(5.f);
  EXPECT_EQ(v, Vector2(3.f, 4.f));
  // A negative length turns the vector round: the factor is -10 / 5 = -2.
  v.Set_Length(-10.f);
  EXPECT_EQ(v, Vector2(-6.f, -8.f));
  Vector2 zero;
  zero.Set_Length(5.f);
  EXPECT_EQ(zero, Vector2());
  Vector3 w(0.f, 0.f, 2.f);
  w.Set_Length(3.f);
  EXPECT_EQ(w, Vector3(0.f, 0.f, 3.f));
}

TEST(Vectors, NegatedFlipsTheSignBit) {
  const Vector2 negated = Vector2(0.f, 2.f).Get_Negated();
  // == takes 0 and -0 as equal, so only signbit shows that the zero was negated too.
  EXPECT_TRUE(std::signbit(negated.m_X));
  EXPECT_EQ(negated, Vector2(0.f, -2.f));
  EXPECT_EQ(Vector3(1.f, -2.f, 3.f).Get_Negated(), Vector3(-1.f, 2.f, -3.f));
  EXPECT_TRUE(Vector3(-0.f, 0.f, -0.f).Get_IsZero());
  EXPECT_FALSE(Vector3(0.f, 0.f, 1e-30f).Get_IsZero());
}

TEST(Vectors, LerpExtrapolates) {
  const Vector2 a(1.f, 2.f), b(3.f, 5.f);
  EXPECT_EQ(Vector2::Func_Lerp(a, b, 2.0), Vector2(5.f, 8.f));  // 2b - a
  EXPECT_EQ(Vector2::Func_Lerp(Vector2(0.f, 0.f), Vector2(1.f, 3.f), 0.5), Vector2(0.5f, 1.5f));
  // The factor is not clamped to 0..1; -1 steps back from a: 1 - 2 = -1 and 2 - 3 = -1.
  EXPECT_EQ(Vector2::Func_Lerp(a, b, -1.0), Vector2(-1.f, -1.f));
  EXPECT_EQ(Vector3::Func_Lerp(Vector3(), Vector3(2.f, 4.f, 6.f), 0.25), Vector3(0.5f, 1.f, 1.5f));
}

TEST(Vectors, ScaleAspectAndSnap) {
  struct Case {
    Vector2 v, bounds, fitted;
  };
  const Case cases[] = {
      {{4.f, 2.f}, {10.f, 10.f}, {10.f, 5.f}},
      {{2.f, 4.f}, {10.f, 10.f}, {5.f, 10.f}},
      {{1.f, 1.f}, {10.f, 10.f}, {10.f, 10.f}},  // equal ratios: the height branch
      {{3.f, 1.f}, {6.f, 4.f}, {6.f, 2.f}},
  };
  // The smaller ratio wins, so the result stays within the bounds: (3, 1) in (6, 4) has ratios 2
  // and 4 and gives (6, 2).
  for (const Case& c : cases) EXPECT_EQ(Vector2::Func_ScaleAspect(c.v, c.bounds), c.fitted) << c.v.m_X;
  // Snapping rounds down, not toward zero: 7.5 / 2 floors to 3 and gives 6, while -0.5 floors to
  // -1.
  EXPECT_EQ(Vector2::Func_Snap(Vector2(7.5f, -0.5f), Vector2(2.f, 1.f)), Vector2(6.f, -1.f));
  EXPECT_EQ(Vector2::Func_Snap(Vector2(4.f, 0.25f), Vector2(2.f, 0.5f)), Vector2(4.f, 0.f));
}

TEST(Vectors, MinimumAndMaximumKeepTheFirstOnUnorderedPairs) {
  const Vector3 a(1.f, kNaN, 3.f), b(2.f, 5.f, 1.f);
  // A comparison with NaN is false, and then the first argument's component stays: here a's NaN,
  // not b's 5.
  const Vector3 maximum = Vector3::Func_Maximum(a, b);
  EXPECT_EQ(maximum.m_X, 2.f);
  EXPECT_TRUE(std::isnan(maximum.m_Y));
  EXPECT_EQ(maximum.m_Z, 3.f);
  const Vector3 minimum = Vector3::Func_Minimum(a, b);
  EXPECT_EQ(minimum.m_X, 1.f);
  EXPECT_TRUE(std::isnan(minimum.m_Y));
  EXPECT_EQ(minimum.m_Z, 1.f);
  // The unordered pair the other way round takes a's 5.
  EXPECT_EQ(Vector3::Func_Maximum(b, a).m_Y, 5.f);
}

}  // namespace
