/*
 * Checks the Root rectangle and box types, Rect, RectInt and Box, which store a position and a
 * size. Exact expected values pin how edges are derived, which edge stays put when another is set,
 * and what happens to negative, NaN and out-of-range input. The types do not share every rule:
 * edge contact counts as an intersection for Box but not for Rect, and RectInt truncates the float
 * vectors it is given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "model/value/Rect.h"
#include "value/ValueTestKit.h"

namespace {

using Root::Box;
using Root::Rect;
using Root::RectInt;
using Root::Vector2;
using Root::Vector3;

// Comparisons with NaN are false, so it shows which way a test falls when neither side is larger.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Rectangles, ConstructionForms) {
  EXPECT_EQ(Rect(), Rect(0.f, 0.f, 0.f, 0.f));
  // A negative size given with a position is turned around: x becomes 10 - 4 = 6 and the width 4,
  // covering the same area. The form that takes a size alone keeps -4 as it is.
  EXPECT_EQ(Rect(Vector2(10.f, 10.f), Vector2(-4.f, 6.f)), Rect(6.f, 10.f, 4.f, 6.f));
  EXPECT_EQ(Rect(Vector2(-4.f, 6.f)), Rect(0.f, 0.f, -4.f, 6.f));
  EXPECT_EQ(Box(Vector3(1.f, 2.f, 3.f), Vector3(1.f, -2.f, -3.f)), Box(1.f, 0.f, 0.f, 1.f, 2.f, 3.f));
  EXPECT_EQ(Box(Vector3(-1.f, 2.f, 3.f)), Box(0.f, 0.f, 0.f, -1.f, 2.f, 3.f));
  // A not-a-number size takes the correcting branch too.
  const Rect unordered(Vector2(1.f, 1.f), Vector2(kNaN, 2.f));
  // The correction adds the width to x, so 1 + NaN spreads the NaN to the position as well.
  EXPECT_TRUE(std::isnan(unordered.m_X) && std::isnan(unordered.m_Width));
  Rect built;
  built.Constructor(Vector2(10.f, 10.f), Vector2(-4.f, 6.f));
  EXPECT_EQ(built, Rect(6.f, 10.f, 4.f, 6.f));
  EXPECT_EQ(RectInt(1, 2, 3, 4), RectInt(1, 2, 3, 4));
  EXPECT_NE(RectInt(1, 2, 3, 4), RectInt(1, 2, 3, 5));
}

TEST(Rectangles, Getters) {
  const Rect r(1.f, 2.f, 10.f, 20.f);
  EXPECT_EQ(r.Get_Right(), 11.f);
  EXPECT_EQ(r.Get_Bottom(), 22.f);
  EXPECT_EQ(r.Get_TopRight(), Vector2(11.f, 2.f));
  EXPECT_EQ(r.Get_BottomLeft(), Vector2(1.f, 22.f));
  EXPECT_EQ(r.Get_BottomRight(), Vector2(11.f, 22.f));
  EXPECT_EQ(r.Get_Position(), Vector2(1.f, 2.f));
  EXPECT_EQ(r.Get_Center(), Vector2(6.f, 12.f));
  EXPECT_EQ(r.Get_Size(), Vector2(10.f, 20.f));
  const RectInt i(1, 2, 3, 5);
  EXPECT_EQ(i.Get_Right(), 4);
  EXPECT_EQ(i.Get_BottomRight(), Vector2(4.f, 7.f));
  // Integer rectangles report their centre in floats, so halves survive: 1 + 3 / 2 = 2.5.
  EXPECT_EQ(i.Get_Center(), Vector2(2.5f, 4.5f));
  const Box b(1.f, 2.f, 3.f, 4.f, 5.f, 6.f);
  EXPECT_EQ(b.Get_Back(), 9.f);
  EXPECT_EQ(b.Get_Center(), Vector3(3.f, 4.5f, 6.f));
  EXPECT_EQ(b.Get_Size(), Vector3(4.f, 5.f, 6.f));
}

TEST(Rectangles, SettersKeepTheOppositeEdges) {
  Rect r(0.f, 0.f, 10.f, 10.f);
  // The right edge stays at 10, so moving the left edge to 2 leaves a width of 8.
  r.Set_Left(2.f);
  EXPECT_EQ(r, Rect(2.f, 0.f, 8.f, 10.f));
  Rect s(0.f, 0.f, 10.f, 10.f);
  // Setters do not turn a negative size around as the position and size constructor does.
  s.Set_Right(-5.f);
  EXPECT_EQ(s.m_Width, -5.f);  // stays negative
  Rect c(0.f, 0.f, 4.f, 2.f);
  c.Set_Center(Vector2(5.f, 5.f));
  EXPECT_EQ(c, Rect(3.f, 4.f, 4.f, 2.f));
  Rect corners(0.f, 0.f, 10.f, 10.f);
  corners.Set_TopLeft(Vector2(1.f, 2.f));
  corners.Set_BottomRight(Vector2(5.f, 6.f));
  EXPECT_EQ(corners, Rect(1.f, 2.f, 4.f, 4.f));
  // The corner opposite the one being set stays fixed. The left edge 1 and bottom 6 hold here,
  // giving (1, 0, 6, 6); the next call holds right 7 and top 0, giving (0, 0, 7, 9).
  corners.Set_TopRight(Vector2(7.f, 0.f));
  corners.Set_BottomLeft(Vector2(0.f, 9.f));
  EXPECT_EQ(corners, Rect(0.f, 0.f, 7.f, 9.f));
  corners.Set_Position(Vector2(3.f, 3.f));
  corners.Set_Size(Vector2(1.f, 2.f));
  EXPECT_EQ(corners, Rect(3.f, 3.f, 1.f, 2.f));

  RectInt i(0, 0, 10, 10);
  // Conversion drops the fraction towards zero, so -1.9 becomes -1, not -2. With right and bottom
  // held at 10 the size becomes 9 by 11.
  i.Set_TopLeft(Vector2(1.9f, -1.9f));
  EXPECT_EQ(i, RectInt(1, -1, 9, 11));
  i.Set_Center(Vector2(10.f, 10.f));  // 10 - 9 * 0.5 = 5.5 truncated
  EXPECT_EQ(i, RectInt(5, 4, 9, 11));
  i.Set_Size(Vector2(2.7f, -3.7f));
  EXPECT_EQ(i, RectInt(5, 4, 2, -3));
  // Coordinates beyond the integer range saturate; sums wrap, never fault.
  RectInt far(INT_MAX, 0, 10, 0);
  EXPECT_EQ(far.Get_Right(), INT_MIN + 9);
  // The conversion gives INT_MAX for 1e20 and 0 for NaN.
  far.Set_TopLeft(Vector2(1e20f, kNaN));
  EXPECT_EQ(far.m_X, INT_MAX);
  EXPECT_EQ(far.m_Y, 0);

  Box b(0.f, 0.f, 0.f, 10.f, 10.f, 10.f);
  // The back stays at 10, so the depth first drops to 8. Setting the back to 5 then makes it 5 - 2
  // = 3.
  b.Set_Front(2.f);
  b.Set_Back(5.f);
  b.Set_Left(1.f);
  b.Set_Bottom(4.f);
  EXPECT_EQ(b, Box(1.f, 0.f, 2.f, 9.f, 4.f, 3.f));
  b.Set_Center(Vector3(0.f, 0.f, 0.f));
  EXPECT_EQ(b, Box(-4.5f, -2.f, -1.5f, 9.f, 4.f, 3.f));
}

TEST(Rectangles, ContainsVector) {
  const Rect r(0.f, 0.f, 10.f, 10.f);
  struct Case {
    Vector2 point;
    // Expected answers with the flag true and false. The flag affects the Y edges alone: a point
    // at x = 10 is inside either way, while y = 0 and y = 10 are inside just when it is true.
    bool inclusive, exclusive;
  };
  const Case cases[] = {
      {{10.f, 5.f}, true, true}, {{5.f, 10.f}, true, false},  {{5.f, 0.f}, true, false},
      {{5.f, 5.f}, true, true},  {{11.f, 5.f}, false, false}, {{kNaN, 5.f}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Func_ContainsVector(c.point, true), c.inclusive) << testing::PrintToString(c.point);
    EXPECT_EQ(r.Func_ContainsVector(c.point, false), c.exclusive) << testing::PrintToString(c.point);
  }
}

TEST(Boxes, ContainsVectorTestsDepth) {
  const Box b(0.f, 0.f, 0.f, 10.f, 10.f, 10.f);
  EXPECT_TRUE(b.Func_ContainsVector(Vector3(5.f, 5.f, 5.f), false));
  // Z is tested against the depth as X is: both faces included.
  EXPECT_FALSE(b.Func_ContainsVector(Vector3(5.f, 5.f, 11.f), true));
  EXPECT_FALSE(b.Func_ContainsVector(Vector3(5.f, 5.f, -1.f), true));
  EXPECT_TRUE(b.Func_ContainsVector(Vector3(5.f, 5.f, 10.f), false));
  EXPECT_TRUE(b.Func_ContainsVector(Vector3(5.f, 5.f, 0.f), false));
  EXPECT_FALSE(b.Func_ContainsVector(Vector3(5.f, 0.f, 5.f), false));
  EXPECT_TRUE(b.Func_ContainsVector(Vector3(5.f, 0.f, 5.f), true));
}

TEST(Rectangles, Intersections) {
  // Rect needs a real overlap, so a shared edge at x = 10 does not count. The Box check below
  // accepts a shared face.
  EXPECT_FALSE(Rect(0.f, 0.f, 10.f, 10.f).Func_IntersectRect(Rect(10.f, 0.f, 5.f, 5.f)));  // touching
  EXPECT_TRUE(Rect(0.f, 0.f, 10.f, 10.f).Func_IntersectRect(Rect(9.f, 9.f, 5.f, 5.f)));
  EXPECT_FALSE(Rect(0.f, 0.f, 10.f, 10.f).Func_IntersectRect(Rect(0.f, 11.f, 5.f, 5.f)));
  EXPECT_TRUE(Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f).Func_IntersectBox(Box(1.f, 0.f, 0.f, 1.f, 1.f, 1.f)));  // touching
  EXPECT_FALSE(Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f).Func_IntersectBox(Box(0.f, 0.f, 1.5f, 1.f, 1.f, 1.f)));
  EXPECT_FALSE(Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f).Func_IntersectBox(Box(0.f, -3.f, 0.f, 1.f, 1.f, 1.f)));
}

TEST(Rectangles, Expand) {
  Rect r(0.f, 0.f, 1.f, 1.f);
  r.Func_ExpandRect(Rect(5.f, 5.f, 1.f, 1.f));
  EXPECT_EQ(r, Rect(0.f, 0.f, 6.f, 6.f));
  // The x range -2 to -1 joins 0 to 6, so the left edge moves and the width grows to 8 to keep the
  // right edge at 6.
  r.Func_ExpandRect(Rect(-2.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(r, Rect(-2.f, 0.f, 8.f, 6.f));
  // A NaN position compares as neither lower nor higher, so no edge moves.
  r.Func_ExpandRect(Rect(kNaN, kNaN, 1.f, 1.f));
  EXPECT_EQ(r, Rect(-2.f, 0.f, 8.f, 6.f));

  const Box other(1.f, 2.f, 3.f, 4.f, 5.f, -6.f);
  Box replaced(9.f, 9.f, 9.f, 1.f, 1.f, 1.f);
  // With true the old extent is discarded and the other box is taken over as it is, negative depth
  // included. With false the two are joined.
  replaced.Func_ExpandBox(other, true);
  EXPECT_EQ(replaced, other);
  Box grown(0.f, 0.f, 0.f, 1.f, 1.f, 1.f);
  grown.Func_ExpandBox(Box(2.f, -1.f, 4.f, 1.f, 1.f, 1.f), false);
  EXPECT_EQ(grown, Box(0.f, -1.f, 0.f, 3.f, 2.f, 5.f));
}

TEST(Rectangles, PortionedAndTransformPosition) {
  // The portion is given in fractions of the outer size: x = 10 + 0.5 * 100 = 60 and width = 0.5 *
  // 100 = 50.
  EXPECT_EQ(Rect(10.f, 20.f, 100.f, 50.f).Func_Portioned(Rect(0.5f, 0.f, 0.5f, 1.f)), Rect(60.f, 20.f, 50.f, 50.f));
  // The point lies halfway across the source rectangle, so it lands halfway across this one: 100 +
  // 0.5 * 20 = 110 and 100 + 0.5 * 40 = 120.
  EXPECT_EQ(Rect(100.f, 100.f, 20.f, 40.f).Func_TransformPosition(Vector2(5.f, 5.f), Rect(0.f, 0.f, 10.f, 10.f)),
            Vector2(110.f, 120.f));
}

}  // namespace
