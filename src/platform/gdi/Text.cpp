// Text drawing and measuring: our own line breaking, word break, ellipsis
// and extents over the fonts' cached glyph advances.
#include <algorithm>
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

struct Line {
  std::u32string codes;
  int width = 0;
  std::size_t start = 0;  // where the line begins in the whole text's code points
};

int Width(const FontData& font, std::u32string_view codes) {
  int width = 0;
  for (char32_t code : codes) width += font.GlyphOf(code).advance;
  return width;
}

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

// Wraps one line at spaces within the width; a word wider than the width
// stays whole on its own line. The space a line breaks at is dropped.
void Wrap(const FontData& font, const Line& whole, int width, std::vector<Line>& out) {
  const std::u32string& codes = whole.codes;
  std::size_t start = 0;
  do {
    int x = 0;
    std::size_t i = start;
    std::size_t lastSpace = std::u32string::npos;
    while (i < codes.size()) {
      const int advance = font.GlyphOf(codes[i]).advance;
      if (codes[i] == U' ') {
        lastSpace = i;
      } else if (x + advance > width && i > start) {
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
    std::u32string piece = codes.substr(start, end - start);
    const int pieceWidth = Width(font, piece);
    out.push_back({std::move(piece), pieceWidth, whole.start + start});
    start = next;
  } while (start < codes.size());
}

std::vector<Line> Layout(const FontData& font, const std::u32string& codes, int width, std::uint32_t format) {
  std::vector<Line> lines;
  if (codes.empty()) return lines;
  for (Line& line : SplitLines(codes)) {
    if (format & TextFormat::WordBreak) {
      Wrap(font, line, width, lines);
    } else {
      line.width = Width(font, line.codes);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// Cuts the line so that it ends in the ellipsis within the width.
void Ellipsize(const FontData& font, Line& line, int width) {
  if (line.width <= width) return;
  const std::u32string ellipsis(kEllipsis.begin(), kEllipsis.end());
  const int tail = Width(font, ellipsis);
  std::size_t keep = 0;
  int kept = 0;
  while (keep < line.codes.size()) {
    const int advance = font.GlyphOf(line.codes[keep]).advance;
    if (kept + advance + tail > width) break;
    kept += advance;
    ++keep;
  }
  line.codes = line.codes.substr(0, keep) + ellipsis;
  line.width = kept + tail;
}

void DrawLine(const detail::DrawGuard& guard, const FontData& font, const Line& line, Point at, const Rect& clip,
              const ContextState& state) {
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
  const int height = font.match.LineHeight();
  if (state.backgroundMode == BackgroundMode::Opaque) {
    color(state.backgroundColor);
    cairo_rectangle(cairo, at.x, at.y, line.width, height);
    cairo_fill(cairo);
  }
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(line.codes.size());
  int x = at.x;
  const int baseline = at.y + font.match.ascent;
  for (char32_t code : line.codes) {
    const detail::Glyph glyph = font.GlyphOf(code);
    if (!detail::IsControl(code)) glyphs.push_back({glyph.index, double(x), double(baseline)});
    x += glyph.advance;
  }
  color(state.textColor);
  cairo_set_scaled_font(cairo, font.scaled);
  cairo_show_glyphs(cairo, glyphs.data(), static_cast<int>(glyphs.size()));
  if (font.description.underline) {
    cairo_rectangle(cairo, at.x, baseline + font.underlineTop, line.width, font.underlineThickness);
    cairo_fill(cairo);
  }
  if (font.description.strikeOut) {
    cairo_rectangle(cairo, at.x, baseline + font.strikeTop, line.width, font.strikeThickness);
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
  const int lineHeight = font->match.LineHeight();
  const int height = static_cast<int>(lines.size()) * lineHeight;
  if (format & TextFormat::CalculateRect) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  detail::DrawGuard guard(context);
  if (!guard.Usable()) return height;
  int y = rect->top;
  for (Line& line : lines) {
    if (y >= rect->bottom) break;
    if (format & TextFormat::EndEllipsis) Ellipsize(*font, line, rect->Width());
    DrawLine(guard, *font, line, {rect->left, y}, *rect, *state);
    y += lineHeight;
  }
  return height;
}

bool GetTextCharacterBox(DeviceContext* context, std::string_view text, const Rect& rect, std::uint32_t format,
                         std::size_t index, Rect* box) {
  auto font = detail::StateOf(context) ? detail::FontOf(context) : nullptr;
  if (!font || !box) return false;
  const std::vector<Line> lines = Layout(*font, Decode(text), rect.Width(), format);
  const int lineHeight = font->match.LineHeight();
  int y = rect.top;
  for (const Line& line : lines) {
    if (index >= line.start && index < line.start + line.codes.size()) {
      const std::size_t at = index - line.start;
      const int left = rect.left + Width(*font, std::u32string_view(line.codes).substr(0, at));
      *box = {left, y, left + font->GlyphOf(line.codes[at]).advance, y + lineHeight};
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
  if (extents) extents->clear();
  int width = 0;
  int fitting = 0;
  for (char32_t code : codes) {
    width += font->GlyphOf(code).advance;
    if (width <= maxWidth) ++fitting;  // advances are never negative: the first miss ends the fit
    if (extents) extents->push_back(width);
  }
  if (fit) *fit = fitting;
  if (size) *size = {width, font->match.LineHeight()};
  return true;
}

}  // namespace platform::gdi
