#pragma once
// Colours: red, green, blue and alpha bytes, packed with red in the lowest
// byte (the engine's packing). Drawing takes red, green and blue; alpha
// never reaches it.
#include <cstdint>

#include "platform/gdi/Gdi.h"

struct gui_color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  constexpr gui_color() = default;
  constexpr gui_color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
      : red(r), green(g), blue(b), alpha(a) {}

  // The four bytes as one value: red | green << 8 | blue << 16 | alpha << 24.
  static constexpr gui_color from_packed(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  }
  constexpr void set_packed(std::uint32_t value) { *this = from_packed(value); }
  constexpr std::uint32_t get_packed() const {
    return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16) |
           (std::uint32_t{alpha} << 24);
  }
  // Transparent black.
  constexpr void clear() { *this = gui_color(0, 0, 0, 0); }

  constexpr std::uint8_t get_red() const { return red; }
  constexpr std::uint8_t get_green() const { return green; }
  constexpr std::uint8_t get_blue() const { return blue; }
  constexpr std::uint8_t get_alpha() const { return alpha; }

  friend constexpr bool operator==(const gui_color& a, const gui_color& b) { return a.get_packed() == b.get_packed(); }
  friend constexpr bool operator!=(const gui_color& a, const gui_color& b) { return !(a == b); }

  constexpr platform::gdi::ColorRef to_colorref() const { return platform::gdi::MakeColorRef(red, green, blue); }

  // Each channel moves the fraction t toward the other colour's, truncated.
  gui_color blend(const gui_color& other, float t) const;

  // A system colour (the index numbers of platform/ui/SystemValues.h), opaque.
  static gui_color from_system(int index);
};
