/*
 * Checks font lookup, text measuring and text drawing against values pinned for the DejaVu faces.
 * Most tests select a font into a small TextCanvas, measure pieces of a text with it, and use
 * those widths to predict what the layout calls report for the whole. Drawing is checked by
 * reading pixels back or by comparing with golden images. The 19 that recurs is the line height of
 * DejaVu Sans at 16 pixels, pinned by one of the font tests. The screen DPI is shared by the whole
 * process; the last test changes it and leaves it at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Label.h"
#include "TextCanvas.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::gdi_test;

// Sets just the face, height and family; the weight, the slant and the other fields keep the
// description's own defaults.
gdi::FontDescription Font(int height, std::string face = "", gdi::FontFamily family = gdi::FontFamily::None) {
  gdi::FontDescription description;
  description.face = std::move(face);
  description.height = height;
  description.family = family;
  return description;
}

// One font request with the family and style the lookup must answer; the name only labels a
// failure.
struct MatchCase {
  const char* name;
  gdi::FontDescription description;
  const char* family;
  const char* style;
};

// Takes the description by value and returns the changed copy, so a table row can be built in a
// single expression.
gdi::FontDescription With(gdi::FontDescription description, int weight, bool italic) {
  description.weight = weight;
  description.italic = italic;
  return description;
}

// The rows that give both a face and a family show which one wins. "DejaVu Serif" with Monospace
// stays serif, "No Such Face" with Monospace falls to DejaVu Sans Mono, and "No Such Face" alone
// falls to DejaVu Sans. Verdana is answered with DejaVu Sans although Monospace is preferred, so a
// face name can lead to a substitute before the family is considered.
TEST(Fonts, TheLookupMatchesTheFaceThenThePreferenceThenTheDefault) {
  const MatchCase cases[] = {
      {"nothing asked", Font(16), "DejaVu Sans", "Book"},
      {"bold", With(Font(16), gdi::FontWeight::Bold, false), "DejaVu Sans", "Bold"},
      {"light", With(Font(16), gdi::FontWeight::Light, false), "DejaVu Sans", "ExtraLight"},
      {"italic", With(Font(16), gdi::FontWeight::Normal, true), "DejaVu Sans", "Oblique"},
      {"serif", Font(16, "", gdi::FontFamily::Serif), "DejaVu Serif", "Book"},
      {"sans-serif", Font(16, "", gdi::FontFamily::SansSerif), "DejaVu Sans", "Book"},
      {"monospace", Font(16, "", gdi::FontFamily::Monospace), "DejaVu Sans Mono", "Book"},
      {"Verdana", Font(16, "Verdana", gdi::FontFamily::Monospace), "DejaVu Sans", "Book"},
      {"a face before the preference", Font(16, "DejaVu Serif", gdi::FontFamily::Monospace), "DejaVu Serif", "Book"},
      {"unknown face, serif", Font(16, "No Such Face", gdi::FontFamily::Serif), "DejaVu Serif", "Book"},
      {"unknown face, monospace", Font(16, "No Such Face", gdi::FontFamily::Monospace), "DejaVu Sans Mono", "Book"},
      {"unknown face alone", Font(16, "No Such Face"), "DejaVu Sans", "Book"},
  };
  for (const MatchCase& c : cases) {
    const gdi::ObjectHandle font = gdi::CreateFont(c.description);
    gdi::FontMatch match;
    ASSERT_TRUE(gdi::GetFontMatch(font, &match)) << c.name;
    EXPECT_EQ(match.family, c.family) << c.name;
    EXPECT_EQ(match.style, c.style) << c.name;
    // The font gives back the request, not the match: one made for "Verdana" still says "Verdana"
    // while it draws with DejaVu Sans.
    gdi::FontDescription back;
    EXPECT_TRUE(gdi::GetFontDescription(font, &back));
    EXPECT_EQ(back, c.description) << c.name;
    EXPECT_TRUE(gdi::DeleteObject(font));
  }
}

TEST(Fonts, DejaVuSansAtSixteenPixelsHasItsPinnedMetrics) {
  TextCanvas canvas(4, 4, Font(16));
  const gdi::TextMetrics metrics = gdi::GetTextMetrics(canvas.context);
  EXPECT_EQ(metrics.ascent, 15);
  EXPECT_EQ(metrics.descent, 4);
  EXPECT_EQ(metrics.height, 19);
  EXPECT_EQ(canvas.Width("Hello, AVWAY World!"), 167);
  // Adding up the characters one by one must reach the same 167 as the whole string. Pairs such as
  // AV and WA would be drawn closer together by kerning, and the whole would then be narrower than
  // the sum.
  int sum = 0;
  for (char c : std::string("Hello, AVWAY World!")) sum += canvas.Width(std::string(1, c));
  EXPECT_EQ(sum, 167);  // no kerning
}

// Heights of -3 and 100000 give no object, but a height of 0 is a valid request that takes the
// line height of the system font.
TEST(Fonts, ImpossibleFontsAreNone) {
  EXPECT_EQ(gdi::CreateFont(Font(-3)), gdi::kNoObject);
  EXPECT_EQ(gdi::CreateFont(Font(100000)), gdi::kNoObject);
  const gdi::ObjectHandle zero = gdi::CreateFont(Font(0));
  gdi::FontMatch match;
  ASSERT_TRUE(gdi::GetFontMatch(zero, &match));
  gdi::FontMatch system;
  ASSERT_TRUE(gdi::GetFontMatch(gdi::GetStockObject(gdi::StockObject::SystemFont), &system));
  EXPECT_EQ(match.LineHeight(), system.LineHeight());
  gdi::DeleteObject(zero);
  // A pen is a valid object but not a font, so the query has to report failure by its result.
  EXPECT_FALSE(gdi::GetFontMatch(gdi::GetStockObject(gdi::StockObject::BlackPen), &match));
}

TEST(Fonts, TheSystemFontsShareOneDescription) {
  // The height is deliberately absent from the values checked below; the fonts are compared with
  // this description as a whole instead.
  const gdi::FontDescription system = gdi::SystemFontDescription();
  EXPECT_EQ(system.face, "DejaVu Sans");
  EXPECT_EQ(system.weight, gdi::FontWeight::Normal);
  EXPECT_TRUE(system.antialiased);
  EXPECT_FALSE(system.italic || system.underline || system.strikeOut);
  const gdi::NonClientFonts fonts = gdi::GetNonClientFonts();
  for (const gdi::FontDescription* font :
       {&fonts.message, &fonts.caption, &fonts.smallCaption, &fonts.menu, &fonts.status}) {
    EXPECT_EQ(*font, system);
  }
  gdi::FontDescription stock;
  EXPECT_TRUE(gdi::GetFontDescription(gdi::GetStockObject(gdi::StockObject::SystemFont), &stock));
  EXPECT_EQ(stock, system);
}

TEST(Fonts, TheFamiliesComeInFontconfigsOrderWithTheirDuplicates) {
  const std::vector<std::string> families = gdi::FontFamilies();
  ASSERT_FALSE(families.empty());
  // A count above 1 holds only while the list keeps repeated names, so a caller that wants each
  // family once has to drop the repeats itself.
  EXPECT_GT(std::count(families.begin(), families.end(), "DejaVu Sans"), 1);
  EXPECT_GT(std::count(families.begin(), families.end(), "DejaVu Serif"), 0);
}

// The expected rectangle is derived from a row: its bottom is lines times 19 and its right edge is
// the measured width of the widest line.
struct CalculateCase {
  const char* name;
  std::string text;
  int width;
  std::uint32_t format;
  int lines;
  std::string widest;  // the line whose width the rectangle reports
};

TEST(Text, TheCalculatedRectangleHoldsTheLaidOutText) {
  TextCanvas canvas(4, 4, Font(16));
  // This width has room for "Hello" but not for "Hello World", so a word break must fall at the
  // space. That gives two lines, a bottom of 38 and the width of "World" as the right edge.
  const int splitWidth = canvas.Width("Hello W");
  const CalculateCase cases[] = {
      {"empty", "", 100, 0, 0, ""},
      {"one line", "Hello", 100, 0, 1, "Hello"},
      {"LF", "a\nb", 100, 0, 2, "a"},
      {"CR LF", "a\r\nb", 100, 0, 2, "a"},
      {"CR", "a\rb", 100, 0, 2, "a"},
      {"empty lines count", "a\n\nb\n", 100, 0, 4, "a"},
      {"break between words", "Hello World", splitWidth, gdi::TextFormat::WordBreak, 2, "World"},
      {"a word wider than the width", "Hello Wonderful", 20, gdi::TextFormat::WordBreak, 2, "Wonderful"},
      {"width 0 without word break", "Hello World\nab", 0, 0, 2, "Hello World"},
      {"wide enough", "Hello World", 1000, gdi::TextFormat::WordBreak, 1, "Hello World"},
  };
  for (const CalculateCase& c : cases) {
    const gdi::Rect rect = canvas.Calculate(c.text, c.width, c.format);
    // An empty text has no lines and a bottom of 0, whereas "a\n\nb\n" has four, since the blank
    // line and the one after the last break both count: 4 * 19 = 76.
    EXPECT_EQ(rect.bottom, c.lines * 19) << c.name;
    EXPECT_EQ(rect.right, c.widest.empty() ? 0 : canvas.Width(c.widest)) << c.name;
  }
  // "World" is wider than "Hello": the split reports the wider line within the width.
  EXPECT_LE(canvas.Calculate("Hello World", splitWidth, gdi::TextFormat::WordBreak).right, splitWidth);
  // A word is not split to make it fit, so the rectangle grows past the width it was given.
  EXPECT_GT(canvas.Calculate("Hello Wonderful", 20, gdi::TextFormat::WordBreak).right, 20);
}

TEST(Text, TheCharacterBoxFollowsTheLayout) {
  TextCanvas canvas(4, 4, Font(16));
  const int splitWidth = canvas.Width("Hello W");
  // The origin is away from zero so that a box reported relative to the area, and not to the
  // canvas, would fail.
  const gdi::Rect area{5, 7, 5 + splitWidth, 100};
  // The index counts code points, not bytes: in "\xC3\xA9x" index 1 is the x, whose byte offset is
  // 2. CR and LF take one index each, so in "ab\r\ncd" the d is 5.
  struct BoxCase {
    const char* name;
    const char* text;
    std::uint32_t format;
    std::size_t index;
    const char* before;  // the text before it on its line
    int line;            // -1: no box
  };
  const BoxCase cases[] = {
      {"first", "Hello World", 0, 0, "", 0},
      {"on one line", "Hello World", 0, 7, "Hello W", 0},
      {"wrapped", "Hello World", gdi::TextFormat::WordBreak, 7, "W", 1},
      {"the space a wrap drops", "Hello World", gdi::TextFormat::WordBreak, 5, "", -1},
      {"after CR LF", "ab\r\ncd", 0, 5, "c", 1},
      {"the line end", "ab\r\ncd", 0, 2, "", -1},
      {"after a two-byte character", "\xC3\xA9x", 0, 1, "\xC3\xA9", 0},
      {"beyond the text", "ab", 0, 2, "", -1},
  };
  for (const BoxCase& c : cases) {
    gdi::Rect box;
    const bool found = gdi::GetTextCharacterBox(canvas.context, c.text, area, c.format, c.index, &box);
    ASSERT_EQ(found, c.line >= 0) << c.name;
    if (!found) continue;
    EXPECT_EQ(box.left, area.left + canvas.Width(c.before)) << c.name;
    EXPECT_EQ(box.top, area.top + c.line * 19) << c.name;
    EXPECT_EQ(box.Height(), 19) << c.name;
    EXPECT_GT(box.Width(), 0) << c.name;
  }
}

// Each extent is the distance from the start of the text to the end of that character, so the
// values rise and the last equals the total width. Outputs the caller does not want are passed as
// null.
TEST(Text, ExtentsCountCodePointsAndAccumulate) {
  TextCanvas canvas(4, 4, Font(16));
  const std::string text = "Hello";
  std::vector<int> extents;
  ui::Size size;
  int fit = -1;
  ASSERT_TRUE(gdi::GetTextExtentExPoint(canvas.context, text, 1000, &fit, &extents, &size));
  ASSERT_EQ(extents.size(), 5u);
  EXPECT_EQ(fit, 5);
  EXPECT_TRUE(std::is_sorted(extents.begin(), extents.end()));
  EXPECT_EQ(extents.back(), size.width);
  EXPECT_EQ(size.height, 19);
  struct FitCase {
    int width;
    int fit;
  };
  // A character fits when its extent is no greater than the width: exactly extents[0] fits one, a
  // pixel less fits none, and extents[2] fits three.
  for (const FitCase c : {FitCase{0, 0}, FitCase{extents[0], 1}, FitCase{extents[0] - 1, 0}, FitCase{extents[2], 3},
                          FitCase{extents[4], 5}}) {
    gdi::GetTextExtentExPoint(canvas.context, text, c.width, &fit, nullptr, nullptr);
    EXPECT_EQ(fit, c.fit) << c.width;
  }
  // '&' is a character like any other.
  EXPECT_GT(canvas.Width("a&b"), canvas.Width("ab"));
  // A character of two UTF-8 bytes is one.
  gdi::GetTextExtentExPoint(canvas.context, "a\xC3\xA9", 1000, &fit, &extents, nullptr);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(extents.size(), 2u);
  // Broken UTF-8 measures too: each stray byte is one replacement character.
  gdi::GetTextExtentExPoint(canvas.context, "a\xC3", 1000, &fit, &extents, nullptr);
  EXPECT_EQ(extents.size(), 2u);
  EXPECT_FALSE(gdi::GetTextExtentExPoint(nullptr, "a", 10, &fit, nullptr, nullptr));
}

TEST(Text, EndEllipsisCutsAWideLineWithinTheRectangle) {
  TextCanvas canvas(120, 60, Font(16));
  const int dots = canvas.Width("...");
  // The text is 167 pixels wide in this font, so it has to be cut to fit into 60.
  gdi::Rect rect{0, 0, 60, 19};
  gdi::DrawText(canvas.context, "Hello, AVWAY World!", &rect, gdi::TextFormat::EndEllipsis);
  const gdi::Rect ink = canvas.Inked();
  EXPECT_LE(ink.right, 60);
  // The three dots are the last thing drawn: right of them nothing, and they sit at the bottom of the line.
  EXPECT_GT(ink.right, 60 - dots);
  // Without the ellipsis the line is only clipped.
  TextCanvas plain(120, 60, Font(16));
  gdi::DrawText(plain.context, "Hello, AVWAY World!", &rect, 0);
  EXPECT_LE(plain.Inked().right, 60);
  // Both drawings end within the 60 pixels, so only this comparison shows that the flag changed
  // what was drawn.
  EXPECT_NE(plain.Pixels().pixels, canvas.Pixels().pixels);
}

TEST(Text, LinesBelowTheRectangleAreClipped) {
  TextCanvas canvas(60, 80, Font(16));
  gdi::Rect rect{0, 0, 60, 25};
  // The result is the height of the whole text, 3 * 19 = 57, even though the rectangle is 25 high.
  // The second line starts at 19 and shows only its top 6 pixel rows.
  const int height = gdi::DrawText(canvas.context, "A\nB\nC", &rect, 0);
  EXPECT_EQ(height, 57);
  EXPECT_LE(canvas.Inked().bottom, 25);
}

TEST(Text, TheTextColourDrawsOnTransparentAndOpaqueBackgrounds) {
  for (bool opaque : {false, true}) {
    TextCanvas canvas(40, 24, Font(16));
    gdi::SetTextColor(canvas.context, kRed);
    gdi::SetBackgroundColor(canvas.context, kYellow);
    gdi::SetBackgroundMode(canvas.context, opaque ? gdi::BackgroundMode::Opaque : gdi::BackgroundMode::Transparent);
    // The rectangle reaches to x = 40, so the point at x = 30 tested below lies inside it: an
    // opaque background covers the text's own box, not the whole rectangle.
    gdi::Rect rect{2, 2, 40, 24};
    gdi::DrawText(canvas.context, "H", &rect, 0);
    // The stem of the H, and the space between its stems.
    EXPECT_EQ(canvas.At(4, 12), gdi::PixelOf(kRed)) << opaque;
    // The background colour is set in both rounds, but in transparent mode it must have no effect.
    EXPECT_EQ(canvas.At(8, 12), opaque ? gdi::PixelOf(kYellow) : kWhite) << opaque;
    // Right of the character nothing is filled.
    EXPECT_EQ(canvas.At(30, 12), kWhite) << opaque;
  }
}

TEST(Text, WithoutSmoothingEveryPixelIsTheTextColourOrTheBackground) {
  gdi::FontDescription rough = Font(16);
  rough.antialiased = false;
  // The smoothed font is drawn as a control: its grey edge pixels prove that the count can find
  // other colours, without which a count of 0 for the rough font would mean little.
  for (const gdi::FontDescription& description : {rough, Font(16)}) {
    TextCanvas canvas(120, 24, description);
    gdi::Rect rect{0, 0, 120, 24};
    gdi::DrawText(canvas.context, "Hello, AVWAY World!", &rect, 0);
    int others = 0;
    for (ui::Pixel pixel : canvas.Pixels().pixels) others += pixel != kWhite && pixel != gdi::PixelOf(kBlack);
    if (description.antialiased) {
      EXPECT_GT(others, 0);
    } else {
      EXPECT_EQ(others, 0);
    }
  }
}

TEST(Text, UnderlineAndStrikeOutAreDrawnAcrossTheLine) {
  struct LineCase {
    bool underline;
    bool strikeOut;
  };
  TextCanvas bare(60, 24, Font(16));
  gdi::Rect rect{0, 0, 60, 24};
  // Dots leave the columns between them empty, so any full row is a drawn line.
  gdi::DrawText(bare.context, ". . .", &rect, 0);
  // Collects, from top to bottom, the rows in which no pixel within the text's width is white.
  // Because the rows are in rising order, checking the first or the last one is enough to place
  // them all.
  auto fullRows = [](const Canvas& canvas, int width) {
    std::vector<int> rows;
    for (int y = 0; y < 24; ++y) {
      bool full = true;
      for (int x = 0; x < width; ++x) full = full && canvas.At(x, y) != kWhite;
      if (full) rows.push_back(y);
    }
    return rows;
  };
  const int width = bare.Width(". . .");
  // The undecorated text must have no full row, or the rows found below could not be put down to
  // the underline or strike-out.
  EXPECT_TRUE(fullRows(bare, width).empty());
  for (const LineCase c : {LineCase{true, false}, LineCase{false, true}}) {
    gdi::FontDescription description = Font(16);
    description.underline = c.underline;
    description.strikeOut = c.strikeOut;
    TextCanvas canvas(60, 24, description);
    gdi::DrawText(canvas.context, ". . .", &rect, 0);
    const std::vector<int> rows = fullRows(canvas, width);
    ASSERT_FALSE(rows.empty()) << c.underline;
    // The underline lies below the baseline (15), the strike-out above it.
    if (c.underline) {
      // The text starts at y = 0 and the font's ascent is 15, which puts the baseline at row 15.
      EXPECT_GE(rows.front(), 15);
    } else {
      EXPECT_LT(rows.back(), 15);
    }
  }
}

TEST(Text, LabelsMatchTheirGoldenImages) {
  for (int height : {12, 16}) {
    // The canvas is sized from the same height that DrawLabel gets, and the height is part of the
    // image's name, so each size has its own golden image.
    Canvas canvas(tavtest::kLabelWidth, tavtest::LabelHeight(height));
    tavtest::DrawLabel(canvas.context, height);
    EXPECT_TRUE(tavtest::MatchesGolden("gdi_label_" + std::to_string(height), canvas.Pixels())) << height;
  }
}

TEST(Text, TheScreenContextMeasures) {
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  // Starting from an empty rectangle, a positive right edge can only come from the measuring
  // itself.
  gdi::Rect rect{0, 0, 0, 0};
  EXPECT_GT(gdi::DrawText(screen, "Hi", &rect, gdi::TextFormat::CalculateRect), 0);
  EXPECT_GT(rect.right, 0);
  EXPECT_EQ(gdi::DrawText(nullptr, "Hi", &rect, 0), 0);
  gdi::ReleaseDC(ui::kNoWindow, screen);
}

// The stock system font is looked up when it is first read: whether the DPI
// changed before or after that, reading it and measuring with a context's
// default font give the font made from the system description at the DPI
// of the last time the stock object was asked for.
TEST(Text, TheStockSystemFontFollowsTheDpiWhenFirstRead) {
  // Each non-zero DPI is followed by 0, so the font is checked when the setting changes in either
  // direction.
  for (int dpi : {144, 0, 120, 0}) {
    ui::SetScreenDpi(dpi);
    // The stock object has to be asked for after the DPI is set, because that request is what
    // brings the font up to date.
    const gdi::ObjectHandle stock = gdi::GetStockObject(gdi::StockObject::SystemFont);
    const gdi::FontDescription wanted = gdi::SystemFontDescription();
    const gdi::ObjectHandle made = gdi::CreateFont(wanted);
    gdi::FontDescription description;
    ASSERT_TRUE(gdi::GetFontDescription(stock, &description)) << dpi;
    EXPECT_EQ(description, wanted) << dpi;
    gdi::FontMatch stockMatch, madeMatch;
    ASSERT_TRUE(gdi::GetFontMatch(stock, &stockMatch) && gdi::GetFontMatch(made, &madeMatch)) << dpi;
    // The two handles are separate objects, so they are compared by description, line height and
    // measured text.
    EXPECT_EQ(stockMatch.LineHeight(), madeMatch.LineHeight()) << dpi;
    gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
    gdi::Rect byDefault{0, 0, 0, 0}, byMade{0, 0, 0, 0};
    gdi::DrawText(screen, "Hello", &byDefault, gdi::TextFormat::CalculateRect);
    // The first measurement had to come before this, while the context still had its default font.
    // The previous font is put back before the context is released and the made font deleted.
    const gdi::ObjectHandle previous = gdi::SelectObject(screen, made);
    gdi::DrawText(screen, "Hello", &byMade, gdi::TextFormat::CalculateRect);
    gdi::SelectObject(screen, previous);
    EXPECT_EQ(byDefault.right, byMade.right) << dpi;
    EXPECT_EQ(byDefault.bottom, byMade.bottom) << dpi;
    gdi::ReleaseDC(ui::kNoWindow, screen);
    EXPECT_TRUE(gdi::DeleteObject(made));
  }
}

}  // namespace
