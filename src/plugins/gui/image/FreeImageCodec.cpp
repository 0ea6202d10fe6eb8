#include "plugins/gui/image/FreeImageCodec.h"

#include <FreeImage.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "base/Log.h"
#include "platform/sys/Library.h"
#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace GUI {

namespace {

constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// FreeImage, with the codecs it links (JPEG, TIFF, OpenEXR, WebP, ...), is
// opened at the first image the toolkit does not decode itself: a project
// whose images are PNG or BMP files never loads it.
#define TAV_FREEIMAGE_FUNCTIONS(X)                                                                              \
  X(FreeImage_Initialise) X(FreeImage_OpenMemory) X(FreeImage_CloseMemory) X(FreeImage_SeekMemory)           \
  X(FreeImage_GetFileTypeFromMemory) X(FreeImage_LoadFromMemory) X(FreeImage_FIFSupportsReading)             \
  X(FreeImage_FIFSupportsNoPixels) X(FreeImage_GetImageType) X(FreeImage_ConvertTo32Bits) X(FreeImage_Unload) \
  X(FreeImage_GetWidth) X(FreeImage_GetHeight) X(FreeImage_GetBPP) X(FreeImage_ConvertToRawBits)             \
  X(FreeImage_ConvertFromRawBitsEx) X(FreeImage_Rescale)
TAV_LIBRARY_FUNCTIONS(FreeImageFunctions, TAV_FREEIMAGE_FUNCTIONS)

// The library, opened and initialised once; null when it cannot be loaded,
// with the loader's message in `error`.
const FreeImageFunctions* Library(std::string* error = nullptr) {
  const FreeImageFunctions* library = platform::sys::LibraryFunctions<FreeImageFunctions>(TAV_FREEIMAGE_SONAME, error);
  static std::once_flag once;
  if (library) std::call_once(once, [library] { library->FreeImage_Initialise(FALSE); });
  return library;
}

// The bitmap's pixels as a new format-4 raster (top-down rows); the bitmap
// is released. Other image types (16-bit channels, floats ...) are converted
// to 8-bit channels first: the raw copy writes nothing for them. A size
// refused is logged, or its message given to `refusal` when there is one.
std::shared_ptr<gui_image> TakeBitmap(FIBITMAP* bitmap, std::string* refusal = nullptr) {
  if (!bitmap) return {};
  if (Library()->FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
    FIBITMAP* converted = Library()->FreeImage_ConvertTo32Bits(bitmap);
    Library()->FreeImage_Unload(bitmap);
    if (!converted) return {};
    bitmap = converted;
  }
  const auto width = static_cast<std::int32_t>(Library()->FreeImage_GetWidth(bitmap));
  const auto height = static_cast<std::int32_t>(Library()->FreeImage_GetHeight(bitmap));
  std::shared_ptr<gui_image> image;
  const bool fits = refusal ? RasterSizeFits(width, height, 4) : CheckRasterSize(width, height, 4);
  if (!fits && refusal) *refusal = RasterSizeMessage(width, height);
  if (width > 0 && height > 0 && fits) {
    image = NewRaster(width, height, gui_image_format::bgra);
    if (image->get_data()) {
      Library()->FreeImage_ConvertToRawBits(image->get_data(), bitmap, width * 4, 32, kRed, kGreen, kBlue, TRUE);
    } else {
      image.reset();
    }
  }
  Library()->FreeImage_Unload(bitmap);
  return image;
}

// The most bytes of pixels, as the file stores them, that one byte of a
// file may stand for: deflate reaches 1032, LZW (GIF, TIFF) about 3600. A
// header claiming more than its file can hold at this ratio is refused.
constexpr double kMostInflation = 4096;

// The size a GIF file declares for what FreeImage decodes (one byte a
// pixel): the larger of its logical screen and its first frame, whose image
// descriptor follows the screen's colour table and the extension blocks.
// False when the bytes hold no frame.
bool GifFrameSize(const std::uint8_t* bytes, std::size_t size, double* width, double* height) {
  const auto word = [bytes](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  if (size < 13) return false;
  std::size_t at = 13 + ((bytes[10] & 0x80) ? 3 * (std::size_t{2} << (bytes[10] & 7)) : 0);
  while (at < size && bytes[at] == 0x21) {
    at += 2;  // the introducer and the label, then sub-blocks up to an empty one
    while (at < size && bytes[at] != 0) at += bytes[at] + 1;
    ++at;
  }
  if (at + 9 > size || bytes[at] != 0x2C) return false;
  *width = std::max(word(6), word(at + 5));
  *height = std::max(word(8), word(at + 7));
  return true;
}

// Whether the declared size may be decoded from that many bytes: read from
// the header (without pixels) first, so a header claiming more pixels than
// the bound allows, or than the bytes can hold, is refused before anything
// is allocated; the refusal's message goes to `refusal`. The formats that
// can neither skip their pixels nor have a header read here (DDS, SGI,
// JPEG 2000 ...) are only checked once decoded.
template <typename Load>
bool HeaderSizeFits(FREE_IMAGE_FORMAT type, const std::uint8_t* bytes, std::size_t size, Load load,
                    std::string* refusal) {
  double width = 0, height = 0, bitsPerPixel = 8;
  if (type == FIF_GIF) {
    if (!GifFrameSize(bytes, size, &width, &height)) return false;
  } else if (!Library()->FreeImage_FIFSupportsNoPixels(type)) {
    return true;
  } else {
    FIBITMAP* header = load(FIF_LOAD_NOPIXELS);
    if (!header) return false;
    width = Library()->FreeImage_GetWidth(header);
    height = Library()->FreeImage_GetHeight(header);
    bitsPerPixel = std::max(1u, Library()->FreeImage_GetBPP(header));
    Library()->FreeImage_Unload(header);
  }
  const double stored = width * height * bitsPerPixel / 8;
  if (RasterSizeFits(width, height, 4) && stored <= static_cast<double>(size) * kMostInflation) return true;
  *refusal = RasterSizeMessage(width, height);
  return false;
}

}  // namespace

std::shared_ptr<gui_image> FreeImageLoadMemory(const std::uint8_t* bytes, std::size_t size, std::string* refusal) {
  if (!bytes || size == 0 || size > 0xFFFFFFFFu) return {};
  std::string unavailable;
  if (!Library(&unavailable)) {
    if (refusal) *refusal = "Could not load the image library: " + unavailable;
    return {};
  }
  // FreeImage only reads through the handle, whatever its signature says.
  FIMEMORY* memory = Library()->FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size));
  if (!memory) return {};
  std::shared_ptr<gui_image> image;
  const FREE_IMAGE_FORMAT type = Library()->FreeImage_GetFileTypeFromMemory(memory, 0);
  const auto load = [&](int flags) {
    Library()->FreeImage_SeekMemory(memory, 0, SEEK_SET);
    return Library()->FreeImage_LoadFromMemory(type, memory, flags);
  };
  std::string refused;
  if (type != FIF_UNKNOWN && Library()->FreeImage_FIFSupportsReading(type) && HeaderSizeFits(type, bytes, size, load, &refused))
    image = TakeBitmap(load(0), &refused);
  if (!refused.empty()) *refusal = refused;
  Library()->FreeImage_CloseMemory(memory);
  return image;
}

std::shared_ptr<gui_image> FreeImageRescale(const gui_image& source, std::int32_t width, std::int32_t height) {
  if (source.get_format() != gui_image_format::bgra || !source.get_data() || width <= 0 || height <= 0) return {};
  std::string unavailable;
  if (!Library(&unavailable)) {
    TAV::Log(0, TAV::Level::Error, "Could not load the image library: " + unavailable);
    return {};
  }
  const gui_size size = source.get_size();
  FIBITMAP* original = Library()->FreeImage_ConvertFromRawBitsEx(FALSE, source.get_data(), FIT_BITMAP, size.get_width(),
                                                      size.get_height(), size.get_width() * 4, 32, kRed, kGreen,
                                                      kBlue, TRUE);
  if (!original) return {};
  FIBITMAP* resized = Library()->FreeImage_Rescale(original, width, height, FILTER_CATMULLROM);
  Library()->FreeImage_Unload(original);
  return TakeBitmap(resized);
}

}  // namespace GUI
