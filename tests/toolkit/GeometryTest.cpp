/*
 * Pins the arithmetic of the toolkit's value types: vectors, points, sizes, rectangles and packed
 * colours. The values are built directly, without a window or a fixture. The expectations sit
 * mostly at the edges, such as overflow, truncation, shared borders and unset sizes, where a
 * rewrite would most easily change a result.
 */
#include <gtest/gtest.h>

#include "platform/ui/SystemValues.h"
#include "toolkit/Color.h"
#include "toolkit/Geometry.h"

namespace {

TEST(Geometry, LessIsTrueOnlyWhenBothComponentsAreSmaller) {
  struct Case {
    gui_vector a, b;
    bool less;
  };
  // This is no ordering for std::sort or std::map: (0, 0) and (0, 5) are unordered, so are (0, 5)
  // and (1, 1), yet (0, 0) is less than (1, 1).
  const Case cases[] = {{{0, 0}, {1, 1}, true}, {{0, 2}, {1, 1}, false}, {{1, 1}, {1, 2}, false},
                        {{1, 1}, {1, 1}, false}, {{-5, -5}, {-4, 0}, true}};
  for (const Case& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a.x << "," << c.a.y << " < " << c.b.x << "," << c.b.y;
  // Neither smaller nor equal.
  EXPECT_FALSE(gui_vector(0, 2) < gui_vector(1, 1) || gui_vector(1, 1) < gui_vector(0, 2) ||
               gui_vector(0, 2) == gui_vector(1, 1));
}

TEST(Geometry, VectorArithmeticIsComponentWiseAndWraps) {
  EXPECT_EQ(gui_vector(1, 2) + gui_vector(10, 20), gui_vector(11, 22));
  EXPECT_EQ(gui_vector(1, 2) - gui_vector(10, 20), gui_vector(-9, -18));
  EXPECT_EQ(gui_vector(3, 4) * gui_vector(2, -1), gui_vector(6, -4));
  EXPECT_EQ(gui_vector(3, 4) * 3, gui_vector(9, 12));
  // Division truncates toward zero: -7 / 2 is -3, not -4.
  EXPECT_EQ(gui_vector(-7, 7) / 2, gui_vector(-3, 3));
  EXPECT_EQ(gui_vector(INT32_MAX, INT32_MIN) + gui_vector(1, -1), gui_vector(INT32_MIN, INT32_MAX));
  // The quotient 2147483648 does not fit, and a plain int division would be undefined here; the
  // result wraps to INT32_MIN.
  EXPECT_EQ(gui_vector(INT32_MIN, 6) / -1, gui_vector(INT32_MIN, -6));
  gui_vector v(1, 1);
  v += gui_vector(2, 3);
  v.add_x(10);
  v.add_y(-10);
  EXPECT_EQ(v, gui_vector(13, -6));
}

TEST(Geometry, RectangleContainsHalfOpen) {
  const gui_rect r(10, 10, 5, 5);
  struct Case {
    gui_point p;
    bool inside;
  };
  const Case cases[] = {{{10, 10}, true}, {{14, 14}, true}, {{15, 10}, false}, {{10, 15}, false}, {{9, 12}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  // The corner points are the last ones inside, 10 + 5 - 1 = 14, while get_right() and
  // get_bottom() are one past them, 15.
  EXPECT_EQ(r.get_bottom_right(), gui_point(14, 14));
  EXPECT_EQ(r.get_top_right(), gui_point(14, 10));
  EXPECT_EQ(r.get_bottom_left(), gui_point(10, 14));
  EXPECT_EQ(r.get_right(), 15);
  EXPECT_EQ(r.get_bottom(), 15);
}

TEST(Geometry, IntersectionsAndTouchingRectangles) {
  const gui_rect a(0, 0, 10, 10);
  // Sharing an edge counts as intersecting although the common area is empty, so a true answer
  // does not promise a non-empty intersection().
  EXPECT_TRUE(a.intersects(gui_rect(10, 0, 10, 10)));
  EXPECT_EQ(a.intersection(gui_rect(10, 0, 10, 10)), gui_rect());
  EXPECT_EQ(a.intersection(gui_rect(5, 5, 10, 10)), gui_rect(5, 5, 5, 5));
  EXPECT_FALSE(a.intersects(gui_rect(11, 0, 10, 10)));
  // The other rectangle ends at -12 + 10 = -2, above this one's top edge.
  EXPECT_FALSE(a.intersects(gui_rect(0, -12, 10, 10)));
}

TEST(Geometry, CentresTruncateTowardZero) {
  EXPECT_EQ(gui_rect(0, 0, 5, 3).get_center(), gui_point(2, 1));
  EXPECT_EQ(gui_rect(0, 0, -5, -3).get_center(), gui_point(-2, -1));
}

TEST(Geometry, DefaultsAndSizeHelpers) {
  // A default size is (-1, -1), unlike a default point or rectangle, which is all zero.
  const gui_size unset;
  EXPECT_EQ(unset, gui_size(-1, -1));
  EXPECT_TRUE(unset.is_unset());
  EXPECT_FALSE(unset.is_positive());
  EXPECT_EQ(gui_point(), gui_point(0, 0));
  EXPECT_EQ(gui_rect(), gui_rect(0, 0, 0, 0));
  EXPECT_TRUE(gui_size(1, 1).is_positive());
  EXPECT_FALSE(gui_size(-1, 0).is_unset());
  EXPECT_EQ(gui_size(4, 7).width_only(), gui_size(4, 0));
  EXPECT_EQ(gui_size(4, 7).height_only(), gui_size(0, 7));
  gui_size grown(5, 20);
  // Each component takes the larger value: 5 against 10 gives 10, 20 against 3 stays 20.
  grown.grow_to({10, 3});
  EXPECT_EQ(grown, gui_size(10, 20));
  // The size is the second point minus the first and is not normalised: 7 - 2 = 5 and 1 - 3 = -2.
  EXPECT_EQ(gui_rect(gui_point(2, 3), gui_point(7, 1)), gui_rect(2, 3, 5, -2));
  EXPECT_EQ(gui_rect(gui_point(2, 3), gui_size(4, 5)).get_size(), gui_size(4, 5));
}

TEST(Color, PacksRedLowestAndComparesByThePackedValue) {
  const gui_color c(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c.get_packed(), 0x78563412u);
  EXPECT_EQ(gui_color::from_packed(0x78563412u), c);
  EXPECT_NE(c, gui_color(0x12, 0x34, 0x56, 0x79));
  EXPECT_EQ(c.to_colorref(), platform::gdi::MakeColorRef(0x12, 0x34, 0x56));
  gui_color cleared = c;
  cleared.clear();
  EXPECT_EQ(cleared.get_packed(), 0u);
}

TEST(Color, BlendMovesEachChannelAndTruncates) {
  const gui_color a(0, 100, 200, 255);
  const gui_color b(255, 0, 100, 0);
  EXPECT_EQ(a.blend(b, 0.0f), a);
  EXPECT_EQ(a.blend(b, 1.0f), b);
  // Halfway from 0 to 255 is 127.5, which is cut to 127; alpha is blended like the colours.
  EXPECT_EQ(a.blend(b, 0.5f), gui_color(127, 50, 150, 127));
}

TEST(Color, FromSystemIsOpaque) {
  const platform::ui::Rgb face = platform::ui::GetSystemColor(platform::ui::SystemColor::ButtonFace);
  // The argument is the system's colour index, where 15 is the button face.
  EXPECT_EQ(gui_color::from_system(15), gui_color(face.red, face.green, face.blue, 255));
}

}  // namespace
