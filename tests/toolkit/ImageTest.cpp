/*
 * Covers gui_image and the streams it reads from and writes to: loading BMP and PNG files, writing
 * PNG, copying blocks, converting formats and making bitmaps. Most files are built in memory by
 * the ImageBytes helpers and loaded through a memory stream. A load is judged by the text it
 * reports and by the image it leaves, since some failures are silent. The last test feeds randomly
 * changed files through the same path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "ImageBytes.h"
#include "ToolkitFixture.h"
#include "kit/Iterations.h"
#include "toolkit/Image.h"
#include "toolkit/Stream.h"

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using tavtest::Bytes;

class Images : public tavtest::ToolkitFixture {
 protected:
  // Loads the bytes through a memory stream; answers what was reported.
  static std::string Load(gui_image& image, Bytes bytes) {
    // The stream works on the parameter's own buffer, which lives until the load is over.
    gui_memory_stream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return ErrorsOf([&] { image.load(stream); });
  }
  // Counts width x height x bits / 8 bytes, so rows lie next to each other without padding. The
  // image must hold pixels.
  static Bytes Pixels(const gui_image& image) {
    const gui_size size = image.get_size();
    return Bytes(image.get_data(), image.get_data() + size.get_width() * size.get_height() * image.get_bits_per_pixel() / 8);
  }
  // The size of an empty image is the unset (-1, -1) and not 0 x 0. get_bitmap() comes last, since
  // it would make a bitmap if there were anything to make it from.
  static void ExpectEmpty(gui_image& image) {
    EXPECT_EQ(image.get_data(), nullptr);
    EXPECT_EQ(image.get_format(), 0);
    EXPECT_EQ(image.get_bits_per_pixel(), 0);
    EXPECT_EQ(image.get_size(), gui_size());
    EXPECT_EQ(image.get_bitmap(), gdi::kNoObject);
  }
};

TEST_F(Images, FormatInfoGivesBitsAndChannelOffsets) {
  // The columns are bits, then the byte-or-bit offsets of alpha, red, green and blue, with -1 for
  // no alpha. Formats 1 to 4 are thus RGB, BGR, RGBA and BGRA.
  const gui_image_format_desc expected[] = {
      {24, -1, 0, 8, 16}, {24, -1, 16, 8, 0}, {32, 24, 0, 8, 16}, {32, 24, 16, 8, 0}};
  for (int format = 1; format <= 4; ++format) {
    const gui_image_format_desc d = gui_image_format_info(format);
    const gui_image_format_desc& e = expected[format - 1];
    EXPECT_EQ(std::tie(d.bits_per_pixel, d.alpha, d.red, d.green, d.blue),
              std::tie(e.bits_per_pixel, e.alpha, e.red, e.green, e.blue));
  }
  EXPECT_EQ(ErrorsOf([] { EXPECT_EQ(gui_image_format_info(5).bits_per_pixel, 0); }), "Unknown image format.\n");
}

TEST_F(Images, A24BitBmpWithPaddedRowsLoadsTopRowFirst) {
  gui_image image;
  // Two pixels take 6 bytes, padded to 8. The file holds the bottom row first, so 7 to 12 come out
  // last, without the padding and with the bytes of a pixel in file order.
  const Bytes rows = {7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(Load(image, tavtest::MakeBmp({2, 2, 24}, rows)), "");
  EXPECT_EQ(image.get_format(), 2);
  EXPECT_EQ(image.get_size(), gui_size(2, 2));
  EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(Images, A32BitBmpKeepsItsAlpha) {
  gui_image image;
  // A pixel of 4 bytes needs no padding, and the fourth byte is kept as alpha.
  EXPECT_EQ(Load(image, tavtest::MakeBmp({1, 1, 32}, {10, 20, 30, 40})), "");
  EXPECT_EQ(image.get_format(), 4);
  EXPECT_TRUE(image.has_alpha());
  EXPECT_EQ(Pixels(image), (Bytes{10, 20, 30, 40}));
}

// Bad headers and cut files: a message, an image with nothing in it, and no
// bitmap later.
TEST_F(Images, BadBmpsAreRefusedAndLeaveTheImageWhollyEmpty) {
  const Bytes row = {1, 2, 3, 0};
  const Bytes two = {1, 2, 3, 0, 4, 5, 6, 0};
  Bytes shortHeader = tavtest::MakeBmp({1, 1, 24}, row);
  // Cuts into the 54 bytes of headers.
  shortHeader.resize(30);
  Bytes cut = tavtest::MakeBmp({1, 2, 24}, two);
  // Leaves the first row of 4 bytes and half of the second, so the failure comes after some pixels
  // were read.
  cut.resize(54 + 6);
  // The message tells the reason: a size that is refused, a file that ends before its headers or
  // rows do, or a bit count that is not read. A negative height, which in BMP means rows stored
  // top first, counts as a refused size.
  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"zero width", tavtest::MakeBmp({0, 1, 24}, row), "Unsupported image dimensions.\n"},
      {"negative width", tavtest::MakeBmp({-1, 1, 24}, row), "Unsupported image dimensions.\n"},
      {"zero height", tavtest::MakeBmp({1, 0, 24}, row), "Unsupported image dimensions.\n"},
      {"negative height", tavtest::MakeBmp({1, -3, 32}, row), "Unsupported image dimensions.\n"},
      {"width past the limit", tavtest::MakeBmp({8193, 1, 24}, row), "Unsupported image dimensions.\n"},
      {"height past the limit", tavtest::MakeBmp({1, 8193, 24}, row), "Unsupported image dimensions.\n"},
      {"overflowing byte count", tavtest::MakeBmp({0x7FFFFFFF, 0x7FFFFFFF, 32}, row),
       "Unsupported image dimensions.\n"},
      {"pixels beyond the file", tavtest::MakeBmp({1, 1, 24, 5000}, row), "Incorrect header information.\n"},
      {"short header", shortHeader, "Incorrect header information.\n"},
      {"cut in a row", cut, "Incorrect header information.\n"},
      {"missing rows", tavtest::MakeBmp({1, 3, 24}, row), "Incorrect header information.\n"},
      {"8 bits", tavtest::MakeBmp({1, 1, 8}, row), "Unsupported bit count.\n"},
  };
  for (const auto& c : cases) {
    gui_image image;
    EXPECT_EQ(Load(image, c.bytes), c.message) << c.name;
    ExpectEmpty(image);
  }
}

TEST_F(Images, LoadRecognisesXpmAndRefusesUnknownBytes) {
  gui_image image;
  const std::string xpm = "/* XPM */\nstatic char* x[] = {};";
  // An XPM file is recognised without a message, yet gives no pixels. A silent load is therefore
  // no proof of an image; get_data() is.
  EXPECT_EQ(Load(image, Bytes(xpm.begin(), xpm.end())), "");
  ExpectEmpty(image);
  // A signature of another format, a file too short for any signature, and no bytes at all.
  for (const Bytes& bytes : {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, Bytes{'B'}, Bytes{}}) {
    EXPECT_EQ(Load(image, bytes), "Unknown file format.\n");
    ExpectEmpty(image);
  }
}

TEST_F(Images, PngColourTypesBecomeEightBitRgbOrRgba) {
  // 0x40 starts with the bits 0 and 1: one black and one white pixel. The palette has a single
  // tRNS entry, so index 0 gets alpha 128 and index 1 stays at 255. Of 16-bit samples the high
  // byte is kept, 0x1234 giving 0x12, and a grey value is repeated in all three colours.
  const struct {
    const char* name;
    tavtest::PngShape shape;
    Bytes rows;
    int format;
    Bytes pixels;
  } cases[] = {
      {"grey 1 bit", {2, 1, 0, 1}, {0x40}, 1, {0, 0, 0, 255, 255, 255}},
      {"palette with tRNS", {2, 1, 3, 8, {10, 20, 30, 40, 50, 60}, {128}}, {0, 1}, 3,
       {10, 20, 30, 128, 40, 50, 60, 255}},
      {"16-bit RGB", {1, 1, 2, 16}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 1, {0x12, 0x56, 0x9A}},
      {"RGBA", {1, 1, 6, 8}, {1, 2, 3, 4}, 3, {1, 2, 3, 4}},
      {"grey with alpha", {1, 1, 4, 8}, {9, 200}, 3, {9, 9, 9, 200}},
  };
  for (const auto& c : cases) {
    gui_image image;
    EXPECT_EQ(Load(image, tavtest::MakePng(c.shape, c.rows)), "") << c.name;
    EXPECT_EQ(image.get_format(), c.format) << c.name;
    EXPECT_EQ(image.get_size(), gui_size(static_cast<int>(c.shape.width), static_cast<int>(c.shape.height)));
    EXPECT_EQ(Pixels(image), c.pixels) << c.name;
  }
}

TEST_F(Images, APngWiderThanTheLimitIsRefused) {
  gui_image image;
  // The file itself is well formed with its 8193 x 3 bytes of row data, so the width alone is the
  // reason.
  EXPECT_EQ(Load(image, tavtest::MakePng({8193, 1, 2, 8}, Bytes(8193 * 3, 7))), "Unsupported image dimensions.\n");
  ExpectEmpty(image);
}

// A header declaring more rows than the rest of the file can inflate to is
// refused before the rows are allocated; a file whose rows compress as far
// as deflate goes still loads.
TEST_F(Images, APngDeclaringMoreThanItsBytesHoldIsRefused) {
  const Bytes small = tavtest::MakePng({2, 2, 6, 8}, Bytes(16, 9));
  const struct {
    // No side is above 8192 here, so the refusal comes from the amount of data: 8192 x 8 pixels of
    // 4 bytes are 262144 bytes, while deflate shrinks data to about a thousandth at best and this
    // file is tiny.
    std::uint32_t width, height;
  } sizes[] = {{8192, 8192}, {8192, 8}, {64, 8192}};
  for (const auto& size : sizes) {
    gui_image image;
    EXPECT_EQ(Load(image, tavtest::WithPngSize(small, size.width, size.height)), "Unsupported image dimensions.\n")
        << size.width << " x " << size.height;
    ExpectEmpty(image);
  }
  gui_image image;
  // The counterpart: 4194304 equal bytes compress nearly as far as deflate can, and a stricter
  // estimate would refuse this valid file.
  EXPECT_EQ(Load(image, tavtest::MakePng({2048, 512, 6, 8}, Bytes(2048 * 512 * 4, 0))), "");
  EXPECT_EQ(image.get_size(), gui_size(2048, 512));
}

// A cut file makes the library's read fail at the short read: the decoder
// never works on bytes the stream did not give.
TEST_F(Images, ACutPngLeavesTheImageEmpty) {
  Bytes rows(64 * 64 * 4);
  // Varied bytes compress badly, so the file is long enough for half of it to end within the pixel
  // data.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  const Bytes whole = tavtest::MakePng({64, 64, 6, 8}, rows);
  // 8 bytes are the signature alone and 20 end inside the header chunk. The closing IEND chunk
  // takes 12 bytes, so leaving off 13 also takes the last byte of the chunk before it.
  for (std::size_t length : {std::size_t{8}, std::size_t{20}, whole.size() / 2, whole.size() - 13}) {
    gui_image image;
    // A cut PNG gives no message, unlike a cut BMP; only the empty image shows the failure.
    EXPECT_EQ(Load(image, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))), "") << length;
    ExpectEmpty(image);
  }
}

TEST_F(Images, AWrittenPngReadsBackWithTheSamePixels) {
  for (const int format : {4, 2}) {
    gui_image image(3, 2, format);
    for (int i = 0; i < 3 * 2 * image.get_bits_per_pixel() / 8; ++i) image.get_data()[i] = static_cast<std::uint8_t>(i * 13);
    // Loaded PNG files come out in format 1 or 3, so the image is brought to that order first and
    // its bytes can be compared directly.
    image.convert(format == 4 ? 3 : 1);
    const Bytes before = Pixels(image);
    Bytes buffer(4096);
    gui_memory_stream out(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    EXPECT_EQ(ErrorsOf([&] { image.write_png(out); }), "");
    // tell() is the number of bytes written; the rest of the buffer is not part of the file.
    buffer.resize(static_cast<std::size_t>(out.tell()));
    gui_image back;
    EXPECT_EQ(Load(back, buffer), "");
    EXPECT_EQ(back.get_format(), format == 4 ? 3 : 1);
    EXPECT_EQ(Pixels(back), before);
  }
}

TEST_F(Images, AWriteThatTheStreamCutsIsReportedAsFailed) {
  gui_image image(16, 16, 3);
  image.clear();
  Bytes whole(4096);
  // A first write with plenty of room finds the full length, from which the tightest cut below is
  // taken.
  gui_memory_stream enough(whole.data(), static_cast<std::int64_t>(whole.size()));
  EXPECT_EQ(ErrorsOf([&] { image.write_png(enough); }), "");
  const auto full = static_cast<std::size_t>(enough.tell());
  // The cuts fall before the first byte, inside the 8-byte signature, further on, and just before
  // the last byte.
  for (const std::size_t room : {std::size_t{0}, std::size_t{7}, std::size_t{40}, full - 1}) {
    // The spare byte gives the stream a real pointer even when the room is 0.
    Bytes buffer(room + 1);
    gui_memory_stream out(buffer.data(), static_cast<std::int64_t>(room));
    EXPECT_EQ(ErrorsOf([&] { image.write_png(out); }), "Could not write image.\n") << room;
  }
  // An image without pixels fails with the same message.
  gui_image empty;
  gui_memory_stream out(nullptr, 0);
  EXPECT_EQ(ErrorsOf([&] { empty.write_png(out); }), "Could not write image.\n");
}

TEST_F(Images, BlitTestsItsArgumentsInOrder) {
  gui_image target(4, 4, 2), source(4, 4, 2), other(4, 4, 4), empty;
  // Where a row has two things wrong, the message shows which test comes first: a missing target
  // before a missing source, and the source block before the target position. In the fifth row x 1
  // with width 4 passes the source's edge, 5 against 4, and 9,9 is outside the target as well.
  // With 0x7FFFFFFF a plain int sum would overflow, so such values must be refused and not wrap
  // into range. A block of 0 x 0 is accepted quietly.
  const struct {
    gui_image* to;
    const gui_image* from;
    int x, y, sx, sy, w, h;
    const char* message;
  } cases[] = {
      {&empty, nullptr, 0, 0, 0, 0, 1, 1, "No destination image.\n"},
      {&target, nullptr, 0, 0, 0, 0, 1, 1, "No source image.\n"},
      {&target, &empty, 0, 0, 0, 0, 1, 1, "No source image.\n"},
      {&target, &other, 0, 0, 0, 0, 1, 1, "Image formats do not match to blit.\n"},
      {&target, &source, 9, 9, 1, 0, 4, 1, "Invalid source blit co-ordinates.\n"},
      {&target, &source, 0, 0, -1, 0, 1, 1, "Invalid source blit co-ordinates.\n"},
      {&target, &source, 0, 0, 0, 0, -1, 1, "Invalid source blit co-ordinates.\n"},
      {&target, &source, 0, 0, 0, 0, 1, -2, "Invalid source blit co-ordinates.\n"},
      {&target, &source, 0, 0, 0x7FFFFFFF, 0, 2, 1, "Invalid source blit co-ordinates.\n"},
      {&target, &source, 4, 0, 0, 0, 1, 1, "Invalid destination blit co-ordinates.\n"},
      {&target, &source, 0, -1, 0, 0, 1, 1, "Invalid destination blit co-ordinates.\n"},
      {&target, &source, 0x7FFFFFFF, 0, 0, 0, 1, 1, "Invalid destination blit co-ordinates.\n"},
      {&target, &source, 3, 3, 3, 3, 1, 1, ""},
      {&target, &source, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    target.clear();
    EXPECT_EQ(ErrorsOf([&] { c.to->blit(c.x, c.y, c.from, c.sx, c.sy, c.w, c.h); }), c.message)
        << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " " << c.w << "x" << c.h;
  }
}

TEST_F(Images, BlitCopiesRowsOfTheBlock) {
  gui_image target(3, 3, 1), source(2, 2, 1);
  target.clear();
  for (int i = 0; i < 12; ++i) source.get_data()[i] = static_cast<std::uint8_t>(i + 1);
  target.blit(1, 1, &source, 1, 0, 1, 2);
  // The source column at x 1 holds 4, 5, 6 and, a row lower, 10, 11, 12. In the target, pixel (1,
  // 1) starts at (1 * 3 + 1) * 3 = 12 and pixel (1, 2) at (2 * 3 + 1) * 3 = 21; all other bytes
  // stay 0.
  Bytes expected(27, 0);
  expected[12] = 4, expected[13] = 5, expected[14] = 6;
  expected[21] = 10, expected[22] = 11, expected[23] = 12;
  EXPECT_EQ(Pixels(target), expected);
}

TEST_F(Images, CreateRefusesBadSizesAndFormats) {
  // 0x40000000 x 2 pixels of 4 bytes are 2 to the power of 33, which is 0 in 32 bits, so a byte
  // count computed that way would look harmless.
  const struct {
    int width, height, format;
    const char* message;
  } cases[] = {
      {-1, 4, 1, "Unsupported image dimensions.\n"},     {4, -1, 3, "Unsupported image dimensions.\n"},
      {0, 4, 1, "Unsupported image dimensions.\n"},      {70000, 70000, 4, "Unsupported image dimensions.\n"},
      {0x40000000, 2, 3, "Unsupported image dimensions.\n"}, {4, 4, 0, "Unknown image format.\n"},
      {4, 4, 5, "Unknown image format.\n"},
  };
  for (const auto& c : cases) {
    gui_image image;
    EXPECT_EQ(ErrorsOf([&] { image.create(c.width, c.height, c.format); }), c.message) << c.width << "x" << c.height;
    ExpectEmpty(image);
  }
  gui_image made(5, 3, 4);
  EXPECT_EQ(made.get_size(), gui_size(5, 3));
  EXPECT_EQ(made.get_bits_per_pixel(), 32);
  EXPECT_NE(made.get_data(), nullptr);
}

TEST_F(Images, ConvertingThrough32BitsGivesOpaqueAlphaAndTheSameBytesBack) {
  gui_image image(2, 1, 1);
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  std::copy(rgb.begin(), rgb.end(), image.get_data());
  // Going to format 3 adds alpha 255, going on to 4 swaps red and blue, and going back to 1 swaps
  // them again and drops the alpha.
  image.convert(3);
  EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  image.convert(4);
  EXPECT_EQ(Pixels(image), (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
  image.convert(1);
  EXPECT_EQ(image.get_format(), 1);
  EXPECT_EQ(Pixels(image), rgb);
  // An unknown format is reported and the image keeps the one it has.
  EXPECT_EQ(ErrorsOf([&] { image.convert(7); }), "Unknown image format.\n");
  EXPECT_EQ(image.get_format(), 1);
}

TEST_F(Images, TheBitmapHoldsPremultipliedPixels) {
  gui_image image(1, 1, 4);
  const Bytes bgra = {200, 100, 50, 128};
  std::copy(bgra.begin(), bgra.end(), image.get_data());
  const gdi::ObjectHandle bitmap = image.get_bitmap();
  ASSERT_NE(bitmap, gdi::kNoObject);
  // The bitmap is made once and the same handle is given out again.
  EXPECT_EQ(image.get_bitmap(), bitmap);
  EXPECT_EQ(gdi::GetBitmapBitsPerPixel(bitmap), 32);
  // Each colour is scaled by 128 / 255: red 50 becomes 25, green 100 becomes 50 and blue 200
  // becomes 100.
  EXPECT_EQ(gdi::GetBitmapSurface(bitmap)->At(0, 0), ui::MakePixel(25, 50, 100, 128));
  // The image's own pixels stay as they were; only the bitmap's copy is premultiplied.
  EXPECT_EQ(Pixels(image), bgra);
  EXPECT_NE(image.get_surface(), nullptr);
}

// Rows of 3 x 3 bytes are padded to 12 in the section.
TEST_F(Images, A24BitImageMakesA24BitSectionRowByRow) {
  gui_image image(3, 2, 1);
  for (int i = 0; i < 18; ++i) image.get_data()[i] = static_cast<std::uint8_t>(10 * i);
  const gdi::ObjectHandle bitmap = image.get_bitmap();
  // Asking for the bitmap turned the image itself from RGB into BGR, so a caller must read the
  // format again afterwards.
  EXPECT_EQ(image.get_format(), 2);
  ASSERT_EQ(gdi::GetBitmapBitsPerPixel(bitmap), 24);
  const auto surface = gdi::GetBitmapSurface(bitmap);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const int at = (y * 3 + x) * 3;
      // The colours are still those of the RGB bytes put in. Pixel (0, 1) starts at byte 9 and has
      // 90, 100, 110; a copy that ignored the padding would shift this second row.
      EXPECT_EQ(surface->At(x, y), ui::MakePixel(10 * at, 10 * (at + 1), 10 * (at + 2))) << x << "," << y;
    }
  }
  image.release_bitmap();
  // The handle is dead after the release and has no surface any more.
  EXPECT_EQ(gdi::GetBitmapSurface(bitmap), nullptr);
}

TEST_F(Images, MemoryStreamsHoldPositionsWithinTheirSizeAndNeverGrow) {
  Bytes data = {'a', 'b', 'c', 'd', 'e'};
  gui_memory_stream stream(data.data(), 5);
  EXPECT_TRUE(stream.is_open());
  // Positions outside the data are moved to the nearest end: -5 to 0 and 9 to 5.
  EXPECT_EQ(stream.seek(-5), 0);
  EXPECT_EQ(stream.seek(9), 5);
  EXPECT_TRUE(stream.at_end());
  // The second argument chooses what the offset counts from: 2 is the end, 5 - 2 = 3, and 1 the
  // current position, 3 - 9 clamped to 0. Any other tested value, here 3, is answered with -1.
  EXPECT_EQ(stream.seek_from(-2, 2), 3);
  EXPECT_EQ(stream.seek_from(-9, 1), 0);
  EXPECT_EQ(stream.seek_from(1, 3), -1);
  EXPECT_EQ(stream.seek_from(INT64_MAX, 1), 5);
  EXPECT_EQ(stream.seek(3), 3);
  // From position 3 only two bytes are left, so Z is dropped and the answer is 2.
  EXPECT_EQ(stream.write("XYZ", 3), 2);
  EXPECT_EQ(stream.write("Q", -4), 0);
  EXPECT_EQ(stream.get_size(), 5);
  EXPECT_EQ(std::string(data.begin(), data.end()), "abcXY");
  stream.seek(1);
  EXPECT_EQ(stream.read_string(10), "bcXY");
  EXPECT_EQ(stream.read_string(3), "");
  // A stream over no bytes counts as closed even though its pointer is valid.
  EXPECT_FALSE(gui_memory_stream(data.data(), 0).is_open());
}

TEST_F(Images, FileStreamsReadFromTheirStartWithinTheirLimit) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "toolkit-stream.bin";
  std::ofstream(path, std::ios::binary) << "0123456789";
  {
    // Starts at byte 2 of the file with a limit of 5 bytes. Positions count from that start, so
    // position 4 further down is the digit 6.
    gui_file_stream stream(path.string(), false, 2, 5);
    ASSERT_TRUE(stream.is_open());
    EXPECT_EQ(stream.read_string(10), "23456");
    EXPECT_TRUE(stream.at_end());
    EXPECT_EQ(stream.read_string(4), "");
    EXPECT_EQ(stream.seek(100), 5);
    EXPECT_EQ(stream.seek(-3), 0);
    EXPECT_EQ(stream.get_size(), 5);
    EXPECT_EQ(stream.seek_from(-1, 2), 4);
    EXPECT_EQ(stream.read_string(3), "6");
  }
  {
    // Without a limit the size is what the file holds after the start: 10 - 3 = 7.
    gui_file_stream stream(path.string(), false, 3);
    EXPECT_EQ(stream.get_size(), 7);
    EXPECT_EQ(stream.read_string(3), "345");
    // The file grows while the stream is open, and the later read must still stop after the 9.
    std::ofstream(path, std::ios::binary | std::ios::app) << "abc";
    EXPECT_EQ(stream.get_size(), 7);  // measured once, then the limit
    EXPECT_EQ(stream.read_string(10), "6789");
  }
  {
    // Opened for writing, where the limit holds as well: 4 of 6 bytes are taken, then none.
    gui_file_stream stream(path.string(), true, 0, 4);
    EXPECT_EQ(stream.write("abcdef", 6), 4);
    EXPECT_EQ(stream.write("g", 1), 0);
  }
  EXPECT_FALSE(gui_file_stream((path.parent_path() / "missing" / "x").string(), false).is_open());
  std::filesystem::remove(path);
}

// Random changes of the fixtures: whatever loads is made a bitmap and
// written; nothing reads or writes out of bounds (the sanitizers watch).
TEST_F(Images, MutatedFilesNeverCrashTheReaders) {
  Bytes rgba(8 * 8 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 31);
  const Bytes fixtures[] = {
      tavtest::MakeBmp({2, 2, 24}, {7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}),
      tavtest::MakeBmp({1, 2, 32}, {1, 2, 3, 4, 5, 6, 7, 8}),
      tavtest::MakePng({8, 8, 6, 8}, rgba),
      tavtest::MakePng({2, 1, 3, 8, {10, 20, 30, 40, 50, 60}, {128}}, {0, 1}),
      tavtest::MakePng({4, 1, 0, 1}, {0x50}),
  };
  // The fixed seed makes the same changes in each run, so a crash can be repeated with the same
  // number of iterations.
  std::mt19937 random(72);
  Bytes out(1 << 16);
  // Most changed files are expected to be refused, and the messages are caught here so that they
  // do not flood the test output; their text is not compared.
  testing::internal::CaptureStderr();
  for (int i = 0, n = tavtest::Iterations(3000); i < n; ++i) {
    Bytes bytes = fixtures[static_cast<std::size_t>(i) % std::size(fixtures)];
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      // The size is never 0 here: the cut below keeps at least the byte at `at`, so the remainder
      // is defined.
      const std::size_t at = random() % bytes.size();
      // Replaces a byte, flips one bit, cuts the file after this byte, or writes one of the
      // extreme values 0x00 and 0xFF.
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
        case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
        case 2: bytes.resize(at + 1); break;
        default: bytes[at] = (random() & 1) ? 0xFF : 0x00; break;
      }
    }
    gui_image image;
    gui_memory_stream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    image.load(in);
    // Only an image with pixels goes on to the bitmap and the writer, so those two meet sizes and
    // formats that a damaged file got past the reader.
    if (image.get_data()) {
      image.get_bitmap();
      gui_memory_stream written(out.data(), static_cast<std::int64_t>(out.size()));
      image.write_png(written);
    }
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
