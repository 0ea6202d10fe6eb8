#pragma once
// Drawing on window surfaces and bitmaps: device contexts with their selected
// objects and state, pens, brushes, bitmaps and DIB sections, icons, the
// primitives with the classic coordinate rules, and blits. Contexts are the
// `ui::DeviceContext` of the window system: the one `ui::BeginPaint` hands
// out, a window's own, the screen's and memory contexts.
#include <cstdint>
#include <memory>

#include "platform/ui/Painting.h"
#include "platform/ui/Types.h"

namespace platform::gdi {

using ui::DeviceContext;
using ui::Point;
using ui::Rect;

// A colour packed as red | green << 8 | blue << 16.
using ColorRef = std::uint32_t;
constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return ColorRef{red} | (ColorRef{green} << 8) | (ColorRef{blue} << 16);
}
constexpr std::uint8_t RedOf(ColorRef color) { return static_cast<std::uint8_t>(color & 0xFF); }
constexpr std::uint8_t GreenOf(ColorRef color) { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(ColorRef color) { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }
constexpr ui::Pixel PixelOf(ColorRef color) { return ui::MakePixel(RedOf(color), GreenOf(color), BlueOf(color)); }

// Pens, brushes, bitmaps and fonts, by token; tokens are never reused.
enum class ObjectHandle : std::uintptr_t {};
inline constexpr ObjectHandle kNoObject{};
// What selecting answers when it fails (callers test for this value).
inline constexpr ObjectHandle kSelectFailed{~std::uintptr_t{0}};

// Objects every context may select and that deleting leaves alone.
enum class StockObject { WhiteBrush, NullBrush, BlackPen, SystemFont };
ObjectHandle GetStockObject(StockObject which);
// A stock solid brush of a system colour (ui::SystemColor indices).
ObjectHandle GetSystemColorBrush(int index);

// A solid pen; widths below 1 draw one pixel wide.
ObjectHandle CreatePen(int width, ColorRef color);
ObjectHandle CreateSolidBrush(ColorRef color);
// A 32-bit bitmap of the size, black; none for a size of 0 or less.
ObjectHandle CreateCompatibleBitmap(DeviceContext* context, int width, int height);

// A bitmap whose bits the caller writes: 24 or 32 bits per pixel (blue,
// green, red and, for 32, alpha premultiplied), rows padded to 4 bytes, top
// row first when the height is negative, bottom row first otherwise. Refused
// (none, *bits null) for other depths, a width or height of 0 or less, or a
// byte size that does not fit.
struct DibFormat {
  int width = 0;
  int height = 0;  // negative: top-down rows
  int bitsPerPixel = 0;
};
ObjectHandle CreateDibSection(const DibFormat& format, void** bits);
// The bytes of one row of a DIB section of that width and depth.
std::int64_t DibStride(int width, int bitsPerPixel);

// False for an unknown or deleted object or one still selected; a stock
// object is left alone and answers true.
bool DeleteObject(ObjectHandle object);

// A bitmap's pixels, top row first, as they are now; none for other objects.
std::shared_ptr<const ui::Surface> GetBitmapSurface(ObjectHandle bitmap);
// A bitmap's depth: 24 or 32 (compatible bitmaps); 0 for other objects.
int GetBitmapBitsPerPixel(ObjectHandle bitmap);

// Icons keep a copy of the colour bitmap's pixels; the mask is accepted and
// not used. None when the colour bitmap is no bitmap.
ui::IconHandle CreateIconFromBitmaps(ObjectHandle color, ObjectHandle mask);
bool DestroyIcon(ui::IconHandle icon);
std::shared_ptr<const ui::Surface> GetIconSurface(ui::IconHandle icon);

// Contexts. A window's context draws on its whole surface until released;
// the screen's (window none) draws nowhere and measures. A memory context
// draws into the bitmap selected into it (none at first: it draws nowhere).
DeviceContext* GetDC(ui::WindowHandle window);
bool ReleaseDC(ui::WindowHandle window, DeviceContext* context);
DeviceContext* CreateCompatibleDC(DeviceContext* base);
bool DeleteDC(DeviceContext* context);

// Selects the object into the context and answers the object of its kind that
// was selected, or kSelectFailed for an unknown or deleted object, a bitmap
// selected into another context, or a bitmap for a context that is not a
// memory context.
ObjectHandle SelectObject(DeviceContext* context, ObjectHandle object);

enum class BackgroundMode { Transparent = 1, Opaque = 2 };
// Each setter answers the previous value (the default for no context).
ColorRef SetTextColor(DeviceContext* context, ColorRef color);
ColorRef GetTextColor(DeviceContext* context);
ColorRef SetBackgroundColor(DeviceContext* context, ColorRef color);
ColorRef GetBackgroundColor(DeviceContext* context);
BackgroundMode SetBackgroundMode(DeviceContext* context, BackgroundMode mode);
BackgroundMode GetBackgroundMode(DeviceContext* context);
bool MoveTo(DeviceContext* context, Point to, Point* previous = nullptr);
Point GetCurrentPosition(DeviceContext* context);

// Vertical pixels per inch: the screen's.
int GetPixelsPerInchY(DeviceContext* context);

// The primitives, in the context's logical coordinates. Right and bottom
// edges of boxes are exclusive; the outline is drawn with the selected pen
// inside the box, the inside filled with the selected brush.
bool SetPixel(DeviceContext* context, Point at, ColorRef color);
// A one-pixel pen draws one pixel per step of the longer axis, from the
// current position up to the end point without it; wider pens have round
// caps. The position moves to the end.
bool LineTo(DeviceContext* context, Point to);
bool Rectangle(DeviceContext* context, const Rect& box);
bool RoundRectangle(DeviceContext* context, const Rect& box, int cornerWidth, int cornerHeight);
bool Ellipse(DeviceContext* context, const Rect& box);
// Closed; filled by the alternating rule.
bool Polygon(DeviceContext* context, const Point* points, int count);
// A line from the current position to the arc's start, then the arc
// (degrees, counter-clockwise on the screen for a positive sweep); the
// position is left at the arc's end.
bool AngleArc(DeviceContext* context, Point center, unsigned radius, float startDegrees, float sweepDegrees);
bool FillRect(DeviceContext* context, const Rect& rect, ObjectHandle brush);
// Inverts every other pixel of the rectangle's edge: drawing it twice
// restores what was there.
bool DrawFocusRect(DeviceContext* context, const Rect& rect);

// Blits from (sx, sy) of the source to the destination rectangle; the source
// may be the destination context. Clipped to the destination.
bool BitBlt(DeviceContext* destination, const Rect& to, DeviceContext* source, Point from);
// Nearest-pixel stretch of the source rectangle onto the destination's.
bool StretchBlt(DeviceContext* destination, const Rect& to, DeviceContext* source, const Rect& from);
// The premultiplied 32-bit source over the destination (constant alpha 255).
bool AlphaBlend(DeviceContext* destination, const Rect& to, DeviceContext* source, const Rect& from);

}  // namespace platform::gdi
