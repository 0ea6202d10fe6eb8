#pragma once
// Window surfaces and the minimal device context over them, invalidation and
// painting, and the pictures composed from the surfaces: a top-level window's
// and the screen's.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Types.h"

namespace platform::gdi {
struct ContextState;
}

namespace platform::ui {

// A pixel: 0xAARRGGBB in a 32-bit word, so its bytes in memory are blue,
// green, red, alpha (the ARGB32 layout of image libraries, which X takes as
// it is).
using Pixel = std::uint32_t;
constexpr Pixel MakePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
  return (Pixel{alpha} << 24) | (Pixel{red} << 16) | (Pixel{green} << 8) | Pixel{blue};
}

// A window's surface covers only what can be seen of its client area (its
// part of its parent's, down to the top-level window's, within the screen's
// size), so a window asked to be far larger than the screen costs no more
// memory than the screen: `origin` is the client point of its pixel (0, 0).
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // rows top to bottom, width pixels each
  Rect changed;               // what was drawn since the backend last looked
  Point origin;               // client coordinates of pixel (0, 0)

  Surface() = default;
  Surface(int w, int h, Pixel fill = 0);
  Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rect Bounds() const { return {0, 0, width, height}; }
  // The client rectangle the surface covers.
  Rect Covered() const { return Bounds().Offset(origin.x, origin.y); }
};

// Drawing on a surface: logical (0, 0) is `origin` on the surface, and
// nothing reaches outside `clip` (surface coordinates). The drawing layer
// (platform/gdi) keeps what is selected into the context in `state`.
struct DeviceContext {
  std::shared_ptr<Surface> surface;
  Point origin;
  Rect clip;
  std::shared_ptr<gdi::ContextState> state;
};
void FillRectangle(DeviceContext* context, const Rect& rect, Pixel pixel);
// A context on the window's whole surface; one without surface for an unknown window.
DeviceContext WindowContext(WindowHandle window);

// A window's surface (of what can be seen of its client area); none for an
// unknown window.
std::shared_ptr<const Surface> GetWindowSurface(WindowHandle window);

// Marks the client area (or a rectangle of it) to be repainted, with or
// without erasing the background first.
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
// The rectangle to repaint; empty when there is none.
Rect GetUpdateRect(WindowHandle window);
// Sends Paint at once when there is something to repaint.
bool UpdateWindow(WindowHandle window);

struct PaintRecord {
  DeviceContext context;
  Rect area;           // what is to be painted, client coordinates
  bool erase = false;  // the background still needs erasing
};
// Sends EraseBackground with the context when erasing was asked, marks the
// window painted, and hands out a context clipped to what was to be painted.
// None for an unknown window.
DeviceContext* BeginPaint(WindowHandle window, PaintRecord& record);
void EndPaint(WindowHandle window, PaintRecord& record);

// A top-level window's picture: its surface with its visible descendants
// drawn over it in z-order, each clipped to its parent.
Surface TopLevelPicture(WindowHandle window);
// The desktop colour with every visible, not minimised top-level window's
// picture at its position, in z-order.
Surface ScreenPicture();

}  // namespace platform::ui
