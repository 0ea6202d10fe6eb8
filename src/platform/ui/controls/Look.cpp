// The classic look of the standard controls and of the theme calls: raised
// and sunken faces, check boxes, radio buttons, and pixels drawn stretched.
#include <cstring>

#include "platform/ui/controls/ControlBase.h"

namespace platform::ui::controls {

namespace {

// Everything straight-edged in this file is built from these solid fills: edges, faces, check
// marks and arrows. The right and bottom of the rect are exclusive, so a one-pixel line is a rect
// whose sides differ by 1. The brush is the system's own for that colour, so it is not deleted
// here.
void Strip(DeviceContext* context, const Rect& rect, SystemColor color) {
  gdi::FillRect(context, rect, gdi::GetSystemColorBrush(static_cast<int>(color)));
}

// The edge colours of one look: outer and inner frames.
struct Edges {
  SystemColor outerTopLeft;
  SystemColor outerBottomRight;
  SystemColor innerTopLeft;
  SystemColor innerBottomRight;
};

// Two nested one-pixel frames give the 3D edge, so whatever goes inside must start 2 pixels in. A
// rect 2 pixels wide or high has no room for the inner frame, and just the outer one is drawn.
void DrawEdges(DeviceContext* context, const Rect& rect, const Edges& edges) {
  DrawFrame(context, rect, edges.outerTopLeft, edges.outerBottomRight);
  const Rect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (!inner.IsEmpty()) DrawFrame(context, inner, edges.innerTopLeft, edges.innerBottomRight);
}

// Hot: the darkest edge is drawn in the shadow grey, a lighter edge.
SystemColor Darkest(FaceState state) {
  return state == FaceState::Hot ? SystemColor::ButtonShadow : SystemColor::DarkShadow3D;
}

// The sunken well of a box: grey and dark above and left, light below and right.
Edges SunkenWell(FaceState state) {
  return {SystemColor::ButtonShadow, SystemColor::ButtonHighlight, Darkest(state), SystemColor::ButtonFace};
}

// The pen is the one object created here, so it alone is deleted, and not before the old pen is
// back in the context: a GDI object must not be deleted while it is selected.
void Circle(DeviceContext* context, const Rect& rect, SystemColor outline, SystemColor inside) {
  const gdi::ObjectHandle pen = gdi::CreatePen(1, SystemColorRef(outline));
  const gdi::ObjectHandle oldPen = gdi::SelectObject(context, pen);
  const gdi::ObjectHandle oldBrush = gdi::SelectObject(context, gdi::GetSystemColorBrush(static_cast<int>(inside)));
  gdi::Ellipse(context, rect);
  gdi::SelectObject(context, oldBrush);
  gdi::SelectObject(context, oldPen);
  gdi::DeleteObject(pen);
}

}  // namespace

// The order of the strips settles the corners. Bottom and right are drawn last, so the top right
// and bottom left pixels take the bottomRight colour. In a 4 x 4 rect at the origin these are
// (3,0) and (0,3).
void DrawFrame(DeviceContext* context, const Rect& rect, SystemColor topLeft, SystemColor bottomRight) {
  if (rect.IsEmpty()) return;
  Strip(context, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  Strip(context, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  Strip(context, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  Strip(context, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void DrawPushFace(DeviceContext* context, const Rect& rect, FaceState state) {
  Rect face = rect;
  // The default button gives up one pixel on each side to a dark frame, and the raised face is
  // then drawn in what remains: a 20 x 20 button gets an 18 x 18 face.
  if (state == FaceState::Default) {
    DrawFrame(context, face, SystemColor::DarkShadow3D, SystemColor::DarkShadow3D);
    face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  // The fill covers the whole face, edges included, so it has to come before DrawEdges.
  Strip(context, face, SystemColor::ButtonFace);
  if (state == FaceState::Pressed) {
    DrawEdges(
        context, face,
        {SystemColor::DarkShadow3D, SystemColor::ButtonHighlight, SystemColor::ButtonShadow, SystemColor::ButtonFace});
  } else {
    // Normal, Default, Hot and Disabled all share this raised look; of these, Darkest tells just
    // Hot apart.
    DrawEdges(context, face,
              {SystemColor::ButtonHighlight, Darkest(state), SystemColor::ButtonFace, SystemColor::ButtonShadow});
  }
}

// Only the top left corner of box is used; the size comes from kCheckBoxSize. A check of 1 draws
// the mark in the text colour, 2 draws it in grey, and any other value leaves the well empty.
void DrawCheckBox(DeviceContext* context, const Rect& box, int check, FaceState state) {
  const Rect well{box.left, box.top, box.left + kCheckBoxSize, box.top + kCheckBoxSize};
  DrawEdges(context, well, SunkenWell(state));
  const bool grey = state == FaceState::Disabled || state == FaceState::Pressed;
  Strip(context, {well.left + 2, well.top + 2, well.right - 2, well.bottom - 2},
        grey ? SystemColor::ButtonFace : SystemColor::Window);
  if (check != 1 && check != 2) return;
  // The mark is 7 units square and is centred in the well. With a unit of 1 pixel and a well of
  // 13, it would start (13 - 7) / 2 = 3 pixels in.
  const int mark = 7 * ScaleForDpi(1);
  DrawCheckMark(context, {well.left + (well.Width() - mark) / 2, well.top + (well.Height() - mark) / 2},
                check == 2 || state == FaceState::Disabled ? SystemColor::ButtonShadow : SystemColor::WindowText);
}

void DrawCheckMark(DeviceContext* context, Point at, SystemColor ink) {
  // A V of columns three units tall, in a square of 7 x 7 units (a unit is
  // a pixel at 96 DPI).
  const int unit = ScaleForDpi(1);
  for (int i = 0; i < 7; ++i) {
    // The tops run 2, 3, 4, 3, 2, 1, 0, so the short arm falls for three columns and the long one
    // rises to the right. The lowest column covers rows 4 to 6, which keeps the mark within its 7
    // units.
    const int top = i <= 2 ? i + 2 : 6 - i;
    Strip(context, {at.x + i * unit, at.y + top * unit, at.x + (i + 1) * unit, at.y + (top + 3) * unit}, ink);
  }
}

void DrawDot(DeviceContext* context, const Rect& rect, SystemColor ink) { Circle(context, rect, ink, ink); }

void DrawRadioBox(DeviceContext* context, const Rect& box, bool checked, FaceState state) {
  const bool grey = state == FaceState::Disabled || state == FaceState::Pressed;
  const Rect well{box.left, box.top, box.left + kCheckBoxSize - 1, box.top + kCheckBoxSize - 1};
  Circle(context, well, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
  // The second circle starts one pixel further in at the top and left but ends at the same right
  // and bottom. It must be drawn second, since the first one is filled and would cover it.
  Circle(context, {well.left + 1, well.top + 1, well.right, well.bottom}, Darkest(state),
         grey ? SystemColor::ButtonFace : SystemColor::Window);
  if (!checked) return;
  // Both ends are scaled from the well's corner; at 96 DPI the dot spans pixels 4 to 8, five
  // across.
  const int from = Dip{4};
  const int to = Dip{9};
  DrawDot(context, {well.left + from, well.top + from, well.left + to, well.top + to},
          state == FaceState::Disabled ? SystemColor::ButtonShadow : SystemColor::WindowText);
}

void DrawArrowGlyph(DeviceContext* context, const Rect& rect, Direction direction, bool disabled) {
  // Rows of 7, 5, 3 and 1 pixels at 96 DPI (more at a higher one), the widest at the base.
  const int rows = Dip{4};
  const bool vertical = direction == Direction::Up || direction == Direction::Down;
  // The glyph is 2 * rows - 1 across its base and rows deep, and is centred by that box. With 4
  // rows, an up arrow in a 17 x 17 rect at the origin is 7 x 4 and starts at (5, 6).
  const int baseX = rect.left + (rect.Width() - (vertical ? 2 * rows - 1 : rows)) / 2;
  const int baseY = rect.top + (rect.Height() - (vertical ? rows : 2 * rows - 1)) / 2;
  auto draw = [&](int dx, SystemColor ink) {
    for (int row = 0; row < rows; ++row) {
      // Row 0 is the tip.
      const int depth = direction == Direction::Up || direction == Direction::Left ? row : rows - 1 - row;
      const int x = baseX + dx;
      const int y = baseY + dx;
      if (vertical) {
        Strip(context, {x + rows - 1 - row, y + depth, x + rows + row, y + depth + 1}, ink);
      } else {
        Strip(context, {x + depth, y + rows - 1 - row, x + depth + 1, y + rows + row}, ink);
      }
    }
  };
  if (disabled) {
    // The light copy lies one pixel right and down and goes first, so that the grey arrow covers
    // it except along its lower right rim, which gives the engraved look.
    draw(1, SystemColor::ButtonHighlight);
    draw(0, SystemColor::ButtonShadow);
  } else {
    draw(0, SystemColor::WindowText);
  }
}

void DrawTrough(DeviceContext* context, const Rect& rect) {
  if (rect.IsEmpty()) return;
  const Rgb light = GetSystemColor(SystemColor::ButtonHighlight);
  const Rgb face = GetSystemColor(SystemColor::ButtonFace);
  Surface checker(rect.Width(), rect.Height());
  for (int y = 0; y < checker.height; ++y) {
    for (int x = 0; x < checker.width; ++x) {
      // The parity is taken from the target coordinates, not from x and y alone, so the pattern
      // stays in step when a neighbouring or shifted rect is drawn in the same context.
      const Rgb& c = ((rect.left + x + rect.top + y) & 1) ? face : light;
      checker.At(x, y) = MakePixel(c.red, c.green, c.blue);
    }
  }
  DrawPixels(context, rect, checker, false);
}

void DrawPixels(DeviceContext* context, const Rect& to, const Surface& pixels, bool blend) {
  if (pixels.width <= 0 || pixels.height <= 0 || to.IsEmpty()) return;
  void* bits = nullptr;
  // The negative height asks for a top-down bitmap, so the first row in memory is the top one, as
  // in the Surface. Rows of 32-bit pixels need no padding, which is why one memcpy can fill the
  // bitmap; it relies on the vector holding width x height pixels.
  const gdi::ObjectHandle copy = gdi::CreateDibSection({pixels.width, -pixels.height, 32}, &bits);
  if (copy == gdi::ObjectHandle{}) return;
  std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * sizeof(Pixel));
  DeviceContext* memory = gdi::CreateCompatibleDC(context);
  const gdi::ObjectHandle old = gdi::SelectObject(memory, copy);
  const Rect from = pixels.Bounds();
  if (blend) {
    gdi::AlphaBlend(context, to, memory, from);
  } else {
    gdi::StretchBlt(context, to, memory, from);
  }
  // The bitmap is taken out of the memory context before either is deleted, because a bitmap still
  // selected into a context cannot be deleted.
  gdi::SelectObject(memory, old);
  gdi::DeleteDC(memory);
  gdi::DeleteObject(copy);
}

}  // namespace platform::ui::controls
