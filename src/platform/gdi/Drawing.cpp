// The primitives and blits. cairo fills, strokes wide pens and curves, and
// composes blits; one-pixel pen lines, frames and the focus rectangle are
// our own, because cairo's rasteriser (antialiasing off) leaves out the
// pixel at one geometric end whatever the direction and may colour two pixels
// in a column of a shallow diagonal, where a one-pixel pen colours one per
// step of the longer axis and leaves out only the end point.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gdi/GdiState.h"

namespace platform::gdi {

using detail::DrawGuard;
using detail::ObjectPtr;

namespace {

// cairo over the guard's surface, clipped, in logical coordinates where a
// whole number is a pixel's top-left corner.
class Cairo {
 public:
  explicit Cairo(const DrawGuard& guard) {
    ui::Surface& surface = guard.Surface();
    mSurface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, surface.width, surface.height, surface.width * 4);
    mCairo = cairo_create(mSurface);
    cairo_set_antialias(mCairo, CAIRO_ANTIALIAS_NONE);
    const Rect clip = guard.Clip();
    cairo_rectangle(mCairo, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(mCairo);
    cairo_translate(mCairo, guard.Origin().x, guard.Origin().y);
  }
  ~Cairo() {
    cairo_destroy(mCairo);
    cairo_surface_flush(mSurface);
    cairo_surface_destroy(mSurface);
  }
  Cairo(const Cairo&) = delete;
  Cairo& operator=(const Cairo&) = delete;
  cairo_t* operator*() const { return mCairo; }

  void Color(ColorRef color) const {
    cairo_set_source_rgb(mCairo, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0);
  }
  // Fills the current path with the brush (keeping the path); nothing for the null brush.
  void FillWith(const ObjectPtr& brush) const {
    if (!brush || brush->nullBrush) return;
    Color(brush->color);
    cairo_fill_preserve(mCairo);
  }
  // Strokes the current path with the pen: width, round caps and joins.
  void StrokeWith(const ObjectPtr& pen) const {
    Color(pen ? pen->color : 0);
    cairo_set_line_width(mCairo, pen ? pen->width : 1);
    cairo_set_line_cap(mCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(mCairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(mCairo);
  }

 private:
  cairo_surface_t* mSurface;
  cairo_t* mCairo;
};

// Writes one pixel at a logical position, inside the clip.
void Plot(const DrawGuard& guard, int x, int y, ui::Pixel pixel) {
  x += guard.Origin().x;
  y += guard.Origin().y;
  const Rect& clip = guard.Clip();
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  guard.Surface().At(x, y) = pixel;
}

// One pixel per step of the longer axis, the end point left out.
void ThinLine(const DrawGuard& guard, Point from, Point to, ui::Pixel pixel) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
  auto along = [steps](std::int64_t i, std::int64_t delta) {
    // Rounds i * delta / steps to the nearest whole number, halves away from
    // zero; the product of two 33-bit numbers needs more than 64 bits.
    const __int128 twice = __int128{2} * i * delta;
    const __int128 whole = twice >= 0 ? (twice + steps) / (2 * steps) : -((-twice + steps) / (2 * steps));
    return static_cast<std::int64_t>(whole);
  };
  // Along the longer axis each step moves one pixel: only the steps inside the clip are walked.
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const std::int64_t start = alongX ? from.x + guard.Origin().x : from.y + guard.Origin().y;
  const std::int64_t direction = (alongX ? dx : dy) < 0 ? -1 : 1;
  const Rect& clip = guard.Clip();
  const std::int64_t low = alongX ? clip.left : clip.top;
  const std::int64_t high = (alongX ? clip.right : clip.bottom) - 1;
  std::int64_t first = direction > 0 ? low - start : start - high;
  std::int64_t last = direction > 0 ? high - start : start - low;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, steps - 1);
  for (std::int64_t i = first; i <= last; ++i) {
    Plot(guard, static_cast<int>(from.x + along(i, dx)), static_cast<int>(from.y + along(i, dy)), pixel);
  }
}

bool IsThin(const ObjectPtr& pen) { return !pen || pen->width <= 1; }

// Coordinates far outside any surface are brought nearer before cairo's
// fixed-point numbers (24 bits of whole pixels) or int sizes could overflow;
// what is visible of a shape that large does not change noticeably.
constexpr int kFar = 1 << 22;
int Near(int value) { return std::clamp(value, -kFar, kFar); }
Point Near(Point point) { return {Near(point.x), Near(point.y)}; }
Rect Near(const Rect& rect) { return {Near(rect.left), Near(rect.top), Near(rect.right), Near(rect.bottom)}; }

Rect Normalized(const Rect& unsafe) {
  const Rect box = Near(unsafe);
  return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
          std::max(box.top, box.bottom)};
}

// The pixel-centre path of a box's outline: the one-pixel outline lies inside the box.
struct Centres {
  double left, top, right, bottom;
  explicit Centres(const Rect& box)
      : left(box.left + 0.5), top(box.top + 0.5), right(box.right - 0.5), bottom(box.bottom - 0.5) {}
};

void RoundedPath(cairo_t* cairo, const Rect& box, double rx, double ry) {
  const Centres c(box);
  rx = std::clamp(rx, 0.0, (c.right - c.left) / 2);
  ry = std::clamp(ry, 0.0, (c.bottom - c.top) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cairo, c.left, c.top, c.right - c.left, c.bottom - c.top);
    return;
  }
  auto corner = [cairo, rx, ry](double cx, double cy, double from) {
    cairo_save(cairo);
    cairo_translate(cairo, cx, cy);
    cairo_scale(cairo, rx, ry);
    cairo_arc(cairo, 0, 0, 1, from, from + std::numbers::pi / 2);
    cairo_restore(cairo);
  };
  cairo_new_sub_path(cairo);
  corner(c.right - rx, c.top + ry, -std::numbers::pi / 2);
  corner(c.right - rx, c.bottom - ry, 0);
  corner(c.left + rx, c.bottom - ry, std::numbers::pi / 2);
  corner(c.left + rx, c.top + ry, std::numbers::pi);
  cairo_close_path(cairo);
}

// Fills and outlines a closed path made by `path` (in pixel-centre coordinates).
template <typename MakePath> bool Shape(DeviceContext* context, MakePath path) {
  DrawGuard guard(context);
  if (!detail::StateOf(context)) return false;
  if (!guard.Usable()) return true;
  Cairo cairo(guard);
  path(*cairo);
  cairo.FillWith(detail::Selected(context, &ContextState::brush));
  cairo.StrokeWith(detail::Selected(context, &ContextState::pen));
  return true;
}

}  // namespace

bool SetPixel(DeviceContext* context, Point at, ColorRef color) {
  DrawGuard guard(context);
  if (!detail::StateOf(context)) return false;
  if (guard.Usable()) Plot(guard, at.x, at.y, PixelOf(color));
  return true;
}

bool LineTo(DeviceContext* context, Point to) {
  ContextState* state = detail::StateOf(context);
  if (!state) return false;
  const Point from = std::exchange(state->position, to);
  DrawGuard guard(context);
  if (!guard.Usable()) return true;
  ObjectPtr pen = detail::Selected(context, &ContextState::pen);
  if (IsThin(pen)) {
    ThinLine(guard, from, to, PixelOf(pen ? pen->color : 0));
    return true;
  }
  Cairo cairo(guard);
  cairo_move_to(*cairo, Near(from.x) + 0.5, Near(from.y) + 0.5);
  cairo_line_to(*cairo, Near(to.x) + 0.5, Near(to.y) + 0.5);
  cairo.StrokeWith(pen);
  return true;
}

bool Rectangle(DeviceContext* context, const Rect& box) {
  const Rect b = Normalized(box);
  ObjectPtr pen = detail::Selected(context, &ContextState::pen);
  if (!IsThin(pen)) return Shape(context, [&](cairo_t* cairo) { RoundedPath(cairo, b, 0, 0); });
  DrawGuard guard(context);
  if (!detail::StateOf(context)) return false;
  if (!guard.Usable() || b.IsEmpty()) return true;
  ObjectPtr brush = detail::Selected(context, &ContextState::brush);
  if (brush && !brush->nullBrush) {
    const Rect inside{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    ui::FillRectangle(context, inside, PixelOf(brush->color));
  }
  const ui::Pixel pixel = PixelOf(pen ? pen->color : 0);
  const Point corners[] = {{b.left, b.top}, {b.right - 1, b.top}, {b.right - 1, b.bottom - 1}, {b.left, b.bottom - 1}};
  for (int i = 0; i < 4; ++i) ThinLine(guard, corners[i], corners[(i + 1) % 4], pixel);
  if (std::int64_t{b.right} - b.left == 1 && std::int64_t{b.bottom} - b.top == 1)
    Plot(guard, b.left, b.top, pixel);  // no line has a step
  return true;
}

bool RoundRectangle(DeviceContext* context, const Rect& box, int cornerWidth, int cornerHeight) {
  const Rect b = Normalized(box);
  return Shape(context, [&](cairo_t* cairo) {
    RoundedPath(cairo, b, std::max(0, cornerWidth) / 2.0, std::max(0, cornerHeight) / 2.0);
  });
}

bool Ellipse(DeviceContext* context, const Rect& box) {
  const Rect b = Normalized(box);
  return Shape(context, [&](cairo_t* cairo) {
    const Centres c(b);
    const double rx = (c.right - c.left) / 2;
    const double ry = (c.bottom - c.top) / 2;
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cairo, c.left, c.top, c.right - c.left, c.bottom - c.top);
      return;
    }
    cairo_save(cairo);
    cairo_translate(cairo, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    cairo_scale(cairo, rx, ry);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cairo);
    cairo_close_path(cairo);
  });
}

bool Polygon(DeviceContext* context, const Point* points, int count) {
  if (!points || count < 2) return false;
  ObjectPtr pen = detail::Selected(context, &ContextState::pen);
  const bool thin = IsThin(pen);
  auto path = [&](cairo_t* cairo) {
    for (int i = 0; i < count; ++i) cairo_line_to(cairo, Near(points[i].x) + 0.5, Near(points[i].y) + 0.5);
    cairo_close_path(cairo);
  };
  {
    DrawGuard guard(context);
    if (!detail::StateOf(context)) return false;
    if (!guard.Usable()) return true;
    Cairo cairo(guard);
    cairo_set_fill_rule(*cairo, CAIRO_FILL_RULE_EVEN_ODD);
    path(*cairo);
    cairo.FillWith(detail::Selected(context, &ContextState::brush));
    if (!thin) {
      cairo.StrokeWith(pen);
      return true;
    }
    cairo_new_path(*cairo);
  }
  DrawGuard guard(context);
  const ui::Pixel pixel = PixelOf(pen ? pen->color : 0);
  for (int i = 0; i < count; ++i) ThinLine(guard, points[i], points[(i + 1) % count], pixel);
  return true;
}

bool AngleArc(DeviceContext* context, Point center, unsigned radius, float startDegrees, float sweepDegrees) {
  ContextState* state = detail::StateOf(context);
  if (!state || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return false;
  center = Near(center);
  const double r = std::min<double>(radius, kFar);
  const double start = startDegrees * std::numbers::pi / 180;
  const double end = (double{startDegrees} + sweepDegrees) * std::numbers::pi / 180;
  const Point from = state->position;
  // The position ends where the arc does; screen y grows downwards.
  state->position = {static_cast<int>(std::lround(center.x + r * std::cos(end))),
                     static_cast<int>(std::lround(center.y - r * std::sin(end)))};
  DrawGuard guard(context);
  if (!guard.Usable()) return true;
  Cairo cairo(guard);
  cairo_move_to(*cairo, Near(from.x) + 0.5, Near(from.y) + 0.5);
  // Counter-clockwise on the screen is cairo's negative direction.
  if (sweepDegrees >= 0) {
    cairo_arc_negative(*cairo, center.x + 0.5, center.y + 0.5, r, -start, -end);
  } else {
    cairo_arc(*cairo, center.x + 0.5, center.y + 0.5, r, -start, -end);
  }
  cairo.StrokeWith(detail::Selected(context, &ContextState::pen));
  return true;
}

bool FillRect(DeviceContext* context, const Rect& rect, ObjectHandle brush) {
  ObjectPtr object = detail::FindObject(brush);
  if (!object || object->kind != detail::ObjectKind::Brush) return false;
  DrawGuard guard(context);
  if (!detail::StateOf(context)) return false;
  if (guard.Usable() && !object->nullBrush) ui::FillRectangle(context, Near(rect), PixelOf(object->color));
  return true;
}

bool DrawFocusRect(DeviceContext* context, const Rect& rect) {
  DrawGuard guard(context);
  if (!detail::StateOf(context)) return false;
  const Rect r = Normalized(rect);
  if (!guard.Usable() || r.IsEmpty()) return true;
  auto invert = [&](int x, int y) {
    if ((x + y) % 2 != 0) return;
    const int sx = x + guard.Origin().x;
    const int sy = y + guard.Origin().y;
    const Rect& clip = guard.Clip();
    if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom) return;
    guard.Surface().At(sx, sy) ^= 0x00FFFFFF;
  };
  // Every pixel of the edge once, so the corners are inverted like the rest;
  // only the stretches inside the clip are walked.
  const Rect within = guard.Clip().Offset(-guard.Origin().x, -guard.Origin().y);
  for (int x = std::max(r.left, within.left); x < std::min(r.right, within.right); ++x) {
    invert(x, r.top);
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  for (int y = std::max(r.top + 1, within.top); y < std::min(r.bottom - 1, within.bottom); ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return true;
}

namespace {

enum class Compose { Copy, Over };

// The source rectangle (logical) onto the destination rectangle, scaled to
// the nearest pixel. The source's pixels are copied out first, so the two
// may be the same surface and overlap.
bool Blit(DeviceContext* destination, Rect to, DeviceContext* source, Rect from, Compose compose) {
  if (!detail::StateOf(destination) || !detail::StateOf(source)) return false;
  to = Near(to);
  from = Near(from);
  if (to.IsEmpty() || from.IsEmpty()) return true;
  ui::Surface* pixels = detail::SourceSurface(source);
  if (!pixels) return true;
  // Only the part of the source that exists is copied, onto its share of the destination.
  const Rect inSource = from.Offset(source->origin.x, source->origin.y);
  const Rect clipped = inSource.Intersect(pixels->Bounds());
  if (clipped.IsEmpty()) return true;
  const double sx = double(to.Width()) / from.Width();
  const double sy = double(to.Height()) / from.Height();
  if (clipped != inSource) {
    to = {to.left + static_cast<int>(std::floor((clipped.left - inSource.left) * sx)),
          to.top + static_cast<int>(std::floor((clipped.top - inSource.top) * sy)),
          to.left + static_cast<int>(std::ceil((clipped.right - inSource.left) * sx)),
          to.top + static_cast<int>(std::ceil((clipped.bottom - inSource.top) * sy))};
  }
  std::vector<ui::Pixel> copy(static_cast<std::size_t>(clipped.Width()) * clipped.Height());
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    const ui::Pixel* row = &pixels->At(clipped.left, y);
    std::copy(row, row + clipped.Width(),
              copy.begin() + static_cast<std::ptrdiff_t>(y - clipped.top) * clipped.Width());
  }
  DrawGuard guard(destination);
  if (!guard.Usable()) return true;
  Cairo cairo(guard);
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32,
                                          clipped.Width(), clipped.Height(), clipped.Width() * 4);
  cairo_rectangle(*cairo, to.left, to.top, to.Width(), to.Height());
  cairo_clip(*cairo);
  cairo_translate(*cairo, to.left, to.top);
  cairo_scale(*cairo, double(to.Width()) / clipped.Width(), double(to.Height()) / clipped.Height());
  cairo_set_source_surface(*cairo, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(*cairo), CAIRO_FILTER_NEAREST);
  cairo_set_operator(*cairo, compose == Compose::Copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_paint(*cairo);
  cairo_surface_destroy(image);
  return true;
}

}  // namespace

bool BitBlt(DeviceContext* destination, const Rect& to, DeviceContext* source, Point from) {
  const Rect near = Near(to);
  from = Near(from);
  return Blit(destination, near, source, {from.x, from.y, from.x + near.Width(), from.y + near.Height()},
              Compose::Copy);
}

bool StretchBlt(DeviceContext* destination, const Rect& to, DeviceContext* source, const Rect& from) {
  return Blit(destination, to, source, from, Compose::Copy);
}

bool AlphaBlend(DeviceContext* destination, const Rect& to, DeviceContext* source, const Rect& from) {
  return Blit(destination, to, source, from, Compose::Over);
}

}  // namespace platform::gdi
