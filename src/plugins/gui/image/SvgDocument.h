#pragma once
// The SVG adapter: a parsed SVG document (the drawing layer's, librsvg) that
// the image format holds instead of a raster and rasterises at the size
// asked for. It parses bytes only, with no base file, so a document reads no
// other file (an <image href>, an external style sheet): whatever it names
// stays unread.
#include <cstdint>
#include <memory>
#include <string>

class gui_image;

namespace platform::gdi {
class SvgImage;
}

namespace GUI {

class SvgDocument {
 public:
  // The document of the bytes, in px at 96 dots per inch; none when they do
  // not parse or the document draws nothing (its ink extent is empty).
  static std::shared_ptr<SvgDocument> Parse(const std::string& bytes);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // The document's own size in pixels.
  float Width() const { return mWidth; }
  float Height() const { return mHeight; }
  // Draws the document at one uniform scale from (0, 0) into a format-4
  // raster (straight alpha; what the document leaves uncovered stays as it
  // was). False when the raster is not of format 4 or drawing failed.
  bool Rasterise(gui_image& target, float scale) const;

 private:
  explicit SvgDocument(std::unique_ptr<platform::gdi::SvgImage> image);

  std::unique_ptr<platform::gdi::SvgImage> mImage;
  float mWidth = 0.f;
  float mHeight = 0.f;
};

}  // namespace GUI
