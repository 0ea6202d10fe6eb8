#include "plugins/gui/image/FreeImageCodec.h"

#include <FreeImage.h>

#include <mutex>

#include "toolkit/Image.h"

namespace GUI {

namespace {

constexpr std::int64_t kMaxRasterBytes = std::int64_t{1} << 30;
constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

void Initialise() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

// The bitmap's pixels as a new format-4 raster (top-down rows); the bitmap
// is released.
std::shared_ptr<gui_image> TakeBitmap(FIBITMAP* bitmap) {
  if (!bitmap) return {};
  const auto width = static_cast<std::int32_t>(FreeImage_GetWidth(bitmap));
  const auto height = static_cast<std::int32_t>(FreeImage_GetHeight(bitmap));
  std::shared_ptr<gui_image> image;
  if (width > 0 && height > 0 && std::int64_t{width} * height * 4 <= kMaxRasterBytes) {
    image = std::make_shared<gui_image>(width, height, gui_image_format::bgra);
    if (image->get_data()) {
      FreeImage_ConvertToRawBits(image->get_data(), bitmap, width * 4, 32, kRed, kGreen, kBlue, TRUE);
    } else {
      image.reset();
    }
  }
  FreeImage_Unload(bitmap);
  return image;
}

}  // namespace

std::shared_ptr<gui_image> FreeImageLoadFile(const std::string& path) {
  Initialise();
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(path.c_str(), 0);
  if (type == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(type)) return {};
  return TakeBitmap(FreeImage_Load(type, path.c_str(), 0));
}

std::shared_ptr<gui_image> FreeImageLoadMemory(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes || size == 0 || size > 0xFFFFFFFFu) return {};
  Initialise();
  // FreeImage only reads through the handle, whatever its signature says.
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size));
  if (!memory) return {};
  std::shared_ptr<gui_image> image;
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromMemory(memory, 0);
  if (type != FIF_UNKNOWN && FreeImage_FIFSupportsReading(type))
    image = TakeBitmap(FreeImage_LoadFromMemory(type, memory, 0));
  FreeImage_CloseMemory(memory);
  return image;
}

std::shared_ptr<gui_image> FreeImageRescale(const gui_image& source, std::int32_t width, std::int32_t height) {
  if (source.get_format() != gui_image_format::bgra || !source.get_data() || width <= 0 || height <= 0) return {};
  Initialise();
  const gui_size size = source.get_size();
  FIBITMAP* original = FreeImage_ConvertFromRawBitsEx(FALSE, source.get_data(), FIT_BITMAP, size.get_width(),
                                                      size.get_height(), size.get_width() * 4, 32, kRed, kGreen,
                                                      kBlue, TRUE);
  if (!original) return {};
  FIBITMAP* resized = FreeImage_Rescale(original, width, height, FILTER_CATMULLROM);
  FreeImage_Unload(original);
  return TakeBitmap(resized);
}

}  // namespace GUI
