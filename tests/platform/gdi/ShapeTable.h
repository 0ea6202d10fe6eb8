/*
 * Paints a fixed picture through the gdi calls, so a changed pixel in any primitive shows up in
 * the stored image. Two local helpers lend the context a temporary brush or pen while a callback
 * draws, and they nest, so a shape gets its outline from one and its filling from the other. The
 * focus rectangle comes last, outside both pens.
 */
#pragma once
// The shape table of the golden image "gdi_shapes": every primitive with
// one-pixel and wide pens on a white 64 x 48 area. The context's pen and
// brush are restored afterwards.
#include "platform/gdi/Gdi.h"

namespace tavtest {

inline constexpr int kShapeTableWidth = 64;
inline constexpr int kShapeTableHeight = 48;

inline void DrawShapeTable(platform::gdi::DeviceContext* dc) {
  namespace gdi = platform::gdi;
  const gdi::ColorRef red = gdi::MakeColorRef(255, 0, 0);
  const gdi::ColorRef green = gdi::MakeColorRef(0, 160, 0);
  const gdi::ColorRef blue = gdi::MakeColorRef(0, 0, 255);
  // The old brush is selected again before the new one is deleted, so the context is not left
  // holding a deleted handle.
  auto brushed = [dc](gdi::ColorRef color, auto draw) {
    const gdi::ObjectHandle brush = gdi::CreateSolidBrush(color);
    const gdi::ObjectHandle old = gdi::SelectObject(dc, brush);
    draw();
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(brush);
  };
  auto penned = [dc](int width, gdi::ColorRef color, auto draw) {
    const gdi::ObjectHandle pen = gdi::CreatePen(width, color);
    const gdi::ObjectHandle old = gdi::SelectObject(dc, pen);
    draw();
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
  };
  gdi::FillRect(dc, {0, 0, kShapeTableWidth, kShapeTableHeight}, gdi::GetStockObject(gdi::StockObject::WhiteBrush));
  penned(1, red, [&] {
    brushed(blue, [&] {
      gdi::Rectangle(dc, {1, 1, 15, 11});
      gdi::Ellipse(dc, {17, 1, 31, 11});
      gdi::RoundRectangle(dc, {33, 1, 47, 11}, 6, 6);
      const gdi::Point star[] = {{55, 1}, {60, 14}, {49, 6}, {62, 6}, {51, 14}};
      gdi::Polygon(dc, star, 5);
    });
    // FillRect takes its brush as an argument, so this one is never selected and can be deleted
    // right after the call.
    const gdi::ObjectHandle fill = gdi::CreateSolidBrush(green);
    gdi::FillRect(dc, {1, 14, 9, 20}, fill);
    gdi::DeleteObject(fill);
    // This sets the current position 12 pixels left of the arc's centre, 6 beyond its radius.
    gdi::MoveTo(dc, {12, 22});
    gdi::AngleArc(dc, {24, 22}, 6, 45.0f, 180.0f);
  });
  penned(3, green, [&] {
    brushed(red, [&] {
      gdi::MoveTo(dc, {2, 30});
      gdi::LineTo(dc, {20, 44});
      gdi::Ellipse(dc, {24, 28, 44, 44});
      gdi::Rectangle(dc, {48, 28, 60, 44});
    });
  });
  gdi::DrawFocusRect(dc, {34, 14, 62, 24});
}

}  // namespace tavtest
