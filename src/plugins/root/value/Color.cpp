/*
 * Does per-channel arithmetic on byte and float colours and converts between the two and packed
 * 32-bit words. The ColorChannels operations hand a per-channel function from ChannelOps to
 * TAV::MapFields, which runs it over the fields of the colour class. Byte channels saturate, wrap
 * or truncate depending on the operation, while float channels keep whatever the arithmetic gives.
 * Blending is built on the lerp, and the float-to-byte conversion goes through FromUnit.
 */
#include "model/value/Color.h"

#include <algorithm>

#include "model/ArrayAccessors.h"
#include "plugins/root/value/FieldMath.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

TAV_DEFINE_MEMBERS(ColorHDR, ROOT_COLORHDR_MEMBERS)

namespace {

// The low 8 bits of a truncated float channel.
uint8_t LowByte(float value) { return static_cast<uint8_t>(TAV::TruncateTo<int64_t>(value) & 0xff); }

// A float channel (1.0 full) as a byte: limited to 0..255, then truncated.
uint8_t FromUnit(float channel) {
  // 0.5 becomes 127.5 and ends as 127. The limits come before the conversion, so 1.2 (306) gives
  // 255 instead of losing its high bits.
  float v = channel * 255.f;
  if (v > 255.f) {
    v = 255.f;
  } else if (v < 0.f) {
    v = 0.f;
  }
  return TAV::TruncateTo<uint8_t>(v);
}

// One channel of each colour class: the arithmetic behind ColorChannels.
template <class C> struct ChannelOps;

// Bytes, as unsigned integers.
template <> struct ChannelOps<Color> {
  // The bytes arrive widened to unsigned, so 200 + 100 is 300 here and is cut to 255 rather than
  // wrapping to 44.
  static uint8_t Add(unsigned a, unsigned b) { return static_cast<uint8_t>(std::min(a + b, 255u)); }
  // Unsigned subtraction would wrap below zero, hence the comparison first.
  static uint8_t Subtract(unsigned a, unsigned b) { return static_cast<uint8_t>(a > b ? a - b : 0u); }
  // Treats 255 as one: 255 leaves the other channel unchanged, and 128 with 128 gives 16384 / 255
  // = 64.
  static uint8_t Modulate(unsigned a, unsigned b) { return static_cast<uint8_t>(a * b / 255u); }
  static uint8_t Average(unsigned a, unsigned b) { return static_cast<uint8_t>((a + b) / 2u); }
  // Signed parameters let b - a go negative. A t outside 0..1 is not limited: 200 to 250 at t = 2
  // is 300, whose low byte is 44.
  static uint8_t Lerp(int a, int b, float t) { return LowByte(static_cast<float>(a) + static_cast<float>(b - a) * t); }
  static uint8_t LerpRange(int v, int low, int high, int outLow, int outHigh) {
    const int inputWidth = static_cast<uint8_t>(high - low);
    const int outputWidth = static_cast<uint8_t>(outHigh - outLow);
    // An empty input range would divide by zero: the channel is the output minimum.
    if (inputWidth == 0) return static_cast<uint8_t>(outLow);
    // Multiplies before dividing to keep precision: 64 in 0..128 mapped to 100..200 is 100 + 64 *
    // 100 / 128 = 150.
    return static_cast<uint8_t>(outLow + (v - low) * outputWidth / inputWidth);
  }
  static float BlendFactor(uint8_t alpha) { return static_cast<float>(alpha) / 255.f; }
};

template <> struct ChannelOps<ColorHDR> {
  // No limiting in the float forms: sums above 1 and differences below 0 are kept.
  static float Add(float a, float b) { return a + b; }
  static float Subtract(float a, float b) { return a - b; }
  static float Modulate(float a, float b) { return a * b; }
  static float Average(float a, float b) { return (a + b) * 0.5f; }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float LerpRange(float v, float low, float high, float outLow, float outHigh) {
    return (outHigh - outLow) * (v - low) / (high - low) + outLow;
  }
  static float BlendFactor(float alpha) { return alpha; }
};

}  // namespace

template <class C> C ColorChannels<C>::Func_Add(const C& a, const C& b) {
  return TAV::MapFields(a, b, ChannelOps<C>::Add);
}

template <class C> C ColorChannels<C>::Func_Subtract(const C& a, const C& b) {
  return TAV::MapFields(a, b, ChannelOps<C>::Subtract);
}

template <class C> C ColorChannels<C>::Func_Modulate(const C& a, const C& b) {
  return TAV::MapFields(a, b, ChannelOps<C>::Modulate);
}

template <class C> C ColorChannels<C>::Func_Average(const C& a, const C& b) {
  return TAV::MapFields(a, b, ChannelOps<C>::Average);
}

template <class C> C ColorChannels<C>::Func_Lerp(const C& a, const C& b, float t) {
  // MapFields passes just the two channels, so the lambda carries t.
  return TAV::MapFields(a, b, [t](auto x, auto y) { return ChannelOps<C>::Lerp(x, y, t); });
}

template <class C>
C ColorChannels<C>::Func_LerpRange(const C& value, const C& inMin, const C& inMax, const C& outMin, const C& outMax) {
  return TAV::MapFields(value, inMin, inMax, outMin, outMax, ChannelOps<C>::LerpRange);
}

// Both classes blend as the lerp from base to over by over's alpha factor.
template <class C> C ColorChannels<C>::Func_Blend(const C& base, const C& over) {
  // An alpha factor of 0 gives base and 1 gives over.
  return Func_Lerp(base, over, ChannelOps<C>::BlendFactor(over.m_Alpha));
}

// The member templates are defined in this source, so both classes are instantiated here for other
// sources to link against. Another colour class would need its own ChannelOps and a line here.
template class ColorChannels<Color>;
template class ColorChannels<ColorHDR>;

Color::Color(const ColorHDR& color)
    : m_Red(FromUnit(color.m_Red)),
      m_Green(FromUnit(color.m_Green)),
      m_Blue(FromUnit(color.m_Blue)),
      m_Alpha(FromUnit(color.m_Alpha)) {}

// 0x80FF4020 gives alpha 0x80, red 0xFF, green 0x40 and blue 0x20; each cast drops the bits above
// its byte.
Color::Color(uint32_t argb)
    : m_Red(static_cast<uint8_t>(argb >> 16)),
      m_Green(static_cast<uint8_t>(argb >> 8)),
      m_Blue(static_cast<uint8_t>(argb)),
      m_Alpha(static_cast<uint8_t>(argb >> 24)) {}

uint32_t Color::Get_ABGR() const {
  // Widening to uint32_t first keeps an alpha of 128 or more from being shifted into the sign bit
  // of an int.
  return (uint32_t{m_Alpha} << 24) | (uint32_t{m_Blue} << 16) | (uint32_t{m_Green} << 8) | m_Red;
}

uint32_t Color::Get_ARGB() const {
  return (uint32_t{m_Alpha} << 24) | (uint32_t{m_Red} << 16) | (uint32_t{m_Green} << 8) | m_Blue;
}

ColorHDR::ColorHDR(const Color& color)
    : m_Red(color.m_Red / 255.f),
      m_Green(color.m_Green / 255.f),
      m_Blue(color.m_Blue / 255.f),
      m_Alpha(color.m_Alpha / 255.f) {}

TAV::Array<float> ColorHDR::Get_Array() const { return TAV::FieldArray<float>(*this); }

}  // namespace Root
