/*
 * Checks lines, shapes and arcs by drawing on a small white Canvas and looking at the pixels that
 * result. Canvas::Use selects a pen and brush and deletes the pair before them, so objects created
 * inside its argument list belong to the canvas from then on and go with its destructor. Comparing
 * the full set from Changed catches stray pixels as well as missing ones, while single At checks
 * probe chosen spots. The later tests leave exact shapes behind and use missing contexts and
 * extreme coordinates to test return values and that the calls end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Canvas.h"
#include "ShapeTable.h"
#include "platform/kit/Golden.h"

namespace {

using namespace tavtest::gdi_test;
using Points = std::set<std::pair<int, int>>;

// The expected set holds the coloured positions in no particular order, so it does not tell in
// which direction the line was drawn.
struct LineCase {
  const char* name;
  gdi::Point from;
  gdi::Point to;
  bool painterEnd;  // the painter's pattern: set-pixel at the end after the line
  Points expected;
};

TEST(Lines, AOnePixelPenDrawsUpToWithoutTheEndInEitherDirection) {
  // The end pixel is left out, so the line from (3, 0) to (0, 0) colours columns 3, 2 and 1. The
  // shallow line climbs half a row per column: its exact rows are 3, 2.5, 2, 1.5, 1 and 0.5, and
  // the halves go to the row nearer the end, giving 3, 2, 2, 1, 1, 0.
  const LineCase cases[] = {
      {"right", {0, 0}, {3, 0}, false, {{0, 0}, {1, 0}, {2, 0}}},
      {"left", {3, 0}, {0, 0}, false, {{3, 0}, {2, 0}, {1, 0}}},
      {"down", {1, 0}, {1, 3}, false, {{1, 0}, {1, 1}, {1, 2}}},
      {"shallow", {0, 3}, {6, 0}, false, {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 0}}},
      {"nothing", {2, 2}, {2, 2}, false, {}},
      {"painter right", {0, 0}, {3, 0}, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"painter left", {3, 0}, {0, 0}, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
  };
  for (const LineCase& c : cases) {
    // Changed looks at the whole bitmap, so each case needs a fresh canvas.
    Canvas canvas(8, 5);
    canvas.Use(gdi::CreatePen(1, kRed), gdi::GetStockObject(gdi::StockObject::NullBrush));
    gdi::MoveTo(canvas.context, c.from);
    EXPECT_TRUE(gdi::LineTo(canvas.context, c.to));
    if (c.painterEnd) gdi::SetPixel(canvas.context, c.to, kRed);
    EXPECT_EQ(canvas.Changed(), c.expected) << c.name;
    // The position moves to the end even though that pixel is not coloured, so a following LineTo
    // starts there and colours it without a gap.
    EXPECT_EQ(gdi::GetCurrentPosition(canvas.context), c.to) << c.name;
    for (const auto& [x, y] : c.expected) EXPECT_EQ(canvas.At(x, y), gdi::PixelOf(kRed)) << c.name;
  }
}

TEST(Lines, AShallowDiagonalColoursOnePixelPerColumn) {
  Canvas canvas(8, 5);
  canvas.Use(gdi::CreatePen(1, kRed), gdi::GetStockObject(gdi::StockObject::NullBrush));
  gdi::MoveTo(canvas.context, {0, 3});
  gdi::LineTo(canvas.context, {6, 0});
  const Points changed = canvas.Changed();
  EXPECT_EQ(changed.size(), 6u);
  // Six pixels spread over six different columns can only be one per column. Column 6 is missing
  // because it belongs to the excluded end.
  std::set<int> columns;
  for (const auto& point : changed) columns.insert(point.first);
  EXPECT_EQ(columns, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// Right and bottom are left out, as in the drawing calls: Box(2, 2, 6, 5) is 4 columns by 3 rows,
// 12 points. A box with no width or height gives an empty set.
Points Box(int left, int top, int right, int bottom) {
  Points points;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) points.insert({x, y});
  }
  return points;
}

TEST(Shapes, ARectangleFramesInsideItsBoxAndFillsWithTheBrush) {
  for (bool filled : {true, false}) {
    Canvas canvas(9, 8);
    canvas.Use(gdi::CreatePen(1, kRed),
               filled ? gdi::CreateSolidBrush(kBlue) : gdi::GetStockObject(gdi::StockObject::NullBrush));
    EXPECT_TRUE(gdi::Rectangle(canvas.context, {2, 2, 6, 5}));
    // The box covers columns 2 to 5 and rows 2 to 4. Taking away the two inner points leaves a
    // frame of 10 points, one pixel wide.
    Points frame = Box(2, 2, 6, 5);
    const Points inside{{3, 3}, {4, 3}};
    for (const auto& p : inside) frame.erase(p);
    for (const auto& [x, y] : frame) EXPECT_EQ(canvas.At(x, y), gdi::PixelOf(kRed)) << x << "," << y;
    for (const auto& [x, y] : inside) {
      EXPECT_EQ(canvas.At(x, y), filled ? gdi::PixelOf(kBlue) : ui::MakePixel(255, 255, 255)) << x << "," << y;
    }
    // With the null brush the inside keeps its white and so does not count as changed.
    EXPECT_EQ(canvas.Changed(), filled ? Box(2, 2, 6, 5) : frame);
  }
}

TEST(Shapes, AnEllipseStaysInItsBoxAndTouchesAllFourSides) {
  // The canvas is two pixels larger than the ellipse's box each way, so drawing past the right or
  // bottom edge would show in the bounds.
  Canvas canvas(12, 6);
  canvas.Use(gdi::CreatePen(1, kRed), gdi::CreateSolidBrush(kBlue));
  EXPECT_TRUE(gdi::Ellipse(canvas.context, {0, 0, 10, 4}));
  // These start values lie outside the canvas, so an ellipse that drew nothing would fail the
  // checks.
  int left = 99, top = 99, right = -1, bottom = -1;
  for (const auto& [x, y] : canvas.Changed()) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(bottom, 3);
}

TEST(Shapes, ASelfCrossingPolygonLeavesItsCentreEmpty) {
  Canvas canvas(21, 21);
  canvas.Use(gdi::CreatePen(1, kRed), gdi::CreateSolidBrush(kBlue));
  // A five-pointed star drawn in one stroke: the alternating rule leaves the middle pentagon out.
  const gdi::Point star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  EXPECT_TRUE(gdi::Polygon(canvas.context, star, 5));
  // Going right from (10, 11) crosses two edges of the star, near x 13 and x 15. An even count is
  // outside under the alternating rule, while from (10, 4) only one edge is crossed, near x 11, so
  // that point is filled.
  EXPECT_EQ(canvas.At(10, 11), ui::MakePixel(255, 255, 255));
  EXPECT_EQ(canvas.At(10, 4), gdi::PixelOf(kBlue));  // the top point's inside
  EXPECT_EQ(canvas.At(10, 0), gdi::PixelOf(kRed));
  // A single point makes no polygon, so the call is refused.
  EXPECT_FALSE(gdi::Polygon(canvas.context, star, 1));
}

TEST(Shapes, AnAngleArcBeginsWithALineFromThePositionAndLeavesItAtTheEnd) {
  Canvas canvas(24, 24);
  canvas.Use(gdi::CreatePen(1, kRed), gdi::GetStockObject(gdi::StockObject::NullBrush));
  gdi::MoveTo(canvas.context, {0, 12});
  // A quarter from 0 degrees (right of the centre) up to 90 degrees (above it).
  EXPECT_TRUE(gdi::AngleArc(canvas.context, {12, 12}, 8, 0.0f, 90.0f));
  // Rows grow downwards and angles run anticlockwise, so 90 degrees at radius 8 is (12, 12 - 8).
  // The arc starts at (12 + 8, 12), which the line from (0, 12) has to reach first.
  EXPECT_EQ(gdi::GetCurrentPosition(canvas.context), (gdi::Point{12, 4}));
  EXPECT_EQ(canvas.At(5, 12), gdi::PixelOf(kRed));  // on the line to the start (20, 12)
  EXPECT_EQ(canvas.At(20, 12), gdi::PixelOf(kRed));
  EXPECT_EQ(canvas.At(12, 4), gdi::PixelOf(kRed));
  EXPECT_EQ(canvas.At(12, 20), ui::MakePixel(255, 255, 255));  // the lower half is not drawn
}

TEST(Shapes, TheShapeTableMatchesItsGoldenImage) {
  Canvas canvas(tavtest::kShapeTableWidth, tavtest::kShapeTableHeight);
  tavtest::DrawShapeTable(canvas.context);
  EXPECT_TRUE(tavtest::MatchesGolden("gdi_shapes", canvas.Pixels()));
  // What the table selected is deselected again.
  EXPECT_EQ(gdi::SelectObject(canvas.context, gdi::GetStockObject(gdi::StockObject::BlackPen)),
            gdi::GetStockObject(gdi::StockObject::BlackPen));
}

TEST(Shapes, TheFocusRectangleDrawnTwiceRestoresThePixels) {
  Canvas canvas(10, 8);
  canvas.Use(gdi::CreatePen(1, kRed), gdi::CreateSolidBrush(kBlue));
  gdi::Ellipse(canvas.context, {0, 0, 10, 8});
  // A copy, because Pixels gives a reference to the bitmap that the next calls change.
  const ui::Surface before = canvas.Pixels();
  gdi::DrawFocusRect(canvas.context, {1, 1, 9, 7});
  EXPECT_NE(canvas.Pixels().pixels, before.pixels);
  // Inverting flips the three colour bytes and leaves the top byte alone. Flipping the same bits
  // again restores them, which is how a second call erases the rectangle.
  EXPECT_EQ(canvas.At(1, 1), before.At(1, 1) ^ 0x00FFFFFF);
  EXPECT_EQ(canvas.At(2, 1), before.At(2, 1));  // dotted
  gdi::DrawFocusRect(canvas.context, {1, 1, 9, 7});
  EXPECT_EQ(canvas.Pixels().pixels, before.pixels);
}

TEST(Shapes, DrawingStaysInsideTheBitmap) {
  Canvas canvas(6, 6);
  canvas.Use(gdi::CreatePen(3, kRed), gdi::CreateSolidBrush(kBlue));
  EXPECT_TRUE(gdi::Ellipse(canvas.context, {-100, -100, 100, 100}));
  gdi::MoveTo(canvas.context, {-1000000, 3});
  EXPECT_TRUE(gdi::LineTo(canvas.context, {1000000, 3}));
  gdi::SelectObject(canvas.context, gdi::CreatePen(1, kRed));
  gdi::MoveTo(canvas.context, {-5, -5});
  EXPECT_TRUE(gdi::LineTo(canvas.context, {10, 10}));
  // Falling outside the bitmap is not an error: the call answers true.
  EXPECT_TRUE(gdi::SetPixel(canvas.context, {-1, 100}, kRed));
  EXPECT_TRUE(gdi::DrawFocusRect(canvas.context, {-3, -3, 30, 30}));
  EXPECT_EQ(canvas.Pixels().width, 6);
}

// A null context is reported by a false result. A screen context also has no pixels to draw on,
// but there the calls succeed.
TEST(Shapes, CallsWithoutAContextFail) {
  const gdi::Point points[] = {{0, 0}, {1, 1}};
  EXPECT_FALSE(gdi::SetPixel(nullptr, {0, 0}, kRed));
  EXPECT_FALSE(gdi::LineTo(nullptr, {1, 1}));
  EXPECT_FALSE(gdi::Rectangle(nullptr, {0, 0, 2, 2}));
  EXPECT_FALSE(gdi::Ellipse(nullptr, {0, 0, 2, 2}));
  EXPECT_FALSE(gdi::Polygon(nullptr, points, 2));
  EXPECT_FALSE(gdi::DrawFocusRect(nullptr, {0, 0, 2, 2}));
  EXPECT_FALSE(gdi::AngleArc(nullptr, {0, 0}, 1, 0, 90));
}

}  // namespace

namespace {

// From kLow to kHigh is 4294967295, which does not fit an int, so sizes and differences need a
// wider type. Walking such a span pixel by pixel would take billions of steps, so the work has to
// be limited to the 6 x 6 surface.
TEST(Shapes, CoordinatesFarOutsideTheSurfaceNeitherOverflowNorHang) {
  constexpr int kLow = std::numeric_limits<int>::min();
  constexpr int kHigh = std::numeric_limits<int>::max();
  for (int width : {1, 3}) {
    Canvas canvas(6, 6);
    canvas.Use(gdi::CreatePen(width, kRed), gdi::CreateSolidBrush(kBlue));
    auto* dc = canvas.context;
    gdi::MoveTo(dc, {kLow, kLow});
    EXPECT_TRUE(gdi::LineTo(dc, {kHigh, kHigh}));
    // Runs leftwards through the whole range while dropping a single row, which makes the slope
    // almost zero.
    gdi::MoveTo(dc, {kHigh, 2});
    EXPECT_TRUE(gdi::LineTo(dc, {kLow, 3}));
    EXPECT_TRUE(gdi::Rectangle(dc, {kLow, kLow, kHigh, kHigh}));
    EXPECT_TRUE(gdi::Ellipse(dc, {kLow, kLow, kHigh, kHigh}));
    // The corner sizes are extreme as well, one of them negative, and are still accepted.
    EXPECT_TRUE(gdi::RoundRectangle(dc, {kLow, kLow, kHigh, kHigh}, kLow, kHigh));
    const gdi::Point points[] = {{kLow, kLow}, {kHigh, 0}, {0, kHigh}};
    EXPECT_TRUE(gdi::Polygon(dc, points, 3));
    // Huge but finite angles are accepted even with the largest radius; the next call fails for
    // its infinite angle although its other values are small.
    EXPECT_TRUE(gdi::AngleArc(dc, {kHigh, kLow}, std::numeric_limits<unsigned>::max(), 1e30f, -1e30f));
    EXPECT_FALSE(gdi::AngleArc(dc, {0, 0}, 2, std::numeric_limits<float>::infinity(), 1));
    EXPECT_TRUE(gdi::DrawFocusRect(dc, {kLow, kLow, kHigh, kHigh}));
    EXPECT_TRUE(gdi::FillRect(dc, {kLow, kLow, kHigh, kHigh}, gdi::GetStockObject(gdi::StockObject::WhiteBrush)));
    // The source starts at kHigh, so adding any width to it would overflow. There is nothing to
    // copy, and that still counts as success.
    EXPECT_TRUE(gdi::BitBlt(dc, {kLow, kLow, kHigh, kHigh}, dc, {kHigh, kLow}));
    // Here 4294967295 source rows shrink to 4, so the scaling has to hold a source height beyond
    // int.
    EXPECT_TRUE(gdi::StretchBlt(dc, {kLow, 0, kHigh, 4}, dc, {0, kLow, 3, kHigh}));
  }
}

}  // namespace
