// The text layout as a pure function over a fixed glyph table (no font, no
// GL), and the fixed white-space table it breaks words at.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sys/Utf8.h"
#include "plugins/opengl/font/TextLayout.h"

namespace tavtest {
namespace {

using OpenGL::LayOutText;
using OpenGL::TextLayoutGlyph;
using OpenGL::TextLayoutOptions;

// Letters 10 wide, spaces 5, "é" 12, the ideographic space 5; '?' has no glyph.
bool LayoutTableGlyph(char32_t code, TextLayoutGlyph& glyph) {
  // The values are advances in pixels at scale 1, and every position and size expected below is a
  // sum of them.
  static const std::map<char32_t, float> kAdvances = {{U'a', 10}, {U'b', 10}, {U'c', 10}, {U'd', 10},
                                                      {U' ', 5},  {U'é', 12}, {U'\u3000', 5}};
  const auto found = kAdvances.find(code);
  // Returning false marks a code point without glyph, which the layout skips without moving the
  // pen; the glyph is left as it was.
  if (found == kAdvances.end()) return false;
  // The index carries the code point itself, so LayoutRun can turn a placed glyph back into its
  // character.
  glyph.index = static_cast<int32_t>(code);
  glyph.paintArea = Root::Rect(1.f, 2.f, found->second - 2.f, 8.f);
  glyph.advance = found->second;
  return true;
}

struct LayoutPlaced {
  char32_t code;
  float x, y;
  // Compares floats exactly, which works because the expected positions are small whole numbers.
  bool operator==(const LayoutPlaced& other) const {
    return code == other.code && x == other.x && y == other.y;
  }
};
// GoogleTest finds this function by argument type and prints a readable position when a comparison
// fails. The stream is set back to decimal after the code point so the coordinates are not
// affected.
void PrintTo(const LayoutPlaced& placed, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<uint32_t>(placed.code) << std::dec << " at (" << placed.x << ", "
       << placed.y << ")";
}

struct LayoutResult {
  Root::Vector2 size;
  std::vector<LayoutPlaced> placed;
};

// Records each glyph in the order the layout hands it out, with its pen position, next to the size
// the layout returns.
LayoutResult LayoutRun(const std::string& text, const TextLayoutOptions& options) {
  LayoutResult result;
  // Scratch space for the layout, owned by the caller and empty at the start of each run.
  std::vector<TextLayoutGlyph> pending;
  result.size = LayOutText(text, options, pending, &LayoutTableGlyph, [&](const TextLayoutGlyph& glyph, float x, float y) {
    result.placed.push_back({static_cast<char32_t>(glyph.index), x, y});
  });
  return result;
}

TextLayoutOptions LayoutOptions(float width, float tolerance = 0.f, float scaleX = 1.f, float spacing = 1.f,
                                float lineHeight = 20.f) {
  TextLayoutOptions options;
  options.width = width;
  options.tolerance = tolerance;
  options.scaleX = scaleX;
  options.spacing = spacing;
  options.lineHeight = lineHeight;
  return options;
}

// In "ab cd" at width 25, ab takes 20 and the space brings it to 25, which still fits, so cd
// starts the next line at y 20. At width 24.6 the space no longer fits and is dropped, giving a
// width of 20; a tolerance of 0.5 raises the limit to 25.1 and keeps it.
TEST(TextLayout, WrapsWordsBreaksLinesAndDropsTheSpaceAtABreak) {
  const struct {
    const char* name;
    std::string text;
    TextLayoutOptions options;
    // The widest line and the total height. A space kept at a line's end counts towards the width,
    // and the spacing factor does too: "ab c" at factor 2 measures 2 × (10 + 10 + 5) = 50 although
    // its limit is 25.
    Root::Vector2 size;
    // Glyphs in drawing order. With a width of 5 even the first glyph does not fit, so it moves
    // down and leaves an empty line above: a at y 20, b at y 40, height 60.
    std::vector<LayoutPlaced> placed;
  } cases[] = {
      {"an empty text is one empty line", "", LayoutOptions(0), {0, 20}, {}},
      {"a line feed breaks the line", "a\nb", LayoutOptions(0), {10, 40}, {{U'a', 0, 0}, {U'b', 0, 20}}},
      {"CR LF breaks one line", "a\r\nb", LayoutOptions(0), {10, 40}, {{U'a', 0, 0}, {U'b', 0, 20}}},
      {"a carriage return alone is ignored", "a\rb", LayoutOptions(0), {20, 20}, {{U'a', 0, 0}, {U'b', 10, 0}}},
      {"width 0 never wraps", "ab cd ab", LayoutOptions(0), {70, 20},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U' ', 20, 0}, {U'c', 25, 0}, {U'd', 35, 0}, {U' ', 45, 0},
        {U'a', 50, 0}, {U'b', 60, 0}}},
      {"a word that does not fit moves to the next line whole", "ab cd", LayoutOptions(25), {25, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U' ', 20, 0}, {U'c', 0, 20}, {U'd', 10, 20}}},
      {"the space at a break is dropped", "abc d", LayoutOptions(30), {30, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U'c', 20, 0}, {U'd', 0, 20}}},
      {"a word longer than the width breaks between characters", "abcd", LayoutOptions(25), {20, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U'c', 0, 20}, {U'd', 10, 20}}},
      {"a width below one glyph puts every glyph on its own line", "ab", LayoutOptions(5), {10, 60},
       {{U'a', 0, 20}, {U'b', 0, 40}}},
      {"drawing's half pixel lets a word reach past the width", "ab cd", LayoutOptions(24.6f, 0.5f), {25, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U' ', 20, 0}, {U'c', 0, 20}, {U'd', 10, 20}}},
      {"measuring has none", "ab cd", LayoutOptions(24.6f), {20, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U'c', 0, 20}, {U'd', 10, 20}}},
      {"the spacing factor steps the pen, not the fit test", "ab c", LayoutOptions(25, 0, 1, 2), {50, 40},
       {{U'a', 0, 0}, {U'b', 20, 0}, {U' ', 40, 0}, {U'c', 0, 20}}},
      {"the scale widens advances", "ab", LayoutOptions(0, 0, 2), {40, 20}, {{U'a', 0, 0}, {U'b', 20, 0}}},
      {"the line height as given", "a\nb", LayoutOptions(0, 0, 1, 1, 30), {10, 60}, {{U'a', 0, 0}, {U'b', 0, 30}}},
      {"a code point without glyph takes no room", "a?b", LayoutOptions(0), {20, 20},
       {{U'a', 0, 0}, {U'b', 10, 0}}},
      {"UTF-8 is decoded", "\xC3\xA9" "a", LayoutOptions(0), {22, 20}, {{U'é', 0, 0}, {U'a', 12, 0}}},
      {"a wide white space ends a word", "ab\xE3\x80\x80" "cd", LayoutOptions(25), {25, 40},
       {{U'a', 0, 0}, {U'b', 10, 0}, {U'\u3000', 20, 0}, {U'c', 0, 20}, {U'd', 10, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutResult result = LayoutRun(c.text, c.options);
    EXPECT_FLOAT_EQ(result.size.m_X, c.size.m_X);
    EXPECT_FLOAT_EQ(result.size.m_Y, c.size.m_Y);
    // Compares order and count as well as positions, so a dropped space or skipped character must
    // be missing from the list altogether.
    EXPECT_EQ(result.placed, c.placed);
    // Measuring alone keeps no word and comes to the same size.
    std::vector<TextLayoutGlyph> pending;
    // A null callback asks for the measurement only, and the size must match the drawing run's
    // exactly.
    EXPECT_EQ(LayOutText(c.text, c.options, pending, &LayoutTableGlyph, nullptr), result.size);
  }
}

TEST(TextLayout, TheWhiteSpaceTableIsUnicodesInEveryLocale) {
  // Includes both ends of the runs 0x09 to 0x0D and 0x2000 to 0x200A, with single code points
  // between and after them.
  const char32_t spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
                             0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (const char32_t code : spaces) EXPECT_TRUE(platform::sys::IsUnicodeWhiteSpace(code)) << std::hex << static_cast<uint32_t>(code);
  // Zero-width and joiner characters are not White_Space; nor is a code
  // point above U+FFFF whose low half would be one.
  const char32_t others[] = {0x00, 0x08, 0x0E, 0x1F, 0x21, 'a', 0x84, 0x86, 0x9F, 0x200B, 0x2060, 0xFEFF,
                             0x1FFF, 0x10085, 0x12000, 0x13000, 0x1F600};
  // Neighbours of the table's entries show where its ranges stop: 0x84 and 0x86 around 0x85,
  // 0x1FFF and 0x200B around the 0x2000 run. Cut to 16 bits, 0x10085 would become 0x85 and 0x12000
  // would become 0x2000, so the lookup has to use the whole code point.
  for (const char32_t code : others) EXPECT_FALSE(platform::sys::IsUnicodeWhiteSpace(code)) << std::hex << static_cast<uint32_t>(code);
}

}  // namespace
}  // namespace tavtest
