#include "plugins/gui/image/SvgDocument.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

#include "toolkit/Image.h"

namespace GUI {

namespace {

RsvgHandle* HandleOf(void* handle) { return static_cast<RsvgHandle*>(handle); }

// The document's size: its width and height in pixels, else its viewBox,
// else the far corner of what it draws.
bool DocumentSize(RsvgHandle* handle, double* width, double* height) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, width, height)) return true;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w, h;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  if (hasViewBox) {
    *width = viewBox.width;
    *height = viewBox.height;
    return true;
  }
  RsvgRectangle ink, logical;
  if (!rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr)) return false;
  *width = ink.x + ink.width;
  *height = ink.y + ink.height;
  return true;
}

// Whether the whole document, laid out in a viewport of its size, leaves
// any ink.
bool DrawsSomething(RsvgHandle* handle, double width, double height) {
  const RsvgRectangle viewport{0, 0, width, height};
  RsvgRectangle ink, logical;
  if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr)) return false;
  return ink.width > 0 && ink.height > 0;
}

}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::Parse(const std::string& bytes) {
  if (bytes.empty()) return {};
  // From bytes alone: without a base file the library resolves no
  // reference to another file.
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
  if (error) g_error_free(error);
  if (!handle) return {};
  rsvg_handle_set_dpi(handle, 96.0);
  std::shared_ptr<SvgDocument> document(new SvgDocument(handle));
  double width = 0, height = 0;
  if (!DocumentSize(handle, &width, &height) || !(width > 0) || !(height > 0) || !std::isfinite(width) ||
      !std::isfinite(height) || !DrawsSomething(handle, width, height)) {
    return {};
  }
  document->mWidth = static_cast<float>(width);
  document->mHeight = static_cast<float>(height);
  return document;
}

SvgDocument::~SvgDocument() {
  if (mHandle) g_object_unref(HandleOf(mHandle));
}

bool SvgDocument::Rasterise(gui_image& target, float scale) const {
  if (target.get_format() != gui_image_format::bgra || !target.get_data()) return false;
  const gui_size size = target.get_size();
  const int stride = size.get_width() * 4;
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.get_width()) != stride) return false;
  // Cairo's ARGB32 in memory is blue, green, red, alpha (premultiplied) on
  // this little-endian machine: format 4 once the alpha is divided out.
  std::uint8_t* pixels = target.get_data();
  const std::size_t bytes = static_cast<std::size_t>(stride) * size.get_height();
  for (std::size_t i = 0; i < bytes; i += 4) {
    const unsigned a = pixels[i + 3];
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, size.get_width(), size.get_height(), stride);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0, 0, mWidth, mHeight};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(HandleOf(mHandle), cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  for (std::size_t i = 0; i < bytes; i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      const unsigned straight = (pixels[i + c] * 255u + a / 2) / a;
      pixels[i + c] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
    }
  }
  return drawn;
}

}  // namespace GUI
