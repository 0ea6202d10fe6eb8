/*
 * Turns API lengths into whole toolkit pixels and back; each ToPixel function converts its
 * components one by one, ending in WholePixels.
 */
#include "plugins/gui/control/Geometry.h"

#include <cmath>
#include <limits>

#include "model/system/SystemInfo.h"

namespace GUI {

std::int32_t WholePixels(double pixels) {
  // Tested first because NaN fails both range comparisons below and would reach the cast.
  if (std::isnan(pixels)) return 0;
  // Both limits are exact as doubles, so 3e9 gives 2147483647, while -2.7 is in range and gives
  // -2.
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  const double whole = std::trunc(pixels);
  if (whole <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (whole >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

std::int32_t ToPixels(float value) { return WholePixels(Root::SystemInfo::Func_ScaleDpi(value)); }

gui_point ToPixelPoint(const Root::Vector2& value) { return {ToPixels(value.m_X), ToPixels(value.m_Y)}; }

gui_size ToPixelSize(const Root::Vector2& value) { return {ToPixels(value.m_X), ToPixels(value.m_Y)}; }

gui_rect ToPixelRect(const Root::Rect& value) {
  // The width is truncated apart from x: scaled values of 1.5 and 1.5 give 1 and 1, so the right
  // edge lies at 2, not 3.
  return {ToPixels(value.m_X), ToPixels(value.m_Y), ToPixels(value.m_Width), ToPixels(value.m_Height)};
}

float FromPixels(std::int32_t pixels) { return Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(pixels)); }

Root::Vector2 FromPixels(const gui_vector& pixels) { return {FromPixels(pixels.x), FromPixels(pixels.y)}; }

}  // namespace GUI
