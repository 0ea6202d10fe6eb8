#pragma once
// The byte layouts of the clipboard's file lists and bitmaps, both ways.
// Written blocks are exact; read blocks may come from any program, so every
// offset and length is checked against the block before it is used.
//
// File list: a 20-byte header of five 32-bit little-endian fields (offset of
// the names, drop point x and y, non-client flag, wide flag), then the
// names, each ending with a NUL character, and one more NUL after the last;
// 16-bit characters (UTF-16) with the wide flag, else 8-bit.
// Bitmap: a 40-byte information header (size 40, width, height, planes 1,
// bits per pixel, compression 0, then five fields this side leaves 0), the
// pixels right after the header, rows from the bottom of the picture up,
// each padded to a multiple of 4 bytes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Array.h"
#include "base/Types.h"

class gui_image;

namespace GUI {

// A wide file list of the names, each "/" written as "\".
std::string FileListBlock(const TAV::Array<String>& names);
// The names of a file-list block: wide names in UTF-8 with "\" read as "/",
// 8-bit names byte for byte. None when the block does not hold what its
// header announces (a name or the list running past its end).
std::optional<TAV::Array<String>> ReadFileList(std::string_view block);

// A 32-bit bitmap block (blue, green, red, alpha) of the raster's pixels;
// the raster itself is left as it is.
std::string BitmapBlock(const gui_image& raster);

struct PastedBitmap {
  enum class Outcome {
    Read,       // the raster holds the pixels (format 4 for 32 bits, 2 for 24)
    Palette,    // not 24 or 32 bits, or compressed
    Inverted,   // rows from the top down (a negative height)
    TooLarge,   // more pixels than a raster may hold
    Malformed,  // the block does not hold what its header announces
  };
  Outcome outcome = Outcome::Malformed;
  std::shared_ptr<gui_image> raster;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
PastedBitmap ReadBitmap(std::string_view block);

}  // namespace GUI
