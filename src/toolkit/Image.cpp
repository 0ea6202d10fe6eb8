/*
 * Holds a picture as one heap buffer of 24 or 32-bit pixels and fills it from a size, a BMP or a
 * PNG. Loading empties the image first, picks a reader from the leading bytes, and a reader hands
 * over its buffer through adopt only once it has succeeded, so a failed load leaves an empty
 * image. The readers answer an error text or null, and load reports it. Copying, clearing and
 * converting then work directly on that buffer, using the format table to find each channel.
 */
#include "toolkit/Image.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/Application.h"
#include "toolkit/PngCodec.h"
#include "toolkit/Stream.h"

namespace {

// Entry n - 1 describes format n. Channel positions are bit offsets, so 16 divided by 8 means the
// third byte of a pixel; an alpha of -1 means the format has none.
constexpr gui_image_format_desc kFormats[] = {
    {24, -1, 0, 8, 16},
    {24, -1, 16, 8, 0},
    {32, 24, 0, 8, 16},
    {32, 24, 16, 8, 0},
};

// Format 0, which reset leaves behind, fails this test, so an empty image counts as having no
// known format.
bool known_format(std::int32_t format) { return format >= 1 && format <= 4; }

// The byte count of a picture, or -1 when a side is 0 or less or the count
// leaves the 32-bit signed range.
std::int64_t byte_count(std::int32_t width, std::int32_t height, std::int32_t bits_per_pixel) {
  if (width <= 0 || height <= 0) return -1;
  // Widened before multiplying: 30000 x 30000 at 32 bits is 3,600,000,000 bytes, which is above
  // INT32_MAX and gives -1.
  const std::int64_t bytes = std::int64_t{width} * height * (bits_per_pixel / 8);
  return bytes > INT32_MAX ? -1 : bytes;
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of the header field
// matters.
std::uint32_t little16(const std::uint8_t* at) { return at[0] | (std::uint32_t{at[1]} << 8); }
std::uint32_t little32(const std::uint8_t* at) {
  return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[3]} << 24);
}

}  // namespace

gui_image_format_desc gui_image_format_info(std::int32_t format) {
  if (!known_format(format)) {
    gui_application::report_error("Unknown image format.");
    return {};
  }
  return kFormats[format - 1];
}

gui_image::gui_image(std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t) {
  create(width, height, format);
}

gui_image::gui_image(gui_stream& stream) { load(stream); }

gui_image::~gui_image() { reset(); }

void gui_image::reset() {
  release_surface();
  release_bitmap();
  // When mBlock is set, it is the allocation and mPixels only points into it, so mBlock is what
  // must be freed. With both null the call does nothing.
  std::free(mBlock ? mBlock : mPixels);
  mPixels = nullptr;
  mBlock = nullptr;
  mFormat = 0;
  mBitsPerPixel = 0;
  mSize = gui_size();
}

// Takes ownership of the buffer without freeing an earlier one, so callers reset first. The format
// indexes the table unchecked and must be 1 to 4.
void gui_image::adopt(std::uint8_t* pixels, void* block, std::int32_t width, std::int32_t height,
                      std::int32_t format) {
  mPixels = pixels;
  mBlock = block;
  mFormat = format;
  mBitsPerPixel = kFormats[format - 1].bits_per_pixel;
  mSize = {width, height};
}

void gui_image::create(std::int32_t width, std::int32_t height, std::int32_t format) {
  reset();
  if (!known_format(format)) {
    gui_application::report_error("Unknown image format.");
    return;
  }
  const std::int64_t bytes = byte_count(width, height, kFormats[format - 1].bits_per_pixel);
  // The test on bytes keeps a refused size of -1 from reaching malloc as a huge unsigned count.
  // The pixels start uninitialised; clear zeroes them.
  void* pixels = bytes > 0 ? std::malloc(static_cast<std::size_t>(bytes)) : nullptr;
  if (!pixels) {
    gui_application::report_error("Unsupported image dimensions.");
    return;
  }
  adopt(static_cast<std::uint8_t*>(pixels), nullptr, width, height, format);
}

void gui_image::load(gui_stream& stream) {
  if (const char* refusal = decode(stream)) gui_application::report_error(refusal);
}

const char* gui_image::decode(gui_stream& stream) {
  reset();
  // Nine bytes are enough for the longest signature compared below, the XPM comment. The seek back
  // lets the chosen reader start from the beginning of the stream.
  const std::string head = stream.read_string(9);
  stream.seek(0);
  if (gui_image_is_bmp(head)) return read_bmp(stream);
  if (gui_image_is_png(head)) return read_png(stream);
  // An XPM signature gives no error, yet nothing is decoded and the image stays empty.
  return head == "/* XPM */" ? nullptr : "Unknown file format.";
}

bool gui_image_is_bmp(std::string_view head) { return head.substr(0, 2) == "BM"; }
bool gui_image_is_png(std::string_view head) { return head.substr(0, 4) == "\x89PNG"; }

// The file's rows are bottom-up, each padded to 4 bytes; 24-bit files stay
// BGR, 32-bit ones BGRA with the file's fourth byte as alpha. The rows the
// header declares must all be in the file before they are allocated.
const char* gui_image::read_bmp(gui_stream& stream) {
  std::uint8_t header[54];
  if (stream.read(header, sizeof header) != static_cast<std::int64_t>(sizeof header)) {
    return "Incorrect header information.";
  }
  // 0x4D42 is "BM" read as a little-endian number: 'B' is 0x42 and comes first.
  if (little16(header) != 0x4D42) return "Invalid bitmap type.";
  const std::int64_t pixel_offset = little32(header + 10);
  const auto width = static_cast<std::int32_t>(little32(header + 18));
  const auto height = static_cast<std::int32_t>(little32(header + 22));
  const std::uint32_t bit_count = little16(header + 28);
  if (stream.seek(pixel_offset) != pixel_offset) return "Incorrect header information.";
  if (bit_count != 24 && bit_count != 32) return "Unsupported bit count.";
  // The sides are read as signed, so a negative height, which BMP uses for top-down rows, is
  // refused here.
  if (width <= 0 || height <= 0 || width > gui_image_max_side || height > gui_image_max_side) {
    return "Unsupported image dimensions.";
  }
  const std::int32_t format = bit_count == 24 ? gui_image_format::bgr : gui_image_format::bgra;
  const std::int64_t row = std::int64_t{width} * (bit_count / 8);
  // A 24-bit row of 5 pixels has 15 bytes and gets 1 of padding; the outer remainder turns 4 into
  // 0 for a row that is already aligned.
  const std::int64_t padding = (4 - row % 4) % 4;
  // The last row needs no padding after it.
  if (stream.get_size() - pixel_offset < (row + padding) * (height - 1) + row) return "Incorrect header information.";
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(row * height)));
  if (!pixels) return "Unsupported image dimensions.";
  for (std::int32_t i = 0; i < height; ++i) {
    // File row 0 lands in the last row of memory, so the stored picture is top-down. With a height
    // of 3, i = 0 fills row 2.
    if (stream.read(pixels + (height - 1 - i) * row, row) != row) {
      std::free(pixels);
      return "Incorrect header information.";
    }
    stream.seek_from(padding, 1);
  }
  adopt(pixels, nullptr, width, height, format);
  return nullptr;
}

const char* gui_image::read_png(gui_stream& stream) {
  gui_png::picture picture;
  switch (gui_png::read(stream, gui_image_max_side, &picture)) {
    case gui_png::outcome::done:
      // Both pointers are passed on, since the pixels may lie inside a larger block that has to be
      // freed as a whole.
      adopt(picture.pixels, picture.block, picture.width, picture.height,
            picture.alpha ? gui_image_format::rgba : gui_image_format::rgb);
      return nullptr;
    case gui_png::outcome::bad_dimensions:
      return "Unsupported image dimensions.";
    case gui_png::outcome::bad_color_type:
      return "Unsupported image color type.";
    case gui_png::outcome::not_png:
    // These outcomes leave the image empty and report nothing.
    case gui_png::outcome::abandoned:
      break;
  }
  return nullptr;
}

void gui_image::write_png(gui_stream& stream) {
  if (!mPixels) {
    gui_application::report_error("Could not write image.");
    return;
  }
  // Converts this image itself, not a copy, so a BGR picture is RGB after being written.
  convert(has_alpha() ? gui_image_format::rgba : gui_image_format::rgb);
  if (!gui_png::write(stream, mPixels, mSize.get_width(), mSize.get_height(), has_alpha())) {
    gui_application::report_error("Could not write image.");
  }
}

void gui_image::blit(std::int32_t x, std::int32_t y, const gui_image* source, std::int32_t source_x,
                     std::int32_t source_y, std::int32_t width, std::int32_t height) {
  if (!mPixels) {
    gui_application::report_error("No destination image.");
    return;
  }
  if (!source || !source->mPixels) {
    gui_application::report_error("No source image.");
    return;
  }
  if (source->mFormat != mFormat) {
    gui_application::report_error("Image formats do not match to blit.");
    return;
  }
  // In 64 bits, so that no sum wraps; a negative size is refused as a bad block.
  const auto inside = [&](std::int64_t left, std::int64_t top, gui_size size) {
    // A block ending exactly at the edge passes: in a 10 pixel wide image, left 8 with width 2
    // fits and width 3 does not. A zero width or height passes and copies nothing.
    return width >= 0 && height >= 0 && left >= 0 && top >= 0 && left + width <= size.get_width() &&
           top + height <= size.get_height();
  };
  if (!inside(source_x, source_y, source->mSize)) {
    gui_application::report_error("Invalid source blit co-ordinates.");
    return;
  }
  if (!inside(x, y, mSize)) {
    gui_application::report_error("Invalid destination blit co-ordinates.");
    return;
  }
  // The formats are equal by now, so one pixel size serves both images, while the strides differ
  // with their widths.
  const std::size_t pixel = static_cast<std::size_t>(mBitsPerPixel / 8);
  const std::size_t to_stride = static_cast<std::size_t>(mSize.get_width()) * pixel;
  const std::size_t from_stride = static_cast<std::size_t>(source->mSize.get_width()) * pixel;
  for (std::int32_t i = 0; i < height; ++i) {
    std::memmove(mPixels + (static_cast<std::size_t>(y) + i) * to_stride + static_cast<std::size_t>(x) * pixel,
                 source->mPixels + (static_cast<std::size_t>(source_y) + i) * from_stride +
                     static_cast<std::size_t>(source_x) * pixel,
                 static_cast<std::size_t>(width) * pixel);
  }
}

void gui_image::clear() {
  if (!mPixels) return;
  std::memset(mPixels, 0, static_cast<std::size_t>(mSize.get_width()) * mSize.get_height() * (mBitsPerPixel / 8));
}

void gui_image::convert(std::int32_t format) {
  if (format == mFormat) return;
  // An empty image has format 0 and is refused here, before the table is indexed with -1.
  if (!known_format(format) || !known_format(mFormat)) {
    gui_application::report_error("Unknown image format.");
    return;
  }
  const gui_image_format_desc& from = kFormats[mFormat - 1];
  const gui_image_format_desc& to = kFormats[format - 1];
  const std::size_t count = static_cast<std::size_t>(mSize.get_width()) * mSize.get_height();
  const std::size_t from_size = static_cast<std::size_t>(from.bits_per_pixel / 8);
  const std::size_t to_size = static_cast<std::size_t>(to.bits_per_pixel / 8);
  std::uint8_t* target = mPixels;
  // Only growing pixels need a new buffer. From 32 to 24 bits, pixel i is read at 4i and written
  // at 3i, so the work is done in place.
  if (to_size > from_size) {
    target = static_cast<std::uint8_t*>(std::malloc(count * to_size));
    // The image keeps its old pixels and format.
    if (!target) return;
  }
  // Front to back: a pixel is read whole before its (never later) place is written.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* in = mPixels + i * from_size;
    const std::uint8_t red = in[from.red / 8], green = in[from.green / 8], blue = in[from.blue / 8];
    // A source without alpha becomes fully opaque.
    const std::uint8_t alpha = from.alpha >= 0 ? in[from.alpha / 8] : 255;
    std::uint8_t* out = target + i * to_size;
    out[to.red / 8] = red;
    out[to.green / 8] = green;
    out[to.blue / 8] = blue;
    if (to.alpha >= 0) out[to.alpha / 8] = alpha;
  }
  // After a move to a new buffer, mPixels is its own allocation and mBlock must be null. In place,
  // mBlock stays, because the pixels still lie in it.
  if (target != mPixels) {
    std::free(mBlock ? mBlock : mPixels);
    mBlock = nullptr;
    mPixels = target;
  }
  mFormat = format;
  mBitsPerPixel = to.bits_per_pixel;
}
