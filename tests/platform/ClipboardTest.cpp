/*
 * Exercises the in-process clipboard: its movable memory blocks, its formats, its error codes, and
 * the exchange of text with a system clipboard through a mirror. The plain fixture resets the
 * clipboard around each test and wraps the order of calls it needs (open, then set or get, then
 * close) in two helpers. The mirrored fixture adds a fake mirror whose answer a test sets before
 * reading and whose log shows what the layer offered. Many checks compare handles rather than
 * bytes, because a handle tells whether the contents were replaced even when the bytes are equal.
 */
#include "platform/ui/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/ClipboardText.h"

namespace {

namespace ui = platform::ui;
using ui::ClipboardFormat::FileList;
using ui::ClipboardFormat::Text;

class Clipboard : public ::testing::Test {
 protected:
  // The clipboard is reached through free functions, so its contents outlive the fixture object;
  // the reset on both sides keeps one test's data away from the next.
  void SetUp() override { ui::ResetClipboard(); }
  void TearDown() override { ui::ResetClipboard(); }

  // A block of the caller's holding the bytes.
  static ui::MemoryHandle Block(const std::string& bytes) {
    const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, bytes.size());
    // An empty string copies nothing, so the lock is skipped. Otherwise lock and unlock are
    // paired, and the block is handed over with no lock left on it.
    if (!bytes.empty()) std::memcpy(ui::GlobalLock(block), bytes.data(), bytes.size());
    if (!bytes.empty()) ui::GlobalUnlock(block);
    return block;
  }
  // The block still belongs to the clipboard after the close: callers may compare, measure or lock
  // it, but must not free it.
  static ui::MemoryHandle Held(std::uint32_t format) {
    EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    const ui::MemoryHandle block = ui::GetClipboardData(format);
    EXPECT_TRUE(ui::CloseClipboard());
    return block;
  }
  // Opens without emptying, so data under other formats survives. The answer is the handle now
  // held, or kNoMemory if the set was refused.
  static ui::MemoryHandle Put(std::uint32_t format, const std::string& bytes) {
    EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    const ui::MemoryHandle block = ui::SetClipboardData(format, Block(bytes));
    EXPECT_TRUE(ui::CloseClipboard());
    return block;
  }
};

TEST_F(Clipboard, TextRoundTripsThroughBlocksAndLeavesTheFileListInPlace) {
  const ui::MemoryHandle files = Put(FileList, std::string(22, 'f'));
  ASSERT_NE(files, ui::kNoMemory);
  ASSERT_TRUE(tavtest::PutClipboardText("caf\xC3\xA9"));
  EXPECT_EQ(tavtest::ClipboardText(), "caf\xC3\xA9");
  EXPECT_TRUE(ui::IsClipboardFormatAvailable(FileList)) << "setting does not empty";
  // The same handle, not merely equal bytes, shows that setting text left the file list's block
  // alone.
  EXPECT_EQ(Held(FileList), files);
  // The empty text is one zero byte.
  ASSERT_TRUE(tavtest::PutClipboardText(""));
  EXPECT_EQ(ui::GlobalSize(Held(Text)), 1u);
  EXPECT_EQ(tavtest::ClipboardText(), "");
}

TEST_F(Clipboard, TheDataHandleChangesOnEverySetAndEmpty) {
  // The explicit length 2 keeps the terminating zero in the string; built from the literal alone,
  // it would stop at the zero and hold one byte.
  const ui::MemoryHandle first = Put(Text, std::string("a\0", 2));
  const ui::MemoryHandle second = Put(Text, std::string("a\0", 2));
  ASSERT_NE(first, ui::kNoMemory);
  ASSERT_NE(second, ui::kNoMemory);
  EXPECT_NE(first, second) << "the same bytes set again are a new handle";
  EXPECT_EQ(Held(Text), second);
  // Size 0 is also what a real empty block answers, so the error code checked next is what tells a
  // freed handle apart.
  EXPECT_EQ(ui::GlobalSize(first), 0u) << "the replaced block was freed";
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::InvalidHandle);
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  ASSERT_TRUE(ui::EmptyClipboard());
  // GetClipboardData answers kNoMemory both for a failure and for a format with no data; only the
  // last error separates the two.
  EXPECT_EQ(ui::GetClipboardData(Text), ui::kNoMemory);
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::None) << "an empty format is no failure";
  ASSERT_TRUE(ui::CloseClipboard());
  const ui::MemoryHandle third = Put(Text, std::string("a\0", 2));
  EXPECT_NE(third, first);
  EXPECT_NE(third, second) << "handles are never reused";
}

TEST_F(Clipboard, EachInjectedFailureAnswersFailureAtItsStepWithItsCode) {
  // The lambdas below capture this by reference, so they use the block allocated in the current
  // round, not the value it has here.
  ui::MemoryHandle mine = ui::kNoMemory;
  struct Case {
    ui::ClipboardStep step;
    std::function<bool()> fails;  // the step's call answers its failure value
  };
  const Case cases[] = {
      {ui::ClipboardStep::Open, [] { return !ui::OpenClipboard(ui::kNoWindow); }},
      {ui::ClipboardStep::Allocate, [] { return ui::GlobalAlloc(ui::MemoryFlags::Movable, 4) == ui::kNoMemory; }},
      {ui::ClipboardStep::Lock, [&] { return ui::GlobalLock(mine) == nullptr; }},
      {ui::ClipboardStep::Size, [&] { return ui::GlobalSize(mine) == 0; }},
      {ui::ClipboardStep::Unlock, [&] { return ui::GlobalUnlock(mine) == 0; }},
      {ui::ClipboardStep::Set, [&] { return ui::SetClipboardData(Text, mine) == ui::kNoMemory; }},
      {ui::ClipboardStep::Empty, [] { return !ui::EmptyClipboard(); }},
      {ui::ClipboardStep::Close, [] { return !ui::CloseClipboard(); }},
  };
  // Each case gets a code of its own, 1001 for the first up to 1008 for the eighth, so a code left
  // over from an earlier case cannot pass.
  std::uint32_t code = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // A round can end with the clipboard open, as the Open case does after its second, successful
    // call; without the reset the next open would be refused.
    ui::ResetClipboard();
    ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    mine = ui::GlobalAlloc(ui::MemoryFlags::Movable, 4);
    // Two locks are needed because GlobalUnlock answers 0 both on failure and at the last unlock.
    // With two, the working call at the end of the round answers 1 and can be told from a failure.
    ASSERT_NE(ui::GlobalLock(mine), nullptr);
    ASSERT_NE(ui::GlobalLock(mine), nullptr);  // so the cleared unlock leaves one
    ASSERT_TRUE(ui::CloseClipboard());
    // Every step succeeds from a state where it can ...
    if (c.step != ui::ClipboardStep::Open) {
      ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
    }
    ui::FailClipboardStep(c.step, ++code);
    // Clears the last error first, so the code read afterwards must come from the failing call.
    ui::SetLastError(0);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(ui::GetLastError(), code);
    // ... and does again once the failures are cleared.
    ui::ClearClipboardFailures();
    ui::SetLastError(0);
    // The same call now works on the same block, which also shows that the injected failure
    // changed nothing: the failed unlock, for one, took no lock away.
    EXPECT_FALSE(c.fails());
  }
}

TEST_F(Clipboard, UnlockingAnswersTheRemainingLocksAndZeroWithNoErrorAtTheLast) {
  const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, 3);
  ASSERT_NE(block, ui::kNoMemory);
  void* first = ui::GlobalLock(block);
  ASSERT_NE(first, nullptr);
  // Nested locks give the same address and only raise the count: 2 here, then 1 and 0 as the
  // unlocks follow.
  EXPECT_EQ(ui::GlobalLock(block), first);
  EXPECT_EQ(ui::GlobalUnlock(block), 1);
  // Plants a nonzero error, so that None after the last unlock proves the call itself cleared it.
  ui::SetLastError(77);
  EXPECT_EQ(ui::GlobalUnlock(block), 0);
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::None) << "the last unlock is a success";
  EXPECT_EQ(ui::GlobalUnlock(block), 0);
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::NotLocked) << "an unlocked block";
  // kNoMemory is the success answer of GlobalFree; on failure it gives the handle back.
  EXPECT_EQ(ui::GlobalFree(block), ui::kNoMemory);
  EXPECT_EQ(ui::GlobalLock(block), nullptr) << "freed";
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::InvalidHandle);
}

TEST_F(Clipboard, ABlockIsExactlyItsAllocatedSizeAndZeroFilled) {
  // Sizes such as 5 and 4097 would reveal any rounding up to a larger unit, as callers take
  // GlobalSize for the exact length of their data.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{4097}}) {
    const ui::MemoryHandle block = ui::GlobalAlloc(ui::MemoryFlags::Movable, size);
    ASSERT_NE(block, ui::kNoMemory);
    EXPECT_EQ(ui::GlobalSize(block), size);
    const auto* bytes = static_cast<const unsigned char*>(ui::GlobalLock(block));
    ASSERT_NE(bytes, nullptr) << "an empty block locks too";
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0u);
    ui::GlobalUnlock(block);
  }
  // The largest std::size_t can never be met, and adding anything to it would wrap round to a
  // small number; the request has to fail instead.
  EXPECT_EQ(ui::GlobalAlloc(ui::MemoryFlags::Movable, ~std::size_t{0}), ui::kNoMemory);
  EXPECT_EQ(ui::GetLastError(), ui::ErrorCode::NotEnoughMemory);
}

TEST_F(Clipboard, RegisteredNamesKeepTheirNumbers) {
  const std::uint32_t png = ui::RegisterClipboardFormat("PNG");
  const std::uint32_t data = ui::RegisterClipboardFormat("TAV_DATA");
  EXPECT_GE(png, ui::ClipboardFormat::FirstRegistered);
  EXPECT_GE(data, ui::ClipboardFormat::FirstRegistered);
  EXPECT_NE(png, data);
  EXPECT_EQ(ui::RegisterClipboardFormat("PNG"), png);
  ui::ResetClipboard();
  // Asks for the second name first: if the reset restarted the numbering, TAV_DATA would now get
  // the number PNG had.
  EXPECT_EQ(ui::RegisterClipboardFormat("TAV_DATA"), data) << "numbers handed out stay";
  // The empty name gets 0, which SetClipboardData refuses as a format.
  EXPECT_EQ(ui::RegisterClipboardFormat(""), 0u);
  // Bytes set under a registered format come back exactly.
  const std::string bytes("\x01\x00\x00\x00x", 5);
  ASSERT_NE(Put(data, bytes), ui::kNoMemory);
  const ui::MemoryHandle held = Held(data);
  ASSERT_EQ(ui::GlobalSize(held), bytes.size());
  EXPECT_EQ(std::string(static_cast<const char*>(ui::GlobalLock(held)), bytes.size()), bytes);
}

TEST_F(Clipboard, CallsOutOfTurnFailWithTheirCodes) {
  struct Case {
    const char* what;
    std::function<bool()> fails;
    std::uint32_t code;
  };
  // Memory calls work while the clipboard is closed. The refused sets below leave this block with
  // the caller, so the set near the end can still hand it over.
  const ui::MemoryHandle mine = ui::GlobalAlloc(ui::MemoryFlags::Movable, 2);
  const Case closed[] = {
      {"close", [] { return !ui::CloseClipboard(); }, ui::ErrorCode::ClipboardNotOpen},
      {"empty", [] { return !ui::EmptyClipboard(); }, ui::ErrorCode::ClipboardNotOpen},
      {"set", [&] { return ui::SetClipboardData(Text, mine) == ui::kNoMemory; }, ui::ErrorCode::ClipboardNotOpen},
      {"get", [] { return ui::GetClipboardData(Text) == ui::kNoMemory; }, ui::ErrorCode::ClipboardNotOpen},
  };
  for (const Case& c : closed) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(ui::GetLastError(), c.code);
  }
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  const Case open[] = {
      {"open again", [] { return !ui::OpenClipboard(ui::kNoWindow); }, ui::ErrorCode::AccessDenied},
      {"format 0", [&] { return ui::SetClipboardData(0, mine) == ui::kNoMemory; }, ui::ErrorCode::InvalidParameter},
      {"no block", [] { return ui::SetClipboardData(Text, ui::kNoMemory) == ui::kNoMemory; },
       ui::ErrorCode::InvalidHandle},
  };
  for (const Case& c : open) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(ui::GetLastError(), c.code);
  }
  // Once set, the block is the store's: not set twice, not freed by the caller.
  ASSERT_EQ(ui::SetClipboardData(Text, mine), mine);
  // The second set is refused, and the free answers the handle itself, its failure value. The text
  // must still be there afterwards and the file list must not have appeared.
  EXPECT_EQ(ui::SetClipboardData(FileList, mine), ui::kNoMemory);
  EXPECT_EQ(ui::GlobalFree(mine), mine);
  EXPECT_EQ(ui::GetClipboardData(Text), mine);
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(FileList));
  ASSERT_TRUE(ui::CloseClipboard());
}

// A system clipboard standing in for the X selection: it records what the
// layer offered and answers fetches as the test sets them.
class FakeMirror final : public ui::ClipboardMirror {
 public:
  // Keeps each call in order; nullopt stands for the text being withdrawn.
  void TextChanged(const std::optional<std::string>& text) override { offered.push_back(text); }
  Foreign Fetch() override {
    ++fetches;
    // Runs before the answer is returned, so a test can change the clipboard from inside a fetch.
    if (onFetch) onFetch();
    return answer;
  }
  std::vector<std::optional<std::string>> offered;
  Foreign answer;
  int fetches = 0;
  std::function<void()> onFetch;
};

class MirroredClipboard : public Clipboard {
 protected:
  void SetUp() override {
    Clipboard::SetUp();
    ui::SetClipboardMirror(&mirror);
  }
  void TearDown() override {
    // Unregisters before the reset, so the reset is not logged, and before the member that the
    // pointer refers to is destroyed.
    ui::SetClipboardMirror(nullptr);
    Clipboard::TearDown();
  }
  // The owner number stands for one particular holding of the selection; no text means the owner
  // did not deliver any.
  void OtherHolds(std::uint64_t owner, std::optional<std::string> text) {
    mirror.answer = {ui::ClipboardMirror::Holder::Other, owner, std::move(text)};
  }
  FakeMirror mirror;
};

TEST_F(MirroredClipboard, TheLayersOwnTextIsOfferedAndWithdrawnWhenEmptied) {
  ASSERT_TRUE(tavtest::PutClipboardText("caf\xC3\xA9"));
  Put(FileList, "files");
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  ASSERT_TRUE(ui::EmptyClipboard());
  ASSERT_TRUE(ui::CloseClipboard());
  EXPECT_EQ(mirror.offered, (std::vector<std::optional<std::string>>{"caf\xC3\xA9", std::nullopt}))
      << "only the plain text goes out, up to its zero";
}

TEST_F(MirroredClipboard, AnotherProgramsTextIsANewHandleOnlyWhenItsOwnerOrTextChanges) {
  OtherHolds(7, "one");
  EXPECT_EQ(tavtest::ClipboardText(), "one");
  const ui::MemoryHandle first = Held(Text);
  EXPECT_EQ(Held(Text), first) << "the same owner and text keep the handle";
  OtherHolds(7, "two");
  const ui::MemoryHandle second = Held(Text);
  EXPECT_NE(second, first);
  OtherHolds(8, "two");
  const ui::MemoryHandle third = Held(Text);
  EXPECT_NE(third, second) << "a new owner with the same text is a change too";
  EXPECT_EQ(tavtest::ClipboardText(), "two");
  EXPECT_TRUE(mirror.offered.empty()) << "a pasted text is not offered back";

  // An owner that gave nothing in time: no text, and the next answer is new.
  OtherHolds(8, std::nullopt);
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(Text));
  OtherHolds(8, "two");
  // Owner and text equal those behind the third handle, but the unanswered fetch in between
  // dropped that block, so a new one is made.
  EXPECT_NE(Held(Text), third);
  // When the other program goes, its text goes too.
  mirror.answer = {ui::ClipboardMirror::Holder::Nobody, 0, std::nullopt};
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(Text));
}

TEST_F(MirroredClipboard, OneFetchServesTheWholeTimeTheClipboardIsOpen) {
  OtherHolds(7, "one");
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  EXPECT_TRUE(ui::IsClipboardFormatAvailable(Text));
  EXPECT_NE(ui::GetClipboardData(Text), ui::kNoMemory);
  // The availability check and the get share one fetch, so both see the same text. After the close
  // a query fetches again, which makes two.
  EXPECT_EQ(mirror.fetches, 1);
  ASSERT_TRUE(ui::CloseClipboard());
  EXPECT_TRUE(ui::IsClipboardFormatAvailable(Text));
  EXPECT_EQ(mirror.fetches, 2);
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(FileList)) << "other formats ask nothing";
  EXPECT_EQ(mirror.fetches, 2);
}

TEST_F(MirroredClipboard, LosingTheSelectionDropsOnlyTheLayersOwnText) {
  const ui::MemoryHandle files = Put(FileList, "files");
  ASSERT_TRUE(tavtest::PutClipboardText("mine"));
  // Another program takes the selection while the layer looks at it.
  mirror.answer = {ui::ClipboardMirror::Holder::Layer, 0, std::nullopt};
  // The text is lost during the fetch, while the answer still names the layer as holder. The loss
  // has to win over that outdated answer.
  mirror.onFetch = [] { ui::DropOwnClipboardText(); };
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(Text));
  EXPECT_EQ(Held(FileList), files) << "the file list stays in process";
  // The layer's text stays while nobody else holds it.
  mirror.onFetch = nullptr;
  mirror.answer = {ui::ClipboardMirror::Holder::Nobody, 0, std::nullopt};
  ASSERT_TRUE(tavtest::PutClipboardText("mine again"));
  EXPECT_EQ(tavtest::ClipboardText(), "mine again");
}

}  // namespace
