/*
 * Builds the BMP and PNG files for the image tests in memory, including ones whose headers
 * contradict their data. BMP headers are written field by field, PNG files go through libpng, and
 * a finished PNG can be given another size. Whether the rows fit the declared size is left to the
 * caller.
 */
#include "ImageBytes.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace tavtest {

namespace {

// Lowest byte first, as BMP wants it: 0x1234 in two bytes is 34 12. A width of -1 arrives here as
// 0xFFFFFFFF.
void Put(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// libpng calls this with each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Writes into `out`; false on the library's error. No object with a
// destructor lives in this frame.
bool WritePng(const PngShape& shape, const std::uint8_t* rows, std::size_t stride, Bytes* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, possibly after part of the file has reached
  // `out`.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, nullptr);
  png_set_IHDR(png, info, shape.width, shape.height, shape.bitDepth, shape.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A PNG palette has at most 256 entries, so shape.palette may hold at most 768 bytes.
  png_color colors[256];
  if (!shape.palette.empty()) {
    const int count = static_cast<int>(shape.palette.size() / 3);
    for (int i = 0; i < count; ++i) colors[i] = {shape.palette[3 * i], shape.palette[3 * i + 1], shape.palette[3 * i + 2]};
    png_set_PLTE(png, info, colors, count);
  }
  if (!shape.transparency.empty()) {
    png_set_tRNS(png, info, shape.transparency.data(), static_cast<int>(shape.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < shape.height; ++y) png_write_row(png, rows + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Bytes MakeBmp(const BmpHeader& header, const Bytes& rows) {
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put(out, static_cast<std::uint32_t>(54 + rows.size()), 4);
  Put(out, 0, 4);
  // Written as given, even when the rows do not start there.
  Put(out, header.pixelOffset, 4);
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(header.width), 4);
  Put(out, static_cast<std::uint32_t>(header.height), 4);
  Put(out, 1, 2);
  Put(out, header.bitCount, 2);
  Put(out, 0, 4);
  Put(out, static_cast<std::uint32_t>(rows.size()), 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

Bytes MakePng(const PngShape& shape, const Bytes& rows) {
  Bytes out;
  // Each row gets an equal share: 16 bytes in 2 rows make a stride of 8. No rows means no
  // division.
  const std::size_t stride = shape.height ? rows.size() / shape.height : 0;
  if (!WritePng(shape, rows.data(), stride, &out)) out.clear();
  return out;
}

Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // The header chunk: its length (4 bytes) after the 8-byte signature, then
  // "IHDR", the width and the height (big-endian), ..., and the chunk's CRC
  // over its type and its 13 bytes of data.
  if (png.size() < 33) return png;
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  // Bytes 12 to 28 are the 4 of the type and the 13 of data. The mask is all ones when the lowest
  // bit is set and zero otherwise, so the polynomial is applied without a branch.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t at = 12; at < 29; ++at) {
    crc ^= png[at];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

}  // namespace tavtest
