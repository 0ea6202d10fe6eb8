#pragma once
// The word wrap that text measurement and text drawing share, as a pure
// function over a glyph lookup: no font, no GL. The pen starts at (0, 0)
// on a line of `lineHeight`; a word is laid out whole, so a word that does
// not fit moves to the next line, and one wider than the line breaks
// between characters. A space at a break is dropped; a carriage return is
// ignored; a line feed ends the line. A character without glyph is skipped
// (advance 0).
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "platform/sys/Utf8.h"

namespace OpenGL {

// What the layout needs of a glyph: its position in the font's glyph list,
// its paint area and advance (unscaled, pixels).
struct TextLayoutGlyph {
  int32_t index = -1;
  Root::Rect paintArea;
  float advance = 0.f;
};

struct TextLayoutOptions {
  // The line's width; 0 never wraps.
  float width = 0.f;
  // How far a word may reach past the width and still fit (drawing allows
  // half a pixel, measuring none).
  float tolerance = 0.f;
  // Scales advances (x) of every glyph; the emitted paint areas are not scaled.
  float scaleX = 1.f;
  float lineHeight = 0.f;
  // Factor of the pen's step past each placed glyph; the fit test measures
  // without it.
  float spacing = 1.f;
};

// Lays the UTF-8 text out: `find`(code, TextLayoutGlyph&) answers whether
// the code point has a glyph; `place`(glyph, penX, penY) receives each
// placed glyph with the pen at its left and the top of its line (nullptr:
// measure only, keeping no word). Answers the widest line and the height of
// all lines (one line for an empty text). `pending` is the caller's scratch
// for the word being built.
template <class Find, class Place>
Root::Vector2 LayOutText(std::string_view text, const TextLayoutOptions& options, std::vector<TextLayoutGlyph>& pending,
                         Find&& find, Place&& place) {
  constexpr bool kPlaces = !std::is_null_pointer_v<std::decay_t<Place>>;
  float penX = 0.f;
  float penY = 0.f;
  float pendingWidth = 0.f;
  float widest = 0.f;
  float height = options.lineHeight;
  pending.clear();
  const auto emit = [&] {
    if constexpr (kPlaces) {
      for (const TextLayoutGlyph& glyph : pending) {
        place(glyph, penX, penY);
        penX += glyph.advance * options.scaleX * options.spacing;
      }
      pending.clear();
    } else {
      penX += pendingWidth * options.spacing;
    }
    pendingWidth = 0.f;
    if (penX > widest) widest = penX;
  };
  const auto keep = [&](const TextLayoutGlyph& glyph, float advance) {
    if constexpr (kPlaces) pending.push_back(glyph);
    pendingWidth += advance;
  };
  const auto newLine = [&] {
    penX = 0.f;
    penY += options.lineHeight;
    height += options.lineHeight;
  };
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    at += platform::sys::DecodeUtf8(text, at, &code);
    if (code == U'\r') continue;
    if (code == U'\n') {
      emit();
      newLine();
      continue;
    }
    TextLayoutGlyph glyph;
    if (!find(code, glyph)) continue;
    const float advance = glyph.advance * options.scaleX;
    const bool space = platform::sys::IsUnicodeWhiteSpace(code);
    if (options.width != 0.f && penX + pendingWidth + advance > options.width + options.tolerance) {
      if (space || pendingWidth + advance > options.width) emit();
      newLine();
      if (!space) keep(glyph, advance);
    } else {
      keep(glyph, advance);
      if (space) emit();
    }
  }
  emit();
  return Root::Vector2(widest, height);
}

}  // namespace OpenGL
