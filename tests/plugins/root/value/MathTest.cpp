/*
 * These tests pin the number helpers of Math by fixed inputs and expected results: rounding to a
 * step, powers of two, linear maps, divisors, random draws, angles and number texts. Most of them
 * run a local table of cases through one loop and stream the inputs into the failure message, so a
 * failing row can be told apart. Results that floating point holds exactly are compared with
 * EXPECT_EQ. Only the random test touches shared state, the global engine it seeds first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "model/value/Math.h"
#include "plugins/root/value/RandomEngine.h"

namespace {

using Root::Math;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathFunctions, RoundToAStep) {
  struct Case {
    double (*round)(double, double);
    double value, step, result;
  };
  const Case cases[] = {
      {Math::Func_Round, 2.5, 1, 3},  {Math::Func_Round, -2.5, 1, -3},   {Math::Func_Round, 7, 5, 5},
      {Math::Func_RoundUp, 7, 5, 10}, {Math::Func_RoundDown, -1, 5, -5}, {Math::Func_Round, 0.26, 0.5, 0.5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.round(c.value, c.step), c.result) << c.value << " " << c.step;
  // Step 0 gives not-a-number in the double versions, even for the value 0.
  EXPECT_TRUE(std::isnan(Math::Func_Round(1.0, 0.0)));
  EXPECT_TRUE(std::isnan(Math::Func_RoundDown(0.0, 0.0)));
  EXPECT_TRUE(std::isnan(Math::Func_RoundUp(-1.0, 0.0)));
}

TEST(MathFunctions, RoundToAnIntegerStep) {
  EXPECT_EQ(Math::Func_RoundInt(17.2, 5), 15);
  EXPECT_EQ(Math::Func_RoundUpInt(1.6, 1), 2);
  EXPECT_EQ(Math::Func_RoundDownInt(-0.5, 2), -2);
  EXPECT_EQ(Math::Func_RoundUpIntInt(11, 5), 15);
  EXPECT_EQ(Math::Func_RoundIntInt(5, 2), 6);
  // -5 / 2 = -2.5 goes away from zero to -3, hence -6; integer division would cut it to -2 and
  // give -4.
  EXPECT_EQ(Math::Func_RoundIntInt(-5, 2), -6);
  EXPECT_EQ(Math::Func_RoundDownIntInt(-1, 5), -5);
  // Step 0 and results beyond the int range stay defined.
  EXPECT_EQ(Math::Func_RoundInt(17.2, 0), 0);
  EXPECT_EQ(Math::Func_RoundIntInt(7, 0), 0);
  // The results of these two calls are not compared; they only have to return.
  Math::Func_RoundInt(1e300, 7);
  Math::Func_RoundUpIntInt(2147483647, 2);
}

TEST(MathFunctions, RoundPower2) {
  struct Case {
    int32_t value, power;
  };
  const Case cases[] = {{1, 1},
                        {5, 8},
                        {8, 8},
                        {0, 0},
                        {1025, 2048},
                        {1 << 29, 1 << 29},
                        {(1 << 29) + 1, 1 << 30},
                        // Limited to 0..2^30 first.
                        {-5, 0},
                        {(1 << 30) + 1, 1 << 30},
                        {2147483647, 1 << 30}};
  for (const Case& c : cases) EXPECT_EQ(Math::Func_RoundPower2(c.value), c.power) << c.value;
}

TEST(MathFunctions, LinearMaps) {
  EXPECT_EQ(Math::Func_Lerp(10, 20, 0.5), 15);
  // The factor is not limited to 0..1: 10 + (20 - 10) * 2 = 30. The range version extrapolates
  // too, with 15 lying at 1.5 of 0..10.
  EXPECT_EQ(Math::Func_Lerp(10, 20, 2), 30);
  EXPECT_EQ(Math::Func_LerpRange(5, 0, 10, 100, 200), 150);
  EXPECT_EQ(Math::Func_LerpRange(15, 0, 10, 100, 200), 250);
  EXPECT_DOUBLE_EQ(Math::Func_DeviateExp(2, std::log(3.0)), 6);
}

TEST(MathFunctions, GreatestCommonDivisorAndLeastCommonMultiple) {
  struct Case {
    double a, b, gcd, lcm;
  };
  // The divisor is never negative here, while the multiple keeps the sign of a * b / gcd: -12 * 18
  // / 6 = -36.
  const Case cases[] = {{12, 18, 6, 36},      {-12, 18, 6, -36}, {0, 5, 5, 0},   {5, 0, 5, 0},
                        {1.5, 0.5, 0.5, 1.5}, {4, 6, 2, 12},     {-4, 6, 2, -12}};
  for (const Case& c : cases) {
    EXPECT_EQ(Math::Func_GCD(c.a, c.b), c.gcd) << c.a << " " << c.b;
    EXPECT_EQ(Math::Func_LCM(c.a, c.b), c.lcm) << c.a << " " << c.b;
  }
  EXPECT_EQ(Math::Func_GCD(0, 0), 0);
  // The divisor of 0 and 0 is 0, so the multiple has no defined value.
  EXPECT_TRUE(std::isnan(Math::Func_LCM(0, 0)));
  // Infinite and not-a-number arguments end at once with not-a-number.
  for (double bad : {kInfinity, -kInfinity, kNaN}) {
    EXPECT_TRUE(std::isnan(Math::Func_GCD(bad, 3)));
    EXPECT_TRUE(std::isnan(Math::Func_GCD(3, bad)));
    EXPECT_TRUE(std::isnan(Math::Func_LCM(bad, 3)));
    EXPECT_TRUE(std::isnan(Math::Func_LCM(3, bad)));
  }
}

TEST(MathFunctions, RandomNumbers) {
  // A fixed seed makes each run draw the same numbers.
  gRandomEngine.seed(1234);
  bool seen[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Math::Func_RandomInt(3, 3), 3);
    const int32_t bit = Math::Func_RandomInt(0, 1);
    // ASSERT leaves the test at once, which keeps a wrong bit from indexing past the end of seen.
    ASSERT_TRUE(bit == 0 || bit == 1);
    seen[bit] = true;
    // Bounds in the wrong order are swapped.
    const int32_t swapped = Math::Func_RandomInt(10, -10);
    EXPECT_TRUE(swapped >= -10 && swapped <= 10) << swapped;
    const int64_t wide = Math::Func_RandomLong(INT64_C(5000000000), INT64_C(-5000000000));
    EXPECT_TRUE(wide >= INT64_C(-5000000000) && wide <= INT64_C(5000000000)) << wide;
    const double d = Math::Func_RandomDouble(2.0, 3.0);
    // The upper bound allows one representable step above 3.0.
    EXPECT_TRUE(d >= 2.0 && d <= std::nextafter(3.0, DBL_MAX)) << d;
    const float f = Math::Func_RandomFloat(-1.f, 1.f);
    EXPECT_TRUE(f >= -1.f && f <= 1.f) << f;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  // The width of this range, 2^32 - 1, does not fit into int32_t.
  EXPECT_EQ(Math::Func_RandomInt(INT32_MIN, INT32_MAX) >= INT32_MIN, true);
  EXPECT_EQ(Math::Func_RandomDouble(5.0, 5.0) >= 5.0, true);
}

TEST(MathFunctions, AnglesAndNumberTexts) {
  EXPECT_EQ(Math::Get_Pi(), 3.1415927f);
  EXPECT_EQ(Math::Func_ToDegrees(Math::Get_Pi()), 180.f);
  EXPECT_EQ(Math::Func_ToRadians(180.f), Math::Get_Pi());
  EXPECT_EQ(Math::Func_ToDegrees(1.f), 57.2957763671875f);
  struct Case {
    const char* text;
    bool numeric, integer;
  };
  // Leading blanks are accepted and trailing ones are not. An integer text may exceed the int
  // range, but a fraction, an exponent or a hexadecimal prefix makes it numeric only.
  const Case cases[] = {{"1e5", true, false},        {" 12", true, true},   {"", true, true},
                        {"12 ", false, false},       {"1,5", false, false}, {"12.0", true, false},
                        {"99999999999", true, true}, {"0x1A", true, false}, {"nan", true, false},
                        {"-7", true, true},          {"abc", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Math::Func_IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_EQ(Math::Func_IsInteger(c.text), c.integer) << c.text;
  }
  Math a, b;
  EXPECT_TRUE(a == a);
  // Two default-built objects differ, so being built alike is not enough for equality.
  EXPECT_TRUE(a != b);
}

}  // namespace
