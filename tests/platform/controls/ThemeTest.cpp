/*
 * Draws themed button parts and image lists into memory bitmaps and checks the pixels, the return
 * values and the life of the handles. A small canvas class supplies a white drawing surface, so
 * untouched pixels can be told from drawn ones. Theme handles come from a class name and stop
 * working once closed. Image lists cut added bitmaps into images of equal size and keep copies.
 * The last test needs no window: it parses labels with ampersands into shown text and an underline
 * index.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Themes.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;

// A memory context on a white bitmap of the size.
class Canvas {
 public:
  Canvas(int width, int height) {
    mContext = gdi::CreateCompatibleDC(nullptr);
    mBitmap = gdi::CreateCompatibleBitmap(mContext, width, height);
    // The bitmap the context held before is kept, because the destructor has to select it back.
    mOld = gdi::SelectObject(mContext, mBitmap);
    gdi::FillRect(mContext, {0, 0, width, height}, gdi::GetStockObject(gdi::StockObject::WhiteBrush));
  }
  ~Canvas() {
    // A bitmap should not be deleted while a context has it selected, so the old one goes back in
    // first.
    gdi::SelectObject(mContext, mOld);
    gdi::DeleteDC(mContext);
    gdi::DeleteObject(mBitmap);
  }
  gdi::DeviceContext* Context() const { return mContext; }
  ui::Surface Pixels() const { return *gdi::GetBitmapSurface(mBitmap); }

 private:
  gdi::DeviceContext* mContext = nullptr;
  gdi::ObjectHandle mBitmap;
  gdi::ObjectHandle mOld;
};

using Themes = tavtest::ControlFixture;

TEST_F(Themes, EveryButtonPartStateMatchesTheGoldenImage) {
  ASSERT_TRUE(ui::IsThemeActive());
  const ui::ThemeHandle theme = ui::OpenThemeData(mParent, "BUTTON");
  ASSERT_NE(theme, ui::ThemeHandle{});
  // The canvas holds three rows: part 1 in cells 34 wide, then parts 3 and 2 in cells 14 wide.
  // Five cells of 34 give 170 pixels, and the twelve states of part 3 end at 11 * 14 + 13 = 167,
  // so they fit as well.
  Canvas canvas(5 * 34, 3 * 24);
  for (int state = 1; state <= 5; ++state) {
    const Rect rect{(state - 1) * 34, 0, (state - 1) * 34 + 30, 20};
    EXPECT_TRUE(ui::DrawThemeBackground(theme, canvas.Context(), 1, state, rect, nullptr));
  }
  for (int state = 1; state <= 12; ++state) {
    const Rect rect{(state - 1) * 14, 26, (state - 1) * 14 + 13, 39};
    EXPECT_TRUE(ui::DrawThemeBackground(theme, canvas.Context(), 3, state, rect, nullptr));
  }
  for (int state = 1; state <= 8; ++state) {
    const Rect rect{(state - 1) * 14, 50, (state - 1) * 14 + 13, 63};
    EXPECT_TRUE(ui::DrawThemeBackground(theme, canvas.Context(), 2, state, rect, nullptr));
  }
  EXPECT_TRUE(tavtest::MatchesGolden("control_theme_parts", canvas.Pixels()));
  EXPECT_TRUE(ui::CloseThemeData(theme));
  // The first close ended the handle, so a second one fails.
  EXPECT_FALSE(ui::CloseThemeData(theme));
}

TEST_F(Themes, AStateOutsideThePartsTableDrawsNothing) {
  const ui::ThemeHandle theme = ui::OpenThemeData(mParent, "button");
  ASSERT_NE(theme, ui::ThemeHandle{});
  Canvas canvas(40, 40);
  const ui::Surface before = canvas.Pixels();
  // The pairs lie just outside the valid states on both sides: 1 to 5 for part 1, 1 to 12 for part
  // 3 and 1 to 8 for part 2. Parts 4 and 0 are refused even with state 1.
  const struct {
    int part;
    int state;
  } cases[] = {{1, 0}, {1, 6}, {3, 0}, {3, 13}, {2, 0}, {2, 9}, {4, 1}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + " " + std::to_string(c.state));
    EXPECT_FALSE(ui::DrawThemeBackground(theme, canvas.Context(), c.part, c.state, {0, 0, 40, 40}, nullptr));
    EXPECT_EQ(canvas.Pixels().pixels, before.pixels);
  }
  ui::CloseThemeData(theme);
  EXPECT_FALSE(ui::DrawThemeBackground(theme, canvas.Context(), 1, 1, {0, 0, 40, 40}, nullptr)) << "closed";
}

TEST_F(Themes, TheQueriesAnswerTheClassicLook) {
  EXPECT_EQ(ui::OpenThemeData(mParent, "EDIT"), ui::ThemeHandle{});
  const ui::ThemeHandle theme = ui::OpenThemeData(mParent, "Button");
  EXPECT_FALSE(ui::IsThemeBackgroundPartiallyTransparent(theme, 3, 5));
  ui::Size size;
  ASSERT_TRUE(ui::GetThemePartSize(theme, nullptr, 3, 5, nullptr, ui::ThemeSize::True, &size));
  EXPECT_EQ(size, (ui::Size{13, 13}));
  // Part 1 has no size of its own and fills whatever rectangle it is given, so the query fails.
  EXPECT_FALSE(ui::GetThemePartSize(theme, nullptr, 1, 1, nullptr, ui::ThemeSize::True, &size));
  Canvas canvas(10, 10);
  const Rect area{2, 2, 6, 6};
  EXPECT_TRUE(ui::DrawThemeParentBackground(mParent, canvas.Context(), &area));
  // The grey of the parent's background fills only the area from 2 to 6. The pixel at (7, 7) lies
  // outside that area and also outside the clip used below, so it stays white in both checks.
  EXPECT_EQ(canvas.Pixels().At(3, 3), ui::MakePixel(192, 192, 192));
  EXPECT_EQ(canvas.Pixels().At(7, 7), kWhite);
  // A clip keeps the drawing inside it.
  const Rect clip{0, 0, 5, 20};
  EXPECT_TRUE(ui::DrawThemeBackground(theme, canvas.Context(), 1, 1, {0, 0, 10, 10}, &clip));
  EXPECT_EQ(canvas.Pixels().At(7, 7), kWhite);
  ui::CloseThemeData(theme);
}

TEST_F(Themes, ImageListsCopyAddAndDrawTheirImages) {
  const ui::ImageListHandle list = ui::ImageListCreate(2, 2, 32, 0, 256);
  ASSERT_NE(list, ui::ImageListHandle{});
  auto bitmapOf = [](int width, ui::Pixel pixel) {
    void* bits = nullptr;
    const gdi::ObjectHandle bitmap = gdi::CreateDibSection({width, -2, 32}, &bits);
    auto* pixels = static_cast<ui::Pixel*>(bits);
    // Every bitmap here is two rows high, and 32-bit rows have no padding, so the pixels can be
    // filled as one run of width * 2.
    for (int i = 0; i < width * 2; ++i) pixels[i] = pixel;
    // The second image of a wide bitmap differs in its first pixel.
    if (width > 2) pixels[2] = kBlue;
    return bitmap;
  };
  const gdi::ObjectHandle red = bitmapOf(2, kRed);
  const gdi::ObjectHandle green = bitmapOf(2, kGreen);
  const gdi::ObjectHandle wide = bitmapOf(5, kWhite);
  const gdi::ObjectHandle narrow = bitmapOf(1, kRed);
  EXPECT_EQ(ui::ImageListAdd(list, red), 0);
  EXPECT_EQ(ui::ImageListAdd(list, green), 1);
  // Five pixels hold two images of width 2, and the fifth column is dropped. The answer is the
  // index of the first image added, so the list now has indices 0 to 3.
  EXPECT_EQ(ui::ImageListAdd(list, wide), 2) << "two full widths of five pixels";
  EXPECT_EQ(ui::ImageListCount(list), 4);
  // One pixel is less than a full width, so there is no image to add.
  EXPECT_EQ(ui::ImageListAdd(list, narrow), -1);
  EXPECT_EQ(ui::ImageListAdd(list, gdi::ObjectHandle{}), -1);
  // The list keeps copies.
  for (gdi::ObjectHandle b : {red, green, wide, narrow}) EXPECT_TRUE(gdi::DeleteObject(b));
  Canvas canvas(6, 6);
  EXPECT_TRUE(ui::ImageListDraw(list, 1, canvas.Context(), {3, 3}));
  EXPECT_TRUE(ui::ImageListDraw(list, 3, canvas.Context(), {0, 0}));
  const ui::Surface pixels = canvas.Pixels();
  // Image 1 covers pixels 3 and 4 in both directions, and image 3 covers 0 and 1. The white checks
  // at (5, 5) and (2, 2) lie just outside them. Blue at (0, 0) shows that image 3 is the second
  // half of the wide bitmap.
  EXPECT_EQ(pixels.At(3, 3), kGreen);
  EXPECT_EQ(pixels.At(4, 4), kGreen);
  EXPECT_EQ(pixels.At(5, 5), kWhite);
  EXPECT_EQ(pixels.At(2, 2), kWhite);
  EXPECT_EQ(pixels.At(0, 0), kBlue);
  EXPECT_FALSE(ui::ImageListDraw(list, 4, canvas.Context(), {0, 0}));
  EXPECT_TRUE(ui::ImageListDestroy(list));
  EXPECT_EQ(ui::ImageListCount(list), 0);
  EXPECT_EQ(ui::ImageListCreate(2, 2, 16, 0, 0), ui::ImageListHandle{});
}

TEST_F(Themes, ImageListsBlend32BitImagesAndCopy24BitOnes) {
  void* bits = nullptr;
  const gdi::ObjectHandle half = gdi::CreateDibSection({1, -1, 32}, &bits);
  *static_cast<ui::Pixel*>(bits) = ui::MakePixel(0, 0, 128, 128);  // premultiplied half blue
  for (int depth : {32, 24}) {
    SCOPED_TRACE(depth);
    const ui::ImageListHandle list = ui::ImageListCreate(1, 1, depth, 1, 1);
    ASSERT_EQ(ui::ImageListAdd(list, half), 0);
    Canvas canvas(1, 1);
    ui::ImageListDraw(list, 0, canvas.Context(), {0, 0});
    // At depth 32 the image is blended over white: red and green become 0 + 255 * 127 / 255 = 127,
    // and blue 128 + 127 = 255. At depth 24 the alpha is ignored and the stored colour replaces
    // the white.
    EXPECT_EQ(canvas.Pixels().At(0, 0), depth == 32 ? ui::MakePixel(127, 127, 255) : ui::MakePixel(0, 0, 128));
    ui::ImageListDestroy(list);
  }
  gdi::DeleteObject(half);
}

TEST(Mnemonics, AnAmpersandMarksTheNextCharacterAndTwoShowOne) {
  namespace controls = platform::ui::controls;
  constexpr std::size_t none = std::string::npos;
  const struct {
    const char* label;
    const char* shown;
    // In "&&&a" the first two ampersands show one and the third marks the "a" at index 1. A lone
    // ampersand at the end vanishes, and in "&a&b" the first mark wins. The underline counts
    // characters, not bytes: the accented letter takes two bytes, yet the "x" after it has index
    // 1.
    std::size_t underline;
  } cases[] = {
      {"&File", "File", 0}, {"a&&b", "a&b", none},          {"Save &as", "Save as", 5}, {"x&", "x", none},
      {"&&&a", "&a", 1},    {"\xC3\xA9&x", "\xC3\xA9x", 1}, {"&a&b", "ab", 0},          {"", "", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const controls::MnemonicLabel parsed = controls::ParseMnemonics(c.label);
    EXPECT_EQ(parsed.text, c.shown);
    EXPECT_EQ(parsed.underline, c.underline);
  }
}

}  // namespace
