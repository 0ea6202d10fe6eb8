#pragma once
// A memory context with a white bitmap selected, for pixel tests; and the
// pixels that differ from white.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/gdi/Gdi.h"

namespace tavtest {

namespace gdi = platform::gdi;

struct Canvas {
  gdi::DeviceContext* context = nullptr;
  gdi::ObjectHandle bitmap;
  gdi::ObjectHandle previous;

  Canvas(int width, int height, gdi::ColorRef background = gdi::MakeColorRef(255, 255, 255)) {
    context = gdi::CreateCompatibleDC(nullptr);
    bitmap = gdi::CreateCompatibleBitmap(context, width, height);
    previous = gdi::SelectObject(context, bitmap);
    const gdi::ObjectHandle brush = gdi::CreateSolidBrush(background);
    gdi::FillRect(context, {0, 0, width, height}, brush);
    gdi::DeleteObject(brush);
  }
  ~Canvas() {
    Use(gdi::GetStockObject(gdi::StockObject::BlackPen), gdi::GetStockObject(gdi::StockObject::WhiteBrush));
    gdi::SelectObject(context, previous);
    gdi::DeleteDC(context);
    gdi::DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const platform::ui::Surface& Pixels() const { return *gdi::GetBitmapSurface(bitmap); }
  platform::ui::Pixel At(int x, int y) const { return Pixels().At(x, y); }
  // The positions whose pixel is not `background`.
  std::set<std::pair<int, int>> Changed(platform::ui::Pixel background = platform::ui::MakePixel(255, 255, 255)) const {
    std::set<std::pair<int, int>> changed;
    const platform::ui::Surface& surface = Pixels();
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        if (surface.At(x, y) != background) changed.insert({x, y});
      }
    }
    return changed;
  }
  // Selects a new pen and brush (none: the null brush), deleting the old ones.
  void Use(gdi::ObjectHandle pen, gdi::ObjectHandle brush) {
    Replace(gdi::SelectObject(context, pen));
    Replace(gdi::SelectObject(context, brush));
  }

 private:
  static void Replace(gdi::ObjectHandle old) { gdi::DeleteObject(old); }
};

// What the drawing tests write `using namespace tavtest::gdi_test;` for.
namespace gdi_test {
namespace gdi = platform::gdi;
namespace ui = platform::ui;
using tavtest::Canvas;
inline constexpr gdi::ColorRef kBlack = gdi::MakeColorRef(0, 0, 0);
inline constexpr gdi::ColorRef kRed = gdi::MakeColorRef(255, 0, 0);
inline constexpr gdi::ColorRef kGreen = gdi::MakeColorRef(0, 160, 0);
inline constexpr gdi::ColorRef kBlue = gdi::MakeColorRef(0, 0, 255);
inline constexpr gdi::ColorRef kYellow = gdi::MakeColorRef(255, 255, 0);
inline constexpr ui::Pixel kWhite = ui::MakePixel(255, 255, 255);
}  // namespace gdi_test

}  // namespace tavtest
