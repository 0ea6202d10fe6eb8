/*
 * Checks how long drawing objects live, what state a context keeps and how bitmap memory is laid
 * out. The rule behind many of the tests is that an object cannot be deleted while a context holds
 * it; selecting another of its kind, deleting the context or ending the paint lets it go. Contexts
 * from CreateCompatibleDC end with DeleteDC, those from GetDC with ReleaseDC. The WindowContexts
 * tests need a window fixture and compare against the window's surface, while the others work on
 * memory or screen contexts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Canvas.h"
#include "platform/kit/WindowFixture.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::gdi_test;

TEST(Objects, SelectingAnswersThePreviousObjectOfItsKind) {
  Canvas canvas(4, 4);
  const gdi::ObjectHandle first = gdi::CreatePen(1, kRed);
  const gdi::ObjectHandle second = gdi::CreatePen(2, kBlue);
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(kRed);
  // Canvas selects only its bitmap, so the first pen and brush to come back are the context's
  // defaults.
  EXPECT_EQ(gdi::SelectObject(canvas.context, first), gdi::GetStockObject(gdi::StockObject::BlackPen));
  EXPECT_EQ(gdi::SelectObject(canvas.context, brush), gdi::GetStockObject(gdi::StockObject::WhiteBrush));
  EXPECT_EQ(gdi::SelectObject(canvas.context, second), first);
  // Swapping back leaves the second pen free and the first one held, which the deletions below
  // depend on.
  EXPECT_EQ(gdi::SelectObject(canvas.context, first), second);
  // Deleting: a selected object fails, a free one succeeds once.
  EXPECT_FALSE(gdi::DeleteObject(first));
  EXPECT_TRUE(gdi::DeleteObject(second));
  EXPECT_FALSE(gdi::DeleteObject(second));
  // A deleted handle, a number that was never a handle and a null context all give kSelectFailed.
  EXPECT_EQ(gdi::SelectObject(canvas.context, second), gdi::kSelectFailed);
  EXPECT_EQ(gdi::SelectObject(canvas.context, gdi::ObjectHandle{12345678}), gdi::kSelectFailed);
  EXPECT_EQ(gdi::SelectObject(nullptr, first), gdi::kSelectFailed);
  // Use deletes whatever was selected, so it finds the first pen and the brush here: the failed
  // selections above did not displace them.
  canvas.Use(gdi::GetStockObject(gdi::StockObject::BlackPen), gdi::GetStockObject(gdi::StockObject::NullBrush));
  EXPECT_FALSE(gdi::DeleteObject(first));  // Use deleted it already
  EXPECT_FALSE(gdi::DeleteObject(brush));
}

TEST(Objects, DeletingAStockObjectIsHarmless) {
  const gdi::ObjectHandle stock[] = {
      gdi::GetStockObject(gdi::StockObject::NullBrush), gdi::GetStockObject(gdi::StockObject::WhiteBrush),
      gdi::GetStockObject(gdi::StockObject::BlackPen), gdi::GetStockObject(gdi::StockObject::SystemFont),
      gdi::GetSystemColorBrush(static_cast<int>(ui::SystemColor::ButtonFace))};
  for (gdi::ObjectHandle object : stock) {
    // Unlike a pen made by CreatePen, a stock object answers true however often it is deleted.
    // Canvas::Use relies on this, since the objects it replaces may be stock ones.
    EXPECT_TRUE(gdi::DeleteObject(object));
    EXPECT_TRUE(gdi::DeleteObject(object));
  }
  Canvas canvas(2, 2);
  // The stock objects must still work after those deletions.
  EXPECT_NE(gdi::SelectObject(canvas.context, stock[0]), gdi::kSelectFailed);
  // ButtonFace has the index 15, and asking again gives the same brush, not a new one.
  EXPECT_EQ(gdi::GetSystemColorBrush(15), stock[4]);
  EXPECT_TRUE(gdi::FillRect(canvas.context, {0, 0, 2, 2}, stock[4]));
  EXPECT_EQ(canvas.At(1, 1), ui::MakePixel(192, 192, 192));
}

TEST(Objects, ABitmapHeldByOneMemoryContextCannotBeSelectedIntoASecond) {
  Canvas canvas(3, 3);
  gdi::DeviceContext* other = gdi::CreateCompatibleDC(nullptr);
  // The canvas still holds this bitmap, so it can be neither selected elsewhere nor deleted.
  EXPECT_EQ(gdi::SelectObject(other, canvas.bitmap), gdi::kSelectFailed);
  EXPECT_FALSE(gdi::DeleteObject(canvas.bitmap));
  // Only memory contexts take bitmaps.
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  const gdi::ObjectHandle free = gdi::CreateCompatibleBitmap(screen, 2, 2);
  // The bitmap is free, so it is the kind of context that makes this fail; the memory context
  // takes the same bitmap on the next line.
  EXPECT_EQ(gdi::SelectObject(screen, free), gdi::kSelectFailed);
  EXPECT_NE(gdi::SelectObject(other, free), gdi::kSelectFailed);
  // Deleting the context lets its bitmap go.
  EXPECT_TRUE(gdi::DeleteDC(other));
  EXPECT_FALSE(gdi::DeleteDC(other));
  // The refused deletion leaves the screen context intact, so ReleaseDC still succeeds after it.
  EXPECT_FALSE(gdi::DeleteDC(screen));  // released, not deleted
  EXPECT_TRUE(gdi::ReleaseDC(ui::kNoWindow, screen));
  EXPECT_TRUE(gdi::DeleteObject(free));
  // A bitmap without width is refused; a null context alone would be accepted.
  EXPECT_EQ(gdi::CreateCompatibleBitmap(nullptr, 0, 4), gdi::kNoObject);
}

TEST(Objects, TheScreenContextDrawsNowhere) {
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  ASSERT_NE(screen, nullptr);
  // The calls report success although there is no surface behind the context.
  EXPECT_TRUE(gdi::Rectangle(screen, {0, 0, 10, 10}));
  EXPECT_TRUE(gdi::SetPixel(screen, {1, 1}, kRed));
  gdi::ReleaseDC(ui::kNoWindow, screen);
}

TEST(Objects, TheStateAnswersItsPreviousValues) {
  Canvas canvas(2, 2);
  auto* dc = canvas.context;
  // A new context starts with black text, a white opaque background and its position at (0, 0);
  // each setter gives back the value it replaced.
  EXPECT_EQ(gdi::SetTextColor(dc, kRed), 0u);
  EXPECT_EQ(gdi::GetTextColor(dc), kRed);
  EXPECT_EQ(gdi::SetBackgroundColor(dc, kBlue), gdi::MakeColorRef(255, 255, 255));
  EXPECT_EQ(gdi::GetBackgroundColor(dc), kBlue);
  EXPECT_EQ(gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent), gdi::BackgroundMode::Opaque);
  EXPECT_EQ(gdi::GetBackgroundMode(dc), gdi::BackgroundMode::Transparent);
  // Filled with a value other than the expected (0, 0), so the check passes only if MoveTo writes
  // the old position.
  gdi::Point old{9, 9};
  EXPECT_TRUE(gdi::MoveTo(dc, {3, 4}, &old));
  EXPECT_EQ(old, (gdi::Point{0, 0}));
  EXPECT_EQ(gdi::GetCurrentPosition(dc), (gdi::Point{3, 4}));
}

// A DIB section of 2 x 2 pixels: red top-left, green top-right, blue bottom-left, white bottom-right.
struct DibCase {
  const char* name;
  // Negative for rows stored from the top down, positive for rows stored from the bottom up.
  int height;
  int bitsPerPixel;
};

TEST(DibSections, RowsLieInTheirOrderAndDrawWithTheirColours) {
  const DibCase cases[] = {
      {"top-down 32", -2, 32}, {"bottom-up 32", 2, 32}, {"top-down 24", -2, 24}, {"bottom-up 24", 2, 24}};
  // A 24-bit section copies only the first three bytes of each entry, leaving out the alpha.
  const std::uint8_t top[2][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}};  // blue, green, red, alpha
  const std::uint8_t bottom[2][4] = {{255, 0, 0, 255}, {255, 255, 255, 255}};
  for (const DibCase& c : cases) {
    void* bits = nullptr;
    const gdi::ObjectHandle dib = gdi::CreateDibSection({2, c.height, c.bitsPerPixel}, &bits);
    ASSERT_NE(dib, gdi::kNoObject) << c.name;
    ASSERT_NE(bits, nullptr);
    const int bytes = c.bitsPerPixel / 8;
    // Both depths give 8 bytes a row: 2 * 4 is 8 already, and 2 * 3 is 6, padded to a multiple of
    // four.
    const auto stride = gdi::DibStride(2, c.bitsPerPixel);
    EXPECT_EQ(stride, c.bitsPerPixel == 24 ? 8 : 8);
    auto* rows = static_cast<std::uint8_t*>(bits);
    const bool topDown = c.height < 0;
    for (int x = 0; x < 2; ++x) {
      // In a bottom-up section the first bytes in memory are the bottom row, so the top row starts
      // one stride further on.
      std::memcpy(rows + (topDown ? 0 : stride) + x * bytes, top[x], bytes);
      std::memcpy(rows + (topDown ? stride : 0) + x * bytes, bottom[x], bytes);
    }
    // Drawn onto a canvas through a memory context.
    Canvas canvas(2, 2, gdi::MakeColorRef(0, 0, 0));
    gdi::DeviceContext* source = gdi::CreateCompatibleDC(canvas.context);
    const gdi::ObjectHandle previous = gdi::SelectObject(source, dib);
    EXPECT_TRUE(gdi::BitBlt(canvas.context, {0, 0, 2, 2}, source, {0, 0}));
    EXPECT_EQ(canvas.At(0, 0), ui::MakePixel(255, 0, 0)) << c.name;
    EXPECT_EQ(canvas.At(1, 0), ui::MakePixel(0, 255, 0)) << c.name;
    EXPECT_EQ(canvas.At(0, 1), ui::MakePixel(0, 0, 255)) << c.name;
    EXPECT_EQ(canvas.At(1, 1), ui::MakePixel(255, 255, 255)) << c.name;
    // Drawing into the section reaches its bits, in their own order.
    gdi::SetPixel(source, {0, 0}, gdi::MakeColorRef(1, 2, 3));
    // Finds the top-left pixel by the same rule as above. Bytes lie in the order blue, green, red,
    // so the colour (1, 2, 3) is stored as 3, 2, 1.
    const std::uint8_t* first = rows + (topDown ? 0 : stride);
    EXPECT_EQ(first[0], 3) << c.name;
    EXPECT_EQ(first[1], 2) << c.name;
    EXPECT_EQ(first[2], 1) << c.name;
    // Deselecting comes first, because the deletion below must succeed and a held section would
    // refuse it.
    gdi::SelectObject(source, previous);
    gdi::DeleteDC(source);
    EXPECT_TRUE(gdi::DeleteObject(dib));
  }
}

TEST(DibSections, A24BitSectionPadsItsRowsToFourBytes) {
  // Three bytes a pixel, rounded up to a multiple of four: 3 becomes 4, 9 becomes 12 and 15
  // becomes 16. At 32 bits a row needs no padding, so 3 pixels take exactly 12.
  EXPECT_EQ(gdi::DibStride(1, 24), 4);
  EXPECT_EQ(gdi::DibStride(3, 24), 12);
  EXPECT_EQ(gdi::DibStride(5, 24), 16);
  EXPECT_EQ(gdi::DibStride(3, 32), 12);
  void* bits = nullptr;
  const gdi::ObjectHandle dib = gdi::CreateDibSection({3, -2, 24}, &bits);
  ASSERT_NE(dib, gdi::kNoObject);
  // The second row begins at byte 12: its first pixel is blue.
  static_cast<std::uint8_t*>(bits)[12] = 255;
  auto surface = gdi::GetBitmapSurface(dib);
  EXPECT_EQ(surface->At(0, 1), ui::MakePixel(0, 0, 255));
  // The byte was written past the padding of row 0, so that row keeps the zeros a new section
  // starts with.
  EXPECT_EQ(surface->At(0, 0), ui::MakePixel(0, 0, 0));
  gdi::DeleteObject(dib);
}

TEST(DibSections, ImpossibleSectionsAreRefused) {
  struct Refused {
    const char* name;
    gdi::DibFormat format;
  };
  const int kMax = std::numeric_limits<int>::max();
  // A single row of kMax pixels needs 8589934588 bytes at four bytes each, so checking the pixel
  // count alone would not catch it. The smallest int has no positive counterpart, so it cannot be
  // turned into a number of rows.
  const Refused cases[] = {
      {"no pixels", {2, 2, 0}},
      {"8 bits", {2, 2, 8}},
      {"zero width", {0, 2, 32}},
      {"negative width", {-2, 2, 32}},
      {"zero height", {2, 0, 32}},
      {"overflowing size", {kMax, kMax, 32}},
      {"overflowing rows", {kMax, 1, 32}},
      {"smallest height", {4, std::numeric_limits<int>::min(), 32}},
  };
  for (const Refused& c : cases) {
    // Starts as a pointer that is not null, to show that a refused call clears it and leaves no
    // stale address.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(gdi::CreateDibSection(c.format, &bits), gdi::kNoObject) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
}

TEST(Icons, AnIconKeepsItsPixelsAfterItsBitmapIsDeleted) {
  void* bits = nullptr;
  const gdi::ObjectHandle color = gdi::CreateDibSection({2, -2, 32}, &bits);
  // Index 3 in a top-down section two pixels wide is row 1, column 1, the position read back from
  // the icon below.
  static_cast<ui::Pixel*>(bits)[3] = ui::MakePixel(10, 20, 30, 255);
  const gdi::ObjectHandle mask = gdi::CreateCompatibleBitmap(nullptr, 2, 2);
  const ui::IconHandle icon = gdi::CreateIconFromBitmaps(color, mask);
  ASSERT_NE(icon, ui::IconHandle{});
  // Both source bitmaps go before the icon is read, so the icon must have pixels of its own.
  EXPECT_TRUE(gdi::DeleteObject(color));
  EXPECT_TRUE(gdi::DeleteObject(mask));
  auto pixels = gdi::GetIconSurface(icon);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->At(1, 1), ui::MakePixel(10, 20, 30, 255));
  EXPECT_TRUE(gdi::DestroyIcon(icon));
  EXPECT_FALSE(gdi::DestroyIcon(icon));
  EXPECT_EQ(gdi::GetIconSurface(icon), nullptr);
  // With a pen in place of the colour bitmap, and the mask already deleted, the result is the
  // empty handle.
  EXPECT_EQ(gdi::CreateIconFromBitmaps(gdi::GetStockObject(gdi::StockObject::BlackPen), mask), ui::IconHandle{});
}

TEST(Contexts, TheDpiQueryAnswersTheScreensDpi) {
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  EXPECT_EQ(gdi::GetPixelsPerInchY(screen), 96);
  ui::SetScreenDpi(144);
  // The same context answers the new value, so the DPI is looked up at each query and not fixed
  // when the context is obtained.
  EXPECT_EQ(gdi::GetPixelsPerInchY(screen), 144);
  // The DPI is shared by the whole process, so it has to go back to its default before other tests
  // draw.
  ui::SetScreenDpi(0);
  EXPECT_EQ(gdi::GetPixelsPerInchY(screen), 96);
  gdi::ReleaseDC(ui::kNoWindow, screen);
}

using ui::Rect;
using ui::WindowHandle;
class WindowContexts : public tavtest::WindowFixture {};

TEST_F(WindowContexts, DrawingThroughBeginPaintStaysInTheUpdateRectangle) {
  WindowHandle window = MakeFilled(kWhite, ui::Style::Visible, {0, 0, 10, 8});
  // Lets the window's first paint finish, so that only the rectangle invalidated next is left to
  // update.
  Drain();
  const Rect part{2, 2, 5, 5};
  ui::InvalidateRect(window, &part, false);
  ui::PaintRecord paint;
  gdi::DeviceContext* context = ui::BeginPaint(window, paint);
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(kRed);
  const gdi::ObjectHandle old = gdi::SelectObject(context, brush);
  // Covers the whole window on purpose. The default black pen frames its outer edge, which lies
  // outside the update rectangle, so only the red fill may appear, in columns and rows 2 to 4.
  gdi::Rectangle(context, {0, 0, 10, 8});
  gdi::SelectObject(context, old);
  ui::EndPaint(window, paint);
  EXPECT_TRUE(gdi::DeleteObject(brush));
  auto surface = ui::GetWindowSurface(window);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
      EXPECT_EQ(surface->At(x, y), inside ? gdi::PixelOf(kRed) : kWhite) << x << "," << y;
    }
  }
}

TEST_F(WindowContexts, EndingThePaintLetsTheSelectedObjectsGo) {
  WindowHandle window = MakeFilled(kWhite, ui::Style::Visible, {0, 0, 4, 4});
  Drain();
  ui::InvalidateRect(window, nullptr, false);
  ui::PaintRecord paint;
  gdi::DeviceContext* context = ui::BeginPaint(window, paint);
  const gdi::ObjectHandle pen = gdi::CreatePen(1, kRed);
  // Left selected on purpose: the deletion fails while the paint is open and succeeds after
  // EndPaint, with no SelectObject in between.
  gdi::SelectObject(context, pen);
  EXPECT_FALSE(gdi::DeleteObject(pen));
  ui::EndPaint(window, paint);
  EXPECT_TRUE(gdi::DeleteObject(pen));
}

TEST_F(WindowContexts, AWindowContextDrawsIntoTheSurfaceAndShowsInThePicture) {
  WindowHandle window = MakeFilled(kWhite, ui::Style::Visible, {0, 0, 12, 10});
  Drain();
  gdi::DeviceContext* context = gdi::GetDC(window);
  ASSERT_NE(context, nullptr);
  // Draws outside any paint cycle. The pixel must be in the window's own surface and, at the same
  // position, in the composed picture of the window.
  EXPECT_TRUE(gdi::SetPixel(context, {3, 4}, kBlue));
  EXPECT_TRUE(gdi::ReleaseDC(window, context));
  EXPECT_EQ(ui::GetWindowSurface(window)->At(3, 4), gdi::PixelOf(kBlue));
  EXPECT_EQ(ui::TopLevelPicture(window).At(3, 4), gdi::PixelOf(kBlue));
  // A handle that names no window gets no context, whereas kNoWindow gets the screen's.
  EXPECT_EQ(gdi::GetDC(WindowHandle{987654}), nullptr);
}

}  // namespace
