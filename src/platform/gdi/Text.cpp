// Text drawing and measuring: lines shaped by HarfBuzz in runs of one font,
// script and direction, ordered by FriBidi (the paragraph's direction from
// its first strong character unless forced right to left), characters the
// font lacks from fallback faces; our own line breaking, word break, ellipsis
// and extents over the shaped clusters. Text that needs none of it (Latin
// below the combining marks, all in the font's own face), and each left-to-
// right run of such Latin in other text, takes the glyphs of its code points
// directly: the same glyphs and advances shaping would give.
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/FontData.h"
#include "platform/sys/Utf8.h"

namespace platform::gdi {

namespace {

using detail::FontData;

// The code points of UTF-8 text; a byte that begins no valid sequence is U+FFFD.
std::u32string Decode(std::string_view text) {
  std::u32string codes;
  codes.reserve(text.size());
  char32_t code = 0;
  for (std::size_t i = 0; i < text.size();) {
    i += sys::DecodeUtf8(text, i, &code);
    codes.push_back(code);
  }
  return codes;
}

enum class Direction { Auto, LeftToRight, RightToLeft };

// A glyph placed on the line: x from the line's left, y below the baseline.
struct Placed {
  const FontData* font;
  unsigned long index;
  int x;
  int y;
};

// One line shaped: its glyphs in visual order and, per code point, the box of
// its cluster, whether it begins the cluster and whether it runs right to left.
struct Shaped {
  std::vector<Placed> glyphs;
  std::vector<int> left;
  std::vector<int> right;
  std::vector<unsigned char> starts;
  std::vector<unsigned char> rightToLeft;
  int width = 0;
  // Above and below the baseline: the font's own, or more where a face that
  // stands in for characters the font lacks reaches further.
  int ascent = 0;
  int descent = 0;
  bool paragraphRightToLeft = false;
  int Height() const { return ascent + descent; }
  // The advance of the code point in logical order: its cluster's width on its first code point.
  int AdvanceAt(std::size_t i) const { return starts[i] ? right[i] - left[i] : 0; }
};

// A character that shapes as it maps: below the combining marks, but the
// soft hyphen, which shaping hides.
bool MapsDirectly(char32_t code) { return code < 0x300 && code != 0xAD; }

// Text that shapes as its code points map: such characters, all in the font's face.
bool IsPlain(const FontData& font, std::u32string_view codes) {
  for (char32_t code : codes) {
    if (!MapsDirectly(code) || &font.FontFor(code) != &font) return false;
  }
  return true;
}

void ShapePlain(const FontData& font, std::u32string_view codes, Shaped& out) {
  out.ascent = font.match.ascent;
  out.descent = font.match.descent;
  int x = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const detail::Glyph glyph = font.GlyphOf(codes[i]);
    if (!detail::IsControl(codes[i])) out.glyphs.push_back({&font, glyph.index, x, 0});
    out.left[i] = x;
    x += glyph.advance;
    out.right[i] = x;
    out.starts[i] = 1;
  }
  out.width = x;
}

}  // namespace

// Marks, joiners and selectors stay in the font of what they follow.
bool JoinsPrevious(char32_t code) {
  if (code == 0x200C || code == 0x200D || code == 0x20E3 || (code >= 0xFE00 && code <= 0xFE0F) ||
      (code >= 0x1F3FB && code <= 0x1F3FF) || (code >= 0xE0020 && code <= 0xE01EF)) {
    return true;
  }
  const hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), code);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

namespace {

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

struct Run {
  std::size_t start = 0;
  std::size_t end = 0;
  const FontData* font = nullptr;
  hb_script_t script = HB_SCRIPT_COMMON;
  FriBidiLevel level = 0;
};

// Runs of one font, script and embedding level, in logical order.
std::vector<Run> Itemize(const FontData& font, std::u32string_view codes, const std::vector<FriBidiLevel>& levels) {
  std::vector<Run> runs;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char32_t code = codes[i];
    const FontData* face = !runs.empty() && JoinsPrevious(code) ? runs.back().font : &font.FontFor(code);
    const hb_script_t script = hb_unicode_script(unicode, code);
    Run* run = runs.empty() ? nullptr : &runs.back();
    if (run && run->font == face && run->level == levels[i] &&
        (IsNeutralScript(script) || IsNeutralScript(run->script) || script == run->script)) {
      if (IsNeutralScript(run->script)) run->script = script;
      run->end = i + 1;
      continue;
    }
    runs.push_back({i, i + 1, face, script, levels[i]});
  }
  return runs;
}

// The runs' visual order: from the highest level down to the lowest odd one,
// every sequence at that level or above is reversed.
std::vector<std::size_t> VisualOrder(const std::vector<Run>& runs) {
  std::vector<std::size_t> order(runs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  FriBidiLevel highest = 0;
  FriBidiLevel lowestOdd = 255;
  for (const Run& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2) lowestOdd = std::min(lowestOdd, run.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

// As the system's text drawing does by default: no kerning, no standard ligatures.
constexpr hb_feature_t kFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

int Pixels(hb_position_t units) { return static_cast<int>(std::lround(units / 64.0)); }

// The embedding level of every code point; the paragraph's direction in `paragraph`.
std::vector<FriBidiLevel> Levels(std::u32string_view codes, Direction direction, FriBidiParType& paragraph) {
  const auto n = static_cast<FriBidiStrIndex>(codes.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(codes.data());
  std::vector<FriBidiCharType> types(codes.size());
  fribidi_get_bidi_types(chars, n, types.data());
  paragraph = direction == Direction::RightToLeft   ? FRIBIDI_PAR_RTL
              : direction == Direction::LeftToRight ? FRIBIDI_PAR_LTR
                                                    : FRIBIDI_PAR_ON;
  // Without right-to-left characters or explicit directions a line that is
  // not forced right to left is all at level 0.
  const bool plain = direction != Direction::RightToLeft && std::none_of(types.begin(), types.end(), [](auto type) {
                       return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_ARABIC(type) || FRIBIDI_IS_EXPLICIT(type) ||
                              FRIBIDI_IS_ISOLATE(type);
                     });
  std::vector<FriBidiLevel> levels(codes.size(), 0);
  if (plain) {
    paragraph = FRIBIDI_PAR_LTR;
    return levels;
  }
  std::vector<FriBidiBracketType> brackets(codes.size());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &paragraph, levels.data())) {
    std::fill(levels.begin(), levels.end(), FriBidiLevel(direction == Direction::RightToLeft ? 1 : 0));
  }
  return levels;
}

void ShapeComplex(const FontData& font, std::u32string_view codes, Direction direction, Shaped& out) {
  FriBidiParType paragraph = FRIBIDI_PAR_LTR;
  const std::vector<FriBidiLevel> levels = Levels(codes, direction, paragraph);
  out.paragraphRightToLeft = FRIBIDI_IS_RTL(paragraph);
  const std::vector<Run> runs = Itemize(font, codes, levels);
  // One buffer for every shaping of the thread.
  static thread_local std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> held(hb_buffer_create(),
                                                                                 hb_buffer_destroy);
  hb_buffer_t* buffer = held.get();
  int x = 0;
  // Per run: the box of each cluster, by its first code point.
  std::vector<int> boxLeft;
  std::vector<int> boxRight;
  std::vector<unsigned char> seen;
  for (std::size_t r : VisualOrder(runs)) {
    const Run& run = runs[r];
    const bool rtl = run.level % 2 != 0;
    hb_font_t* shaper = run.font->Shaper();
    boxLeft.assign(run.end - run.start, x);
    boxRight.assign(run.end - run.start, x);
    seen.assign(run.end - run.start, 0);
    auto add = [&](std::size_t cluster, int from, int to) {
      const std::size_t c = cluster - run.start;
      boxLeft[c] = seen[c] ? std::min(boxLeft[c], from) : from;
      boxRight[c] = seen[c] ? std::max(boxRight[c], to) : to;
      seen[c] = 1;
    };
    // The code points' own glyphs for [from, to), in the run's order.
    auto mapDirectly = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = 0; k < to - from; ++k) {
        const std::size_t i = rtl ? to - 1 - k : from + k;
        const detail::Glyph glyph = run.font->GlyphOf(codes[i]);
        if (!detail::IsControl(codes[i])) out.glyphs.push_back({run.font, glyph.index, x, 0});
        add(i, x, x + glyph.advance);
        x += glyph.advance;
      }
    };
    // [from, to) shaped, the rest of the text its context.
    auto shape = [&](std::size_t from, std::size_t to) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(codes.data()), static_cast<int>(codes.size()),
                          static_cast<unsigned>(from), static_cast<int>(to - from));
      hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, IsNeutralScript(run.script) ? HB_SCRIPT_LATIN : run.script);
      hb_shape(shaper, buffer, kFeatures, static_cast<unsigned>(std::size(kFeatures)));
      unsigned count = 0;
      const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
      for (unsigned g = 0; g < count; ++g) {
        const std::size_t cluster = infos[g].cluster;
        const char32_t code = codes[cluster];
        int advance = 0;
        if (!detail::IsControl(code) && positions[g].x_advance != 0) {
          // The hinted advance of the glyph, with what shaping adjusted it by.
          const hb_position_t nominal = hb_font_get_glyph_h_advance(shaper, infos[g].codepoint);
          advance = run.font->AdvanceOfGlyph(infos[g].codepoint) + Pixels(positions[g].x_advance - nominal);
        }
        if (!detail::IsControl(code)) {
          out.glyphs.push_back(
              {run.font, infos[g].codepoint, x + Pixels(positions[g].x_offset), -Pixels(positions[g].y_offset)});
        }
        add(cluster, x, x + advance);
        x += advance;
      }
    };
    if (!shaper) {
      mapDirectly(run.start, run.end);
    } else if (rtl) {
      shape(run.start, run.end);
    } else {
      // A left-to-right run takes the glyphs of its characters that map
      // directly (but one a mark follows) and shapes the stretches between.
      auto direct = [&](std::size_t i) {
        return MapsDirectly(codes[i]) && !(i + 1 < run.end && JoinsPrevious(codes[i + 1]));
      };
      for (std::size_t i = run.start; i < run.end;) {
        const bool plain = direct(i);
        std::size_t j = i + 1;
        while (j < run.end && direct(j) == plain) ++j;
        plain ? mapDirectly(i, j) : shape(i, j);
        i = j;
      }
    }
    // Each code point takes its cluster's box: the nearest cluster start at or before it.
    std::size_t cluster = run.start;
    for (std::size_t i = run.start; i < run.end; ++i) {
      if (seen[i - run.start]) cluster = i;
      out.left[i] = boxLeft[cluster - run.start];
      out.right[i] = boxRight[cluster - run.start];
      out.starts[i] = cluster == i;
      out.rightToLeft[i] = rtl;
    }
  }
  out.width = x;
  out.ascent = font.match.ascent;
  out.descent = font.match.descent;
  for (const FontData* face = nullptr; const Placed& glyph : out.glyphs) {
    if (glyph.font == face || glyph.font == &font) continue;
    face = glyph.font;
    out.ascent = std::max(out.ascent, face->match.ascent);
    out.descent = std::max(out.descent, face->match.descent);
  }
}

Shaped Shape(const FontData& font, std::u32string_view codes, Direction direction) {
  Shaped out;
  out.left.resize(codes.size());
  out.right.resize(codes.size());
  out.starts.resize(codes.size());
  out.rightToLeft.resize(codes.size());
  if (direction != Direction::RightToLeft && IsPlain(font, codes)) {
    ShapePlain(font, codes, out);
    return out;
  }
  // Repaints draw the same lines again: the shaped lines of the thread's
  // last few hundred short texts are kept (by font, direction and text).
  constexpr std::size_t kLongest = 1024;
  constexpr std::size_t kKept = 512;
  struct Key {
    std::uint64_t font;
    Direction direction;
    std::u32string codes;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& key) const {
      return std::hash<std::u32string>()(key.codes) ^ (key.font * 0x9E3779B97F4A7C15ull) ^
             static_cast<std::size_t>(key.direction);
    }
  };
  static thread_local std::unordered_map<Key, Shaped, Hash> kept;
  if (codes.size() > kLongest) {
    ShapeComplex(font, codes, direction, out);
    return out;
  }
  Key key{font.serial, direction, std::u32string(codes)};
  if (auto found = kept.find(key); found != kept.end()) return found->second;
  ShapeComplex(font, codes, direction, out);
  if (kept.size() >= kKept) kept.clear();
  kept.emplace(std::move(key), out);
  return out;
}

Direction DirectionOf(std::uint32_t format) {
  if (format & TextFormat::RightToLeftReading) return Direction::RightToLeft;
  return format & TextFormat::LeftToRightReading ? Direction::LeftToRight : Direction::Auto;
}

struct Line {
  std::u32string codes;
  std::size_t start = 0;  // where the line begins in the whole text's code points
  Direction direction = Direction::Auto;
  Shaped shaped;
  int Width() const { return shaped.width; }
  // Its height and its baseline below its top: the shaped line's, or the
  // font's own for rows of one height.
  int Height(std::uint32_t format, const FontData& font) const {
    return format & TextFormat::FontLine ? font.match.LineHeight() : shaped.Height();
  }
  int Ascent(std::uint32_t format, const FontData& font) const {
    return format & TextFormat::FontLine ? font.match.ascent : shaped.ascent;
  }
  // Where the line begins in the rectangle: a right-to-left paragraph's
  // lines stand against its right edge.
  int Left(const Rect& rect) const { return shaped.paragraphRightToLeft ? rect.right - Width() : rect.left; }
};

// Splits at CR LF, LF or CR; each line with where it begins.
std::vector<Line> SplitLines(const std::u32string& codes) {
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == U'\r' || codes[i] == U'\n') {
      if (codes[i] == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n') ++i;
      lines.emplace_back();
      lines.back().start = i + 1;
    } else {
      lines.back().codes += codes[i];
    }
  }
  return lines;
}

// Wraps one shaped line at spaces within the width, by its clusters'
// advances in logical order; a word wider than the width stays whole on its
// own line. The space a line breaks at is dropped. Each piece is shaped
// again in the whole line's direction.
void Wrap(const FontData& font, const Line& whole, int width, std::vector<Line>& out) {
  const std::u32string& codes = whole.codes;
  const Direction direction = whole.shaped.paragraphRightToLeft ? Direction::RightToLeft : Direction::LeftToRight;
  std::size_t start = 0;
  do {
    int x = 0;
    std::size_t i = start;
    std::size_t lastSpace = std::u32string::npos;
    while (i < codes.size()) {
      const int advance = whole.shaped.AdvanceAt(i);
      if (codes[i] == U' ') {
        lastSpace = i;
      } else if (x + advance > width && i > start && whole.shaped.starts[i]) {
        break;
      }
      x += advance;
      ++i;
    }
    std::size_t end = i;
    std::size_t next = i;
    if (i < codes.size()) {
      if (lastSpace != std::u32string::npos && lastSpace > start) {
        end = lastSpace;
        next = lastSpace + 1;
      } else {
        // One word wider than the width: it stays whole.
        end = codes.find(U' ', i);
        if (end == std::u32string::npos) end = codes.size();
        next = std::min(codes.size(), end + 1);
      }
    }
    Line piece;
    piece.codes = codes.substr(start, end - start);
    piece.start = whole.start + start;
    piece.direction = direction;
    piece.shaped = Shape(font, piece.codes, direction);
    out.push_back(std::move(piece));
    start = next;
  } while (start < codes.size());
}

std::vector<Line> Layout(const FontData& font, const std::u32string& codes, int width, std::uint32_t format) {
  std::vector<Line> lines;
  if (codes.empty()) return lines;
  for (Line& line : SplitLines(codes)) {
    line.direction = DirectionOf(format);
    line.shaped = Shape(font, line.codes, line.direction);
    if ((format & TextFormat::WordBreak) && line.Width() > width) {
      Wrap(font, line, width, lines);
    } else {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// Cuts the line at a cluster's edge so that it ends in the ellipsis within the width.
void Ellipsize(const FontData& font, Line& line, int width) {
  if (line.Width() <= width) return;
  const std::u32string ellipsis(kEllipsis.begin(), kEllipsis.end());
  const int tail = Shape(font, ellipsis, Direction::LeftToRight).width;
  std::size_t keep = 0;
  int kept = 0;
  for (std::size_t i = 0; i < line.codes.size(); ++i) {
    if (!line.shaped.starts[i]) continue;
    const int advance = line.shaped.AdvanceAt(i);
    if (kept + advance + tail > width) break;
    kept += advance;
    keep = i + 1;
    while (keep < line.codes.size() && !line.shaped.starts[keep]) ++keep;
  }
  const Direction direction = line.shaped.paragraphRightToLeft ? Direction::RightToLeft : Direction::LeftToRight;
  line.codes = line.codes.substr(0, keep) + ellipsis;
  line.shaped = Shape(font, line.codes, direction);
}

// Draws the line with its top left at `at`, its baseline `ascent` below and its background `height` tall.
void DrawLine(const detail::DrawGuard& guard, const FontData& font, const Line& line, Point at, int ascent,
              int height, const Rect& clip, const ContextState& state) {
  ui::Surface& surface = guard.Surface();
  const Rect area = clip.Offset(guard.Origin().x, guard.Origin().y).Intersect(guard.Clip());
  if (area.IsEmpty()) return;
  cairo_surface_t* target =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          surface.width, surface.height, surface.width * 4);
  cairo_t* cairo = cairo_create(target);
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cairo, area.left, area.top, area.Width(), area.Height());
  cairo_clip(cairo);
  cairo_translate(cairo, guard.Origin().x, guard.Origin().y);
  auto color = [cairo](ColorRef c) {
    cairo_set_source_rgb(cairo, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
  };
  const int width = line.Width();
  if (state.backgroundMode == BackgroundMode::Opaque) {
    color(state.backgroundColor);
    cairo_rectangle(cairo, at.x, at.y, width, height);
    cairo_fill(cairo);
  }
  color(state.textColor);
  const int baseline = at.y + ascent;
  // The glyphs in runs of one font, each run shown at once.
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(line.shaped.glyphs.size());
  const std::vector<Placed>& placed = line.shaped.glyphs;
  for (std::size_t i = 0; i < placed.size();) {
    const FontData* face = placed[i].font;
    glyphs.clear();
    for (; i < placed.size() && placed[i].font == face; ++i) {
      glyphs.push_back({placed[i].index, double(at.x + placed[i].x), double(baseline + placed[i].y)});
    }
    cairo_set_scaled_font(cairo, face->scaled);
    cairo_show_glyphs(cairo, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  if (font.description.underline) {
    cairo_rectangle(cairo, at.x, baseline + font.underlineTop, width, font.underlineThickness);
    cairo_fill(cairo);
  }
  if (font.description.strikeOut) {
    cairo_rectangle(cairo, at.x, baseline + font.strikeTop, width, font.strikeThickness);
    cairo_fill(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

}  // namespace

TextMetrics GetTextMetrics(DeviceContext* context) {
  auto font = detail::StateOf(context) ? detail::FontOf(context) : nullptr;
  if (!font) return {};
  return {font->match.ascent, font->match.descent, font->match.LineHeight()};
}

int DrawText(DeviceContext* context, std::string_view text, Rect* rect, std::uint32_t format) {
  ContextState* state = detail::StateOf(context);
  auto font = state ? detail::FontOf(context) : nullptr;
  if (!font || !rect) return 0;
  std::vector<Line> lines = Layout(*font, Decode(text), rect->Width(), format);
  int height = 0;
  for (const Line& line : lines) height += line.Height(format, *font);
  if (format & TextFormat::CalculateRect) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.Width());
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  detail::DrawGuard guard(context);
  if (!guard.Usable()) return height;
  int y = rect->top;
  for (Line& line : lines) {
    if (y >= rect->bottom) break;
    // As measured: the line before the ellipsis cuts it.
    const int lineHeight = line.Height(format, *font);
    const int ascent = line.Ascent(format, *font);
    if (format & TextFormat::EndEllipsis) Ellipsize(*font, line, rect->Width());
    DrawLine(guard, *font, line, {line.Left(*rect), y}, ascent, lineHeight, *rect, *state);
    y += lineHeight;
  }
  return height;
}

bool GetTextCharacterBox(DeviceContext* context, std::string_view text, const Rect& rect, std::uint32_t format,
                         std::size_t index, Rect* box, int* baseline) {
  auto font = detail::StateOf(context) ? detail::FontOf(context) : nullptr;
  if (!font || !box) return false;
  const std::vector<Line> lines = Layout(*font, Decode(text), rect.Width(), format);
  int y = rect.top;
  for (const Line& line : lines) {
    const int lineHeight = line.Height(format, *font);
    if (index >= line.start && index < line.start + line.codes.size()) {
      const std::size_t at = index - line.start;
      const int left = line.Left(rect);
      *box = {left + line.shaped.left[at], y, left + line.shaped.right[at], y + lineHeight};
      if (baseline) *baseline = y + line.Ascent(format, *font);
      return true;
    }
    y += lineHeight;
  }
  return false;
}

bool GetTextExtentExPoint(DeviceContext* context, std::string_view text, int maxWidth, int* fit,
                          std::vector<int>* extents, ui::Size* size) {
  auto font = detail::StateOf(context) ? detail::FontOf(context) : nullptr;
  if (!font) return false;
  const std::u32string codes = Decode(text);
  const Shaped shaped = Shape(*font, codes, Direction::Auto);
  if (extents) extents->clear();
  // In logical order; every code point of a cluster ends where the cluster does.
  std::vector<int> ends(codes.size());
  int width = 0;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t next = i + 1;
    while (next < codes.size() && !shaped.starts[next]) ++next;
    width += shaped.AdvanceAt(i);
    std::fill(ends.begin() + static_cast<std::ptrdiff_t>(i), ends.begin() + static_cast<std::ptrdiff_t>(next), width);
    i = next;
  }
  int fitting = 0;
  for (int end : ends) {
    if (end <= maxWidth) ++fitting;  // advances are never negative: the first miss ends the fit
  }
  if (fit) *fit = fitting;
  if (extents) *extents = std::move(ends);
  if (size) *size = {shaped.width, shaped.Height()};
  return true;
}

bool LayOutLine(DeviceContext* context, std::string_view text, std::uint32_t format, LineLayout* layout) {
  auto font = detail::StateOf(context) ? detail::FontOf(context) : nullptr;
  if (!font || !layout) return false;
  const std::u32string codes = Decode(text);
  const Shaped shaped = Shape(*font, codes, DirectionOf(format));
  layout->width = shaped.width;
  layout->rightToLeft = shaped.paragraphRightToLeft;
  layout->left = shaped.left;
  layout->right = shaped.right;
  layout->clusterStart.assign(shaped.starts.begin(), shaped.starts.end());
  layout->rightToLeftRun.assign(shaped.rightToLeft.begin(), shaped.rightToLeft.end());
  return true;
}

bool ReadsRightToLeft(std::string_view text) {
  char32_t code = 0;
  for (std::size_t i = 0; i < text.size();) {
    i += sys::DecodeUtf8(text, i, &code);
    const FriBidiCharType type = fribidi_get_bidi_type(code);
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return false;
}

bool IsStrongIn(char32_t code, bool rightToLeft) {
  const FriBidiCharType type = fribidi_get_bidi_type(code);
  return FRIBIDI_IS_LETTER(type) && FRIBIDI_IS_RTL(type) == rightToLeft;
}

}  // namespace platform::gdi
