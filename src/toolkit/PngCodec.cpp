#include "toolkit/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>

#include "toolkit/Stream.h"

namespace gui_png {

namespace {

// Deflate turns one byte into at most 1032.
constexpr std::uint64_t kMostInflation = 1032;

// The library prints nothing: a failure is the caller's to report.
[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// A short read or write raises the library's error, abandoning the whole
// read or write, so the decoder never sees bytes the stream did not give and
// a cut file is never reported as written.
void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* stream = static_cast<gui_stream*>(png_get_io_ptr(png));
  if (stream->read(data, static_cast<std::int64_t>(length)) != static_cast<std::int64_t>(length)) {
    png_error(png, "short read");
  }
}

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* stream = static_cast<gui_stream*>(png_get_io_ptr(png));
  if (stream->write(data, static_cast<std::int64_t>(length)) != static_cast<std::int64_t>(length)) {
    png_error(png, "short write");
  }
}

}  // namespace

outcome read(gui_stream& stream, int max_side, picture* out) {
  png_byte signature[8];
  if (stream.read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return outcome::not_png;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!png) return outcome::abandoned;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return outcome::abandoned;
  }
  // Set after the jump point and read after a jump: volatile.
  void* volatile block = nullptr;
  png_bytep* volatile rows = nullptr;
  volatile outcome result = outcome::abandoned;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    std::free(block);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
  }

  png_set_read_fn(png, &stream, read_bytes);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);
  // The rows as stored (a filter byte each) come out of the rest of the
  // file, inflated at most kMostInflation times: a size the bytes cannot
  // hold is refused before anything is allocated for it.
  const std::uint64_t stored_row = (std::uint64_t{width} * png_get_channels(png, info) * depth + 7) / 8 + 1;
  const std::int64_t rest = stream.get_size() - stream.tell();
  if (width > static_cast<png_uint_32>(max_side) || height > static_cast<png_uint_32>(max_side) ||
      stored_row * height > static_cast<std::uint64_t>(rest > 0 ? rest : 0) * kMostInflation) {
    result = outcome::bad_dimensions;
    png_longjmp(png, 1);
  }
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);

  if ((color != PNG_COLOR_TYPE_RGB && color != PNG_COLOR_TYPE_RGBA) || depth != 8) {
    result = outcome::bad_color_type;
    png_longjmp(png, 1);
  }
  const png_size_t rowbytes = png_get_rowbytes(png, info);
  // The rows start at the next 128-byte boundary above the block's start.
  block = std::malloc(rowbytes * height + 128);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!block || !rows) png_longjmp(png, 1);
  auto* pixels =
      reinterpret_cast<png_bytep>((reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{127}) + 128);
  for (png_uint_32 i = 0; i < height; ++i) rows[i] = pixels + i * rowbytes;
  png_read_image(png, rows);

  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  out->pixels = pixels;
  out->block = block;
  out->width = static_cast<std::int32_t>(width);
  out->height = static_cast<std::int32_t>(height);
  out->alpha = color == PNG_COLOR_TYPE_RGBA;
  return outcome::done;
}

bool write(gui_stream& stream, const std::uint8_t* pixels, std::int32_t width, std::int32_t height, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &stream, write_bytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t rowbytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(height)));
  if (!rows) png_longjmp(png, 1);
  for (std::int32_t i = 0; i < height; ++i) rows[i] = const_cast<png_bytep>(pixels) + i * rowbytes;
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  std::free(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace gui_png
