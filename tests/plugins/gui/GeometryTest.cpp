// The control's one conversion between API units and pixels, and the widget
// handle that copies of a control never share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/system/SystemInfo.h"
#include "plugins/gui/control/Alignment.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/control/WidgetHandle.h"

namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// A plain cast of a double outside the int32 range, or of NaN, is undefined in C++, so the
// conversion has to settle these cases first. The rows straddle the limits: 2147483647.9 still
// truncates into range, while 2147483648.0 is the first value that must saturate.
TEST(GUIGeometry, WholePixelsTruncateTowardZeroAndSaturate) {
  const struct {
    double pixels;
    std::int32_t whole;
  } cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.0, kMost},
      {2147483647.9, kMost},
      {2147483648.0, kMost},
      {-2147483648.0, kLeast},
      {-2147483648.9, kLeast},
      {1e30, kMost},
      {-1e30, kLeast},
      {std::numeric_limits<double>::infinity(), kMost},
      {-std::numeric_limits<double>::infinity(), kLeast},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GUI::WholePixels(c.pixels), c.whole) << c.pixels;
}

class GUIGeometryAtDpi : public testing::Test {
 protected:
  // The DPI is process-wide, so it goes back to 0, the unset state, even after a failed assertion.
  void TearDown() override { Root::SystemInfo::Set_Dpi(0); }
};

TEST_F(GUIGeometryAtDpi, APIValuesScaleByTheDpiAndComeBackUnrounded) {
  // 144 over the base of 96 scales by 1.5.
  Root::SystemInfo::Set_Dpi(144);
  EXPECT_EQ(GUI::ToPixels(12.f), 18);
  EXPECT_EQ(GUI::ToPixels(1.f), 1);  // 1.5 truncated
  EXPECT_EQ(GUI::ToPixels(-1.f), -1);
  EXPECT_EQ(GUI::ToPixels(std::nanf("")), 0);
  // 3e38 times 1.5 is 4.5e38, above float's maximum of about 3.4e38.
  EXPECT_EQ(GUI::ToPixels(3e38f), kMost);  // scaled beyond float's range
  EXPECT_EQ(GUI::ToPixels(-3e38f), kLeast);
  EXPECT_EQ(GUI::ToPixelPoint({10.f, -10.f}), gui_point(15, -15));
  EXPECT_EQ(GUI::ToPixelSize({100.f, 1e20f}), gui_size(150, kMost));
  // Each field is truncated on its own: 1.5, 3, 4.5 and 6 become 1, 3, 4 and 6. The right edge is
  // therefore pixel 5, although the API edge 4 alone would scale to 6.
  const gui_rect rect = GUI::ToPixelRect({1.f, 2.f, 3.f, 4.f});
  EXPECT_EQ(rect.x, 1);
  EXPECT_EQ(rect.y, 3);
  EXPECT_EQ(rect.width, 4);
  EXPECT_EQ(rect.height, 6);
  EXPECT_FLOAT_EQ(GUI::FromPixels(1), 96.f / 144.f);
  EXPECT_EQ(GUI::FromPixels(gui_size(150, 15)), Root::Vector2(100.f, 10.f));
  // No display has set a DPI: 96.
  Root::SystemInfo::Set_Dpi(0);
  EXPECT_EQ(GUI::ToPixels(12.7f), 12);
  EXPECT_FLOAT_EQ(GUI::FromPixels(7), 7.f);
}

TEST(GUIWidgetHandle, ACopyHasNoWidgetAndAssignmentKeepsTheTargetsOwn) {
  // These addresses hold no widget, so a handle may only store and compare them. Some handles
  // still hold one at scope end, so destruction must not touch the widget either.
  auto* first = reinterpret_cast<gui_widget*>(0x1000);
  auto* second = reinterpret_cast<gui_widget*>(0x2000);
  GUI::WidgetHandle source;
  EXPECT_FALSE(source);
  source.reset(first);
  EXPECT_EQ(source.get(), first);
  const GUI::WidgetHandle copy(source);
  EXPECT_FALSE(copy);
  GUI::WidgetHandle target;
  target.reset(second);
  target = source;
  EXPECT_EQ(target.get(), second);
  GUI::WidgetHandle empty;
  empty = source;
  EXPECT_FALSE(empty);
  // Compared by widget.
  EXPECT_FALSE(source == target);
  GUI::WidgetHandle same;
  // Two handles may name one widget when each is set explicitly.
  same.reset(first);
  EXPECT_TRUE(source == same);
  EXPECT_EQ(source.release(), first);
  EXPECT_FALSE(source);
}

}  // namespace

namespace {

// The toolkit's bits run in another order than the flags, so a shift cannot convert them. Combined
// flags map bit by bit: 1 | 8 gives 0x40 | 0x20, which is 0x60.
TEST(GUIAlignment, EachFlagIsExactlyItsToolkitBitBothWays) {
  const struct {
    std::uint32_t flags;
    std::uint8_t bits;
  } cases[] = {
      {0, 0},       {1, 0x40},   {2, 0x80},   {4, 0x10},   {8, 0x20},    {16, 0x02},
      {32, 0x01},   {64, 0x04},  {128, 0x08}, {1 | 8, 0x60}, {255, 0xff},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GUI::ToolkitAlignment(c.flags), c.bits) << c.flags;
    EXPECT_EQ(GUI::AlignmentFlags(c.bits), c.flags) << c.flags;
  }
  // Flags beyond the eight have no bit.
  EXPECT_EQ(GUI::ToolkitAlignment(256 | 64), 0x04);
}

}  // namespace
