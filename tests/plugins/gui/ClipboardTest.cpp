// GUI.Clipboard over the window system's clipboard store: what each property
// puts on the clipboard byte for byte and reads back, the block read once
// while it stays, blocks of other programs that do not hold what their
// header announces, every failed step of the store with its error number,
// and the access refused while the application runs without permission.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/ClipboardText.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
using GUI::Clipboard;

// Little-endian bytes of a value.
std::string ClipLittle(std::uint32_t value, int bytes = 4) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// UTF-16 little-endian bytes of the units, each name ending with a NUL.
std::string ClipWideNames(const std::vector<std::u16string>& names) {
  std::string out;
  for (const std::u16string& name : names) {
    for (char16_t unit : name) out += ClipLittle(unit, 2);
    out += ClipLittle(0, 2);
  }
  return out + ClipLittle(0, 2);
}

// A file-list block as another program writes it.
std::string ClipFileList(std::uint32_t offset, bool wide, const std::string& names) {
  return ClipLittle(offset) + ClipLittle(0) + ClipLittle(0) + ClipLittle(0) + ClipLittle(wide ? 1 : 0) + names;
}

// A bitmap information header, then the pixel bytes.
std::string ClipBitmap(std::int32_t width, std::int32_t height, std::uint32_t bits, std::uint32_t compression,
                       const std::string& pixels, std::uint32_t headerSize = 40) {
  std::string block = ClipLittle(headerSize) + ClipLittle(static_cast<std::uint32_t>(width)) +
                      ClipLittle(static_cast<std::uint32_t>(height)) + ClipLittle(1, 2) + ClipLittle(bits, 2) +
                      ClipLittle(compression) + std::string(20, '\0');
  if (headerSize > 40) block.append(headerSize - 40, '\0');
  return block + pixels;
}

std::uint32_t ClipFormat(const char* name) { return ui::RegisterClipboardFormat(name); }

class GUIClipboard : public GUIWidgets {
 protected:
  void SetUp() override {
    GUIWidgets::SetUp();
    ui::ResetClipboard();
    GUI::ReleaseClipboardResults();
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  }
  void TearDown() override {
    ui::ResetClipboard();
    GUI::ReleaseClipboardResults();
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
    Root::SystemInfo::Set_UnsafeAccess(false);
    GUIWidgets::TearDown();
  }

  // A 2 × 2 picture of four distinct pixels, with or without alpha.
  static TAV::StrongPtr<Root::Image> Picture(bool alpha) {
    TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(2, 2, Root::Color(0, 0, 0, 255), alpha);
    TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
    format->Func_SetPixel(0, 0, Root::Color(10, 20, 30, 255));
    format->Func_SetPixel(1, 0, Root::Color(40, 50, 60, alpha ? 128 : 255));
    format->Func_SetPixel(0, 1, Root::Color(70, 80, 90, 255));
    format->Func_SetPixel(1, 1, Root::Color(100, 110, 120, alpha ? 7 : 255));
    return image;
  }
  static std::vector<Root::Color> Pixels(const TAV::StrongPtr<Root::Image>& image, int width, int height) {
    std::vector<Root::Color> pixels;
    TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
    if (!format) return pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(format->Func_GetPixel(x, y));
    return pixels;
  }
};

TEST_F(GUIClipboard, TextIsReadOnceWhileItsBlockStaysAndAgainAfterTheTick) {
  Clipboard::Set_Text("copied");
  EXPECT_EQ(ClipboardText(), "copied");
  EXPECT_EQ(Clipboard::Get_Text(), "copied");
  // A second read does not lock the block again: the failure does not show.
  ui::FailClipboardStep(ui::ClipboardStep::Lock, 33);
  LogCapture log;
  EXPECT_EQ(Clipboard::Get_Text(), "copied");
  EXPECT_EQ(log.Count(), 0u);
  // The tick forgets the block: the next read locks it, and fails.
  GUI::Func_Tick();
  EXPECT_EQ(Clipboard::Get_Text(), "");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Clipboard paste GlobalLock() failed: 33"));
  // A failed read is not kept: once the store works, the text comes back.
  ui::ClearClipboardFailures();
  EXPECT_EQ(Clipboard::Get_Text(), "copied");
}

// The text ends at the first zero of the block; a block without one is text throughout.
TEST_F(GUIClipboard, PastedTextEndsAtItsFirstZero) {
  const struct {
    std::string block;
    std::string text;
  } cases[] = {{std::string("abc\0def\0", 8), "abc"}, {"xyz", "xyz"}, {std::string("\0\0", 2), ""}};
  for (const auto& c : cases) {
    ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Text, c.block));
    EXPECT_EQ(Clipboard::Get_Text(), c.text) << c.block.size();
  }
}

TEST_F(GUIClipboard, FilesGoAsAWideListWithBackslashesAndComeBackWithSlashes) {
  const TAV::Array<String> names = {"C:/dir/a.txt", "d/\xC3\xA9", "\xF0\x9F\x98\x80"};
  Clipboard::Set_Files(names);
  const std::string expected = ClipFileList(20, true, ClipWideNames({u"C:\\dir\\a.txt", u"d\\\u00E9", u"\U0001F600"}));
  EXPECT_EQ(ClipboardBlock(ui::ClipboardFormat::FileList), expected);
  EXPECT_EQ(Clipboard::Get_Files(), names);
  // Another program's 8-bit list: its names byte for byte, separators unchanged.
  ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::FileList,
                                ClipFileList(24, false, std::string("pad!") + std::string("C:\\x\0\xE9\0\0", 8))));
  EXPECT_EQ(Clipboard::Get_Files(), (TAV::Array<String>{"C:\\x", "\xE9"}));
}

// A list whose offset or names run past the block is empty, with a Warning;
// random truncations and mutations of a valid list never read outside it.
TEST_F(GUIClipboard, AFileListThatDoesNotHoldItsNamesIsEmpty) {
  const std::string valid = ClipFileList(20, true, ClipWideNames({u"a", u"bc"}));
  const std::string cases[] = {
      valid.substr(0, 19),                             // no whole header
      ClipFileList(400, true, ClipWideNames({u"a"})),  // the names beyond the end
      ClipFileList(4, true, ClipWideNames({u"a"})),    // the names inside the header
      valid.substr(0, valid.size() - 2),               // no end of the list
      valid.substr(0, 23),                             // a name cut short
      valid.substr(0, 25),                             // half a character
      ClipFileList(20, false, std::string("abc", 3)),  // an 8-bit name without its end
  };
  for (const std::string& block : cases) {
    ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::FileList, block));
    LogCapture log;
    EXPECT_TRUE(Clipboard::Get_Files().empty()) << block.size();
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "Invalid file list on the clipboard.")) << block.size();
  }
  std::mt19937 random(114);
  for (int i = 0; i < 300; ++i) {
    std::string block = valid.substr(0, random() % (valid.size() + 1));
    for (int flips = random() % 4; flips > 0 && !block.empty(); --flips)
      block[random() % block.size()] = static_cast<char>(random());
    ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::FileList, block));
    for (const String& name : Clipboard::Get_Files()) EXPECT_LE(name.size(), 3 * block.size());
  }
}

TEST_F(GUIClipboard, DataRoundTripsTheStreamsBytesExactly) {
  Root::StreamMemory written;
  written.Func_WriteInt(42);
  written.Func_WriteString("hi");
  Clipboard::Set_Data(written);
  EXPECT_EQ(ClipboardBlock(ClipFormat("TAV_DATA")), ClipLittle(42) + ClipLittle(2) + "hi");
  Root::StreamMemory& pasted = Clipboard::Get_Data();
  EXPECT_EQ(&Clipboard::Get_Data(), &pasted);  // the one kept stream
  EXPECT_EQ(pasted.Get_Seek(), 0);
  EXPECT_EQ(pasted.Func_ReadInt(), 42);
  EXPECT_EQ(pasted.Func_ReadString(), "hi");
  // An empty stream is an empty block, read back without a Warning.
  LogCapture log;
  Clipboard::Set_Data(Root::StreamMemory());
  EXPECT_EQ(ClipboardBlock(ClipFormat("TAV_DATA")), "");
  EXPECT_EQ(Clipboard::Get_Data().Get_Size(), 0);
  EXPECT_EQ(log.Count(), 0u);
}

// "PNG" holds the image's memory file, the bitmap its pixels as 32-bit
// blue, green, red, alpha from the bottom row up; pasting gives the pixels back.
TEST_F(GUIClipboard, AnImageGoesAsPngAndABottomUpBitmapAndComesBack) {
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha);
    TAV::StrongPtr<Root::Image> image = Picture(alpha);
    const std::vector<Root::Color> pixels = Pixels(image, 2, 2);
    Clipboard::Set_Image(image);
    // The image's memory-file form, the export's PNG.
    TAV::StrongPtr<Root::RFMemoryFiles> files =
        TAV::StaticCast<Root::RFMemoryFiles>(image->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock()));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->m_Files.size(), 1);
    ASSERT_EQ(files->m_Files[0].m_Stream.Get_Data().substr(1, 3), "PNG");
    EXPECT_EQ(ClipboardBlock(ClipFormat("PNG")), files->m_Files[0].m_Stream.Get_Data());
    const std::string rows = std::string("\x5A\x50\x46\xFF", 4) + std::string("\x78\x6E\x64", 3) +
                             (alpha ? "\x07" : "\xFF") + std::string("\x1E\x14\x0A\xFF", 4) +
                             std::string("\x3C\x32\x28", 3) + (alpha ? "\x80" : "\xFF");
    EXPECT_EQ(ClipboardBlock(ui::ClipboardFormat::Dib), ClipBitmap(2, 2, 32, 0, rows));
    // The image's own raster keeps its format.
    EXPECT_EQ(GUI::RFImage::Of(image)->GetImage()->get_format(), alpha ? 3 : 1);

    TAV::StrongPtr<Root::Image> pasted = Clipboard::Get_Image();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->m_Name, "_InstantRes_Clipboard");
    EXPECT_EQ(Pixels(pasted, 2, 2), pixels);
  }
}

// A bitmap alone is read row by row from the bottom up, each row padded to
// four bytes; 24 bits give a raster of format 2, 32 bits of format 4.
TEST_F(GUIClipboard, ABitmapAlonePastesItsPixels) {
  const std::string rows24 = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12) +
                             std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\0\0\0", 12);
  ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Dib, ClipBitmap(3, 2, 24, 0, rows24)));
  TAV::StrongPtr<Root::Image> pasted = Clipboard::Get_Image();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->m_Width, 3);
  EXPECT_EQ(pasted->m_Height, 2);
  EXPECT_EQ(GUI::RFImage::Of(pasted)->GetImage()->get_format(), 2);
  EXPECT_EQ(
      Pixels(pasted, 3, 2),
      (std::vector<Root::Color>{
          {12, 11, 10, 255}, {15, 14, 13, 255}, {18, 17, 16, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}}));
  // A header larger than 40 bytes: the pixels start right after it.
  ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Dib, ClipBitmap(1, 1, 32, 0, "\x01\x02\x03\x04", 44)));
  pasted = Clipboard::Get_Image();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(GUI::RFImage::Of(pasted)->GetImage()->get_format(), 4);
  EXPECT_EQ(Pixels(pasted, 1, 1), (std::vector<Root::Color>{{3, 2, 1, 4}}));
}

// Bitmaps this side does not read keep an image without formats; a block
// that does not hold what its header announces, or a raster beyond the
// image format's limit, gives no image. Each with its Warning.
TEST_F(GUIClipboard, BitmapsThatCannotBeReadAreRefusedWithTheirWarning) {
  const std::string pixel(4, '\x7F');
  const struct {
    const char* what;
    std::string block;
    std::string message;
    bool image;  // an image without formats, rather than none
  } cases[] = {
      {"8 bits", ClipBitmap(1, 1, 8, 0, pixel), "Palette DIB pasting is not supported.", true},
      {"bit fields", ClipBitmap(1, 1, 32, 3, pixel), "Palette DIB pasting is not supported.", true},
      {"top-down", ClipBitmap(1, -1, 32, 0, pixel), "Inverted DIB pasting is not supported.", true},
      {"65536 x 65536", ClipBitmap(65536, 65536, 32, 0, pixel), "Invalid image size: 65536 x 65536.", false},
      {"rows cut short", ClipBitmap(2, 2, 32, 0, std::string(12, '\x7F')), "Invalid bitmap on the clipboard.", false},
      {"padding cut short", ClipBitmap(1, 2, 24, 0, std::string(7, '\x7F')), "Invalid bitmap on the clipboard.", false},
      {"header beyond the block", ClipBitmap(1, 1, 32, 0, "", 400), "Invalid bitmap on the clipboard.", false},
      {"header of 12 bytes", ClipBitmap(1, 1, 32, 0, pixel, 12), "Invalid bitmap on the clipboard.", false},
      {"no whole header", ClipBitmap(1, 1, 32, 0, "").substr(0, 39), "Invalid bitmap on the clipboard.", false},
      {"no width", ClipBitmap(0, 1, 32, 0, pixel), "Invalid bitmap on the clipboard.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Dib, c.block));
    LogCapture log;
    TAV::StrongPtr<Root::Image> pasted = Clipboard::Get_Image();
    EXPECT_EQ(static_cast<bool>(pasted), c.image);
    if (pasted) {
      EXPECT_EQ(pasted->m_Formats.size(), 0);
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(log.Entries().back().Level, TAV::Level::Warning);
  }
  // Random truncations and mutations of a valid bitmap never read outside it.
  const std::string valid = ClipBitmap(3, 2, 24, 0, std::string(24, '\x11'));
  std::mt19937 random(125);
  for (int i = 0; i < 300; ++i) {
    std::string block = valid.substr(0, random() % (valid.size() + 1));
    for (int flips = random() % 4; flips > 0 && !block.empty(); --flips)
      block[random() % block.size()] = static_cast<char>(random());
    ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Dib, block));
    if (TAV::StrongPtr<Root::Image> pasted = Clipboard::Get_Image()) {
      EXPECT_LE(static_cast<std::size_t>(pasted->m_Width) * pasted->m_Height * 4, block.size());
    }
  }
}

TEST_F(GUIClipboard, ABitmapHandleAloneIsNotPasted) {
  ASSERT_TRUE(PutClipboardBlock(ui::ClipboardFormat::Bitmap, "bitmap"));
  LogCapture log;
  EXPECT_FALSE(Clipboard::Get_Image());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "BMP pasting is not implemented yet."));
}

// An image still loading, or none, is not copied: the text the clipboard
// held stays.
TEST_F(GUIClipboard, AnImageThatIsNotLoadedIsNotCopied) {
  TAV::StrongPtr<Root::Image> loading = Picture(true);
  GUI::RFImage::Of(loading)->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  for (const TAV::StrongPtr<Root::Image>& image : {loading, TAV::StrongPtr<Root::Image>()}) {
    ASSERT_TRUE(PutClipboardText("kept"));
    LogCapture log;
    Clipboard::Set_Image(image);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot write image that isn't loaded yet to clipboard."});
    EXPECT_EQ(ClipboardText(), "kept");
    EXPECT_FALSE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::Dib));
  }
}

// Each step of the store made to fail logs its sentence and the error
// number at Warning; a failed copy leaves the text the clipboard held.
TEST_F(GUIClipboard, EveryFailedStepLogsItsSentenceWithTheErrorNumber) {
  using Step = ui::ClipboardStep;
  const std::function<void()> pasteText = [] { Clipboard::Get_Text(); };
  const std::function<void()> copyText = [] { Clipboard::Set_Text("new"); };
  const std::function<void()> copyFiles = [] { Clipboard::Set_Files({"a"}); };
  const std::function<void()> clear = [] { Clipboard::Func_Clear(); };
  const struct {
    Step step;
    const std::function<void()>* operation;
    const char* message;
    bool textStays;  // whether the clipboard's text is still "old"
  } cases[] = {
      {Step::Open, &pasteText, "Clipboard paste OpenClipboard() failed: ", true},
      {Step::Lock, &pasteText, "Clipboard paste GlobalLock() failed: ", true},
      {Step::Size, &pasteText, "Clipboard paste GlobalSize() failed: ", true},
      {Step::Unlock, &pasteText, "Clipboard paste GlobalUnlock() failed: ", true},
      {Step::Close, &pasteText, "Clipboard paste CloseClipboard() failed: ", false},
      {Step::Open, &copyText, "Clipboard copy OpenClipboard() failed: ", true},
      {Step::Allocate, &copyText, "Clipboard copy GlobalAlloc() failed: ", true},
      {Step::Lock, &copyText, "Clipboard copy GlobalLock() failed: ", true},
      {Step::Unlock, &copyText, "Clipboard copy GlobalUnlock() failed: ", false},
      {Step::Empty, &copyText, "Clipboard empty EmptyClipboard() failed: ", true},
      {Step::Set, &copyText, "Clipboard copy SetClipboardData() failed: ", false},
      {Step::Close, &copyText, "Clipboard copy CloseClipboard() failed: ", false},
      {Step::Allocate, &copyFiles, "Clipboard copy GlobalAlloc() failed: ", true},
      {Step::Open, &clear, "Clipboard empty OpenClipboard() failed: ", true},
      {Step::Empty, &clear, "Clipboard empty EmptyClipboard() failed: ", true},
      {Step::Close, &clear, "Clipboard empty CloseClipboard() failed: ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui::ResetClipboard();
    GUI::Func_Tick();
    ASSERT_TRUE(PutClipboardText("old"));
    ui::FailClipboardStep(c.step, 1234);
    LogCapture log;
    (*c.operation)();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{std::string(c.message) + "1234"});
    EXPECT_EQ(log.Entries().back().Level, TAV::Level::Warning);
    ui::ClearClipboardFailures();
    if (c.textStays) {
      EXPECT_EQ(ClipboardText(), "old");
    }
  }
}

// A bad index changes nothing, so nothing is written back: the text the
// user copied stays. Clearing the list always writes an empty list, and
// adding to an empty clipboard puts a one-name list on it.
TEST_F(GUIClipboard, TheFilesMembersWriteBackOnlyWhatTheyChanged) {
  Clipboard::Set_Text("keep");
  LogCapture log;
  Clipboard::Func__RemoveAt_Files(3);
  Clipboard::Func__SetAt_Files(-1, "x");
  Clipboard::Func__Remove_Files("absent");
  EXPECT_TRUE(log.Contains("array remove index: 3, size: 0"));
  EXPECT_EQ(ClipboardText(), "keep");
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::FileList));

  Clipboard::Func__Clear_Files();
  EXPECT_EQ(ClipboardText(), std::nullopt);
  EXPECT_EQ(ClipboardBlock(ui::ClipboardFormat::FileList), ClipFileList(20, true, ClipWideNames({})));
  Clipboard::Func__Add_Files("C:/one");
  Clipboard::Func__InsertAt_Files(0, "C:/zero");
  EXPECT_EQ(Clipboard::Func__Size_Files(), 2);
  EXPECT_EQ(Clipboard::Func__GetBackAt_Files(0), "C:/one");
  Clipboard::Func__RemoveAt_Files(0);
  EXPECT_EQ(Clipboard::Get_Files(), (TAV::Array<String>{"C:/one"}));
}

// While the application runs without the permission every operation is
// refused at Error, the getters give empty results and the clipboard stays;
// the permission, or the Editing state, lets them through.
TEST_F(GUIClipboard, WhileRunningWithoutPermissionEveryAccessIsRefused) {
  Clipboard::Set_Data(Root::StreamMemory("data"));
  Clipboard::Get_Data();
  const TAV::StrongPtr<Root::Image> picture = Picture(true);
  const std::function<void()> operations[] = {
      [] { EXPECT_EQ(Clipboard::Get_Text(), ""); },
      [] { Clipboard::Set_Text("new"); },
      [] { EXPECT_TRUE(Clipboard::Get_Files().empty()); },
      [] { Clipboard::Set_Files({"a"}); },
      [] { EXPECT_FALSE(Clipboard::Get_Image()); },
      [&picture] { Clipboard::Set_Image(picture); },
      [] { EXPECT_EQ(Clipboard::Get_Data().Get_Size(), 0); },
      [] { Clipboard::Set_Data(Root::StreamMemory("x")); },
      [] { Clipboard::Func_Clear(); },
  };
  ASSERT_TRUE(PutClipboardText("old"));
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  for (const auto& operation : operations) {
    LogCapture log;
    operation();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unsafe clipboard access."});
    EXPECT_EQ(log.Entries().back().Level, TAV::Level::Error);
  }
  EXPECT_EQ(ClipboardText(), "old");
  EXPECT_EQ(ClipboardBlock(ClipFormat("TAV_DATA")), "data");

  Root::SystemInfo::Set_UnsafeAccess(true);
  LogCapture log;
  EXPECT_EQ(Clipboard::Get_Data().Get_Data(), "data");
  Clipboard::Set_Text("granted");
  EXPECT_EQ(Clipboard::Get_Text(), "granted");
  EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace tavtest
