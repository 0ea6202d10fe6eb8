#include <gtest/gtest.h>

#include <cstring>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;

class Statics : public tavtest::ControlFixture {
 protected:
  WindowHandle Static(std::uint32_t style, const std::string& text, Rect rect) {
    return MakeControl(ui::kStaticClass, style, text, rect, mParent);
  }
  // A top-down DIB section of the pixels (premultiplied for 32 bits).
  static gdi::ObjectHandle Bitmap(int width, int height, int bits, const std::vector<ui::Pixel>& pixels) {
    void* data = nullptr;
    const gdi::ObjectHandle bitmap = gdi::CreateDibSection({width, -height, bits}, &data);
    auto* bytes = static_cast<std::uint8_t*>(data);
    const auto stride = gdi::DibStride(width, bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const ui::Pixel p = pixels[static_cast<std::size_t>(y * width + x)];
        std::uint8_t* out = bytes + y * stride + x * (bits / 8);
        out[0] = static_cast<std::uint8_t>(p);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p >> 16);
        if (bits == 32) out[3] = static_cast<std::uint8_t>(p >> 24);
      }
    }
    return bitmap;
  }
};

TEST_F(Statics, TextAndBitmapLooksMatchTheirGoldenImages) {
  const gdi::ObjectHandle alpha = Bitmap(
      2, 2, 32,
      {ui::MakePixel(255, 0, 0), ui::MakePixel(0, 128, 0, 128), ui::MakePixel(0, 0, 0, 0), ui::MakePixel(0, 0, 255)});
  const gdi::ObjectHandle opaque = Bitmap(2, 2, 24,
                                          {ui::MakePixel(255, 0, 0, 0), ui::MakePixel(0, 128, 0, 0),
                                           ui::MakePixel(0, 0, 0, 0), ui::MakePixel(0, 0, 255, 0)});
  struct Case {
    const char* golden;
    std::uint32_t style;
    const char* text;
    Rect rect;
    gdi::ObjectHandle bitmap;
  };
  const Case cases[] = {
      {"control_static_wrapped",
       ui::StaticStyle::Left,
       "The quick brown fox jumps over the lazy dog",
       {0, 0, 100, 60},
       {}},
      {"control_static_ampersand", ui::StaticStyle::Left, "a&&b", {0, 0, 40, 16}, {}},
      {"control_static_mnemonic", ui::StaticStyle::Left, "&Name:", {0, 0, 50, 16}, {}},
      {"control_static_bitmap_alpha",
       ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl,
       "",
       {0, 0, 40, 30},
       alpha},
      {"control_static_bitmap_copy",
       ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl,
       "",
       {0, 0, 40, 30},
       opaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    WindowHandle control = Static(c.style, c.text, c.rect);
    if (c.bitmap != gdi::ObjectHandle{}) ui::SetStaticImage(control, c.bitmap);
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, Picture(control)));
    ui::DestroyWindow(control);
  }
  // The control made no copy and holds nothing: the caller deletes its bitmaps.
  EXPECT_TRUE(gdi::DeleteObject(alpha));
  EXPECT_TRUE(gdi::DeleteObject(opaque));
}

TEST_F(Statics, SetImageAnswersThePreviousBitmapEvenWhenItIsTheSame) {
  WindowHandle control = Static(ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl, "", {0, 0, 10, 10});
  const gdi::ObjectHandle first = Bitmap(1, 1, 32, {kRed});
  const gdi::ObjectHandle second = Bitmap(1, 1, 32, {kBlue});
  EXPECT_EQ(ui::SetStaticImage(control, first), gdi::ObjectHandle{});
  EXPECT_EQ(ui::SetStaticImage(control, first), first);
  EXPECT_EQ(ui::SetStaticImage(control, second), first);
  EXPECT_EQ(Picture(control).At(5, 5), kBlue);
  EXPECT_EQ(ui::SetStaticImage(control, gdi::ObjectHandle{}), second);
  EXPECT_EQ(ui::SetStaticImage(mParent, first), gdi::ObjectHandle{}) << "no static";
  gdi::DeleteObject(first);
  gdi::DeleteObject(second);
}

TEST_F(Statics, ANewTextRepaintsAndTheParentColoursTheBackground) {
  const gdi::ObjectHandle green = gdi::CreateSolidBrush(gdi::MakeColorRef(0, 255, 0));
  TheHook() = [green](WindowHandle, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message != Message::ControlColorStatic) return std::nullopt;
    return static_cast<ui::LResult>(green);
  };
  WindowHandle control = Static(ui::StaticStyle::Left, "", {0, 0, 60, 20});
  const ui::Surface empty = Picture(control);
  EXPECT_EQ(empty.At(30, 10), kGreen);
  ui::SetWindowText(control, "MMMM");
  EXPECT_NE(Picture(control).pixels, empty.pixels);
  gdi::DeleteObject(green);
}

TEST_F(Statics, AHostWithClipChildrenShowsItsChildrenOverItsBackground) {
  WindowHandle host = Static(ui::Style::ClipChildren, "", {0, 0, 60, 40});
  MakeFilled(kBlue, kChild, {10, 10, 20, 20}, host);
  Drain();
  const ui::Surface picture = ui::TopLevelPicture(mParent);
  EXPECT_EQ(picture.At(15, 15), kBlue);
  EXPECT_EQ(picture.At(40, 30), ui::MakePixel(192, 192, 192));
}

}  // namespace
