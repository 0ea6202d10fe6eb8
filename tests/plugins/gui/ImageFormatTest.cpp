// GUI.RFImage on the registry of the runtime's description files: import
// through the toolkit, FreeImage and the SVG adapter, export as PNG, pixel
// access, GUI.CreateImage and the wait for an image's format. Fixtures are
// made in the tests, a few pixels each.
#include <gtest/gtest.h>

#include <FreeImage.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GUIAPIFixture.h"
#include "ImageBytes.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/SvgDocument.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "toolkit/Image.h"
#include "toolkit/Stream.h"

namespace tavtest {

// An image resource with a GUI format of its own (not yet imported).
struct ImageAndFormat {
  TAV::StrongPtr<Root::Image> image;
  TAV::StrongPtr<GUI::RFImage> format;
};

inline ImageAndFormat NewImageFormat() {
  ImageAndFormat made{Root::Image::Func__New(), GUI::RFImage::Func__New()};
  made.image->Func__Add_Formats(made.format);
  return made;
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes FreeImage writes for the bitmap.
inline std::string SavedBytes(FREE_IMAGE_FORMAT type, FIBITMAP* bitmap, int flags) {
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(type, bitmap, memory, flags);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(memory);
  return bytes;
}

// The bytes of an image FreeImage writes from format-4 pixels (for the
// JPEG fixture, which no other writer here makes).
inline std::string FreeImageBytes(FREE_IMAGE_FORMAT type, int width, int height, const std::vector<uint8_t>& bgra,
                                  int flags = 0) {
  FIBITMAP* bitmap = FreeImage_ConvertFromRawBits(const_cast<BYTE*>(bgra.data()), width, height, width * 4, 32,
                                                  0xFF0000, 0x00FF00, 0x0000FF, TRUE);
  FIBITMAP* saved = type == FIF_JPEG ? FreeImage_ConvertTo24Bits(bitmap) : FreeImage_Clone(bitmap);
  std::string bytes = SavedBytes(type, saved, flags);
  FreeImage_Unload(saved);
  FreeImage_Unload(bitmap);
  return bytes;
}

// A one-row TIFF of 16 bits a channel: no 8-bit raster of FreeImage's own.
inline std::string Rgb16TiffBytes(const std::vector<FIRGB16>& row) {
  FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGB16, static_cast<int>(row.size()), 1);
  std::memcpy(FreeImage_GetScanLine(bitmap, 0), row.data(), row.size() * sizeof(FIRGB16));
  std::string bytes = SavedBytes(FIF_TIFF, bitmap, TIFF_NONE);
  FreeImage_Unload(bitmap);
  return bytes;
}

// An uncompressed 32-bit TGA, top-down, with the version 2 footer.
inline std::string TgaBytes(int width, int height, const std::vector<uint8_t>& bgra) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(width);
  bytes[14] = static_cast<char>(height);
  bytes[16] = 32;
  bytes[17] = 0x28;  // 8 alpha bits, top-left origin
  bytes.append(reinterpret_cast<const char*>(bgra.data()), bgra.size());
  bytes.append(8, '\0');
  bytes.append("TRUEVISION-XFILE.");
  bytes.push_back('\0');
  return bytes;
}

inline const char* kRedSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="3.2"><rect width="10.5" height="3.2" fill="#ff0000"/></svg>)";

}  // namespace tavtest

namespace {

using tavtest::Bytes;
using tavtest::LogCapture;

class ImageFormat : public tavtest::GUIAPI {
 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    // One folder per process: the shards of this executable run at once
    // over one data root, and each removes its folder when a test ends.
    mFolder = Root::Filesystem::Get_DataPath() + "/image-format-test-" + std::to_string(getpid());
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
    Root::ResourceFormat::s_ResourceFormats.clear();
    GUIAPI::TearDown();
  }

  String WriteFile(const String& name, const std::string& bytes) {
    const String path = mFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static TAV::StrongPtr<Root::RFFilenames> FileSource(const std::vector<String>& paths) {
    TAV::StrongPtr<Root::RFFilenames> source = Root::RFFilenames::Func__New();
    for (const String& path : paths) {
      Root::ResourceFilename file;
      file.m_Path = path;
      source->m_Files.push_back(file);
    }
    return source;
  }
  // The raster's bytes.
  static std::string Pixels(const gui_image* image) {
    if (!image || !image->get_data()) return {};
    const gui_size size = image->get_size();
    return std::string(reinterpret_cast<const char*>(image->get_data()),
                       static_cast<std::size_t>(size.get_width()) * size.get_height() * (image->get_bits_per_pixel() / 8));
  }

  String mFolder;
};

// A 2 × 1 PNG (red, half-transparent green), a 2 × 1 BMP (blue, white).
const Bytes kPngRows = {255, 0, 0, 255, 0, 255, 0, 128};
std::string PngBytes() { return tavtest::Text(tavtest::MakePng({2, 1, 6, 8}, kPngRows)); }
std::string BmpBytes() { return tavtest::Text(tavtest::MakeBmp({2, 1, 24}, {255, 0, 0, 255, 255, 255, 0, 0})); }
const char kXpm[] =
    "/* XPM */\nstatic char * px[] = {\n\"2 1 2 1\",\n\"r c #FF0000\",\n\"b c #0000FF\",\n\"rb\"};\n";

TEST_F(ImageFormat, RastersComeFromTheToolkitThenFreeImage) {
  const std::vector<uint8_t> bgra = {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255};
  const struct {
    const char* name;
    std::string bytes;
    int32_t format;
    int32_t width, height;
    std::string pixels;  // empty: checked by colour below
  } cases[] = {
      {"png", PngBytes(), 3, 2, 1, std::string("\xff\x00\x00\xff\x00\xff\x00\x80", 8)},
      {"bmp", BmpBytes(), 2, 2, 1, std::string("\xff\x00\x00\xff\xff\xff", 6)},
      // The toolkit knows the XPM signature but decodes none: FreeImage does.
      {"xpm", kXpm, 4, 2, 1, std::string("\x00\x00\xff\xff\xff\x00\x00\xff", 8)},
      {"tga", tavtest::TgaBytes(2, 2, bgra), 4, 2, 2, std::string(bgra.begin(), bgra.end())},
      {"jpg", tavtest::FreeImageBytes(FIF_JPEG, 2, 2, std::vector<uint8_t>(16, 200), JPEG_QUALITYSUPERB), 4, 2, 2, ""},
      // 16-bit channels keep their high byte, every pixel written.
      {"tif", tavtest::Rgb16TiffBytes({{0xFFFF, 0x8000, 0x0000}, {0x0000, 0x0000, 0x1234}}), 4, 2, 1,
       std::string("\x00\x80\xff\xff\x12\x00\x00\xff", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fromFile : {false, true}) {
      tavtest::ImageAndFormat made = tavtest::NewImageFormat();
      TAV::StrongPtr<Root::ResourceFormat> source =
          fromFile ? TAV::StrongPtr<Root::ResourceFormat>(FileSource({WriteFile(String("x.") + c.name, c.bytes)}))
                   : TAV::StrongPtr<Root::ResourceFormat>(tavtest::MemorySource({c.bytes}));
      // Each decoder sees only what it reads: nothing goes to the terminal
      // (but what the TIFF library inside FreeImage writes on its own).
      testing::internal::CaptureStderr();
      const int imported = made.format->Func_Import(source);
      const std::string errors = testing::internal::GetCapturedStderr();
      if (std::string(c.name) != "tif") {
        EXPECT_EQ(errors, "") << fromFile;
      }
      ASSERT_EQ(imported, 1) << fromFile;
      const gui_image* raster = made.format->GetImage();
      ASSERT_NE(raster, nullptr);
      EXPECT_EQ(raster->get_format(), c.format);
      EXPECT_EQ(made.image->m_Width, c.width);
      EXPECT_EQ(made.image->m_Height, c.height);
      EXPECT_FALSE(made.format->GetDocument());
      if (!c.pixels.empty()) {
        EXPECT_EQ(Pixels(raster), c.pixels);
      } else {
        const Root::Color pixel = made.format->Func_GetPixel(1, 1);
        EXPECT_NEAR(pixel.m_Red, 200, 3);
        EXPECT_EQ(pixel.m_Alpha, 255);
      }
    }
  }
}

// A header claiming 65535 × 65535 pixels (16 GiB) is refused from its
// header alone, before FreeImage decodes (and allocates) anything.
TEST_F(ImageFormat, AHeaderClaimingAHugeSizeIsRefusedBeforeDecoding) {
  std::string tga = tavtest::TgaBytes(1, 1, {1, 2, 3, 4});
  for (int i = 12; i < 16; ++i) tga[i] = '\xff';
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    tavtest::ImageAndFormat made = tavtest::NewImageFormat();
    TAV::StrongPtr<Root::ResourceFormat> source =
        fromFile ? TAV::StrongPtr<Root::ResourceFormat>(FileSource({WriteFile("huge.tga", tga)}))
                 : TAV::StrongPtr<Root::ResourceFormat>(tavtest::MemorySource({tga}));
    LogCapture log;
    EXPECT_EQ(made.format->Func_Import(source), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid image size: 65535 x 65535."));
    EXPECT_EQ(made.format->GetImage(), nullptr);
  }
}

// A file declaring more pixels than its bytes can hold is refused from its
// header, before a decoder allocates what the header declares: the 66-byte
// BMP of 514 x 327,678 pixels that the toolkit refuses and FreeImage would
// have read, BMP rows missing from the file, a PNG whose data cannot
// inflate to its rows.
TEST_F(ImageFormat, AFileDeclaringMorePixelsThanItsBytesHoldIsRefused) {
  std::string fuzzed = tavtest::Text(tavtest::MakeBmp({514, 327678, 24}, {}));
  fuzzed += std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 12);
  const struct {
    const char* name;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"fuzzed BMP", fuzzed, "Invalid image size: 514 x 327678."},
      {"BMP without its rows", tavtest::Text(tavtest::MakeBmp({8000, 8000, 24}, {1, 2, 3, 4})),
       "Invalid image size: 8000 x 8000."},
      {"PNG without its rows", tavtest::Text(tavtest::WithPngSize(tavtest::MakePng({2, 1, 6, 8}, kPngRows), 8192, 8192)),
       "Invalid image size: 8192 x 8192."},
      // A GIF, whose size FreeImage cannot read without decoding: a frame
      // of 65535 x 65535 on a small screen, after an extension block.
      {"GIF of a huge frame",
       std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00"
                   "\x21\xf9\x04\x00\x00\x00\x00\x00"
                   "\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00"
                   "\x02\x02\x44\x01\x00\x3b",
                   37),
       "Invalid image size: 65535 x 65535."},
  };
  for (const auto& c : cases) {
    tavtest::ImageAndFormat made = tavtest::NewImageFormat();
    LogCapture log;
    EXPECT_EQ(made.format->Func_Import(tavtest::MemorySource({c.bytes})), 0) << c.name;
    EXPECT_EQ(made.format->GetImage(), nullptr) << c.name;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.logged}) << c.name;
  }
}

TEST_F(ImageFormat, AnSvgBecomesADocumentWithItsSizeRoundedUp) {
  for (bool fromFile : {false, true}) {
    tavtest::ImageAndFormat made = tavtest::NewImageFormat();
    TAV::StrongPtr<Root::ResourceFormat> source =
        fromFile ? TAV::StrongPtr<Root::ResourceFormat>(FileSource({WriteFile("x.svg", tavtest::kRedSquareSvg)}))
                 : TAV::StrongPtr<Root::ResourceFormat>(tavtest::MemorySource({tavtest::kRedSquareSvg}));
    testing::internal::CaptureStderr();
    const int imported = made.format->Func_Import(source);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(imported, 1);
    EXPECT_EQ(made.format->GetImage(), nullptr);
    ASSERT_TRUE(made.format->GetDocument());
    EXPECT_FLOAT_EQ(made.format->GetDocument()->Width(), 10.5f);
    EXPECT_FLOAT_EQ(made.format->GetDocument()->Height(), 3.2f);
    EXPECT_EQ(made.image->m_Width, 11);
    EXPECT_EQ(made.image->m_Height, 4);
  }
}

// A document larger than any image stops at the largest side; drawing it
// at its own size is refused by size.
TEST_F(ImageFormat, AHugeDocumentsSizeStopsAtTheLargestSide) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource(
                {R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e20" height="2"><rect width="1" height="1"/></svg>)"})),
            1);
  EXPECT_EQ(made.image->m_Width, INT32_MAX);
  EXPECT_EQ(made.image->m_Height, 2);
  LogCapture log;
  EXPECT_FALSE(made.format->Func_ManipulateImage(Root::ImageParameters()));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid image size: 100000002004087734272 x 2."});
  EXPECT_EQ(made.format->Func_Export(Root::RFMemoryFiles::Func__New()), 0);
}

TEST_F(ImageFormat, TheEmptyFormatGivesAnOpaqueWhiteSquare) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(Root::RFNull::Func__New()), 1);
  EXPECT_EQ(made.format->GetImage()->get_format(), 3);
  EXPECT_EQ(Pixels(made.format->GetImage()), std::string(8 * 8 * 4, '\xff'));
  EXPECT_EQ(made.image->m_Width, 8);
  EXPECT_EQ(made.image->m_Height, 8);
}

// The lines written to standard error other than the test kit's echo of
// the log ("[Level] message").
std::string UnloggedLines(const std::string& errors) {
  std::string lines;
  std::size_t begin = 0;
  while (begin < errors.size()) {
    std::size_t end = errors.find('\n', begin);
    if (end == std::string::npos) end = errors.size();
    if (errors[begin] != '[') lines += errors.substr(begin, end - begin) + "\n";
    begin = end + 1;
  }
  return lines;
}

// A source that gives no bytes to decode says nothing; bytes that no decoder
// reads are reported once, through the log, and nothing reaches the
// terminal.
TEST_F(ImageFormat, ImportFailsForBadSourcesAndHoldsNothing) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(Root::RFNull::Func__New()), 1);
  const String png = WriteFile("a.png", PngBytes());
  std::string cutPng = PngBytes();
  cutPng.resize(40);
  const struct {
    const char* name;
    TAV::StrongPtr<Root::ResourceFormat> source;
    std::vector<std::string> logged;
  } cases[] = {
      {"two memory files", tavtest::MemorySource({PngBytes(), PngBytes()}), {}},
      {"no memory file", tavtest::MemorySource({}), {}},
      {"two files", FileSource({png, png}), {}},
      {"missing file", FileSource({mFolder + "/missing.png"}), {}},
      {"unknown bytes", tavtest::MemorySource({"neither image nor document"}), {"Unknown file format."}},
      {"no shapes", tavtest::MemorySource({R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)"}),
       {"Unknown file format."}},
      {"empty memory file", tavtest::MemorySource({""}), {"Unknown file format."}},
      {"8-bit-deep BMP that is cut", tavtest::MemorySource({"BM" + std::string(30, '\0')}),
       {"Incorrect header information."}},
      {"cut PNG", tavtest::MemorySource({cutPng}), {"Unknown file format."}},
      {"another format", Root::RFTemporaryFiles::Func__New(), {}},
      {"none", nullptr, {}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(made.format->Func_Import(Root::RFNull::Func__New()), 1);
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(made.format->Func_Import(c.source), 0) << c.name;
    const std::string errors = UnloggedLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(made.format->GetImage(), nullptr) << c.name;
    EXPECT_FALSE(made.format->GetDocument()) << c.name;
    EXPECT_EQ(log.Messages(), c.logged) << c.name;
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Error) << c.name;
    EXPECT_EQ(errors, "") << c.name;
  }
  // A format whose resource is no image (or that has none) refuses, and
  // sets nothing on the resource.
  TAV::StrongPtr<Root::Font> font = Root::Font::Func__New();
  TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
  EXPECT_EQ(format->Func_Import(Root::RFNull::Func__New()), 0);
  EXPECT_FALSE(format->Func_CanImport(Root::RFNull::sType.lock()));
  format->m_Resource = font;
  EXPECT_EQ(format->Func_Import(Root::RFNull::Func__New()), 0);
  EXPECT_FALSE(format->Func_CanImport(Root::RFNull::sType.lock()));
  EXPECT_EQ(format->GetImage(), nullptr);
}

TEST_F(ImageFormat, WhatItImportsFromAndExportsTo) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  for (const TAV::WeakPtr<Root::APINode>* type : {&Root::RFFilenames::sType, &Root::RFMemoryFiles::sType,
                                                  &Root::RFNull::sType, &Root::RFTemporaryFiles::sType,
                                                  &Root::RFInternal::sType}) {
    const TAV::StrongPtr<Root::APINode> node = type->lock();
    SCOPED_TRACE(node->m_Name);
    EXPECT_EQ(made.format->Func_CanImport(node), type != &Root::RFTemporaryFiles::sType && type != &Root::RFInternal::sType);
    EXPECT_EQ(made.format->Func_CanExport(node), type != &Root::RFNull::sType && type != &Root::RFInternal::sType);
  }
  EXPECT_EQ(made.format->Func_FileFilters(), "Image/Vector Files (*.png;*.svg;*.bmp)|*.png;*.svg;*.bmp|");
  EXPECT_EQ(made.format->Func_GetPriority(Root::RFNull::sType.lock(), true),
            made.format->Root::ResourceFormat::Func_GetPriority(Root::RFNull::sType.lock(), true) + 1000);
}

// An SVG may name other files; parsed from bytes with no base file, it
// reads none of them: neither an image nor a style sheet arrives.
TEST_F(ImageFormat, AnSvgNamingAnotherFileReadsNone) {
  const String png = WriteFile("other.png", tavtest::Text(tavtest::MakePng({1, 1, 2, 8}, {0, 0, 255})));
  const String css = WriteFile("style.css", "rect { fill: #0000ff; }");
  const std::string document = "<?xml-stylesheet type=\"text/css\" href=\"file://" + css +
                               "\"?>"
                               R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="4" height="2">)"
                               R"(<style>@import url("file://)" + css + R"(");</style>)"
                               R"(<rect x="0" y="0" width="2" height="2" fill="#ff0000"/>)"
                               R"(<image x="2" y="0" width="2" height="2" href="file://)" + png + R"("/>)"
                               R"(<image x="2" y="0" width="2" height="2" xlink:href=")" + png + R"("/>)"
                               R"(<image x="2" y="0" width="2" height="2" href="other.png"/></svg>)";
  for (bool fromFile : {false, true}) {
    tavtest::ImageAndFormat made = tavtest::NewImageFormat();
    TAV::StrongPtr<Root::ResourceFormat> source =
        fromFile ? TAV::StrongPtr<Root::ResourceFormat>(FileSource({WriteFile("doc.svg", document)}))
                 : TAV::StrongPtr<Root::ResourceFormat>(tavtest::MemorySource({document}));
    ASSERT_EQ(made.format->Func_Import(source), 1);
    TAV::StrongPtr<Root::Image> drawn = made.format->Func_ManipulateImage(Root::ImageParameters());
    ASSERT_TRUE(drawn);
    auto* raster = static_cast<GUI::RFImage&>(*drawn->Func_FindFormat(GUI::RFImage::sType.lock())).GetImage();
    const std::string pixels = Pixels(raster);
    ASSERT_EQ(pixels.size(), 4u * 2 * 4);
    // The rectangle keeps its own red (no style sheet arrived); the images'
    // half stays transparent.
    EXPECT_EQ(pixels.substr(0, 8), std::string("\x00\x00\xff\xff\x00\x00\xff\xff", 8));
    EXPECT_EQ(pixels.substr(8, 8), std::string(8, '\0'));
  }
}

TEST_F(ImageFormat, PixelAccess) {
  LogCapture log;
  const Root::Color white(255, 255, 255, 255), colour(10, 20, 30, 40);
  struct Case {
    const char* name;
    int32_t format;  // 0: no raster
    int32_t x, y;
    const char* message;  // for both GetPixel and SetPixel
    std::string written;  // the bytes of pixel (1, 0) after SetPixel
  };
  const Case cases[] = {
      {"rgb", 1, 1, 0, nullptr, std::string("\x0a\x14\x1e", 3)},
      {"bgr", 2, 1, 0, nullptr, std::string("\x1e\x14\x0a", 3)},
      {"rgba", 3, 1, 0, nullptr, std::string("\x0a\x14\x1e\x28", 4)},
      {"bgra", 4, 1, 0, nullptr, std::string("\x1e\x14\x0a\x28", 4)},
      {"x -1", 4, -1, 0, "Invalid image co-ordinates.", ""},
      {"y -1", 4, 0, -1, "Invalid image co-ordinates.", ""},
      {"x = width", 4, 2, 0, "Invalid image co-ordinates.", ""},
      {"y = height", 4, 0, 1, "Invalid image co-ordinates.", ""},
      {"no raster", 0, 0, 0, "Image is not available.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::ImageAndFormat made = tavtest::NewImageFormat();
    std::string before;
    if (c.format) {
      auto raster = GUI::NewRaster(2, 1, c.format);
      std::memset(raster->get_data(), 7, raster->get_bits_per_pixel() / 4);
      made.format->SetImage(raster);
      before = Pixels(raster.get());
    }
    log.Reset();
    made.format->Func_SetPixel(c.x, c.y, colour);
    const Root::Color read = made.format->Func_GetPixel(c.x, c.y);
    if (c.message) {
      EXPECT_EQ(log.Messages(), (std::vector<std::string>{c.message, c.message}));
      EXPECT_EQ(read, white);
      EXPECT_EQ(Pixels(made.format->GetImage()), before);
    } else {
      EXPECT_EQ(log.Count(), 0u);
      const std::size_t bytes = c.written.size();
      EXPECT_EQ(Pixels(made.format->GetImage()).substr(bytes, bytes), c.written);
      // 24-bit rasters read alpha 255.
      EXPECT_EQ(read, bytes == 3 ? Root::Color(10, 20, 30, 255) : colour);
      EXPECT_EQ(made.format->Func_GetPixel(0, 0).m_Alpha, bytes == 3 ? 255 : 7);
    }
  }
  // A raster the toolkit left without a format code.
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  made.format->SetImage(std::make_shared<gui_image>());
  log.Reset();
  EXPECT_EQ(made.format->Func_GetPixel(0, 0), white);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Image is not available."));
  // The red SVG square, rasterised, reads red.
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource({tavtest::kRedSquareSvg})), 1);
  TAV::StrongPtr<Root::Image> drawn = made.format->Func_ManipulateImage(Root::ImageParameters());
  ASSERT_TRUE(drawn);
  auto& format = static_cast<GUI::RFImage&>(*drawn->Func_FindFormat(GUI::RFImage::sType.lock()));
  EXPECT_EQ(format.Func_GetPixel(5, 1), Root::Color(255, 0, 0, 255));
}

TEST_F(ImageFormat, CreateImageFillsItsRaster) {
  const struct {
    bool alpha;
    Root::Color colour;
    std::string pixel;
  } cases[] = {
      {false, {10, 20, 30, 255}, std::string("\x0a\x14\x1e", 3)},
      {true, {10, 20, 30, 40}, std::string("\x0a\x14\x1e\x28", 4)},
      {false, {0, 0, 0, 0}, std::string(3, '\0')},
      {true, {0, 0, 0, 0}, std::string(4, '\0')},
      {false, {255, 255, 255, 0}, std::string(3, '\xff')},
      {true, {255, 255, 255, 255}, std::string(4, '\xff')},
      {true, {255, 255, 255, 0}, std::string("\xff\xff\xff\x00", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixel.size());
    TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(3, 2, c.colour, c.alpha);
    EXPECT_EQ(image->m_Width, 3);
    EXPECT_EQ(image->m_Height, 2);
    TAV::StrongPtr<Root::ResourceFormat> format = image->Func_FindFormat(GUI::RFImage::sType.lock());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->m_Resource.lock(), image);
    const gui_image* raster = static_cast<GUI::RFImage&>(*format).GetImage();
    EXPECT_EQ(raster->get_format(), c.alpha ? 3 : 1);
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += c.pixel;
    EXPECT_EQ(Pixels(raster), expected);
  }
}

TEST_F(ImageFormat, CreateImageOfABadSizeGivesAnEmptyImage) {
  const struct {
    int32_t width, height;
    bool alpha;
    const char* message;
  } cases[] = {
      {-1, 4, true, "Invalid image size: -1 x 4."},
      {4, -5, false, "Invalid image size: 4 x -5."},
      {65536, 4097, true, "Invalid image size: 65536 x 4097."},     // 2^30 + 2^18 bytes
      {65536, 5462, false, "Invalid image size: 65536 x 5462."},    // 3 bytes a pixel
      {2147483647, 2147483647, true, "Invalid image size: 2147483647 x 2147483647."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(c.width, c.height, Root::Color(1, 2, 3, 4), c.alpha);
    ASSERT_TRUE(image);
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.message;
    EXPECT_EQ(image->m_Width, 0);
    EXPECT_EQ(image->m_Height, 0);
    TAV::StrongPtr<Root::ResourceFormat> format = image->Func_FindFormat(GUI::RFImage::sType.lock());
    ASSERT_TRUE(format);
    EXPECT_EQ(static_cast<GUI::RFImage&>(*format).GetImage(), nullptr);
  }
  // Exactly 2^30 bytes is allowed (not made here: the check alone).
  EXPECT_TRUE(GUI::CheckRasterSize(16384, 16384, 4));
  // Each side fits a 32-bit integer, even when the other side is 0.
  EXPECT_TRUE(GUI::CheckRasterSize(2147483647.0, 0, 4));
  EXPECT_FALSE(GUI::CheckRasterSize(2147483648.0, 0, 4));
  EXPECT_FALSE(GUI::CheckRasterSize(0, 1e12, 4));
  // A side of 0 makes an image without pixels, and says nothing.
  LogCapture log;
  TAV::StrongPtr<Root::Image> empty = GUI::Func_CreateImage(0, 3, Root::Color(1, 2, 3, 4), true);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(empty->m_Height, 3);
}

TEST_F(ImageFormat, ExportWritesPngThatImportsToTheSamePixels) {
  LogCapture log;
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource({PngBytes()})), 1);
  const std::string pixels = Pixels(made.format->GetImage());
  const auto reimports = [&](const TAV::StrongPtr<Root::ResourceFormat>& written) {
    tavtest::ImageAndFormat back = tavtest::NewImageFormat();
    return back.format->Func_Import(written) == 1 && Pixels(back.format->GetImage()) == pixels &&
           back.format->GetImage()->get_format() == 3;
  };
  // To a named file.
  const String path = mFolder + "/out.png";
  TAV::StrongPtr<Root::RFFilenames> file = FileSource({path});
  ASSERT_EQ(made.format->Func_Export(file), 1);
  EXPECT_TRUE(reimports(file));
  EXPECT_EQ(log.Count(), 0u);
  // To an empty file list: a temporary ".dat" file of type image/png.
  TAV::StrongPtr<Root::RFFilenames> none = Root::RFFilenames::Func__New();
  ASSERT_EQ(made.format->Func_Export(none), 1);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Writing to a temporary PNG file."));
  ASSERT_EQ(none->m_Files.size(), 1);
  EXPECT_EQ(Root::Filesystem::Func_GetExtension(none->m_Files[0].m_Path), ".dat");
  EXPECT_EQ(none->m_Files[0].m_ContentType, "image/png");
  EXPECT_TRUE(reimports(none));
  std::filesystem::remove(none->m_Files[0].Get_AbsolutePath());
  // To temporary files: cleared, then one new file.
  TAV::StrongPtr<Root::RFTemporaryFiles> temporary = Root::RFTemporaryFiles::Func__New();
  ASSERT_EQ(made.format->Func_Export(temporary), 1);
  ASSERT_EQ(made.format->Func_Export(temporary), 1);
  ASSERT_EQ(temporary->m_Files.size(), 1);
  EXPECT_EQ(temporary->m_Files[0].m_ContentType, "image/png");
  EXPECT_TRUE(reimports(FileSource({temporary->m_Files[0].m_Path})));
  temporary->Func_Clear();
  // To a memory file: a new entry, then the file ends where the PNG ends.
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  ASSERT_EQ(made.format->Func_Export(memory), 1);
  ASSERT_EQ(memory->m_Files.size(), 1);
  EXPECT_EQ(memory->m_Files[0].m_ContentType, "image/png");
  EXPECT_TRUE(reimports(memory));
  memory->m_Files[0].m_Stream.Set_Data(std::string(100000, 'x'));
  ASSERT_EQ(made.format->Func_Export(memory), 1);
  const std::string& written = memory->m_Files[0].m_Stream.Get_Data();
  EXPECT_LT(written.size(), 1000u);
  EXPECT_EQ(written.find('x', written.size() - 12), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 8, 4), "IEND");
  EXPECT_TRUE(reimports(memory));
  // Another target, and an image without anything to write.
  EXPECT_EQ(made.format->Func_Export(Root::RFNull::Func__New()), 0);
  EXPECT_EQ(tavtest::NewImageFormat().format->Func_Export(Root::RFMemoryFiles::Func__New()), 0);
}

TEST_F(ImageFormat, AnExportThatCannotWriteFails) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource({PngBytes()})), 1);
  const String unwritable = mFolder + "/no-such-folder/out.png";
  {
    LogCapture log;
    EXPECT_EQ(made.format->Func_Export(FileSource({unwritable})), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not write to file: " + unwritable));
  }
  {
    // A path the file system refuses is the null device: nothing is
    // written there, and the export fails.
    LogCapture log;
    EXPECT_EQ(made.format->Func_Export(FileSource({"/proc/tav-refused.png"})), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not write to file: /dev/null"));
  }
}

// An image that holds only a document exports it drawn at its own size.
TEST_F(ImageFormat, ADocumentExportsRasterisedAtItsOwnSize) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource({tavtest::kRedSquareSvg})), 1);
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  ASSERT_EQ(made.format->Func_Export(memory), 1);
  tavtest::ImageAndFormat back = tavtest::NewImageFormat();
  ASSERT_EQ(back.format->Func_Import(memory), 1);
  EXPECT_EQ(back.image->m_Width, 11);
  EXPECT_EQ(back.image->m_Height, 4);
  EXPECT_EQ(back.format->Func_GetPixel(4, 1), Root::Color(255, 0, 0, 255));
}

// Copies, clones and Overwrite share the raster and the document; each is
// released once (the sanitizers see a second release or a leak). A clone
// has a format-4 raster of its own and no derived images.
TEST_F(ImageFormat, CopiesShareAndClonesCopyTheRaster) {
  tavtest::ImageAndFormat made = tavtest::NewImageFormat();
  ASSERT_EQ(made.format->Func_Import(tavtest::MemorySource({PngBytes()})), 1);
  ASSERT_TRUE(made.format->Func_ManipulateImage(Root::ImageParameters(nullptr, Root::Enum_BlendingMode::E_Normal,
                                                                      Root::Rect(0.f, 0.f, 0.5f, 1.f),
                                                                      Root::Vector2(1.f, 1.f),
                                                                      Root::Color(255, 255, 255, 255))));
  ASSERT_EQ(made.format->m_SubResources.size(), 1);
  gui_image* raster = made.format->GetImage();
  TAV::StrongPtr<GUI::RFImage> overwritten = GUI::RFImage::Func__New();
  overwritten->Overwrite(made.format);
  EXPECT_EQ(overwritten->GetImage(), raster);
  {
    const GUI::RFImage copy(*made.format);
    EXPECT_EQ(copy.GetImage(), raster);
  }
  TAV::StrongPtr<GUI::RFImage> clone = made.format->Func__Clone();
  ASSERT_NE(clone->GetImage(), nullptr);
  EXPECT_NE(clone->GetImage(), raster);
  EXPECT_EQ(clone->GetImage()->get_format(), 4);
  EXPECT_EQ(Pixels(clone->GetImage()), std::string("\x00\x00\xff\xff\x00\xff\x00\x80", 8));
  EXPECT_EQ(clone->m_SubResources.size(), 0);
  made.format->Func_Terminate();
  EXPECT_EQ(made.format->GetImage(), nullptr);
  made = {};
  EXPECT_EQ(overwritten->GetImage(), raster);
  EXPECT_EQ(overwritten->Func_GetPixel(0, 0), Root::Color(255, 0, 0, 255));

  tavtest::ImageAndFormat svg = tavtest::NewImageFormat();
  ASSERT_EQ(svg.format->Func_Import(tavtest::MemorySource({tavtest::kRedSquareSvg})), 1);
  TAV::StrongPtr<GUI::RFImage> svgClone = svg.format->Func__Clone();
  EXPECT_EQ(svgClone->GetDocument(), svg.format->GetDocument());
  EXPECT_EQ(svgClone->GetImage(), nullptr);
}

// The wait for an image's GUI format, in its waiting form.
class ImageWait : public tavtest::FakeFrameOver<ImageFormat> {
 protected:
  void SetUp() override {
    FakeFrameOver::SetUp();
    StartFrames();
  }
  void Wait(const TAV::StrongPtr<Root::Image>& image, const TAV::WeakPtr<TAV::Abstract>& owner) {
    TAV::WaitForResourceFormat<GUI::RFImage>("code/api/gui/gui/picture/property_image", 1,
                                             TAV::WeakPtr<Root::Image>(image), [this, owner] {
                                               if (!owner.expired()) ++mRuns;
                                             });
  }
  int mRuns = 0;
};

TEST_F(ImageWait, RunsAtOnceForALoadedImageAndAfterLoadingForALoadingOne) {
  TAV::StrongPtr<Root::Image> owner = Root::Image::Func__New();
  TAV::StrongPtr<Root::Image> loaded = GUI::Func_CreateImage(1, 1, Root::Color(), false);
  Wait(loaded, owner);
  EXPECT_EQ(mRuns, 1);

  tavtest::ImageAndFormat loading = tavtest::NewImageFormat();
  loading.format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  Wait(loading.image, owner);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 1);
  loading.format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  EXPECT_EQ(mRuns, 1);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 2);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 2);
}

TEST_F(ImageWait, NeverRunsWithoutTheFormatOrTheImageAndDoesNothingForAGoneOwner) {
  TAV::StrongPtr<Root::Image> owner = Root::Image::Func__New();
  // Finished without a GUI format.
  TAV::StrongPtr<Root::Image> other = Root::Image::Func__New();
  other->Func__Add_Formats(Root::RFMemoryFiles::Func__New());
  Wait(other, owner);
  // An expired reference.
  TAV::StrongPtr<Root::Image> gone = GUI::Func_CreateImage(1, 1, Root::Color(), false);
  TAV::WeakPtr<Root::Image> expired = gone;
  gone.reset();
  TAV::WaitForResourceFormat<GUI::RFImage>("code/api/gui/gui/picture/property_image", 2, expired,
                                           [this] { ++mRuns; });
  // An owner destroyed while the image loads.
  tavtest::ImageAndFormat loading = tavtest::NewImageFormat();
  loading.format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  {
    TAV::StrongPtr<Root::Image> shortLived = Root::Image::Func__New();
    Wait(loading.image, shortLived);
  }
  loading.format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame(0.1);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 0);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

}  // namespace
