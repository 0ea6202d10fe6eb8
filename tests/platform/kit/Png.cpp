/*
 * Passes surfaces to and from libpng's simplified API, which does the conversion between the
 * file's format and the pixels in memory. The row stride of 0 in both directions means rows packed
 * without padding.
 */
#include "platform/kit/Png.h"

#include <png.h>

namespace tavtest {

namespace ui = platform::ui;

bool WritePng(const std::string& path, const ui::Surface& surface) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_BGRA;  // the surfaces' byte order on this little-endian machine
  return png_image_write_to_file(&image, path.c_str(), 0, surface.pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, ui::Surface& surface) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // the surfaces' byte order on this little-endian machine
  // Decoding goes into a surface of its own, sized from the header, so that a file that breaks off
  // midway leaves the caller's surface as it was.
  ui::Surface read(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  surface = std::move(read);
  return true;
}

}  // namespace tavtest
