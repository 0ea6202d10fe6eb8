/*
 * Checks pixel copies between memory contexts by painting tiny bitmaps in known colours and
 * reading single pixels back. Three of the tests paint their source with PaintQuarters, whose four
 * different colours tell which source pixel landed where. Rectangles are left, top, right, bottom,
 * with right and bottom left out; BitBlt takes only a starting point for its source and gets the
 * size from the destination.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Canvas.h"

namespace {

using namespace tavtest::gdi_test;

// A 2 x 2 source: red, green / blue, black.
void PaintQuarters(Canvas& canvas) {
  gdi::SetPixel(canvas.context, {0, 0}, gdi::MakeColorRef(255, 0, 0));
  gdi::SetPixel(canvas.context, {1, 0}, gdi::MakeColorRef(0, 255, 0));
  gdi::SetPixel(canvas.context, {0, 1}, gdi::MakeColorRef(0, 0, 255));
  gdi::SetPixel(canvas.context, {1, 1}, gdi::MakeColorRef(0, 0, 0));
}

TEST(Blits, CopyPutsTheSourceAtTheDestinationAndClipsToIt) {
  Canvas source(2, 2);
  PaintQuarters(source);
  Canvas target(3, 3);
  EXPECT_TRUE(gdi::BitBlt(target.context, {1, 1, 3, 3}, source.context, {0, 0}));
  EXPECT_EQ(target.At(1, 1), source.At(0, 0));
  EXPECT_EQ(target.At(2, 2), source.At(1, 1));
  EXPECT_EQ(target.At(0, 0), kWhite);
  // Half outside the destination: the rest is left out.
  EXPECT_TRUE(gdi::BitBlt(target.context, {-1, -1, 1, 1}, source.context, {0, 0}));
  // The copy starts at (-1, -1), so source pixel (1, 1) lands on (0, 0) and the other three fall
  // outside.
  EXPECT_EQ(target.At(0, 0), source.At(1, 1));
  EXPECT_FALSE(gdi::BitBlt(nullptr, {0, 0, 1, 1}, source.context, {0, 0}));
}

TEST(Blits, StretchDoublesEachPixel) {
  Canvas source(2, 2);
  PaintQuarters(source);
  Canvas target(4, 4);
  EXPECT_TRUE(gdi::StretchBlt(target.context, {0, 0, 4, 4}, source.context, {0, 0, 2, 2}));
  for (int y = 0; y < 4; ++y) {
    // Halving rounds down, so target columns 2 and 3 both show source column 1.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), source.At(x / 2, y / 2)) << x << "," << y;
  }
}

TEST(Blits, AlphaBlendPutsAPremultipliedSourceOverTheDestination) {
  void* bits = nullptr;
  const gdi::ObjectHandle dib = gdi::CreateDibSection({1, -1, 32}, &bits);
  ASSERT_NE(bits, nullptr);
  auto* pixel = static_cast<std::uint8_t*>(bits);
  // Premultiplied means the colours are already scaled by alpha, so none of them may exceed 128.
  pixel[0] = 100;  // blue
  pixel[1] = 50;   // green
  pixel[2] = 25;   // red
  pixel[3] = 128;  // alpha
  gdi::DeviceContext* source = gdi::CreateCompatibleDC(nullptr);
  const gdi::ObjectHandle previous = gdi::SelectObject(source, dib);
  Canvas target(2, 1);
  EXPECT_TRUE(gdi::AlphaBlend(target.context, {0, 0, 1, 1}, source, {0, 0, 1, 1}));
  const ui::Pixel got = target.At(0, 0);
  // Over white, each channel becomes source + 255 * (255 - 128) / 255, which is source + 127: blue
  // 227, green 177, red 152. One step either way is allowed for rounding.
  EXPECT_LE(std::abs(int(got & 0xFF) - 227), 1);
  EXPECT_LE(std::abs(int((got >> 8) & 0xFF) - 177), 1);
  EXPECT_LE(std::abs(int((got >> 16) & 0xFF) - 152), 1);
  EXPECT_EQ(target.At(1, 0), kWhite);
  // The section has to be deselected before it can be deleted.
  gdi::SelectObject(source, previous);
  gdi::DeleteDC(source);
  gdi::DeleteObject(dib);
}

TEST(Blits, ACopyWithinOneContextMayOverlap) {
  Canvas canvas(5, 1);
  for (int x = 0; x < 5; ++x) gdi::SetPixel(canvas.context, {x, 0}, gdi::MakeColorRef(x * 10, 0, 0));
  // Right by one, source and destination overlapping.
  EXPECT_TRUE(gdi::BitBlt(canvas.context, {1, 0, 5, 1}, canvas.context, {0, 0}));
  // The row was 0, 10, 20, 30, 40. Copying in place from left to right would spread the first 0
  // over the whole row; here 40 drops off the end instead.
  const int expected[] = {0, 0, 10, 20, 30};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(x, 0), ui::MakePixel(expected[x], 0, 0)) << x;
  // And back left by two.
  EXPECT_TRUE(gdi::BitBlt(canvas.context, {0, 0, 3, 1}, canvas.context, {2, 0}));
  // Pixels 2 to 4 (10, 20, 30) move to the front, and the last two keep their 20 and 30.
  const int back[] = {10, 20, 30, 20, 30};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(x, 0), ui::MakePixel(back[x], 0, 0)) << x;
}

TEST(Blits, ASourceReachingOutsideItsBitmapCopiesOnlyWhatExists) {
  Canvas source(2, 2);
  PaintQuarters(source);
  Canvas target(4, 4);
  // Target (x, y) reads source (x - 1, y - 1), so (0, 0) and (3, 3) have no source pixel and stay
  // white, yet the call succeeds.
  EXPECT_TRUE(gdi::BitBlt(target.context, {0, 0, 4, 4}, source.context, {-1, -1}));
  EXPECT_EQ(target.At(0, 0), kWhite);
  EXPECT_EQ(target.At(1, 1), source.At(0, 0));
  EXPECT_EQ(target.At(2, 2), source.At(1, 1));
  EXPECT_EQ(target.At(3, 3), kWhite);
}

}  // namespace
