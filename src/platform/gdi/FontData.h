#pragma once
// A font as the text sources use it: the matched face through cairo's
// FreeType backend, its metrics and a cache of glyphs by code point. Shared
// by the drawing layer's sources only.
#include <cairo.h>

#include <memory>
#include <unordered_map>

#include "platform/gdi/GdiState.h"
#include "platform/gdi/Text.h"

namespace platform::gdi::detail {

// Control characters are neither drawn nor measured.
inline bool IsControl(char32_t code) { return code < 0x20 || code == 0x7F; }

struct Glyph {
  unsigned long index = 0;
  int advance = 0;
};

struct FontData {
  FontDescription description;
  FontMatch match;
  cairo_scaled_font_t* scaled = nullptr;  // owned
  // Below the baseline positive, in pixels: the underline's top and the
  // strike-out's top, and their thicknesses.
  int underlineTop = 0;
  int underlineThickness = 1;
  int strikeTop = 0;
  int strikeThickness = 1;

  FontData() = default;
  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;
  ~FontData();
  Glyph GlyphOf(char32_t code) const;

 private:
  mutable std::unordered_map<char32_t, Glyph> mGlyphs;
};

// A font object made from a description; none when it cannot be made.
ObjectPtr MakeFontObject(const FontDescription& description);
// The font selected into the context, else the stock system font's; none
// when not even that can be made.
std::shared_ptr<const FontData> FontOf(DeviceContext* context);

}  // namespace platform::gdi::detail
