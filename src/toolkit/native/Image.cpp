// The drawing layer's side of gui_image: a DIB section of the pixels with a
// memory context to draw from.
#include <cstring>

#include "toolkit/Application.h"
#include "toolkit/Image.h"

namespace gdi = platform::gdi;
namespace ui = platform::ui;

namespace {
gdi::DeviceContext* screen() {
  // Fetched on the first call and kept for the rest of the run; it serves as the model for
  // compatible memory contexts.
  static gdi::DeviceContext* const context = gdi::GetDC(ui::kNoWindow);
  return context;
}
}  // namespace

gdi::ObjectHandle gui_image::get_bitmap() {
  if (mBitmap != gdi::kNoObject) return mBitmap;
  // An image without pixels gets no bitmap: there is nothing to copy from.
  if (!mPixels) return gdi::kNoObject;
  // A DIB stores blue first, so the pixels are put in that order before they are copied.
  convert(mBitsPerPixel == 24 ? gui_image_format::bgr : gui_image_format::bgra);
  const std::int32_t width = mSize.get_width(), height = mSize.get_height();
  gdi::DeviceContext* surface = gdi::CreateCompatibleDC(screen());
  void* bits = nullptr;
  // The negative height makes the section top-down, so its first row in memory is the image's top
  // row.
  const gdi::ObjectHandle bitmap = gdi::CreateDibSection(gdi::DibFormat{width, -height, mBitsPerPixel}, &bits);
  // If one piece is missing the others are given back, so mBitmap and mSurface are set together or
  // not at all.
  if (!surface || bitmap == gdi::kNoObject || !bits) {
    if (bitmap != gdi::kNoObject) gdi::DeleteObject(bitmap);
    if (surface) gdi::DeleteDC(surface);
    return gdi::kNoObject;
  }
  // DIB rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes, but the next row starts at
  // 16.
  const std::size_t stride = static_cast<std::size_t>(gdi::DibStride(width, mBitsPerPixel));
  const std::size_t row = static_cast<std::size_t>(width) * (mBitsPerPixel / 8);
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = mPixels + y * row;
    std::uint8_t* line = out + y * stride;
    if (mBitsPerPixel == 24) {
      std::memcpy(line, in, row);
      continue;
    }
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = in + x * 4;
      std::uint8_t* q = line + x * 4;
      // Colours are premultiplied by alpha: 200 at alpha 128 is stored as 25600 / 255 = 100.
      q[0] = static_cast<std::uint8_t>(p[0] * p[3] / 255);
      q[1] = static_cast<std::uint8_t>(p[1] * p[3] / 255);
      q[2] = static_cast<std::uint8_t>(p[2] * p[3] / 255);
      q[3] = p[3];
    }
  }
  mBitmap = bitmap;
  mSurface = surface;
  return mBitmap;
}

gdi::DeviceContext* gui_image::get_surface() {
  // get_bitmap returns early while mBitmap is set and would make no context, so a missing surface
  // means remaking both.
  if (!mSurface) remake_bitmap();
  if (!mSurface) return nullptr;
  if (gdi::SelectObject(mSurface, mBitmap) == gdi::kSelectFailed) {
    gui_application::report_error("Could not select image.");
  }
  return mSurface;
}

void gui_image::release_bitmap() {
  if (mBitmap == gdi::kNoObject) return;
  // The context goes first, as a bitmap still selected into one cannot be deleted.
  release_surface();
  if (!gdi::DeleteObject(mBitmap)) gui_application::report_error("Could not delete image handle.");
  mBitmap = gdi::kNoObject;
}

void gui_image::release_surface() {
  if (!mSurface) return;
  if (!gdi::DeleteDC(mSurface)) gui_application::report_error("Could not delete surface.");
  mSurface = nullptr;
}

gdi::ObjectHandle gui_image::remake_bitmap() {
  release_bitmap();
  return get_bitmap();
}

// Replaces the bitmap as well, since get_surface finds no context; handles from an earlier
// get_bitmap are dead afterwards.
gdi::DeviceContext* gui_image::remake_surface() {
  release_surface();
  return get_surface();
}
