#pragma once
// PNG through libpng, for gui_image. libpng reports its errors by jumping
// back to the set-up (longjmp): the functions behind this header hold no
// object with a destructor between the set-up and the library, and their
// callbacks never throw.
#include <cstdint>

class gui_stream;

namespace gui_png {

struct picture {
  std::uint8_t* pixels = nullptr;  // inside `block`, which std::free releases
  void* block = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool alpha = false;  // 8-bit RGBA, else 8-bit RGB
};

enum class outcome {
  done,
  not_png,            // no signature: nothing said
  abandoned,          // the library's error (a short read, corrupt data): nothing said
  bad_dimensions,     // a side above the readers' limit, or more rows than the rest of the stream holds
  bad_color_type,
};

// Reads from the stream's position; on anything but `done` nothing is left allocated.
outcome read(gui_stream& stream, int max_side, picture* out);
// Rows of width x 3 or 4 bytes; false when the library or the stream refused.
bool write(gui_stream& stream, const std::uint8_t* pixels, std::int32_t width, std::int32_t height, bool alpha);

}  // namespace gui_png
