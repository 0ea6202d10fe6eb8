/*
 * Turns SVG bytes into a document that can be drawn into a bitmap at a chosen scale. The
 * constructor is private, so documents come from Parse, which hands one out only after its size
 * and ink tests; Rasterise can therefore use the image without a null check.
 */
#include "plugins/gui/image/SvgDocument.h"

#include <cmath>

#include "base/Log.h"
#include "platform/gdi/Svg.h"
#include "toolkit/Image.h"

namespace GUI {

std::shared_ptr<SvgDocument> SvgDocument::Parse(const std::string& bytes) {
  std::unique_ptr<platform::gdi::SvgImage> image = platform::gdi::SvgImage::Parse(bytes, 96.0);
  if (!image) {
    // Separates a library that did not load, which is logged, from bytes that did not parse, which
    // give an empty result silently.
    const std::string unavailable = platform::gdi::SvgImage::LibraryError();
    if (!unavailable.empty()) TAV::Log(0, TAV::Level::Error, "Could not load the SVG library: " + unavailable);
  }
  double width = 0, height = 0;
  // A document counts when it has a size and draws something (the library
  // counts no shapes: its ink extent stands for them).
  if (!image || !image->Size(&width, &height) || !(width > 0) || !(height > 0) || !std::isfinite(width) ||
      !std::isfinite(height) || !image->HasInk(width, height)) {
    return {};
  }
  std::shared_ptr<SvgDocument> document(new SvgDocument(std::move(image)));
  document->mWidth = static_cast<float>(width);
  document->mHeight = static_cast<float>(height);
  return document;
}

SvgDocument::SvgDocument(std::unique_ptr<platform::gdi::SvgImage> image) : mImage(std::move(image)) {}

// Defined here because the header only forward-declares SvgImage, and deleting it needs the
// complete type.
SvgDocument::~SvgDocument() = default;

bool SvgDocument::Rasterise(gui_image& target, float scale) const {
  if (target.get_format() != gui_image_format::bgra || !target.get_data()) return false;
  const gui_size size = target.get_size();
  return mImage->Draw(target.get_data(), size.get_width(), size.get_height(), scale, mWidth, mHeight);
}

}  // namespace GUI
