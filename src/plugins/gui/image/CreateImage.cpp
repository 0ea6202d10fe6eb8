/*
 * Builds a one-colour image by attaching an empty format to a new image and giving it a raster
 * once the size has passed the check, so each early return still hands back an image that has its
 * format.
 */
#include "plugins/gui/image/CreateImage.h"

#include <cstring>

#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace GUI {

TAV::StrongPtr<Root::Image> Func_CreateImage(int32_t width, int32_t height, const Root::Color& color, bool alpha) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<RFImage> format = RFImage::Func__New();
  image->Func__Add_Formats(format);
  const int bytesPerPixel = alpha ? 4 : 3;
  if (!CheckRasterSize(width, height, bytesPerPixel)) return image;
  std::shared_ptr<gui_image> raster =
      NewRaster(width, height, alpha ? gui_image_format::rgba : gui_image_format::rgb);
  format->SetImage(raster);
  image->m_Width = width;
  image->m_Height = height;
  std::uint8_t* pixels = raster->get_data();
  if (!pixels) return image;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool white = color.m_Red == 255 && color.m_Green == 255 && color.m_Blue == 255;
  if (color == Root::Color(0, 0, 0, 0)) return image;  // the raster starts all zeros
  // Equal bytes allow one memset. Without alpha only red, green and blue must be 255, since the
  // alpha is never stored.
  if (white && (!alpha || color.m_Alpha == 255)) {
    std::memset(pixels, 255, count * bytesPerPixel);
    return image;
  }
  const std::uint8_t pixel[4] = {color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha};
  // With 3 bytes per pixel the copy stops before pixel[3], which drops the alpha.
  for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels + i * bytesPerPixel, pixel, bytesPerPixel);
  return image;
}

}  // namespace GUI
