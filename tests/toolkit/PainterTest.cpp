/*
 * Checks what a painter draws and how text is laid out by reading back the pixels of a small white
 * canvas. A drawing test makes a canvas, a paint event on it and a painter on the event, draws,
 * and then looks at single pixels, at the box of all coloured pixels or at a golden image. The
 * text tests compare with the drawing layer's own output or, for line breaks, with a plainer
 * algorithm written out in the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaintFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/sys/Utf8.h"
#include "toolkit/Image.h"
#include "toolkit/Painter.h"
#include "toolkit/Text.h"

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using tavtest::PaintCanvas;

constexpr ui::Pixel kWhite = ui::MakePixel(255, 255, 255);
constexpr ui::Pixel kRed = ui::MakePixel(255, 0, 0);
const gui_color red(255, 0, 0);
// Built from red, which must stay above it: objects of one file are initialised in the order they
// are declared.
const gui_draw_style kRedLine{red, red, false, 1};

// The box around every pixel that is not white; empty for none.
ui::Rect Drawn(const ui::Surface& surface) {
  // The box starts inside out, left at the width and right at 0, so the first coloured pixel sets
  // all four edges. Right and bottom lie one past the last pixel: pixels 0 to 3 of row 0 give {0,
  // 0, 4, 1}.
  ui::Rect box{surface.width, surface.height, 0, 0};
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      if (surface.At(x, y) == kWhite) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box.left < box.right ? box : ui::Rect{};
}

class Painter : public tavtest::PaintFixture {};

TEST_F(Painter, APainterMadeAndDroppedBeginsPaintingAndRestoresTheFont) {
  PaintCanvas canvas(8, 8);
  // SelectObject answers the object it replaces, so selecting another font and putting the old one
  // back tells which font the fresh context had.
  const gdi::ObjectHandle initial = gdi::SelectObject(canvas.dc(), gdi::GetStockObject(gdi::StockObject::SystemFont));
  gdi::SelectObject(canvas.dc(), initial);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    // Selecting the widget's font answers that same font, which shows that the painter had already
    // selected it.
    const gdi::ObjectHandle selected = gdi::SelectObject(canvas.dc(), font->get_handle());
    EXPECT_EQ(selected, font->get_handle());
    painter.draw_line({0, 0}, {1, 1}, kRedLine);
  }
  EXPECT_EQ(gdi::SelectObject(canvas.dc(), initial), initial);
}

TEST_F(Painter, AFontTheLayerCannotMakeIsReportedAndDrawingGoesOn) {
  gui_font huge("DejaVu Sans", 4000, 0);
  widget->set_font(&huge);
  PaintCanvas canvas(8, 4);
  auto event = EventOn(canvas);
  EXPECT_EQ(ErrorsOf([&] {
              gui_painter painter(*event);
              painter.draw_line({0, 0}, {3, 0}, kRedLine);
            }),
            "Could not select font.\n");
  EXPECT_EQ(canvas.Pixels().At(3, 0), kRed);
  // huge ends with this test while the widget stays until TearDown, so the widget gets the
  // fixture's font back.
  widget->set_font(font.get());
}

TEST_F(Painter, ALineColoursBothEndPoints) {
  PaintCanvas canvas(8, 2);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    painter.draw_line({0, 0}, {3, 0}, kRedLine);
  }
  const ui::Surface pixels = canvas.Pixels();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels.At(x, 0), kRed) << x;
  EXPECT_EQ(Drawn(pixels), (ui::Rect{0, 0, 4, 1}));
}

TEST_F(Painter, AnEllipseInARectangleSpansIt) {
  PaintCanvas canvas(16, 8);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    painter.draw_ellipse_in({0, 0, 10, 4}, kRedLine);
  }
  EXPECT_EQ(Drawn(canvas.Pixels()), (ui::Rect{0, 0, 10, 4}));
}

TEST_F(Painter, AFrameHasOneColourPerSide) {
  PaintCanvas canvas(12, 10);
  auto event = EventOn(canvas);
  const gui_color left(255, 0, 0), top(0, 255, 0), right(0, 0, 255), bottom(0, 0, 0);
  {
    gui_painter painter(*event);
    painter.draw_frame({2, 2, 6, 5}, left, top, right, bottom);
  }
  const ui::Surface pixels = canvas.Pixels();
  // The frame covers columns 2 to 7 and rows 2 to 6, since 2 + 6 - 1 = 7 and 2 + 5 - 1 = 6. The
  // points lie away from the corners, where two colours meet.
  EXPECT_EQ(pixels.At(2, 4), ui::MakePixel(255, 0, 0));
  EXPECT_EQ(pixels.At(4, 2), ui::MakePixel(0, 255, 0));
  EXPECT_EQ(pixels.At(7, 4), ui::MakePixel(0, 0, 255));
  EXPECT_EQ(pixels.At(4, 6), ui::MakePixel(0, 0, 0));
  EXPECT_EQ(pixels.At(4, 4), kWhite);
  EXPECT_EQ(Drawn(pixels), (ui::Rect{2, 2, 8, 7}));
}

TEST_F(Painter, ClearFillsTheWidgetWithItsBorders) {
  PaintCanvas canvas(16, 16);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    painter.clear(red);
  }
  const gui_size size = widget->get_size();
  EXPECT_EQ(Drawn(canvas.Pixels()), (ui::Rect{0, 0, size.get_width(), size.get_height()}));
  EXPECT_GT(size.get_width(), widget->get_client_size().get_width());
}

TEST_F(Painter, ShapesMatchTheirGoldenImage) {
  PaintCanvas canvas(64, 48);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    const gui_color blue(0, 0, 200), green(0, 160, 0);
    painter.draw_rectangle({2, 2, 14, 10}, gui_draw_style{blue, green, true, 1});
    painter.draw_rounded_rectangle({20, 2, 18, 12}, 6.0, gui_draw_style{blue, blue, false, 1});
    painter.draw_polygon({{42, 2}, {60, 8}, {46, 14}}, gui_draw_style{red, green, true, 1});
    painter.draw_circle({10, 28}, 7.9, gui_draw_style{green, green, false, 2});
    painter.draw_ellipse({30, 28}, 8, 5, gui_draw_style{blue, red, true, 1});
    painter.draw_line({44, 20}, {60, 20}, kRedLine);
    painter.draw_arc({50, 34}, 8, 0, 180, gui_draw_style{blue, blue, false, 1});
    painter.draw_point({2, 44}, kRedLine);
    painter.draw_point({4, 44}, gui_draw_style{blue, blue, false, 1});
  }
  EXPECT_TRUE(tavtest::MatchesGolden("painter-shapes", canvas.Pixels()));
}

TEST_F(Painter, DrawingAnImageConvertsItAndBlendsItsAlpha) {
  PaintCanvas canvas(8, 4);
  // Three bytes a pixel, red first, holding a blue and a green pixel. The second image has four
  // bytes a pixel, blue first, and holds red at alpha 128; the third has no pixels.
  gui_image opaque(2, 1, 1);
  const std::uint8_t rgb[] = {0, 0, 255, 0, 255, 0};
  std::copy(std::begin(rgb), std::end(rgb), opaque.get_data());
  gui_image half(1, 1, 4);
  const std::uint8_t bgra[] = {0, 0, 255, 128};
  std::copy(std::begin(bgra), std::end(bgra), half.get_data());
  gui_image empty;
  auto event = EventOn(canvas);
  EXPECT_EQ(ErrorsOf([&] {
              gui_painter painter(*event);
              painter.draw_image({1, 1}, opaque);
              painter.draw_image({4, 1}, half);
              painter.draw_image({5, 1}, empty);
            }),
            "");
  // Drawing converted the image object itself, not a copy of it.
  EXPECT_EQ(opaque.get_format(), 4);
  const ui::Surface pixels = canvas.Pixels();
  EXPECT_EQ(pixels.At(1, 1), ui::MakePixel(0, 0, 255));
  EXPECT_EQ(pixels.At(2, 1), ui::MakePixel(0, 255, 0));
  const ui::Pixel blended = pixels.At(4, 1);
  EXPECT_EQ((blended >> 16) & 0xFF, 255u);
  // Over white, red at alpha 128 leaves 255 - 128 = 127 of green and blue; the tolerance of 1
  // allows for rounding.
  EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 127, 1);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 1);
  EXPECT_EQ(Drawn(pixels), (ui::Rect{1, 1, 5, 2}));
}

// A 10 x 6 image, green but for its right 5 columns (blue), sliced with
// insets left 2, top 1, right 5, bottom 1 into 20 x 12.
TEST_F(Painter, ASlicedImageKeepsItsRightColumnWidthInEveryRow) {
  PaintCanvas canvas(24, 14);
  gui_image image(10, 6, 1);
  for (int i = 0; i < 60; ++i) {
    std::uint8_t* p = image.get_data() + 3 * i;
    const bool right = i % 10 >= 5;
    p[0] = 0, p[1] = right ? 0 : 200, p[2] = right ? 200 : 0;
  }
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    painter.draw_image_sliced({0, 0, 20, 12}, image, {2, 1, 5, 1});
  }
  const ui::Surface pixels = canvas.Pixels();
  for (int y = 0; y < 12; ++y) {
    // The left slice keeps 2 columns and the right one 5, so the middle stretches over 20 - 2 - 5
    // = 13 columns, 2 to 14. Column 14 is the last green one and 15 to 19 are blue, in the top and
    // bottom slices as well as between them.
    EXPECT_EQ(pixels.At(14, y), ui::MakePixel(0, 200, 0)) << y;
    for (int x = 15; x < 20; ++x) EXPECT_EQ(pixels.At(x, y), ui::MakePixel(0, 0, 200)) << x << "," << y;
    EXPECT_EQ(pixels.At(20, y), kWhite) << y;
  }
}

TEST_F(Painter, CopyAreaCopiesAtEqualSizesAndStretchesOtherwise) {
  PaintCanvas canvas(16, 8);
  auto event = EventOn(canvas);
  {
    gui_painter painter(*event);
    painter.draw_point({0, 0}, kRedLine);
    painter.draw_point({1, 1}, gui_draw_style{gui_color(0, 0, 255), gui_color(), false, 1});
    painter.copy_area(gui_point{4, 0}, {0, 0, 2, 2});
    painter.copy_area({8, 0, 4, 4}, {0, 0, 2, 2});
  }
  const ui::Surface pixels = canvas.Pixels();
  EXPECT_EQ(pixels.At(4, 0), kRed);
  EXPECT_EQ(pixels.At(5, 1), ui::MakePixel(0, 0, 255));
  EXPECT_EQ(pixels.At(5, 0), kWhite);
  // Doubled in size, each source pixel becomes a 2 x 2 block: red at columns 8 and 9 in rows 0 and
  // 1, blue at columns 10 and 11 in rows 2 and 3.
  for (const auto& [x, y] : {std::pair{8, 0}, {9, 1}}) EXPECT_EQ(pixels.At(x, y), kRed) << x << "," << y;
  for (const auto& [x, y] : {std::pair{10, 2}, {11, 3}}) EXPECT_EQ(pixels.At(x, y), ui::MakePixel(0, 0, 255));
  EXPECT_EQ(pixels.At(10, 0), kWhite);
}

// ---- text ----

class Text : public tavtest::PaintFixture {
 protected:
  // The text of each line gui_layout_text makes of the (native) text.
  std::vector<std::string> Lines(const std::string& text, int width) {
    PaintCanvas canvas(4, 4);
    gdi::SelectObject(canvas.dc(), font->get_handle());
    std::vector<gui_text_line> lines;
    gui_layout_text(canvas.dc(), text, width, lines);
    std::vector<std::string> out;
    // The byte fields cut the string; first and count of a line are in code points and would go
    // wrong after a longer character.
    for (const gui_text_line& line : lines) out.push_back(text.substr(line.byte_first, line.byte_count));
    return out;
  }
  int Width(const std::string& text) {
    PaintCanvas canvas(4, 4);
    gdi::SelectObject(canvas.dc(), font->get_handle());
    ui::Size size{};
    gdi::GetTextExtentExPoint(canvas.dc(), text, 0, nullptr, nullptr, &size);
    return size.width;
  }
  // What the painter draws of the text in a 60 x 30 rectangle at (2, 2).
  ui::Surface Painted(const std::string& text, std::uint32_t alignment, bool wrap, gui_rect rect = {2, 2, 60, 30}) {
    PaintCanvas canvas(80, 40);
    auto event = EventOn(canvas);
    gui_painter painter(*event);
    painter.draw_text(rect, text, gui_draw_style{red, red, false, 1}, alignment, wrap);
    return canvas.Pixels();
  }
  // The layer's own drawing of the text in the rectangle.
  ui::Surface Reference(const std::string& text, ui::Rect rect, std::uint32_t format) {
    PaintCanvas canvas(80, 40);
    gdi::SelectObject(canvas.dc(), font->get_handle());
    gdi::SetTextColor(canvas.dc(), red.to_colorref());
    gdi::SetBackgroundMode(canvas.dc(), gdi::BackgroundMode::Transparent);
    gdi::DrawText(canvas.dc(), text, &rect, format);
    return canvas.Pixels();
  }
};

TEST_F(Text, LineEndsMakeLinesAndAreNotPartOfThem) {
  EXPECT_EQ(Lines(gui_to_native_text("a\nb", false), 100), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Lines("a\r\nb", 100), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Lines("a\rb", 100), (std::vector<std::string>{"a", "b"}));
  // A line breaks at a space that fits: the one after "two" must fit too.
  EXPECT_EQ(Lines("one two three", Width("one two ")), (std::vector<std::string>{"one two", "three"}));
  // One pixel less and the space after "two" no longer fits, so the line breaks after "one"; "two
  // three" is too wide as well and breaks once more.
  EXPECT_EQ(Lines("one two three", Width("one two ") - 1), (std::vector<std::string>{"one", "two", "three"}));
  // An empty text has no lines, while a width of 0 turns breaking off: the line feed below stays
  // inside the one line.
  EXPECT_EQ(Lines("", 100), std::vector<std::string>{});
  EXPECT_EQ(Lines("a\nb", 0), std::vector<std::string>{"a\nb"});
}

TEST_F(Text, AFirstCharacterWiderThanTheRectangleDrawsNothing) {
  // With wrap not even one character fits into 3 pixels, so the layout yields no line to draw;
  // without wrap the same rectangle shows some pixels.
  EXPECT_EQ(Drawn(Painted("Wide", 0, true, {2, 2, 3, 30})), ui::Rect{});
  EXPECT_NE(Drawn(Painted("Wide", 0, false, {2, 2, 3, 30})), ui::Rect{});
}

TEST_F(Text, WithoutWrapTheTextIsOneLineEndingInAnEllipsis) {
  const std::string text = "A line far longer than the rectangle";
  EXPECT_EQ(Lines(text, 0).size(), 1u);
  EXPECT_EQ(Painted(text, 0, false).pixels, Reference(text, {2, 2, 62, 32}, gdi::TextFormat::EndEllipsis).pixels);
}

TEST_F(Text, AlignmentNineWrapsThroughTheLayer) {
  const std::string text = "words that wrap here";
  const std::uint32_t format = gdi::TextFormat::EndEllipsis | gdi::TextFormat::WordBreak;
  EXPECT_EQ(Painted(text, 9, true).pixels, Reference(text, {2, 2, 62, 32}, format).pixels);
  EXPECT_NE(Drawn(Painted(text, 9, true)).bottom, Drawn(Painted(text, 9, false)).bottom);
}

// One line "Hi" in (2, 2, 60, 30), and in a rectangle lower than the line.
TEST_F(Text, AlignmentBitsOffsetTheLinesAndOtherBitsAreIgnored) {
  const int width = Width("Hi");
  PaintCanvas probe(4, 4);
  gdi::SelectObject(probe.dc(), font->get_handle());
  const int height = gdi::GetTextMetrics(probe.dc()).height;
  // dx and dy say where the text starts within the rectangle. Bits 0x2 and 0x4 centre it and move
  // it to the right edge, 0x10 and 0x20 do the same downwards, and the other bits tried change
  // nothing. Where the text is larger than the rectangle the offset turns negative: a text 14 wide
  // in 8 starts at (8 - 14) / 2 = -3. Those cases go without wrap, as so narrow a rectangle could
  // break the text.
  const struct {
    std::uint32_t alignment;
    gui_rect rect;
    int dx, dy;
    bool wrap = true;
  } cases[] = {
      {0, {2, 2, 60, 30}, 0, 0},
      {0x2, {2, 2, 60, 30}, (60 - width) / 2, 0},
      {0x4, {2, 2, 60, 30}, 60 - width, 0},
      {0x10, {2, 2, 60, 30}, 0, (30 - height) / 2},
      {0x20, {2, 2, 60, 30}, 0, 30 - height},
      {0x12, {2, 2, 60, 30}, (60 - width) / 2, (30 - height) / 2},
      {0x11, {2, 2, 60, 30}, 0, (30 - height) / 2},
      {0x1 | 0x8 | 0x40, {2, 2, 60, 30}, 0, 0},
      {0x24, {20, 20, 8, 6}, 8 - width, 6 - height, false},
      {0x12, {20, 20, 8, 6}, (8 - width) / 2, (6 - height) / 2, false},
  };
  for (const auto& c : cases) {
    const ui::Rect at{c.rect.x + c.dx, c.rect.y + c.dy, c.rect.get_right(), c.rect.get_bottom()};
    EXPECT_EQ(Painted("Hi", c.alignment, c.wrap, c.rect).pixels,
              Reference("Hi", at, gdi::TextFormat::EndEllipsis).pixels)
        << std::hex << c.alignment;
  }
  EXPECT_TRUE(tavtest::MatchesGolden("painter-text", Painted("Centred text\nin lines", 0x12, true)));
}

// Characters of two and four bytes: every line fits, and its next word
// would not (with the space after it, where one follows).
TEST_F(Text, WideCharactersWrapWhereTheirExtentsSay) {
  const std::string text = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\xF0\x9F\x98\x80 caf\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC "
                           "na\xC3\xAFve \xF0\x9F\x8E\xB5 \xC3\xBC\xC3\xBC\xC3\xBC";
  const int width = Width("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\xF0\x9F\x98\x80") + 2;
  const std::vector<std::string> lines = Lines(text, width);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(Width(lines[i]), width) << lines[i];
    if (i + 1 < lines.size()) {
      // The next word is the start of the next line up to its first space. It is measured with the
      // space that follows it in the text, which only the last word of all lacks: before a line "c
      // d" the word counts as "c ", before a final line "c" as "c".
      const std::size_t space = lines[i + 1].find(' ');
      const bool last = space == std::string::npos && i + 2 == lines.size();
      const std::string next = lines[i + 1].substr(0, space) + (last ? "" : " ");
      EXPECT_GT(Width(lines[i] + " " + next), width) << lines[i];
    }
    joined += (i ? " " : "") + lines[i];
  }
  // Joined by single spaces the lines give the text again, so each break dropped one space and
  // nothing else.
  EXPECT_EQ(joined, text);
}

// The layout of the steps measured over the whole remaining text every
// line: the one measured line by line gives the same lines and heights.
TEST_F(Text, LayoutMatchesTheStepsMeasuredOverTheWholeRest) {
  std::string text;
  const char* words[] = {"alpha", "be", "gamma-delta", "\xC3\xA9psilon", "z", "longlonglonglonglongword", "\r\n", "\n"};
  for (int i = 0; i < 400; ++i) text += std::string(words[(i * 7 + i / 3) % 8]) + (i % 5 ? " " : "  ");
  PaintCanvas canvas(4, 4);
  gdi::SelectObject(canvas.dc(), font->get_handle());
  for (const int width : {1, 9, 40, 123, 300}) {
    std::vector<gui_text_line> lines;
    const int total = gui_layout_text(canvas.dc(), text, width, lines);
    // The reference: code point offsets, one measure of the rest per line.
    std::vector<std::size_t> starts;
    // starts holds the byte where each code point begins and, as its last entry, the size of the
    // text. A character of two bytes followed by "ps" gives 0, 2, 3, 4.
    for (std::size_t at = 0; at < text.size(); at += platform::sys::DecodeUtf8(text, at)) starts.push_back(at);
    starts.push_back(text.size());
    const std::size_t n = starts.size() - 1;
    const auto at = [&](std::size_t i) { return text[starts[i]]; };
    std::size_t p = 0, count = 0;
    int height = 0;
    while (p < n) {
      int fit = 0;
      std::vector<int> extents;
      ui::Size size{};
      gdi::GetTextExtentExPoint(canvas.dc(), std::string_view(text).substr(starts[p]), width, &fit, &extents, &size);
      // Nothing fits, so p could not move on; the lines end here.
      if (fit == 0) break;
      std::size_t space = 0, end = 0;
      // Runs backwards, so space keeps the last space and end, overwritten each time, the first
      // line end. Index 0 is never looked at, which lets 0 mean none found. With 9 characters of
      // "one two three" fitting, space becomes 7 and not 3.
      for (std::size_t i = fit - 1; fit >= 2 && i >= 1; --i) {
        if (at(p + i) == ' ' && !space) space = i;
        if (at(p + i) == '\r' || at(p + i) == '\n') end = i;
      }
      std::size_t length = 0, next = 0;
      int lineWidth = 0;
      // A line end wins over the rest. Otherwise the line takes all that fits if that is the whole
      // rest or has no space to break at, and else breaks at the space. At a break the width
      // counts the space or line end itself, though length leaves it out.
      if (end) length = end, lineWidth = extents[end], next = p + end + 1;
      else if (static_cast<std::size_t>(fit) == n - p || !space) length = fit, lineWidth = extents[fit - 1], next = p + fit;
      else length = space, lineWidth = extents[space], next = p + space + 1;
      ASSERT_LT(count, lines.size()) << width;
      EXPECT_EQ(lines[count].first, p) << width << " line " << count;
      EXPECT_EQ(lines[count].count, length) << width << " line " << count;
      EXPECT_EQ(lines[count].size, gui_size(lineWidth, size.height)) << width << " line " << count;
      ++count;
      p = next;
      // Swallows one more character after the break, such as the line feed of a CR LF pair or the
      // second of two spaces. It is just one, so a third space would open the next line.
      if (p < n && (at(p) == '\r' || at(p) == '\n' || at(p) == ' ')) ++p;
      height += size.height;
    }
    EXPECT_EQ(lines.size(), count) << width;
    EXPECT_EQ(total, height) << width;
  }
}

}  // namespace
