#pragma once
// The toolkit's in-memory picture: pixels in one of four byte layouts, read
// from BMP (24 and 32 bits) or PNG, written as PNG, copied between images,
// and turned into the drawing layer's bitmap with a memory context when it
// has to be drawn. Every reader refuses bad bytes with a message and leaves
// the image wholly empty.
#include <cstdint>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "toolkit/Geometry.h"

class gui_stream;

// Formats: 1 RGB, 2 BGR (24 bits), 3 RGBA, 4 BGRA (32 bits), named by the
// bytes of one pixel in memory order.
namespace gui_image_format {
inline constexpr std::int32_t rgb = 1, bgr = 2, rgba = 3, bgra = 4;
}

// Bits per pixel and the bit offsets of the channels within a pixel (alpha
// -1 for none); all zeros, with "Unknown image format.", for another format.
struct gui_image_format_desc {
  std::int32_t bits_per_pixel = 0;
  std::int32_t alpha = 0;
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};
gui_image_format_desc gui_image_format_info(std::int32_t format);

// The largest side the readers and `create` accept.
inline constexpr std::int32_t gui_image_max_side = 8192;

// Whether the first bytes of a file are the signature of a BMP or a PNG
// file, the two that `load` reads.
bool gui_image_is_bmp(std::string_view head);
bool gui_image_is_png(std::string_view head);

class gui_image {
 public:
  gui_image() = default;
  // The fourth argument is accepted and not used.
  gui_image(std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t unused = 0);
  explicit gui_image(gui_stream& stream);
  ~gui_image();
  gui_image(const gui_image&) = delete;
  gui_image& operator=(const gui_image&) = delete;

  // Both start from an empty image. The pixels of `create` are undefined.
  void create(std::int32_t width, std::int32_t height, std::int32_t format);
  void load(gui_stream& stream);
  // As load, but the refusal's message is answered instead of reported:
  // none when the bytes were read, for an XPM file (which stays empty) and
  // for a PNG file the library gave up on.
  const char* decode(gui_stream& stream);
  // Converts the image to format 3 (32 bits) or 1 (24 bits) first.
  void write_png(gui_stream& stream);
  // Copies a block of pixels from an image of the same format; no clipping.
  void blit(std::int32_t x, std::int32_t y, const gui_image* source, std::int32_t source_x, std::int32_t source_y,
            std::int32_t width, std::int32_t height);
  void clear();
  // Moves the pixels into the target layout; the bitmap keeps the old
  // picture until remake_bitmap.
  void convert(std::int32_t format);

  std::uint8_t* get_data() const { return mPixels; }
  gui_size get_size() const { return mSize; }
  std::int32_t get_format() const { return mFormat; }
  std::int32_t get_bits_per_pixel() const { return mBitsPerPixel; }
  bool has_alpha() const { return mBitsPerPixel == 32; }

  // The layer's bitmap of the pixels (converted to format 2 or 4 first, 32-bit
  // pixels premultiplied), made on first use; none for an image without
  // pixels or when the layer refuses it.
  platform::gdi::ObjectHandle get_bitmap();
  // The memory context with the bitmap selected; null when there is none.
  platform::gdi::DeviceContext* get_surface();
  void release_bitmap();
  void release_surface();
  platform::gdi::ObjectHandle remake_bitmap();
  platform::gdi::DeviceContext* remake_surface();

 private:
  // Frees everything: the image is empty again.
  void reset();
  // Takes a buffer of malloc; `block` is the allocation when the pixels lie inside it.
  void adopt(std::uint8_t* pixels, void* block, std::int32_t width, std::int32_t height, std::int32_t format);
  // The refusal's message, or none.
  const char* read_bmp(gui_stream& stream);
  const char* read_png(gui_stream& stream);

  std::uint8_t* mPixels = nullptr;
  void* mBlock = nullptr;
  platform::gdi::ObjectHandle mBitmap{};
  platform::gdi::DeviceContext* mSurface = nullptr;
  std::int32_t mFormat = 0;
  std::int32_t mBitsPerPixel = 0;
  gui_size mSize;
};
