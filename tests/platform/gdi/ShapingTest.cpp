// Shaped text: fallback faces, clusters, right-to-left and mixed lines, and
// measuring that agrees with drawing, with the tests' fonts (DejaVu, one CJK
// face, one Devanagari face, the colour emoji face).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextCanvas.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/sys/Utf8.h"

namespace {

using namespace tavtest::gdi_test;

// The default face at 16 px.
gdi::FontDescription Default16() {
  gdi::FontDescription description;
  description.height = 16;
  return description;
}

const char* const kSamples[] = {
    "Hello, World!",
    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80",    // Grüße 日本語 😀
    "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA abc",                                     // עברית abc
    "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 123",                     // العربية 123
    "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF",  // क्षत्रिय
    "e\xCC\x81t\xC3\xA9",                                                                // e + U+0301, té
};

TEST(Shaping, WhatIsDrawnIsAsWideAsWhatIsMeasured) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    TextCanvas canvas(300, 30, Default16());
    ui::Size size;
    ASSERT_TRUE(gdi::GetTextExtentExPoint(canvas.context, sample, 0, nullptr, nullptr, &size));
    gdi::Rect calculated{0, 0, 300, 0};
    gdi::DrawText(canvas.context, sample, &calculated, gdi::TextFormat::CalculateRect);
    EXPECT_EQ(calculated.Width(), size.width);
    EXPECT_EQ(canvas.Line(sample).width, size.width);
    // An opaque background fills exactly the drawn line's box.
    gdi::SetBackgroundMode(canvas.context, gdi::BackgroundMode::Opaque);
    gdi::SetBackgroundColor(canvas.context, kRed);
    canvas.Draw(sample);
    int from = 300;
    int to = 0;
    for (const auto& [x, y] : canvas.Changed()) {
      if (canvas.At(x, y) == ui::MakePixel(255, 0, 0)) {
        from = std::min(from, x);
        to = std::max(to, x + 1);
      }
    }
    EXPECT_EQ(to - from, size.width);
  }
}

TEST(Shaping, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  struct Case {
    const char* text;
    bool colour;
  };
  const Case cases[] = {
      {"\xE6\x97\xA5", false},                          // 日
      {"\xE0\xA4\x95", false},                          // क
      {"\xF0\x9F\x98\x80", true},                       // 😀
  };
  TextCanvas missing(40, 30, Default16());
  missing.Draw("\xEE\x80\x80");  // U+E000: no face has it, the missing glyph's box
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(40, 30, Default16());
    canvas.Draw(c.text);
    EXPECT_FALSE(canvas.Changed().empty());
    EXPECT_NE(canvas.Pixels().pixels, missing.Pixels().pixels) << "drawn as the missing glyph";
    bool coloured = false;
    for (const auto& [x, y] : canvas.Changed()) {
      const ui::Pixel p = canvas.At(x, y);
      const unsigned red = (p >> 16) & 0xFF;
      const unsigned green = (p >> 8) & 0xFF;
      const unsigned blue = p & 0xFF;
      coloured = coloured || red != green || green != blue;
    }
    EXPECT_EQ(coloured, c.colour);
  }
}

TEST(Shaping, ExtentsGiveEveryCodePointOfAClusterTheClustersEdge) {
  TextCanvas canvas(200, 30, Default16());
  std::vector<int> extents;
  // e with a combining acute accent, then t: the mark adds nothing.
  ASSERT_TRUE(gdi::GetTextExtentExPoint(canvas.context, "e\xCC\x81t", 1000, nullptr, &extents, nullptr));
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_GT(extents[0], 0);
  EXPECT_EQ(extents[1], extents[0]) << "the mark has no advance of its own";
  EXPECT_GT(extents[2], extents[1]);
  // क्ष: a conjunct of three code points is one cluster.
  const gdi::LineLayout conjunct = canvas.Line("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");
  ASSERT_EQ(conjunct.clusterStart.size(), 3u);
  EXPECT_EQ(conjunct.clusterStart, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(conjunct.left[2], conjunct.left[0]);
  EXPECT_EQ(conjunct.right[2], conjunct.right[0]);
}

TEST(Shaping, ArabicRunsRightToLeftWithCaretPlacesAtClusterEdges) {
  TextCanvas canvas(200, 30, Default16());
  const gdi::LineLayout line = canvas.Line("\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A");  // عربي
  ASSERT_EQ(line.left.size(), 4u);
  EXPECT_TRUE(line.rightToLeft);
  std::vector<int> edges;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(line.rightToLeftRun[i]);
    EXPECT_TRUE(line.clusterStart[i]);
    edges.push_back(line.left[i]);
    edges.push_back(line.right[i]);
  }
  // Logical order runs leftwards: each letter's right edge is the previous one's left edge.
  EXPECT_EQ(line.right[0], line.width);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(line.right[i], line.left[i - 1]) << i;
  EXPECT_EQ(line.left[3], 0);
  // Joined letters are narrower than the same letters apart.
  int apart = 0;
  for (const char* letter : {"\xD8\xB9", "\xD8\xB1", "\xD8\xA8", "\xD9\x8A"}) apart += canvas.Line(letter).width;
  EXPECT_LT(line.width, apart);
}

TEST(Shaping, TheParagraphFollowsItsFirstStrongCharacterUnlessForced) {
  struct Case {
    const char* text;
    std::uint32_t format;
    bool rightToLeft;
    std::size_t latin;   // the code point of the first Latin letter
    std::size_t hebrew;  // and of the first Hebrew letter
    bool latinLeftOfHebrew;
  };
  const Case cases[] = {
      {"\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA abc", 0, true, 6, 0, true},      // עברית abc
      {"abc \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", 0, false, 0, 4, true},     // abc עברית
      {"abc \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", gdi::TextFormat::RightToLeftReading, true, 0, 4, false},
      {"123 \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA abc", 0, true, 10, 4, true},  // digits are weak
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(200, 30, Default16());
    const gdi::LineLayout line = canvas.Line(c.text, c.format);
    EXPECT_EQ(line.rightToLeft, c.rightToLeft);
    EXPECT_EQ(line.left[c.latin] < line.left[c.hebrew], c.latinLeftOfHebrew);
    EXPECT_TRUE(line.rightToLeftRun[c.hebrew]);
    EXPECT_FALSE(line.rightToLeftRun[c.latin]);
  }
}

// A right-to-left paragraph's lines stand against the rectangle's right edge,
// where its first character is; a left-to-right one's against the left edge.
TEST(Shaping, ARightToLeftParagraphStandsAtTheRightEdge) {
  const std::string hebrew = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA";  // עברית
  struct Case {
    std::string text;
    std::uint32_t format;
    bool right;
  };
  const Case cases[] = {
      {hebrew + " abc", 0, true},
      {"abc " + hebrew, 0, false},
      {"abc " + hebrew, gdi::TextFormat::RightToLeftReading, true},
      {"123 " + hebrew, 0, true},
      {hebrew + " " + hebrew + " " + hebrew + " " + hebrew, gdi::TextFormat::WordBreak, true},
      {hebrew + " " + hebrew + " " + hebrew + " " + hebrew + " " + hebrew + " " + hebrew, gdi::TextFormat::EndEllipsis,
       true},
  };
  const gdi::Rect area{10, 0, 150, 60};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(160, 60, Default16());
    gdi::Rect rect = area;
    gdi::DrawText(canvas.context, c.text, &rect, c.format);
    const gdi::Rect inked = canvas.Inked();
    ASSERT_FALSE(inked.IsEmpty());
    if (c.right) {
      EXPECT_GE(inked.right, area.right - 3);
      EXPECT_LE(inked.right, area.right);
      if (!(c.format & (gdi::TextFormat::WordBreak | gdi::TextFormat::EndEllipsis))) {
        EXPECT_GT(inked.left, area.left + 20);
      }
    } else {
      EXPECT_LE(inked.left, area.left + 3);
      EXPECT_LT(inked.right, area.right - 3);
    }
    // The first character's box agrees with what is drawn.
    gdi::Rect first;
    ASSERT_TRUE(gdi::GetTextCharacterBox(canvas.context, c.text, area, c.format, 0, &first));
    if (c.right && c.text.starts_with(hebrew)) {
      EXPECT_EQ(first.right, area.right);
    } else if (!c.right) {
      EXPECT_EQ(first.left, area.left);
    }
  }
}

// A line is as tall as the tallest face it draws with (DejaVu Sans at 16 px:
// 15 + 4; the CJK face: 19 + 5; the Devanagari face: 16 + 6), its baseline
// below the highest ascent; FontLine keeps the font's own line.
TEST(Shaping, ALineIsAsTallAsTheFacesThatDrawIt) {
  struct Case {
    const char* text;
    std::uint32_t format;
    int height;          // of the whole text
    std::size_t index;   // a code point
    int top;             // its line's top
    int baseline;        // and baseline
  };
  const char* const kCjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
  const std::string mixed = std::string("Gr\xC3\xBC\xC3\x9F" "e ") + kCjk;
  const std::string twoLines = std::string("abc\n") + kCjk;
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", 0, 19, 0, 0, 15},
      {kCjk, 0, 24, 0, 0, 19},
      {mixed.c_str(), 0, 24, 0, 0, 19},
      {kSamples[4], 0, 22, 0, 0, 16},
      {twoLines.c_str(), 0, 19 + 24, 4, 19, 19 + 19},
      {twoLines.c_str(), gdi::TextFormat::FontLine, 19 + 19, 4, 19, 19 + 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(200, 60, Default16());
    EXPECT_EQ(canvas.Calculate(c.text, 200, c.format).Height(), c.height);
    gdi::Rect box;
    int baseline = 0;
    ASSERT_TRUE(gdi::GetTextCharacterBox(canvas.context, c.text, {0, 0, 200, 60}, c.format, c.index, &box, &baseline));
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(baseline, c.baseline);
    if (std::string_view(c.text).find('\n') == std::string_view::npos) {
      ui::Size size;
      ASSERT_TRUE(gdi::GetTextExtentExPoint(canvas.context, c.text, 0, nullptr, nullptr, &size));
      EXPECT_EQ(size.height, c.height) << "measured as drawn";
    }
  }
}

// Latin below the combining marks takes its code points' glyphs directly,
// alone or as a run of a longer line; shaping gives the same glyphs and
// advances: here the run is shaped, a mark at its end keeping it whole.
TEST(Shaping, LatinTakesTheGlyphsShapingWouldGive) {
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  std::string latin;
  for (char32_t code = 0xA0; code < 0x300; code += 3) platform::sys::AppendUtf8(latin, code);
  gdi::FontDescription serif = Default16();
  serif.face = "DejaVu Serif";
  serif.height = 13;
  serif.weight = gdi::FontWeight::Bold;
  const std::string mark = "e\xCC\x81";  // e + U+0301
  for (const gdi::FontDescription& font : {Default16(), serif}) {
    for (std::size_t at = 0; at < ascii.size() + latin.size(); at += 40) {
      const std::string text = (ascii + latin).substr(at, 40);
      SCOPED_TRACE(font.face + ": " + text);
      TextCanvas direct(800, 24, font);
      TextCanvas shaped(800, 24, font);
      const gdi::LineLayout alone = direct.Line(text);
      const gdi::LineLayout withMark = shaped.Line(text + mark);
      for (std::size_t i = 0; i < alone.left.size(); ++i) {
        EXPECT_EQ(alone.left[i], withMark.left[i]) << i;
        EXPECT_EQ(alone.right[i], withMark.right[i]) << i;
      }
      direct.Draw(text);
      shaped.Draw(text + mark);
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < alone.width; ++x) ASSERT_EQ(direct.At(x, y), shaped.At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(Shaping, UnicodeLabelsMatchTheirGoldenImages) {
  TextCanvas canvas(220, 4 * 20, Default16());
  const char* const lines[] = {kSamples[1], kSamples[2], kSamples[3], kSamples[4]};
  int y = 0;
  for (const char* line : lines) {
    gdi::Rect rect{2, y, 220, y + 20};
    gdi::DrawText(canvas.context, line, &rect, 0);
    y += 20;
  }
  EXPECT_TRUE(tavtest::MatchesGolden("gdi_unicode_labels", canvas.Pixels()));
}

}  // namespace
