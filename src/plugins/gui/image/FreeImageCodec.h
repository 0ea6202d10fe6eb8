#pragma once
// What the image format asks of FreeImage, kept in one source apart from the
// toolkit's PNG code: decoding what the toolkit does not (JPEG, TGA, XPM,
// ...) into format-4 rasters, and the Catmull-Rom rescale.
#include <cstdint>
#include <memory>
#include <string>

class gui_image;

namespace GUI {

// The bytes decoded as a format-4 raster; none when FreeImage knows no
// format for them or fails, or when the size is refused: a raster beyond
// 2^30 bytes, or more pixels than the bytes can hold. The size is read from
// the header before anything is decoded, where the format allows it; a
// refused size's message ("Invalid image size: ...") goes to `refusal`.
std::shared_ptr<gui_image> FreeImageLoadMemory(const std::uint8_t* bytes, std::size_t size, std::string* refusal);
// A format-4 raster resized to width × height with the Catmull-Rom filter;
// none when FreeImage fails. The source must be of format 4.
std::shared_ptr<gui_image> FreeImageRescale(const gui_image& source, std::int32_t width, std::int32_t height);

}  // namespace GUI
