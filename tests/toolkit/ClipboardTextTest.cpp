/*
 * Tests copying text to the clipboard and pasting it back, including what happens when a single
 * step of either fails. The fixture empties the shared clipboard around each test and can place
 * raw blocks of a chosen format and exact length. One table makes the steps fail in turn and
 * compares the report, the pasted text and the content left behind. The other tests cover zero
 * bytes, missing text and formats that lie beside the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ToolkitFixture.h"
#include "platform/kit/ClipboardText.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "toolkit/Clipboard.h"

namespace {

namespace ui = platform::ui;

class ClipboardText : public tavtest::ToolkitFixture {
 protected:
  // The clipboard outlives a single test, so it is emptied before and after; otherwise one test's
  // content could reach the next.
  void SetUp() override {
    ToolkitFixture::SetUp();
    ui::ResetClipboard();
  }
  void TearDown() override {
    ui::ResetClipboard();
    ToolkitFixture::TearDown();
  }
  // The plain-text block's size as the store holds it.
  static std::size_t TextBlockSize() {
    EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    // The size has to be read while the clipboard is open, as the block belongs to the clipboard.
    const std::size_t size = ui::GlobalSize(ui::GetClipboardData(ui::ClipboardFormat::Text));
    EXPECT_TRUE(ui::CloseClipboard());
    return size;
  }
  // Puts a block of the format holding exactly these bytes.
  static void PutBlock(std::uint32_t format, const std::string& bytes) {
    // Allocates exactly the given bytes and adds no closing zero. Once the clipboard has accepted
    // the block it owns it, so it is not freed here. Existing formats are not emptied first.
    const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, bytes.size());
    std::memcpy(ui::GlobalLock(block), bytes.data(), bytes.size());
    ui::GlobalUnlock(block);
    ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    ASSERT_NE(ui::SetClipboardData(format, block), ui::kNoMemory);
    ASSERT_TRUE(ui::CloseClipboard());
  }
};

TEST_F(ClipboardText, EachFailingStepReportsItsErrorCodeAndClosesTheClipboard) {
  // For copy rows the last field means the text found on the clipboard afterwards. A failure after
  // the data has been handled does not undo it: a paste whose unlock fails still gives the old
  // text, and a copy whose close fails has already stored the new one.
  struct Case {
    bool copy;
    ui::ClipboardStep step;
    const char* report;
    std::string pasted;  // what the paste answers
  } cases[] = {
      {false, ui::ClipboardStep::Open, "Clipboard paste OpenClipboard() failed: 1234\n", ""},
      {false, ui::ClipboardStep::Lock, "Clipboard paste GlobalLock() failed: 1234\n", ""},
      {false, ui::ClipboardStep::Size, "Clipboard paste GlobalSize() failed: 1234\n", ""},
      {false, ui::ClipboardStep::Unlock, "Clipboard paste GlobalUnlock() failed: 1234\n", "old"},
      {false, ui::ClipboardStep::Close, "Clipboard paste CloseClipboard() failed: 1234\n", "old"},
      {true, ui::ClipboardStep::Open, "Clipboard copy OpenClipboard() failed: 1234\n", "old"},
      {true, ui::ClipboardStep::Allocate, "Clipboard copy GlobalAlloc() failed: 1234\n", "old"},
      {true, ui::ClipboardStep::Lock, "Clipboard copy GlobalLock() failed: 1234\n", "old"},
      {true, ui::ClipboardStep::Unlock, "Clipboard copy GlobalUnlock() failed: 1234\n", "new"},
      {true, ui::ClipboardStep::Set, "Clipboard copy SetClipboardData() failed: 1234\n", "old"},
      {true, ui::ClipboardStep::Close, "Clipboard copy CloseClipboard() failed: 1234\n", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ui::ResetClipboard();
    ASSERT_TRUE(tavtest::PutClipboardText("old"));
    // Set only after the old text is in place, or the preparation itself would hit the failure.
    ui::FailClipboardStep(c.step, 1234);
    // A value no row expects, so an answer that was never assigned differs from an empty one.
    std::string pasted = "unset";
    const std::string errors = ErrorsOf([&] {
      if (c.copy) {
        gui_clipboard_copy("new");
      } else {
        pasted = gui_clipboard_paste();
      }
    });
    EXPECT_EQ(errors, c.report);
    // The checks below open and close the clipboard themselves and must not run into the planned
    // failure.
    ui::ClearClipboardFailures();
    // A failing close leaves it open; every other failure closed it again.
    if (c.step == ui::ClipboardStep::Close) {
      EXPECT_TRUE(ui::CloseClipboard());
    }
    // Opening serves as the probe: it would not succeed if the call under test had left the
    // clipboard open.
    EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    EXPECT_TRUE(ui::CloseClipboard());
    if (!c.copy) {
      EXPECT_EQ(pasted, c.pasted);
    }
    EXPECT_EQ(tavtest::ClipboardText(), c.copy ? c.pasted : "old");
  }
}

TEST_F(ClipboardText, RoundTripsKeepTheBytes) {
  for (const std::string& text : {std::string(), std::string("caf\xC3\xA9"), std::string("two\nlines")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorsOf([&] { gui_clipboard_copy(text); }), "");
    // The closing zero is stored too, so an empty text still takes a block of one byte.
    EXPECT_EQ(TextBlockSize(), text.size() + 1);
    EXPECT_EQ(tavtest::ClipboardText(), text);
    EXPECT_EQ(gui_clipboard_paste(), text);
  }
}

TEST_F(ClipboardText, PasteTakesTheBytesBeforeTheZero) {
  // The explicit length of 9 keeps the inner zeros; without it the string would end after abc.
  PutBlock(ui::ClipboardFormat::Text, std::string("abc\0def\0\0", 9));
  EXPECT_EQ(gui_clipboard_paste(), "abc");
  // A block without any zero byte gives all its bytes.
  PutBlock(ui::ClipboardFormat::Text, "xyz");
  // The block is 3 bytes long, so the paste must stop at the block's size and not search on for a
  // zero.
  EXPECT_EQ(gui_clipboard_paste(), "xyz");
}

TEST_F(ClipboardText, AnImageOnlyClipboardPastesEmptyAndStaysClosed) {
  PutBlock(ui::ClipboardFormat::Dib, std::string(40, '\x01'));
  // Missing text is an ordinary case: the answer is empty and no error is reported.
  EXPECT_EQ(ErrorsOf([&] { EXPECT_EQ(gui_clipboard_paste(), ""); }), "");
  EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  EXPECT_TRUE(ui::CloseClipboard());
}

TEST_F(ClipboardText, CopyLeavesOtherFormatsBesideTheText) {
  PutBlock(ui::ClipboardFormat::Dib, std::string(40, '\x01'));
  gui_clipboard_copy("text");
  // Copying replaces the text format alone, so the image block placed before is still there.
  EXPECT_TRUE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::Dib));
  EXPECT_EQ(gui_clipboard_paste(), "text");
}

}  // namespace
