#pragma once
// SVG documents through librsvg and cairo: parsed from bytes alone, with no
// base file (so no reference to another file is ever resolved), measured,
// and drawn into straight-alpha BGRA pixels.
#include <cstdint>
#include <memory>
#include <string>

namespace platform::gdi {

class SvgImage {
 public:
  // The document of the bytes at that resolution; none when they do not
  // parse, or when the SVG library cannot be loaded.
  static std::unique_ptr<SvgImage> Parse(const std::string& bytes, double dpi);
  // Why the SVG library (opened at the first document) cannot be loaded; an
  // empty text when it is.
  static std::string LibraryError();
  ~SvgImage();
  SvgImage(const SvgImage&) = delete;
  SvgImage& operator=(const SvgImage&) = delete;

  // The document's size in pixels: its intrinsic size, else its viewBox,
  // else the far corner of what it draws; false when there is none.
  bool Size(double* width, double* height) const;
  // Whether the whole document, laid out in a viewport of that size, leaves
  // any ink.
  bool HasInk(double width, double height) const;
  // Draws the document, laid out in a viewport of its size, at one uniform
  // scale from (0, 0) over pixels of blue, green, red, alpha (straight
  // alpha, rows of width × 4 bytes). False when drawing failed.
  bool Draw(std::uint8_t* bgra, int width, int height, double scale, double documentWidth,
            double documentHeight) const;

 private:
  explicit SvgImage(void* handle) : mHandle(handle) {}
  void* mHandle;
};

}  // namespace platform::gdi
