/*
 * Converts between the byte layout of clipboard blocks and the program's own values, for file
 * lists and for uncompressed bitmaps. The writers append little-endian fields to a string and the
 * readers pick them out again, checking the block's size before they do. Nothing here opens the
 * clipboard: the getters and setters pass blocks in and out. A bad file list reads as nullopt,
 * while a bitmap reports its result through an outcome.
 */
#include "plugins/gui/clipboard/ClipboardBlocks.h"

#include <cstring>
#include <vector>

#include "base/Log.h"
#include "platform/sys/Utf8.h"
#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace GUI {

namespace {

constexpr std::size_t kFileListHeader = 20;
constexpr std::size_t kBitmapHeader = 40;

// Appends the lowest `bytes` bytes, low byte first whatever the host's order: 40 in 4 bytes
// becomes 28 00 00 00.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The little-endian field at the offset; the caller has checked that it lies in the block.
std::uint32_t Little(std::string_view block, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from sign-extending over the bytes
  // already gathered.
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(block[at + i]);
  return value;
}

// The UTF-16 units of a UTF-8 name; a byte that begins no character is U+FFFD.
std::u16string Utf16(std::string_view name) {
  std::u16string units;
  for (std::size_t at = 0; at < name.size();) {
    char32_t code = 0;
    at += platform::sys::DecodeUtf8(name, at, &code);
    if (code >= 0x10000) {
      // Beyond 16 bits a character takes a surrogate pair: 0x1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00.
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  return units;
}

// UTF-8 of UTF-16 units; a lone surrogate is U+FFFD.
std::string Utf8(const std::u16string& units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t code = units[i];
    // A high surrogate joins the next unit only if that is a low one; the extra step of `i` then
    // skips it.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    platform::sys::AppendUtf8(text, code);
  }
  return text;
}

}  // namespace

std::string FileListBlock(const TAV::Array<String>& names) {
  // The wide names are made once, and the size and the bytes come from them.
  std::vector<std::u16string> wide;
  // The 2 is the zero unit that closes the list. One name "a" adds 2 * (1 + 1), for 26 bytes in
  // all.
  std::size_t size = kFileListHeader + 2;
  for (const String& name : names) {
    String native = name;
    for (char& c : native)
      if (c == '/') c = '\\';
    wide.push_back(Utf16(native));
    size += 2 * (wide.back().size() + 1);
  }
  std::string block;
  block.reserve(size);
  // The 20-byte header: the offset of the first name, three zero fields, then 1 at byte 16, which
  // marks the names as 16-bit.
  PutLittle(block, kFileListHeader, 4);
  for (int field = 0; field < 3; ++field) PutLittle(block, 0, 4);
  PutLittle(block, 1, 4);
  for (const std::u16string& name : wide) {
    for (char16_t unit : name) PutLittle(block, unit, 2);
    PutLittle(block, 0, 2);
  }
  PutLittle(block, 0, 2);
  TAV_ASSERT(block.size() == size);
  return block;
}

std::optional<TAV::Array<String>> ReadFileList(std::string_view block) {
  if (block.size() < kFileListHeader) return std::nullopt;
  const std::uint32_t offset = Little(block, 0, 4);
  const bool wide = Little(block, 16, 4) != 0;
  // An offset equal to the block's size passes here, but the first bounds check in the loop then
  // refuses it.
  if (offset < kFileListHeader || offset > block.size()) return std::nullopt;
  const std::size_t unit = wide ? 2 : 1;
  TAV::Array<String> names;
  std::size_t at = offset;
  for (;;) {
    // Each name, and the list, must end inside the block.
    std::u16string wideName;
    std::string narrowName;
    for (;;) {
      if (at + unit > block.size()) return std::nullopt;
      const std::uint32_t character = Little(block, at, static_cast<int>(unit));
      at += unit;
      if (character == 0) break;
      if (wide)
        wideName += static_cast<char16_t>(character);
      else
        narrowName += static_cast<char>(character);
    }
    // An empty name ends the list, so bytes after it are ignored and a list of no names is valid.
    if (wideName.empty() && narrowName.empty()) return names;
    if (wide) {
      narrowName = Utf8(wideName);
      for (char& c : narrowName)
        if (c == '\\') c = '/';
    }
    names.push_back(narrowName);
  }
}

std::string BitmapBlock(const gui_image& raster) {
  const std::int32_t width = raster.get_size().get_width();
  const std::int32_t height = raster.get_size().get_height();
  // A copy in the block's pixel layout when the raster has another.
  std::shared_ptr<gui_image> converted;
  const gui_image* pixels = &raster;
  // The raster is const and convert() works in place, so the conversion is done on a copy.
  if (raster.get_format() != gui_image_format::bgra) {
    converted = NewRaster(width, height, raster.get_format());
    if (converted->get_data())
      std::memcpy(converted->get_data(), raster.get_data(),
                  static_cast<std::size_t>(width) * height * (raster.get_bits_per_pixel() / 8));
    converted->convert(gui_image_format::bgra);
    pixels = converted.get();
  }
  std::string block;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  block.reserve(kBitmapHeader + row * height);
  PutLittle(block, kBitmapHeader, 4);
  PutLittle(block, static_cast<std::uint32_t>(width), 4);
  PutLittle(block, static_cast<std::uint32_t>(height), 4);
  PutLittle(block, 1, 2);
  PutLittle(block, 32, 2);
  // Six zero fields fill bytes 16 to 39, completing the 40-byte header.
  for (int field = 0; field < 6; ++field) PutLittle(block, 0, 4);
  const auto* data = reinterpret_cast<const char*>(pixels->get_data());
  if (!data) return block.append(row * height, '\0');
  // A positive height means the bottom row comes first, so the rows are written in reverse.
  for (std::int32_t y = height - 1; y >= 0; --y) block.append(data + row * y, row);
  return block;
}

PastedBitmap ReadBitmap(std::string_view block) {
  using Outcome = PastedBitmap::Outcome;
  PastedBitmap pasted;
  if (block.size() < kBitmapHeader) return pasted;
  const std::uint32_t headerSize = Little(block, 0, 4);
  if (headerSize < kBitmapHeader || headerSize > block.size()) return pasted;
  const auto width = static_cast<std::int32_t>(Little(block, 4, 4));
  const auto height = static_cast<std::int32_t>(Little(block, 8, 4));
  const std::uint32_t bits = Little(block, 14, 2);
  const std::uint32_t compression = Little(block, 16, 4);
  // Set before the checks because the caller's too-large message names both.
  pasted.width = width;
  pasted.height = height;
  if ((bits != 24 && bits != 32) || compression != 0) {
    pasted.outcome = Outcome::Palette;
    return pasted;
  }
  // Tested before the empty-size check, so a negative height is reported as Inverted.
  if (height < 0) {
    pasted.outcome = Outcome::Inverted;
    return pasted;
  }
  if (width <= 0 || height == 0) return pasted;
  const int bytesPerPixel = static_cast<int>(bits / 8);
  if (!RasterSizeFits(width, height, bytesPerPixel)) {
    pasted.outcome = Outcome::TooLarge;
    return pasted;
  }
  // Within the raster limit, so none of these overflow.
  const std::size_t row = static_cast<std::size_t>(width) * bytesPerPixel;
  // Rows in the block are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, so the stride is
  // 16.
  const std::size_t stride = (row + 3) / 4 * 4;
  if (stride * static_cast<std::size_t>(height) > block.size() - headerSize) return pasted;
  std::shared_ptr<gui_image> raster =
      NewRaster(width, height, bits == 32 ? gui_image_format::bgra : gui_image_format::bgr);
  std::uint8_t* pixels = raster->get_data();
  if (!pixels) return pasted;
  // Flips the rows to top-down and drops their padding; with height 3, row 0 comes from stored row
  // 2.
  for (std::int32_t y = 0; y < height; ++y)
    std::memcpy(pixels + row * y, block.data() + headerSize + stride * (height - 1 - y), row);
  pasted.outcome = Outcome::Read;
  pasted.raster = std::move(raster);
  return pasted;
}

}  // namespace GUI
