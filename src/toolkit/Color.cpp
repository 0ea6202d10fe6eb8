/*
 * Mixes colours channel by channel and turns system colours into opaque ones.
 */
#include "toolkit/Color.h"

#include "platform/ui/SystemValues.h"

namespace {
// From 10 to 15 at t 0.5 gives 12.5, stored as 12. Keep t within 0 to 1: nothing clamps it.
std::uint8_t Blend(std::uint8_t from, std::uint8_t to, float t) {
  return static_cast<std::uint8_t>(static_cast<int>(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

gui_color gui_color::blend(const gui_color& other, float t) const {
  return {Blend(red, other.red, t), Blend(green, other.green, t), Blend(blue, other.blue, t),
          Blend(alpha, other.alpha, t)};
}

gui_color gui_color::from_system(int index) {
  const platform::ui::Rgb rgb = platform::ui::GetSystemColor(index);
  return {rgb.red, rgb.green, rgb.blue, 255};
}
