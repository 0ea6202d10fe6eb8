#pragma once
// The one conversion between the float values of a slider or scroll bar and
// the whole positions of its toolkit widget: position 0 stands for Minimum,
// each step is SegmentSmall value units towards Maximum (a reversed range,
// Maximum below Minimum, counts downwards). Positions round to the nearest
// whole number, halves away from zero, and saturate to the 32-bit range.
//
// A scale whose step count is not a finite number (SegmentSmall 0, or so
// small, or bounds so far apart, that the division overflows; a bound that
// is not a number) maps nothing: the control then pushes no range, page,
// tick spacing or position, and its value reads as stored. A value that is
// not a number has no position either. None of these fails or logs.
#include <cmath>
#include <cstdint>
#include <optional>

namespace GUI {

struct ValueScale {
  float minimum = 0;
  float maximum = 0;
  float segment = 1;

  // A quotient as a whole position: rounded, saturated; none for NaN.
  static std::optional<std::int32_t> Whole(double quotient) {
    if (std::isnan(quotient)) return std::nullopt;
    const double rounded = std::round(quotient);
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
  }
  // +1 for Maximum - Minimum positive or +0, -1 for negative (or -0).
  float Sign() const { return std::signbit(maximum - minimum) ? -1.f : 1.f; }
  // Whether the scale maps values at all.
  bool Maps() const {
    return segment != 0 && std::isfinite(std::fabs(maximum - minimum) / segment) && std::isfinite(minimum);
  }
  // The number of steps from Minimum to Maximum.
  std::optional<std::int32_t> Steps() const {
    if (!Maps()) return std::nullopt;
    return Whole(std::fabs(maximum - minimum) / segment);
  }
  // A length in value units as a number of steps (a page).
  std::optional<std::int32_t> Count(float length) const {
    if (!Maps()) return std::nullopt;
    return Whole(length / segment);
  }
  // The position of a value (not clamped to the range).
  std::optional<std::int32_t> PositionOf(float value) const {
    if (!Maps()) return std::nullopt;
    return Whole((value - minimum) / (segment * Sign()));
  }
  // The value at a position, in 32-bit floats.
  std::optional<float> ValueAt(std::int32_t position) const {
    if (!Maps()) return std::nullopt;
    return static_cast<float>(position) * segment * Sign() + minimum;
  }
};

// The scale of a control with the four members.
template <class K> ValueScale ScaleOf(const K& control) {
  return {control.m_Minimum, control.m_Maximum, control.m_SegmentSmall};
}

}  // namespace GUI

namespace GUI {

// The value accessors of a control with the four members and m_Value, over
// its widget W's position getter and setter.
// Value: the value at the widget's position (kept as stored when the scale
// maps nothing), or the stored one without a widget.
template <class K, class W> float ReadScaledValue(K& control, const W* widget, std::int32_t (W::*position)() const) {
  if (!widget) return control.m_Value;
  if (const std::optional<float> value = ScaleOf(control).ValueAt((widget->*position)())) control.m_Value = *value;
  return control.m_Value;
}
// Set_Value: stored as given; a live widget takes its position (none for a
// value without one).
template <class K, class W>
void WriteScaledValue(K& control, W* widget, void (W::*position)(std::int32_t), float value) {
  control.m_Value = value;
  if (!widget) return;
  if (const std::optional<std::int32_t> at = ScaleOf(control).PositionOf(value)) (widget->*position)(*at);
}
// A setter of the range: stored, then the range pushed again.
template <class K, class T> void StoreAndRescale(K& control, T K::*member, const T& value) {
  control.*member = value;
  control.UpdateRange();
}

}  // namespace GUI
