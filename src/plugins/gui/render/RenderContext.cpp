/*
 * Turns the drawing calls of scripts and controls into calls on a painter that is lent to the
 * context only while a DrawingScope lives. Methods that paint fetch it through DrawingPainter, and
 * without one they log a warning and leave. Coordinates arrive in DPI-independent units and are
 * converted to pixels just before the painter sees them. The richer shapes come down to a few
 * simple ones: curves and 3D lines become paths, and translucent rectangles become a stretched,
 * tinted white image. Operations this context does not support only write to the log.
 */
#include "plugins/gui/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "model/system/SystemInfo.h"
#include "toolkit/Image.h"

namespace GUI {

TAV_DEFINE_OBJECT_SCHEME(RenderContext, TAV::Abstract, GUI_RENDER_CONTEXT_MEMBERS)

namespace {

using Points = RenderContext::Points;
using Points3D = RenderContext::Points3D;

gui_color ToolkitColor(const Root::Color& color) {
  return gui_color(color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha);
}
// A one-pixel pen of the colour and no brush (text: a transparent background).
gui_draw_style Outline(const Root::Color& color) { return {ToolkitColor(color), ToolkitColor(color), false, 1}; }
// A one-pixel pen and a solid brush.
gui_draw_style Filled(const Root::Color& pen, const Root::Color& brush) {
  return {ToolkitColor(pen), ToolkitColor(brush), true, 1};
}

// A drawn rectangle's corners stay within a range whose differences, and
// sums with the painter's offsets, fit an int: a script's far-off or
// infinite rectangle (its corner and size each saturated to the int's ends
// by the pixel conversion) is drawn to the range's edge, outside any
// surface, instead of overflowing the device's arithmetic.
constexpr int64_t kDrawLimit = int64_t{1} << 28;
// Takes 64 bits so that a caller can add two ints before bounding. Two results differ by at most
// 2^29, which an int holds.
int32_t Bounded(int64_t pixels) { return static_cast<int32_t>(std::clamp(pixels, -kDrawLimit, kDrawLimit)); }
// Bounds the four edges and derives the size from them, since bounding the width alone would move
// the right edge. With x = -300000000 and a width of 300000100, the left edge becomes -268435456
// and the right edge stays at 100, so the visible part is unchanged.
gui_rect Bounded(const gui_rect& rect) {
  const int32_t left = Bounded(rect.x);
  const int32_t top = Bounded(rect.y);
  return gui_rect(left, top, Bounded(int64_t{rect.x} + rect.width) - left, Bounded(int64_t{rect.y} + rect.height) - top);
}
// The one way from a script's rectangle to a painter's; a new rectangle operation should go
// through it to get both the conversion and the bounds.
gui_rect DrawnRect(const Root::Rect& rect) { return Bounded(ToPixelRect(rect)); }

std::vector<gui_point> PixelPoints(const Points& points) {
  std::vector<gui_point> pixels;
  pixels.reserve(static_cast<size_t>(points.size()));
  for (const Root::Vector2& point : points) pixels.push_back(ToPixelPoint(point));
  return pixels;
}

// Drops Z without any projection: a point (3, 4, 50) is drawn at (3, 4).
Points Flattened(const Points3D& points) {
  Points flat;
  flat.Reserve(points.size());
  for (const Root::Vector3& point : points) flat.push_back(Root::Vector2(point.m_X, point.m_Y));
  return flat;
}

// The toolkit font of a font resource; none while it has no GUI format.
gui_font* ToolkitFont(const TAV::StrongPtr<Root::Font>& font) {
  // The font must not be null here; both callers test it first.
  TAV::StrongPtr<Root::ResourceFormat> format = font->Get_RFFont().lock();
  const RFFont* guiFont = dynamic_cast<const RFFont*>(format.Ptr());
  return guiFont ? guiFont->GetFont() : nullptr;
}

// The opaque white 1 × 1 image that translucent rectangles stretch with a
// tint: made on first use, kept for the rest of the run (never destroyed,
// so no image outlives the registry's teardown at exit).
const TAV::StrongPtr<Root::Image>& FillImage() {
  static TAV::StrongPtr<Root::Image>* const sImage =
      new TAV::StrongPtr<Root::Image>(Func_CreateImage(1, 1, Root::Color(255, 255, 255, 255), false));
  return *sImage;
}

// The comparison is exact on purpose: a source that misses by a rounding error merely takes the
// longer way through a computed part of the image.
bool IsWholeImage(const Root::Rect& source) {
  return source.m_X == 0.f && source.m_Y == 0.f && source.m_X + source.m_Width == 1.f &&
         source.m_Y + source.m_Height == 1.f;
}

// The parameter of point i of n, from 0 to 1.
float CurveParameter(int i, int n) { return static_cast<float>(i) / static_cast<float>(n - 1); }

// a to b at t, in single precision, exact at both ends and for a == b.
float Lerp(float a, float b, float t) { return t < 0.5f ? a + (b - a) * t : b - (b - a) * (1.f - t); }

// The cubic curve's coordinate at t by repeated interpolation: the same
// polynomial as the sum of its four weighted points, but the weights of that
// sum do not add up to exactly 1 in single precision, which puts a curve of
// four equal points on the pixel beside them.
float CurveAt(float p0, float p1, float p2, float p3, float t) {
  // For the coordinates 0, 10, 20, 30 at t = 0.5 the first round gives 5, 15, 25, the second 10
  // and 20, and the last 15.
  const float q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t), q2 = Lerp(p2, p3, t);
  return Lerp(Lerp(q0, q1, t), Lerp(q1, q2, t), t);
}

}  // namespace

// Constructor has to see the parent before PostInit runs, so the order of the two calls matters.
TAV::StrongPtr<RenderContext> RenderContext::Func__New2(const TAV::StrongPtr<Control>& parent) {
  TAV::StrongPtr<RenderContext> context = TAV::NewPtr<RenderContext>();
  context->Constructor(parent);
  context->PostInit();
  return context;
}

// Gives the painter lent by the current DrawingScope, or null after logging a warning. Each call
// logs again, so methods built from several others ask once first and leave early.
RenderPainter* RenderContext::DrawingPainter() const {
  RenderPainter* painter = m_Painter.get();
  if (!painter) TAV::Log(0, TAV::Level::Warning, "Cannot perform render context functions outside of Draw event.");
  return painter;
}

const Root::Vector3& RenderContext::Get_Translation() { return m_Translation; }
void RenderContext::Set_Translation(const Root::Vector3& translation) { m_Translation = translation; }
const Root::Vector3& RenderContext::Get_Scaling() { return m_Scaling; }
// The scaling is only stored and does not resize the shapes drawn here; Func_DrawBezier reads its
// X and Y to choose how many points a curve gets.
void RenderContext::Set_Scaling(const Root::Vector3& scaling) { m_Scaling = scaling; }
const Root::Vector4& RenderContext::Get_Rotation() { return m_Rotation; }
void RenderContext::Set_Rotation(const Root::Vector4& rotation) { m_Rotation = rotation; }
const Root::Vector2& RenderContext::Get_TextScaling() { return m_TextScaling; }
void RenderContext::Set_TextScaling(const Root::Vector2& scaling) { m_TextScaling = scaling; }

TAV::StrongPtr<Root::Image> RenderContext::Get_Image() {
  TAV::Log(0, TAV::Level::Error, "Getting image from a GUI render context is not available yet!");
  return {};
}

// Creating and destroying have nothing to do, because the painter belongs to whoever opens the
// DrawingScope.
void RenderContext::Func_Create() {}
void RenderContext::Func_Destroy() {}

void RenderContext::Func_Clear(const Root::Color& color) {
  if (RenderPainter* painter = DrawingPainter()) painter->FillClient(ToolkitColor(color));
}

// Goes from the image to its GUI format, applies tint and scale to get the raster to draw, picks
// the part of the raster that the source names, and stretches that part over the destination. An
// empty image, one without a GUI format or one without a raster is skipped without a message. The
// source is given in fractions of the image, the destination in DPI-independent units.
void RenderContext::Func_DrawImage(const TAV::StrongPtr<Root::Image>& image, const Root::Rect& destination,
                                   const Root::Color& tint, const Root::Rect& source) {
  RenderPainter* painter = DrawingPainter();
  if (!painter || !image) return;
  TAV::StrongPtr<RFImage> format = RFImage::Of(image);
  if (!format) return;
  Root::ImageParameters parameters;
  parameters.m_TintColor = tint;
  if (format->GetDocument()) {
    // A vector image is rasterised at the destination's size in pixels.
    const Root::Vector2 size = image->Get_Size();
    // With a destination that comes to 48 pixels across and an image 24 wide, the scale is 2, so
    // the drawing is rasterised at its final size instead of being stretched afterwards.
    parameters.m_Scale = Root::Vector2(Root::SystemInfo::Func_ScaleDpi(destination.m_Width) / size.m_X,
                                       Root::SystemInfo::Func_ScaleDpi(destination.m_Height) / size.m_Y);
  }
  TAV::StrongPtr<Root::Image> drawn = format->Func_ManipulateImage(parameters);
  if (!drawn) return;
  // The manipulation may hand back the image it was given; the format found above then serves
  // again. The two local pointers keep the image and its format alive while the bare raster
  // pointer is in use.
  TAV::StrongPtr<RFImage> drawnFormat = drawn == image ? format : RFImage::Of(drawn);
  gui_image* raster = drawnFormat ? drawnFormat->GetImage() : nullptr;
  if (!raster) return;
  const gui_size size = raster->get_size();
  gui_rect from(0, 0, size.get_width(), size.get_height());
  // On a 64 × 64 raster the source (0.5, 0, 0.5, 1) gives the part (32, 0, 32, 64). The whole
  // image skips this and its rounding. The part is bounded like a destination, since a script may
  // name a source far outside the image.
  if (!IsWholeImage(source)) {
    const Root::Rect part = Root::Rect(0.f, 0.f, static_cast<float>(size.get_width()),
                                       static_cast<float>(size.get_height()))
                                .Func_Portioned(source);
    from = Bounded(gui_rect(WholePixels(part.m_X), WholePixels(part.m_Y), WholePixels(part.m_Width),
                            WholePixels(part.m_Height)));
  }
  painter->DrawImage(DrawnRect(destination), from, *raster);
}

void RenderContext::Func_DrawPath(const Points& points, const Root::Color& color, bool segments) {
  RenderPainter* painter = DrawingPainter();
  if (!painter) return;
  const std::vector<gui_point> pixels = PixelPoints(points);
  const gui_draw_style style = Outline(color);
  const size_t step = segments ? 2 : 1;
  for (size_t i = 0; i + 1 < pixels.size(); i += step) painter->DrawLine(pixels[i], pixels[i + 1], style);
}

void RenderContext::Func_DrawPolygon(const Points& points, const Root::Color& outline, const Root::Color& fill) {
  if (RenderPainter* painter = DrawingPainter()) painter->DrawPolygon(PixelPoints(points), Filled(outline, fill));
}

void RenderContext::Func_DrawUnfilledPolygon(const Points& points, const Root::Color& color) {
  if (RenderPainter* painter = DrawingPainter()) painter->DrawPolygon(PixelPoints(points), Outline(color));
}

void RenderContext::Func_DrawFilledPolygon(const Points& points, const Root::Color& color) {
  // Using the fill colour for the pen too makes the border pixels part of the filled area.
  Func_DrawPolygon(points, color, color);
}

void RenderContext::Func_DrawEllipse(const Root::Rect& bounds, const Root::Color& outline, const Root::Color& fill) {
  if (RenderPainter* painter = DrawingPainter()) painter->DrawEllipseIn(DrawnRect(bounds), Filled(outline, fill));
}

void RenderContext::Func_DrawUnfilledEllipse(const Root::Rect& bounds, const Root::Color& color) {
  if (RenderPainter* painter = DrawingPainter()) painter->DrawEllipseIn(DrawnRect(bounds), Outline(color));
}

void RenderContext::Func_DrawFilledEllipse(const Root::Rect& bounds, const Root::Color& color) {
  Func_DrawEllipse(bounds, color, color);
}

void RenderContext::Func_DrawRectangle(const Root::Rect& rect, const Root::Color& outline, const Root::Color& fill) {
  RenderPainter* painter = DrawingPainter();
  if (!painter) return;
  // Only when both colours are opaque can one call draw pen and brush together. Otherwise the fill
  // is moved in by 1 on each side, so that the outline does not blend over it: for (10, 10, 20,
  // 20) the fill covers (11, 11, 18, 18).
  if (outline.m_Alpha == 255 && fill.m_Alpha == 255) {
    painter->DrawRectangle(DrawnRect(rect), Filled(outline, fill));
    return;
  }
  Func_DrawFilledRectangle(Root::Rect(rect.m_X + 1.f, rect.m_Y + 1.f, rect.m_Width - 2.f, rect.m_Height - 2.f), fill);
  Func_DrawUnfilledRectangle(rect, outline);
}

void RenderContext::Func_DrawUnfilledRectangle(const Root::Rect& rect, const Root::Color& color) {
  RenderPainter* painter = DrawingPainter();
  // Leaving here keeps the warning to one; each of the four bands below would log its own.
  if (!painter) return;
  if (color.m_Alpha == 255) {
    painter->DrawRectangle(DrawnRect(rect), Outline(color));
    return;
  }
  // Four bands that share no pixel, so none is blended twice.
  const float x = rect.m_X, y = rect.m_Y, w = rect.m_Width, h = rect.m_Height;
  // For (0, 0, 10, 6) the bands are (0, 0, 10, 1), (0, 1, 1, 4), (9, 1, 1, 4) and (0, 5, 10, 1):
  // top and bottom own the corners, and the sides are shortened by 2.
  Func_DrawFilledRectangle(Root::Rect(x, y, w, 1.f), color);
  Func_DrawFilledRectangle(Root::Rect(x, y + 1.f, 1.f, h - 2.f), color);
  Func_DrawFilledRectangle(Root::Rect(x + w - 1.f, y + 1.f, 1.f, h - 2.f), color);
  Func_DrawFilledRectangle(Root::Rect(x, y + h - 1.f, w, 1.f), color);
}

void RenderContext::Func_DrawFilledRectangle(const Root::Rect& rect, const Root::Color& color) {
  // Checked before anything else so that the fill image is not made when there is nothing to draw
  // on.
  if (!DrawingPainter()) return;
  if (color.m_Alpha == 255) {
    // This does not call back and forth: with the same opaque colour twice, Func_DrawRectangle
    // takes its direct branch. A translucent colour never gets here and goes on to the image
    // below.
    Func_DrawRectangle(rect, color, color);
    return;
  }
  // Tinting the white pixel gives the colour itself, alpha included, and the whole source is
  // stretched over the rectangle.
  Func_DrawImage(FillImage(), rect, color, Root::Rect(0.f, 0.f, 1.f, 1.f));
}

// One point for every 30 units of scaled length, but at least 15 and at most 100: a length of 900
// at scaling 1 gives 30, 300 gives 15 and 4500 gives 100. Clamping comes before the conversion to
// int, which infinity would not survive, and NaN is caught first because a clamp lets it through.
int RenderContext::BezierPointCount(float scaling, float length) {
  const float wanted = scaling * length / 30.f;
  if (std::isnan(wanted)) return 15;
  return static_cast<int>(std::clamp(std::ceil(static_cast<double>(wanted)), 15.0, 100.0));
}

void RenderContext::Func_DrawBezier(const Root::Vector2& p0, const Root::Vector2& p1, const Root::Vector2& p2,
                                   const Root::Vector2& p3, const Root::Color& color) {
  // The three sides of the control polygon stand in for the curve's length: cheap to compute and
  // never shorter than the curve.
  const float length = Root::Vector2::Func_Distance(p0, p1) + Root::Vector2::Func_Distance(p1, p2) +
                       Root::Vector2::Func_Distance(p2, p3);
  const int n = BezierPointCount(std::max(m_Scaling.m_X, m_Scaling.m_Y), length);
  // The buffer is shared by all calls, so two of them must not overlap. Every element is written
  // again after the resize, so no point of an earlier curve remains.
  static Points sPoints;
  sPoints.resize(n);
  for (int i = 0; i < n; ++i) {
    const float t = CurveParameter(i, n);
    sPoints[i] = Root::Vector2(CurveAt(p0.m_X, p1.m_X, p2.m_X, p3.m_X, t), CurveAt(p0.m_Y, p1.m_Y, p2.m_Y, p3.m_Y, t));
  }
  Func_DrawPath(sPoints, color, false);
}

// The second colour is accepted but ignored: text is drawn over a transparent background. Without
// a font, or with one that has no GUI format, the painter keeps the font it has.
void RenderContext::Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                                  const Root::Color&, const TAV::StrongPtr<Root::Font>& font) {
  RenderPainter* painter = DrawingPainter();
  if (!painter) return;
  if (font) {
    if (gui_font* selected = ToolkitFont(font)) painter->UseFont(selected);
  }
  painter->DrawText(DrawnRect(rect), text, Outline(color));
}

Root::Vector2 RenderContext::Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font,
                                                    int width) {
  // Needs a painter although nothing is drawn, because the painter does the measuring; outside a
  // draw the answer is (0, 0) along with the warning.
  RenderPainter* painter = DrawingPainter();
  if (!painter) return Root::Vector2(0.f, 0.f);
  if (font) {
    if (gui_font* selected = ToolkitFont(font)) painter->UseFont(selected);
  }
  return FromPixels(painter->MeasureText(text, width));
}

void RenderContext::Func_DrawModel(const TAV::StrongPtr<Root::Model>&, int, double, int, const Root::ColorHDR&,
                                   const Root::ColorHDR&) {
  TAV::Log(0, TAV::Level::Error, "GUI render context does not support models. Use OpenGL renderer instead.");
}

void RenderContext::Func_Blit(const Root::Rect& destination, const Root::Rect& source) {
  // Unlike the source of Func_DrawImage, this one is a rectangle in the same units as the
  // destination, not fractions.
  if (RenderPainter* painter = DrawingPainter()) painter->Blit(DrawnRect(destination), DrawnRect(source));
}

void RenderContext::Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool segments) {
  Func_DrawPath(Flattened(points), color, segments);
}

void RenderContext::Func_Draw3DPolygon(const Points3D& points, const Root::Color& outline, const Root::Color& fill) {
  Func_DrawPolygon(Flattened(points), outline, fill);
}

void RenderContext::Func_Draw3DEllipse(const Root::Vector3&, const Root::Vector2&, const Root::Vector4&, int,
                                       const Root::Color&, const Root::Color&) {
  TAV::Log(0, TAV::Level::Warning, "Not supported!");
}

void RenderContext::Func_Draw3DBox(const Root::Vector3&, const Root::Vector3&, const Root::Vector4&,
                                   const Root::Color&, const Root::Color&) {
  TAV::Log(0, TAV::Level::Warning, "Not supported!");
}

void RenderContext::Func_DrawPoint(const Root::Vector2& position, const Root::Color& color) {
  if (RenderPainter* painter = DrawingPainter()) painter->DrawPoint(ToPixelPoint(position), Outline(color));
}

void RenderContext::Func_DrawLine(const Root::Vector2& from, const Root::Vector2& to, const Root::Color& color) {
  // A path of two points is a single line, so the painter check and pixel conversion of
  // Func_DrawPath serve here too.
  Func_DrawPath(Points{from, to}, color, false);
}

void RenderContext::Func_Draw3DLine(const Root::Vector3& from, const Root::Vector3& to, const Root::Color& color) {
  Func_Draw3DPath(Points3D{from, to}, color, false);
}

void RenderContext::Func_Draw3DBezier(const Root::Vector3& p0, const Root::Vector3& p1, const Root::Vector3& p2,
                                     const Root::Vector3& p3, int count, const Root::Color& color) {
  // One point would divide by zero, a negative count has no buffer.
  if (count < 2) return;
  // Where nothing can be drawn the path only logs its warning: no buffer
  // for it.
  if (!CanDrawNow()) {
    Func_Draw3DPath(Points3D{}, color, false);
    return;
  }
  // The control polygon is at least as long as the curve: more points than
  // its pixels show nothing more.
  const Root::Vector3 control[4] = {p0, p1, p2, p3};
  // The reduced count has to replace the wanted one before the loop: CurveParameter divides by
  // count - 1, and only with the same count does the last point fall on t = 1, the curve's end.
  count = ShownPoints("Draw3DBezier", count, PixelLength(control, 4, false));
  static Points3D sPoints;
  sPoints.resize(count);
  for (int i = 0; i < count; ++i) {
    const float t = CurveParameter(i, count);
    sPoints[i] = Root::Vector3(CurveAt(p0.m_X, p1.m_X, p2.m_X, p3.m_X, t), CurveAt(p0.m_Y, p1.m_Y, p2.m_Y, p3.m_Y, t),
                               CurveAt(p0.m_Z, p1.m_Z, p2.m_Z, p3.m_Z, t));
  }
  Func_Draw3DPath(sPoints, color, false);
}

// Adds up the sides in X and Y only, as Z is not drawn, and in double so that far-off points do
// not overflow. For (0, 0), (3, 4), (3, 0) the open length is 5 + 4 = 9; closed, the side back to
// the start makes it 12. No points, or a single one, give 0. The DPI factor is applied once to the
// sum.
double RenderContext::PixelLength(const Root::Vector3* points, int count, bool closed) {
  double length = 0.0;
  for (int i = 1; i <= count; ++i) {
    if (i == count && !closed) break;
    const Root::Vector3& a = points[i - 1];
    // The remainder matters only for the closing side, where i equals count and the index returns
    // to 0.
    const Root::Vector3& b = points[i % count];
    length += std::hypot(static_cast<double>(b.m_X) - a.m_X, static_cast<double>(b.m_Y) - a.m_Y);
  }
  return Root::SystemInfo::Func_ScaleDpi(1.f) * length;
}

// Returns the wanted count, or fewer when the path has fewer pixels to show them on. Counts up to
// kPointsTakenAsGiven pass without looking at the length, and a cut never goes below that number.
// The operation's name is used only in the log.
int RenderContext::ShownPoints(const char* operation, int wanted, double length) {
  if (wanted <= kPointsTakenAsGiven) return wanted;
  // NaN and infinity leave only the upper bound.
  const double pixels = length >= 0.0 && length < kPointsShownAtMost ? std::ceil(length) + 1.0 : kPointsShownAtMost;
  // A length of 999.2 pixels is rounded up to 1000 steps, which need 1001 points, before the two
  // limits apply.
  const int shown = static_cast<int>(std::clamp<double>(pixels, kPointsTakenAsGiven, kPointsShownAtMost));
  if (wanted <= shown) return wanted;
  TAV::Log(0, TAV::Level::Warning,
           String(operation) + ": " + std::to_string(wanted) + " points cut to " + std::to_string(shown) +
               ", as many as its length in pixels shows");
  return shown;
}

// Lends the caller's painter to the context for the life of this object, so the painter has to
// outlive the scope. An empty context is accepted and nothing is lent.
DrawingScope::DrawingScope(const TAV::StrongPtr<RenderContext>& context, RenderPainter& painter)
    : mContext(context) {
  if (mContext) mContext->SetPainter(&painter);
}

DrawingScope::DrawingScope(const TAV::StrongPtr<RenderContext>& context, gui_painter& painter) : mContext(context) {
  // The wrapper is made first because the context receives its address; it lives inside the scope
  // object.
  mToolkit.emplace(painter);
  if (mContext) mContext->SetPainter(&*mToolkit);
}

DrawingScope::~DrawingScope() {
  // Runs before the members are destroyed, so the context lets go of the wrapper while it still
  // exists. It sets no painter rather than the one that was there before, so scopes on one context
  // should not be nested.
  if (mContext) mContext->SetPainter(nullptr);
}

}  // namespace GUI
