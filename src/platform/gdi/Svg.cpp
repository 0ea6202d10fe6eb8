/*
 * Turns SVG bytes into a document handle that can be measured and painted into a caller's pixel
 * buffer. Parse is the way in: it makes the handle and sets its resolution, and the object then
 * owns the handle until destruction. Size and HasInk ask the library for geometry without touching
 * pixels, while Draw wraps the caller's memory in a temporary cairo surface. Library calls go
 * through one function table, which the methods use unchecked because an object exists only once
 * Parse has obtained it.
 */
#include "platform/gdi/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/sys/Library.h"

namespace platform::gdi {

namespace {

// librsvg, with GLib's object and error calls it hands back, is opened at the
// first document: a project without SVG images never loads it nor the
// libraries it depends on.
#define TAV_RSVG_FUNCTIONS(X)                                                                                    \
  X(rsvg_handle_new_from_data) X(rsvg_handle_set_dpi) X(rsvg_handle_get_intrinsic_size_in_pixels)             \
  X(rsvg_handle_get_intrinsic_dimensions) X(rsvg_handle_get_geometry_for_element)                             \
  X(rsvg_handle_get_geometry_for_layer) X(rsvg_handle_render_document) X(g_object_unref) X(g_error_free)
TAV_LIBRARY_FUNCTIONS(RsvgFunctions, TAV_RSVG_FUNCTIONS)

const RsvgFunctions* Rsvg(std::string* error = nullptr) {
  return sys::LibraryFunctions<RsvgFunctions>(TAV_RSVG_SONAME, error);
}

RsvgHandle* HandleOf(void* handle) { return static_cast<RsvgHandle*>(handle); }

}  // namespace

std::string SvgImage::LibraryError() {
  std::string error;
  Rsvg(&error);
  return error;
}

std::unique_ptr<SvgImage> SvgImage::Parse(const std::string& bytes, double dpi) {
  // Empty input and an unavailable library both give null; LibraryError tells the two apart.
  if (bytes.empty() || !Rsvg()) return {};
  // From bytes alone: without a base file the library resolves no
  // reference to another file.
  GError* error = nullptr;
  RsvgHandle* handle =
      Rsvg()->rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
  if (error) Rsvg()->g_error_free(error);
  if (!handle) return {};
  // Set before anything is measured, since physical units convert by it: at 96 dpi a width of 1in
  // is 96 pixels.
  Rsvg()->rsvg_handle_set_dpi(handle, dpi);
  return std::unique_ptr<SvgImage>(new SvgImage(handle));
}

SvgImage::~SvgImage() { Rsvg()->g_object_unref(HandleOf(mHandle)); }

bool SvgImage::Size(double* width, double* height) const {
  RsvgHandle* handle = HandleOf(mHandle);
  if (Rsvg()->rsvg_handle_get_intrinsic_size_in_pixels(handle, width, height)) return true;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w, h;
  RsvgRectangle viewBox;
  Rsvg()->rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  if (hasViewBox) {
    *width = viewBox.width;
    *height = viewBox.height;
    return true;
  }
  // A null id asks for the whole document. The offset counts towards the size: ink from x = 10
  // that is 30 wide gives a width of 40.
  RsvgRectangle ink, logical;
  if (!Rsvg()->rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr)) return false;
  *width = ink.x + ink.width;
  *height = ink.y + ink.height;
  return true;
}

bool SvgImage::HasInk(double width, double height) const {
  const RsvgRectangle viewport{0, 0, width, height};
  RsvgRectangle ink, logical;
  if (!Rsvg()->rsvg_handle_get_geometry_for_layer(HandleOf(mHandle), nullptr, &viewport, &ink, &logical, nullptr))
    return false;
  return ink.width > 0 && ink.height > 0;
}

bool SvgImage::Draw(std::uint8_t* bgra, int width, int height, double scale, double documentWidth,
                    double documentHeight) const {
  const int stride = width * 4;
  // Rows must be packed with no padding. This is checked before the first write, so a refusal here
  // leaves the pixels as they were.
  if (!bgra || width <= 0 || height <= 0 || cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride)
    return false;
  // Cairo's ARGB32 in memory is blue, green, red, alpha, premultiplied, on
  // this little-endian machine: the pixels are multiplied in, drawn over,
  // and divided back.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < bytes; i += 4) {
    const unsigned a = bgra[i + 3];
    // Adding 127 rounds to nearest: 200 at alpha 128 becomes 25727 / 255 = 100.
    for (int c = 0; c < 3; ++c) bgra[i + c] = static_cast<std::uint8_t>((bgra[i + c] * a + 127) / 255);
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(bgra, CAIRO_FORMAT_ARGB32, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0, 0, documentWidth, documentHeight};
  GError* error = nullptr;
  const bool drawn = Rsvg()->rsvg_handle_render_document(HandleOf(mHandle), cr, &viewport, &error);
  if (error) Rsvg()->g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // Runs even when rendering failed, so the caller gets straight alpha back either way.
  for (std::size_t i = 0; i < bytes; i += 4) {
    const unsigned a = bgra[i + 3];
    // Alpha 0 would divide by zero, and at 255 both forms are equal.
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // The round trip can lose a step: 100 at alpha 128 gives 25564 / 128 = 199, not 200.
      const unsigned straight = (bgra[i + c] * 255u + a / 2) / a;
      bgra[i + c] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
    }
  }
  return drawn;
}

}  // namespace platform::gdi
