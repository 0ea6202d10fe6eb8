#pragma once
// GUI.CreateImage: a new image resource of one colour, the image factory of
// the render context, the atlases and other plug-ins.
#include <cstdint>

#include "base/Pointers.h"
#include "model/image/Image.h"
#include "model/value/Color.h"

namespace GUI {

// A Root.Image of width × height with a GUI.RFImage holding a raster of
// format 3 (alpha) or 1 (no alpha) filled with the colour (without alpha its
// alpha is dropped). A side below 0 or a raster above 2^30 bytes logs an
// Error naming the sizes and gives an image of 0 × 0 with an empty format,
// so that callers still get an image.
TAV::StrongPtr<Root::Image> Func_CreateImage(int32_t width, int32_t height, const Root::Color& color, bool alpha);

}  // namespace GUI
