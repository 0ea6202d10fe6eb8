#pragma once
// What the image format asks of FreeImage, kept in one source apart from the
// toolkit's PNG code: decoding what the toolkit does not (JPEG, TGA, XPM,
// ...) into format-4 rasters, and the Catmull-Rom rescale.
#include <cstdint>
#include <memory>
#include <string>

class gui_image;

namespace GUI {

// The file (UTF-8 path as it is) or the bytes decoded as a format-4 raster;
// none when FreeImage knows no format for them, fails, or the raster would
// exceed 2^30 bytes.
std::shared_ptr<gui_image> FreeImageLoadFile(const std::string& path);
std::shared_ptr<gui_image> FreeImageLoadMemory(const std::uint8_t* bytes, std::size_t size);
// A format-4 raster resized to width × height with the Catmull-Rom filter;
// none when FreeImage fails. The source must be of format 4.
std::shared_ptr<gui_image> FreeImageRescale(const gui_image& source, std::int32_t width, std::int32_t height);

}  // namespace GUI
