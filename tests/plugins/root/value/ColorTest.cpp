/*
 * Checks the byte colour and the float colour on fixed values: how they pack into words, convert
 * into each other and are combined channel by channel. Byte results drop their fraction, and
 * addition and subtraction stop at 0 and 255, while interpolation beyond its ends wraps. Float
 * colours keep whatever value comes out. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "model/value/Color.h"
#include "value/ValueTestKit.h"

namespace {

using Root::Color;
using Root::ColorHDR;
using tavtest::Near;

TEST(Colors, DefaultsAndWords) {
  EXPECT_EQ(Color(), Color(255, 255, 255, 255));
  EXPECT_EQ(ColorHDR(), ColorHDR(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(Color().Get_ABGR(), 0xffffffffu);
  EXPECT_EQ(Color().Get_ARGB(), 0xffffffffu);
  // Four different channels, so that an exchange of two would show in the words.
  const Color c(1, 2, 3, 4);
  EXPECT_EQ(c.Get_ABGR(), 0x04030201u);
  EXPECT_EQ(c.Get_ARGB(), 0x04010203u);
  EXPECT_EQ(c.Get_Value(), c.Get_ARGB());
  // In memory: red, green, blue, alpha, so the little-endian word is ABGR.
  uint32_t word = 0;
  static_assert(sizeof(Color) == 4);
  std::memcpy(&word, &c, sizeof(word));
  EXPECT_EQ(word, c.Get_ABGR());
  // The word constructor reads ARGB: 0x80 is alpha 128 and 0xff is red 255.
  EXPECT_EQ(Color(0x80ff0000u), Color(255, 0, 0, 128));
  EXPECT_EQ(Color(c, 9), Color(1, 2, 3, 9));
  EXPECT_EQ(ColorHDR(ColorHDR(0.1f, 0.2f, 0.3f, 0.4f), 2.f), ColorHDR(0.1f, 0.2f, 0.3f, 2.f));
  EXPECT_EQ(c.Get_Brightness() + c.Get_Chroma() + c.Get_Saturation(), 0);
  EXPECT_EQ(ColorHDR(0.1f, 0.2f, 0.3f, 0.4f).Get_Array(), (TAV::Array<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

// Floats are clamped to 0 to 1, multiplied by 255 and cut: 0.5 gives 127.5 and so 127, 0.999 gives
// 254. Not-a-number becomes 0 and infinity 255.
TEST(Colors, Conversions) {
  EXPECT_EQ(ColorHDR(Color(255, 0, 51, 255)), ColorHDR(1.f, 0.f, 0.2f, 1.f));
  EXPECT_EQ(Color(ColorHDR(2.f, -1.f, 0.5f, 1.f)), Color(255, 0, 127, 255));
  EXPECT_EQ(Color(ColorHDR(0.999f, std::numeric_limits<float>::quiet_NaN(), -0.5f, 1.f)), Color(254, 0, 0, 255));
  EXPECT_EQ(Color(ColorHDR(std::numeric_limits<float>::infinity(), 0.f, 0.f, 0.f)), Color(255, 0, 0, 0));
}

// 200 + 100 stops at 255 and 5 - 10 at 0. Modulate divides by 255 and cuts: 128 * 128 / 255 is 64.
// The average of 1 and 2 is cut to 1.
TEST(Colors, ByteArithmetic) {
  EXPECT_EQ(Color::Func_Add(Color(200, 10, 0, 255), Color(100, 10, 0, 1)), Color(255, 20, 0, 255));
  EXPECT_EQ(Color::Func_Subtract(Color(5, 10, 0, 0), Color(10, 5, 0, 0)), Color(0, 5, 0, 0));
  EXPECT_EQ(Color::Func_Modulate(Color(255, 128, 1, 255), Color(128, 128, 254, 255)), Color(128, 64, 0, 255));
  EXPECT_EQ(Color::Func_Average(Color(1, 255, 0, 254), Color(2, 255, 1, 255)), Color(1, 255, 0, 254));
}

TEST(Colors, LerpWrapsOutsideTheRange) {
  const Color black(0, 0, 0, 0), white(255, 255, 255, 255);
  EXPECT_EQ(Color::Func_Lerp(black, white, 0.5f), Color(127, 127, 127, 127));
  EXPECT_EQ(Color::Func_Lerp(black, white, 2.f), Color(254, 254, 254, 254));  // 510 modulo 256
  EXPECT_EQ(Color::Func_Lerp(white, black, 0.25f), Color(191, 191, 191, 191));
  EXPECT_EQ(Color::Func_Lerp(black, white, 1e30f), Color(255, 255, 255, 255));  // saturated, never undefined
}

// The value 50 lies half way from 0 to 100, so red is 100 + 0.5 * 100 = 150 and alpha 127.5 is cut
// to 127.
TEST(Colors, LerpRange) {
  const Color inMin(0, 0, 0, 0), inMax(100, 100, 100, 100), outMin(100, 0, 50, 0), outMax(200, 100, 50, 255);
  EXPECT_EQ(Color::Func_LerpRange(Color(50, 50, 50, 50), inMin, inMax, outMin, outMax), Color(150, 50, 50, 127));
  // A channel whose input range is empty takes the output minimum.
  const Color flat(0, 100, 0, 100);
  EXPECT_EQ(Color::Func_LerpRange(Color(50, 50, 50, 50), inMin, flat, outMin, outMax), Color(100, 50, 50, 127));
  EXPECT_EQ(Color::Func_LerpRange(Color(9, 9, 9, 9), inMin, inMin, outMin, outMax), outMin);
}

// The second colour's alpha is the weight: 0 keeps the base, its alpha included, and 255 replaces
// it.
TEST(Colors, Blend) {
  const Color base(10, 20, 30, 255);
  EXPECT_EQ(Color::Func_Blend(base, Color(200, 200, 200, 0)), base);
  EXPECT_EQ(Color::Func_Blend(base, Color(200, 100, 0, 255)), Color(200, 100, 0, 255));
  // The alpha channel blends too: 0 + (128 - 0) * 128 / 255.
  EXPECT_EQ(Color::Func_Blend(Color(0, 0, 0, 0), Color(255, 255, 255, 128)), Color(128, 128, 128, 64));
  EXPECT_TRUE(Near(ColorHDR::Func_Blend(ColorHDR(0.f, 0.f, 0.f, 1.f), ColorHDR(1.f, 2.f, 0.5f, 0.5f)),
                   ColorHDR(0.5f, 1.f, 0.25f, 0.75f)));
}

TEST(Colors, FloatArithmeticIsUnclamped) {
  const ColorHDR a(2.f, 0.5f, 0.f, 1.f), b(1.f, 0.25f, 3.f, 0.5f);
  EXPECT_EQ(ColorHDR::Func_Add(a, b), ColorHDR(3.f, 0.75f, 3.f, 1.5f));
  EXPECT_EQ(ColorHDR::Func_Subtract(a, b), ColorHDR(1.f, 0.25f, -3.f, 0.5f));
  EXPECT_EQ(ColorHDR::Func_Modulate(a, b), ColorHDR(2.f, 0.125f, 0.f, 0.5f));
  EXPECT_EQ(ColorHDR::Func_Average(a, b), ColorHDR(1.5f, 0.375f, 1.5f, 0.75f));
  // A factor of 2 goes past the second colour: blue is 0 + (3 - 0) * 2 = 6.
  EXPECT_EQ(ColorHDR::Func_Lerp(a, b, 2.f), ColorHDR(0.f, 0.f, 6.f, 0.f));
  EXPECT_EQ(ColorHDR::Func_LerpRange(ColorHDR(0.5f, 0.5f, 0.5f, 0.5f), ColorHDR(0.f, 0.f, 0.f, 0.f),
                                     ColorHDR(1.f, 1.f, 1.f, 1.f), ColorHDR(0.f, 2.f, 0.f, 0.f),
                                     ColorHDR(4.f, 4.f, 1.f, 0.f)),
            ColorHDR(2.f, 3.f, 0.5f, 0.f));
}

}  // namespace
