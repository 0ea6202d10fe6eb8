#pragma once
// Root.Color (8-bit channels, in memory red, green, blue, alpha, so one
// little-endian word reads ABGR) and Root.ColorHDR (float channels, 1.0 full
// intensity, not clamped). The default of both is opaque white.
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/ValueType.h"

namespace Root {

// What scripts call on both colour classes (the channels are property rows
// of their own).
#define ROOT_COLOR_CHANNEL_MEMBERS(X, C, K)              \
  X(C, BIND, Add, TAV::Function<&K::Func_Add>)           \
  X(C, BIND, Subtract, TAV::Function<&K::Func_Subtract>) \
  X(C, BIND, Modulate, TAV::Function<&K::Func_Modulate>) \
  X(C, BIND, Average, TAV::Function<&K::Func_Average>)   \
  X(C, BIND, Lerp, TAV::Function<&K::Func_Lerp>)         \
  X(C, BIND, Blend, TAV::Function<&K::Func_Blend>)       \
  X(C, BIND, LerpRange,                                  \
    (TAV::Function<&K::Func_LerpRange, &K::Func_RangeLow, &K::Func_RangeHigh, &K::Func_RangeLow, &K::Func_RangeHigh>))
#define ROOT_COLORHDR_MEMBERS(X, C)                   \
  X(C, FIELD, Red, float, 1.f, kept, field)           \
  X(C, FIELD, Green, float, 1.f, kept, field)         \
  X(C, FIELD, Blue, float, 1.f, kept, field)          \
  X(C, FIELD, Alpha, float, 1.f, kept, field)         \
  X(C, ARRAY, Array, float, computed, TAV::kUnlinked) \
  ROOT_COLOR_CHANNEL_MEMBERS(X, C, ColorHDR)          \
  X(C, BIND, Array, TAV::Getter<&ColorHDR::Get_Array>)

class ColorHDR;

// The channel functions both colour classes offer, each per channel (alpha
// included) on operands of the class C.
template <class C> class ColorChannels : public TAV::ValueType<C> {
 public:
  // Color: the sum limited to 255. ColorHDR: the plain sum.
  static C Func_Add(const C& a, const C& b);
  // Color: the difference limited below by 0.
  static C Func_Subtract(const C& a, const C& b);
  // Color: a * b / 255 in integers. ColorHDR: a * b.
  static C Func_Modulate(const C& a, const C& b);
  // Color: (a + b) / 2 rounded down.
  static C Func_Average(const C& a, const C& b);
  // a + (b - a) * t, unclamped. Color truncates and keeps the low 8 bits, so
  // t outside 0..1 wraps around.
  static C Func_Lerp(const C& a, const C& b, float t);
  // value mapped from the input range into the output range. Color works in
  // integers modulo 256, and a channel whose input range is empty gives outMin.
  static C Func_LerpRange(const C& value, const C& inMin, const C& inMax, const C& outMin, const C& outMax);
  // over drawn on base with over's alpha (Color: alpha / 255), alpha channel included.
  static C Func_Blend(const C& base, const C& over);

  // The ranges LerpRange takes for the colours a script leaves out: every
  // channel 0, and every channel 255 (also for ColorHDR), which together map
  // a value onto itself.
  static C Func_RangeLow() { return C(0, 0, 0, 0); }
  static C Func_RangeHigh() { return C(255, 255, 255, 255); }

  // Stored channels compare with 0, not with the opaque white a new colour has.
  template <class F> static F SerialDefault(const F&) { return F(0); }
};

#define ROOT_COLOR_MEMBERS(X, C)                              \
  X(C, FIELD, Red, uint8_t, 255, kept, field)                 \
  X(C, FIELD, Green, uint8_t, 255, kept, field)               \
  X(C, FIELD, Blue, uint8_t, 255, kept, field)                \
  X(C, FIELD, Alpha, uint8_t, 255, kept, field)               \
  ROOT_COLOR_CHANNEL_MEMBERS(X, C, Color)                     \
  X(C, BIND, Brightness, TAV::Getter<&Color::Get_Brightness>) \
  X(C, BIND, Chroma, TAV::Getter<&Color::Get_Chroma>)         \
  X(C, BIND, Saturation, TAV::Getter<&Color::Get_Saturation>)
class Color : public ColorChannels<Color> {
 public:
  TAV_VALUE_MEMBERS(ROOT_COLOR_MEMBERS)

  Color() = default;
  Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {}
  static constexpr auto Func__New2 = &TAV::NewWith<Color, uint8_t, uint8_t, uint8_t, uint8_t>;
  Color(const Color& color, uint8_t alpha) : Color(color.m_Red, color.m_Green, color.m_Blue, alpha) {}
  // Each channel times 255, limited to 0..255 and truncated; not-a-number gives 0.
  explicit Color(const ColorHDR& color);
  // From an ARGB word: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
  explicit Color(uint32_t argb);

  uint32_t Get_ABGR() const;
  uint32_t Get_ARGB() const;
  uint32_t Get_Value() const { return Get_ARGB(); }
  // No formula is defined for these: they read 0 for every colour.
  uint8_t Get_Brightness() const { return 0; }
  uint8_t Get_Chroma() const { return 0; }
  uint8_t Get_Saturation() const { return 0; }
};
TAV_VALUE_LAYOUT(Color, ROOT_COLOR_MEMBERS);

class ColorHDR : public ColorChannels<ColorHDR> {
 public:
  TAV_VALUE_MEMBERS(ROOT_COLORHDR_MEMBERS)

  ColorHDR() = default;
  ColorHDR(float red, float green, float blue, float alpha)
      : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {}
  static constexpr auto Func__New2 = &TAV::NewWith<ColorHDR, float, float, float, float>;
  ColorHDR(const ColorHDR& color, float alpha) : ColorHDR(color.m_Red, color.m_Green, color.m_Blue, alpha) {}
  // Each channel divided by 255.
  explicit ColorHDR(const Color& color);

  TAV::Array<float> Get_Array() const;
};
TAV_VALUE_LAYOUT(ColorHDR, ROOT_COLORHDR_MEMBERS);

}  // namespace Root
