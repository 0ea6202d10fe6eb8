/*
 * Shows text and bitmaps in static controls and compares the pictures with golden images or single
 * pixels. The fixture's helpers create a control under the common parent and build small bitmaps
 * from a list of pixels. A static control only borrows its bitmap: setting an image hands back the
 * previous handle, and the test that made a bitmap deletes it. Other tests cover Unicode text,
 * also in an edit and a list box, the background brush a parent supplies, and a host that has a
 * child window.
 */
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
    // The negative height makes the rows top-down, so the first pixels of the list are the
    // picture's top row.
    const gdi::ObjectHandle bitmap = gdi::CreateDibSection({width, -height, bits}, &data);
    auto* bytes = static_cast<std::uint8_t*>(data);
    // DIB rows are padded to a multiple of four bytes: two pixels of 24 bits take 6 bytes, but the
    // next row starts after 8.
    const auto stride = gdi::DibStride(width, bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const ui::Pixel p = pixels[static_cast<std::size_t>(y * width + x)];
        std::uint8_t* out = bytes + y * stride + x * (bits / 8);
        // The low byte of a pixel is blue, so the bytes land in the DIB's order of blue, green,
        // red and alpha. A 24-bit pixel has no fourth byte, and writing one would spill into the
        // next pixel.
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
  // One opaque pixel, one half transparent, one fully transparent and one opaque again. The half
  // green is stored as 128 with alpha 128 because the colours are premultiplied.
  const gdi::ObjectHandle alpha = Bitmap(
      2, 2, 32,
      {ui::MakePixel(255, 0, 0), ui::MakePixel(0, 128, 0, 128), ui::MakePixel(0, 0, 0, 0), ui::MakePixel(0, 0, 255)});
  // These pixels have an alpha of 0, which 24 bits cannot store. The control has to copy them as
  // opaque colours.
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
    // The text cases carry a null handle and skip this call.
    if (c.bitmap != gdi::ObjectHandle{}) ui::SetStaticImage(control, c.bitmap);
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, Picture(control)));
    // The controls share the same corner of the parent, so each goes before the next is made. This
    // also ends their use of the bitmaps before those are deleted.
    ui::DestroyWindow(control);
  }
  // The control made no copy and holds nothing: the caller deletes its bitmaps.
  EXPECT_TRUE(gdi::DeleteObject(alpha));
  EXPECT_TRUE(gdi::DeleteObject(opaque));
}

// Text the default face lacks comes from the fallback faces, right-to-left
// text reads right to left with Arabic letters joined, and Devanagari forms
// its conjuncts, in every control that shows text.
TEST_F(Statics, UnicodeTextMatchesItsGoldenImages) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows,
  // and "e" is one. Joined, the two pieces would form a single escape that is out of range.
  const char* const kMixed = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80";
  const char* const kHebrew = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA abc";
  const char* const kArabic = "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 123";
  const char* const kDevanagari = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF";
  WindowHandle mixed = Static(ui::StaticStyle::Left, kMixed, {0, 0, 140, 20});
  EXPECT_TRUE(tavtest::MatchesGolden("control_static_unicode", Picture(mixed)));
  WindowHandle hebrew = Static(ui::StaticStyle::Left, kHebrew, {0, 20, 140, 40});
  EXPECT_TRUE(tavtest::MatchesGolden("control_static_hebrew", Picture(hebrew)));
  WindowHandle arabic = Static(ui::StaticStyle::Left, kArabic, {0, 40, 140, 60});
  EXPECT_TRUE(tavtest::MatchesGolden("control_static_arabic", Picture(arabic)));
  WindowHandle devanagari = Static(ui::StaticStyle::Left, kDevanagari, {0, 60, 140, 80});
  EXPECT_TRUE(tavtest::MatchesGolden("control_static_devanagari", Picture(devanagari)));
  // The edit gets the mixed text as its window text, while the list box below takes its texts as
  // items. Each control has its own strip of the parent, so all of them can stay alive together.
  WindowHandle edit = MakeControl(ui::kEditClass, ui::Style::Border | ui::EditStyle::AutoHorizontalScroll, kMixed,
                                  {0, 80, 140, 100}, mParent);
  EXPECT_TRUE(tavtest::MatchesGolden("control_edit_unicode", Picture(edit)));
  WindowHandle list = MakeControl(ui::kListBoxClass, ui::Style::Border, "", {0, 100, 140, 140}, mParent);
  ui::AddListBoxItem(list, kMixed);
  ui::AddListBoxItem(list, kHebrew);
  EXPECT_TRUE(tavtest::MatchesGolden("control_listbox_unicode", Picture(list)));
}

TEST_F(Statics, SetImageAnswersThePreviousBitmapEvenWhenItIsTheSame) {
  WindowHandle control = Static(ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl, "", {0, 0, 10, 10});
  const gdi::ObjectHandle first = Bitmap(1, 1, 32, {kRed});
  const gdi::ObjectHandle second = Bitmap(1, 1, 32, {kBlue});
  EXPECT_EQ(ui::SetStaticImage(control, first), gdi::ObjectHandle{});
  EXPECT_EQ(ui::SetStaticImage(control, first), first);
  EXPECT_EQ(ui::SetStaticImage(control, second), first);
  // The single pixel is stretched over the 10 x 10 control, so its middle shows the bitmap's
  // colour.
  EXPECT_EQ(Picture(control).At(5, 5), kBlue);
  // A null handle removes the image and still answers the old one. From here on the control refers
  // to neither bitmap, and both can be deleted.
  EXPECT_EQ(ui::SetStaticImage(control, gdi::ObjectHandle{}), second);
  EXPECT_EQ(ui::SetStaticImage(mParent, first), gdi::ObjectHandle{}) << "no static";
  gdi::DeleteObject(first);
  gdi::DeleteObject(second);
}

TEST_F(Statics, ANewTextRepaintsAndTheParentColoursTheBackground) {
  const gdi::ObjectHandle green = gdi::CreateSolidBrush(gdi::MakeColorRef(0, 255, 0));
  // The hook answers the colour request with the brush handle and passes on other messages with
  // nullopt. It is in place before the control exists, so the first paint already uses the green
  // brush.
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
  // The picture is taken of the whole parent, since host and child are separate windows. Both
  // points lie in the host, but only (15, 15) falls inside the child's 10 to 20 square.
  const ui::Surface picture = ui::TopLevelPicture(mParent);
  EXPECT_EQ(picture.At(15, 15), kBlue);
  EXPECT_EQ(picture.At(40, 30), ui::MakePixel(192, 192, 192));
}

}  // namespace
