#include "plugins/gui/image/FreeImageCodec.h"

#include <FreeImage.h>

#include <mutex>

#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace GUI {

namespace {

constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

void Initialise() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

// The bitmap's pixels as a new format-4 raster (top-down rows); the bitmap
// is released. Other image types (16-bit channels, floats ...) are converted
// to 8-bit channels first: the raw copy writes nothing for them.
std::shared_ptr<gui_image> TakeBitmap(FIBITMAP* bitmap) {
  if (!bitmap) return {};
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(bitmap);
    FreeImage_Unload(bitmap);
    if (!converted) return {};
    bitmap = converted;
  }
  const auto width = static_cast<std::int32_t>(FreeImage_GetWidth(bitmap));
  const auto height = static_cast<std::int32_t>(FreeImage_GetHeight(bitmap));
  std::shared_ptr<gui_image> image;
  if (width > 0 && height > 0 && CheckRasterSize(width, height, 4)) {
    image = NewRaster(width, height, gui_image_format::bgra);
    if (image->get_data()) {
      FreeImage_ConvertToRawBits(image->get_data(), bitmap, width * 4, 32, kRed, kGreen, kBlue, TRUE);
    } else {
      image.reset();
    }
  }
  FreeImage_Unload(bitmap);
  return image;
}

// Whether the header's size may be decoded: read without pixels first, so a
// header claiming a huge image is refused before anything is allocated.
// Formats that cannot skip their pixels are only checked once decoded.
template <typename Load>
bool HeaderSizeFits(FREE_IMAGE_FORMAT type, Load load) {
  if (!FreeImage_FIFSupportsNoPixels(type)) return true;
  FIBITMAP* header = load(FIF_LOAD_NOPIXELS);
  if (!header) return false;
  const double width = FreeImage_GetWidth(header), height = FreeImage_GetHeight(header);
  FreeImage_Unload(header);
  return CheckRasterSize(width, height, 4);
}

}  // namespace

std::shared_ptr<gui_image> FreeImageLoadFile(const std::string& path) {
  Initialise();
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(path.c_str(), 0);
  if (type == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(type)) return {};
  const auto load = [&](int flags) { return FreeImage_Load(type, path.c_str(), flags); };
  if (!HeaderSizeFits(type, load)) return {};
  return TakeBitmap(load(0));
}

std::shared_ptr<gui_image> FreeImageLoadMemory(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes || size == 0 || size > 0xFFFFFFFFu) return {};
  Initialise();
  // FreeImage only reads through the handle, whatever its signature says.
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size));
  if (!memory) return {};
  std::shared_ptr<gui_image> image;
  const FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromMemory(memory, 0);
  const auto load = [&](int flags) {
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    return FreeImage_LoadFromMemory(type, memory, flags);
  };
  if (type != FIF_UNKNOWN && FreeImage_FIFSupportsReading(type) && HeaderSizeFits(type, load)) image = TakeBitmap(load(0));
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
