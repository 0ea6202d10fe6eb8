#pragma once
// A font as the text sources use it: the matched face through cairo's
// FreeType backend, its metrics, its HarfBuzz font for shaping, a cache of
// glyphs by code point and of hinted advances by glyph, and the faces that
// stand in for the characters it lacks. Shared by the drawing layer's
// sources only.
#include <cairo.h>
#include <hb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gdi/GdiState.h"
#include "platform/gdi/Text.h"

namespace platform::gdi::detail {

// Control characters are neither drawn nor measured.
inline bool IsControl(char32_t code) { return code < 0x20 || code == 0x7F; }

struct Glyph {
  unsigned long index = 0;  // 0: the face lacks the character
  int advance = 0;
};

struct FontData {
  FontDescription description;
  FontMatch match;
  int faceIndex = 0;                      // within match.file
  int pixelHeight = 0;                    // the em size the face is scaled to
  std::uint64_t serial = 0;               // unique among the fonts of the process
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
  // The hinted whole-pixel advance of a glyph of the face, as drawn.
  int AdvanceOfGlyph(unsigned long index) const;
  // The font that draws the character: this one when its face has it, else
  // the face fontconfig picks for it at the same size and style, else this one.
  const FontData& FontFor(char32_t code) const;
  // The face for shaping, scaled to 64 units a pixel; made on first use, none
  // when the face's file cannot be read.
  hb_font_t* Shaper() const;

 private:
  mutable hb_font_t* mShaper = nullptr;  // owned
  mutable bool mShaperTried = false;
  // The glyphs of the code points below the combining marks, looked up
  // first, and of the others.
  mutable std::array<Glyph, 0x300> mLatin{};
  mutable std::array<bool, 0x300> mLatinKnown{};
  mutable std::unordered_map<char32_t, Glyph> mGlyphs;
  mutable std::unordered_map<unsigned long, int> mAdvances;
  mutable std::unordered_map<char32_t, const FontData*> mFallbacks;
};

// A font object made from a description; none when it cannot be made.
ObjectPtr MakeFontObject(const FontDescription& description);
// The font selected into the context, else the stock system font's; none
// when not even that can be made.
std::shared_ptr<const FontData> FontOf(DeviceContext* context);

}  // namespace platform::gdi::detail
