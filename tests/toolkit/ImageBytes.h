#pragma once
// Small image files built in memory for the image tests: BMP files with
// chosen header fields and PNG files of any colour type through libpng.
#include <cstdint>
#include <utility>
#include <vector>

namespace tavtest {

using Bytes = std::vector<std::uint8_t>;

// A BMP file: the 14-byte file header, the 40-byte information header and
// the pixel rows as given (bottom row first, each padded to 4 bytes). The
// pixel offset defaults to the end of the headers.
struct BmpHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 24;
  std::uint32_t pixelOffset = 54;
};
Bytes MakeBmp(const BmpHeader& header, const Bytes& rows);

// A PNG file of the libpng colour type and bit depth from rows of packed
// samples (top row first). A palette (RGB triples) and tRNS entries are
// written when given.
struct PngShape {
  PngShape(std::uint32_t w, std::uint32_t h, int type, int depth, Bytes colors = {}, Bytes alphas = {})
      : width(w), height(h), colorType(type), bitDepth(depth), palette(std::move(colors)),
        transparency(std::move(alphas)) {}
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colorType = 2;
  int bitDepth = 8;
  Bytes palette;
  Bytes transparency;
};
Bytes MakePng(const PngShape& shape, const Bytes& rows);
// The PNG file with the width and height of its header replaced (and the
// header's check sum made again): a file that declares more pixels than
// its data holds.
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height);

}  // namespace tavtest
