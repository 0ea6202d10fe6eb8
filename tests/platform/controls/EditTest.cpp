/*
 * Drives edit fields with typed text, keys, pointer and clipboard, and checks their text,
 * selection, change notifications and pixels. Positions are byte offsets into UTF-8 text, so
 * expected numbers count bytes and not characters. Edit makes a focused field with an empty log,
 * the typing helpers run the queue after their input, and Changes counts the notifications since
 * the log was last cleared. Picture tests must account for the blinking caret, by moving the focus
 * to the parent or advancing the clock by one blink. The layout tests compare a field edited in
 * place with a new one given the same final text.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/kit/ClipboardText.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/clipboard/Clipboard.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
namespace Key = ui::Key;

class Edits : public tavtest::ControlFixture {
 protected:
  // The new field takes the focus, so typing goes to it without a click, and the log is emptied
  // after creation. Making another field in the same test moves the focus and clears the log
  // again.
  WindowHandle Edit(std::uint32_t style, const std::string& text = "", Rect rect = {10, 10, 170, 30}) {
    WindowHandle edit = MakeControl(ui::kEditClass, ui::Style::Border | style, text, rect, mParent);
    ui::SetFocus(edit);
    Drain();
    Log().clear();
    return edit;
  }
  static std::pair<int, int> Selection(WindowHandle edit) {
    // The start value -2 is no text offset, so a call that writes nothing shows up in the
    // comparison instead of passing as a selection at 0.
    int start = -2;
    int end = -2;
    ui::GetEditSelection(edit, &start, &end);
    return {start, end};
  }
  std::size_t Changes(WindowHandle control) const { return CommandsFrom(control, ui::kEditChange); }

  void Type(std::u32string_view text) {
    ui::InjectText(text);
    Drain();
  }
  void Tap(int key) {
    Key(key, true);
    Key(key, false);
  }
  void ShiftTap(int key) {
    // Shift goes down first and up last, so the tapped key falls wholly inside it.
    Key(Key::Shift, true);
    Tap(key);
    Key(Key::Shift, false);
  }
};

TEST_F(Edits, PositionsCountBytesWithCrLfAsOneStop) {
  WindowHandle edit = Edit(ui::EditStyle::MultiLine, "", {10, 10, 170, 60});
  ui::SetWindowText(edit, "a\r\nb");
  // Setting the text leaves the caret at 0, so the walk first goes to the end. The bytes are a at
  // 0, CR at 1, LF at 2 and b at 3, hence the end is 4 and the step from 3 lands on 1, never on 2.
  ControlKey(Key::End);
  EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
  Tap(Key::Left);
  EXPECT_EQ(Selection(edit), std::make_pair(3, 3)) << "before b";
  Tap(Key::Left);
  EXPECT_EQ(Selection(edit), std::make_pair(1, 1)) << "the line end is one step";
  ASSERT_TRUE(ui::SetEditSelection(edit, 0, 4));
  EXPECT_EQ(Selection(edit), std::make_pair(0, 4));
  struct Case {
    const char* text;
    int set;
    int expected;
  };
  const Case cases[] = {
      {"a\r\nb", 2, 1},            // between CR and LF
      {"a\xC3\xA9z", 2, 1},        // inside a two-byte character
      {"\xE2\x82\xAC!", 2, 0},     // inside a three-byte character
      {"\xF0\x9F\x98\x80", 3, 0},  // inside a four-byte character
      {"a\x80z", 1, 1},            // a stray continuation byte is a character of its own
      {"ab", 9, 2},                // beyond the end
      {"ab", -1, 2},               // -1 as the end: the text's end
      {"\xC3\xA9\xC3\xA9", 4, 4},  // at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::SetWindowText(edit, c.text);
    // The start stays at 0 and the end is what varies. An end inside a character moves back to
    // where the character begins: for "a\xC3\xA9z" the second character covers bytes 1 and 2, so 2
    // becomes 1.
    ui::SetEditSelection(edit, 0, c.set);
    EXPECT_EQ(Selection(edit), std::make_pair(0, c.expected));
  }
}

TEST_F(Edits, ATwoByteCharacterMovesTheCaretByTwoAndBackspaceRemovesBoth) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll);
  Type(U"x\u00e9");
  EXPECT_EQ(ui::GetWindowText(edit), "x\xC3\xA9");
  // One byte for x and two for the accented letter put the caret at 3.
  EXPECT_EQ(Selection(edit), std::make_pair(3, 3));
  Tap(Key::Left);
  EXPECT_EQ(Selection(edit), std::make_pair(1, 1));
  Tap(Key::Right);
  Tap(Key::Backspace);
  EXPECT_EQ(ui::GetWindowText(edit), "x");
  EXPECT_EQ(Selection(edit), std::make_pair(1, 1));
  EXPECT_EQ(Changes(edit), 3u) << "two characters typed, one erased";
}

TEST_F(Edits, UndoTakesBackAReplacementAndASecondUndoRedoesIt) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "hello world");
  ui::SetEditSelection(edit, 0, 5);
  ASSERT_TRUE(ui::ReplaceEditSelection(edit, "bye", true));
  EXPECT_EQ(ui::GetWindowText(edit), "bye world");
  // The queue has not been run since the replacement, so the notification must have arrived during
  // the call itself.
  EXPECT_EQ(Changes(edit), 1u) << "inside the call";
  ControlKey(Key::Letter('Z'));
  EXPECT_EQ(ui::GetWindowText(edit), "hello world");
  // Undo swaps the step instead of walking back through a history, so a second Control+Z brings
  // the replacement back. The replacement, the undo and the redo each notify once, which gives 3.
  ControlKey(Key::Letter('Z'));
  EXPECT_EQ(ui::GetWindowText(edit), "bye world");
  EXPECT_EQ(Changes(edit), 3u);
  // Typing joins one undo step; a replacement without undo leaves the step as it was.
  ui::SetEditSelection(edit, -1, -1);
  ControlKey(Key::End);
  Type(U"!!");
  ControlKey(Key::Letter('Z'));
  EXPECT_EQ(ui::GetWindowText(edit), "bye world");
  // The unrecorded "?" does not become a step of its own. The next Control+Z therefore redoes the
  // typing taken back just before, and the result has "!!" and no "?".
  ui::ReplaceEditSelection(edit, "?", false);
  ControlKey(Key::Letter('Z'));
  EXPECT_EQ(ui::GetWindowText(edit), "bye world!!");
}

TEST_F(Edits, SetTextNotifiesOnceInsideTheCallAndEveryEditOnce) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll);
  std::size_t during = 0;
  ui::SetWindowText(edit, "abc");
  // Read before anything runs the queue, so a notification that was merely posted would be missed.
  during = Changes(edit);
  EXPECT_EQ(during, 1u);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  Log().clear();
  Type(U"12");                   // two
  Tap(Key::Delete);              // one
  ControlKey(Key::Letter('A'));  // none: only the selection
  ControlKey(Key::Letter('X'));  // one
  ControlKey(Key::Letter('V'));  // one
  ControlKey(Key::Letter('V'));  // one
  Tap(Key::Return);              // none: a single-line field ignores Enter
  Tap(Key::Left);                // none
  // The caret was at 0, so typing gives "12abc" and Delete takes the a. "12bc" is then cut whole
  // and pasted twice. The changes add up to 2 + 1 + 1 + 2 = 6.
  EXPECT_EQ(ui::GetWindowText(edit), "12bc12bc");
  EXPECT_EQ(Changes(edit), 6u);
}

TEST_F(Edits, ReadOnlySetLiveBlocksEveryChangeAtOnceButAllowsSelectionAndCopy) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "text");
  // The style bit is changed on the existing window, and the very next key must already obey it;
  // the field has to read its style when it acts.
  ui::SetWindowStyle(edit, ui::GetWindowStyle(edit) | ui::EditStyle::ReadOnly);
  Type(U"x");
  Tap(Key::Delete);
  Tap(Key::Backspace);
  ControlKey(Key::Letter('A'));
  ControlKey(Key::Letter('X'));
  ControlKey(Key::Letter('V'));
  ControlKey(Key::Letter('C'));
  // The cut and the paste ran with the whole text selected, so either of them getting through
  // would have changed the text.
  EXPECT_EQ(ui::GetWindowText(edit), "text");
  EXPECT_EQ(Selection(edit), std::make_pair(0, 4));
  EXPECT_EQ(tavtest::ClipboardText(), "text");
  EXPECT_EQ(Changes(edit), 0u);
  ASSERT_TRUE(ui::SetEditReadOnly(edit, false));
  // Select-all is still in force, so the first character accepted replaces all of "text".
  Type(U"x");
  EXPECT_EQ(ui::GetWindowText(edit), "x");
}

TEST_F(Edits, MultiLineClearedLiveHidesTheScrollBarAndEnterInsertsCrLfOnlyWhenMultiLine) {
  WindowHandle edit = Edit(ui::EditStyle::MultiLine | ui::Style::VerticalScroll, "", {10, 10, 170, 60});
  // Enter arrives as a CR and is stored as CR LF, so three typed characters make four bytes.
  Type(U"a\rb");
  EXPECT_EQ(ui::GetWindowText(edit), "a\r\nb");
  Drain();
  const std::vector<WindowHandle> parts = ui::GetChildren(edit);
  // The scroll bar is a child window of the field. It is there from the start and merely disabled
  // while the text fits.
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_TRUE(ui::IsWindowVisible(parts[0]));
  EXPECT_FALSE(ui::IsWindowEnabled(parts[0])) << "nothing to scroll";
  ui::SetWindowStyle(edit, ui::GetWindowStyle(edit) & ~ui::EditStyle::MultiLine);
  // The change of style is followed by a repaint, forced here and run by the drain, before the bar
  // is looked at. The bar is hidden and not destroyed, so the same handle serves for the rest of
  // the test.
  ui::InvalidateRect(edit, nullptr, false);
  Drain();
  EXPECT_FALSE(ui::IsWindowVisible(parts[0]));
  Type(U"\r");
  // Enter is ignored now, but the line end already in the text is kept; clearing the style does
  // not rewrite the text.
  EXPECT_EQ(ui::GetWindowText(edit), "a\r\nb");
  ui::SetWindowStyle(edit, ui::GetWindowStyle(edit) | ui::EditStyle::MultiLine);
  ASSERT_TRUE(ui::ShowVerticalScrollBar(edit, false));
  Drain();
  EXPECT_FALSE(ui::IsWindowVisible(parts[0]));
  ASSERT_TRUE(ui::ShowVerticalScrollBar(edit, true));
  Drain();
  EXPECT_TRUE(ui::IsWindowVisible(parts[0]));
}

TEST_F(Edits, ASingleLineFieldWithoutHorizontalScrollingRefusesWhatDoesNotFit) {
  WindowHandle edit = Edit(0, "", {10, 10, 50, 30});
  Type(U"WWWWWWWWWWWW");
  // How many letters fit depends on the font, so the test fixes no number: some must fit, not all
  // twelve may, and the count is used again for the paste.
  const std::string kept = ui::GetWindowText(edit);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), 12u);
  // Each W is one byte and one change, so the length equals the number of notifications.
  EXPECT_EQ(Changes(edit), kept.size()) << "a refused character changes nothing";
  // A paste takes what fits.
  ui::SetWindowText(edit, "");
  ASSERT_TRUE(tavtest::PutClipboardText("WWWWWWWWWWWW"));
  ControlKey(Key::Letter('V'));
  EXPECT_EQ(ui::GetWindowText(edit), kept);
  // With horizontal scrolling it takes everything.
  ui::SetWindowStyle(edit, ui::GetWindowStyle(edit) | ui::EditStyle::AutoHorizontalScroll);
  Type(U"WWW");
  EXPECT_EQ(ui::GetWindowText(edit), kept + "WWW");
}

TEST_F(Edits, PointerPlacesTheCaretDragsASelectionAndADoubleClickSelectsAWord) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "one two three");
  Click(edit, {3, 10});
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  // The clock moves past the double-click time, or the next press would count as the second half
  // of a double click.
  Advance(ui::DoubleClickMilliseconds() + 1);
  Press(edit, {3, 10});
  // The target lies far beyond the field's right edge, 160 pixels from its left. The drag must go
  // on outside the window and stop at the text's end, byte 13.
  MoveTo(edit, {300, 10});
  Release();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 13));
  Advance(ui::DoubleClickMilliseconds() + 1);
  MoveTo(edit, {40, 10});
  // Both clicks are injected in a row while the clock stands still, so they fall within the
  // double-click time. The word found is bytes 4 to 7, without the space after it.
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Left, false);
  Drain();
  EXPECT_EQ(Selection(edit), std::make_pair(4, 7)) << "two";
  // Control with the arrows by words, Shift to select.
  ui::SetEditSelection(edit, 0, 0);
  Key(Key::Shift, true);
  // ControlKey runs between Shift down and Shift up, which makes Shift+Control+Right. It extends
  // to the start of the next word, byte 4, so the space is included.
  ControlKey(Key::Right);
  Key(Key::Shift, false);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 4));
}

TEST_F(Edits, TheClipboardKeysGoThroughTheStore) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "caf\xC3\xA9 au lait");
  // Control+C: the selection's bytes and one zero byte, under the text format
  // only (the field empties the clipboard as the classic one does).
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  const ui::MemoryHandle files = ui::GlobalAlloc(ui::MemoryFlags::Movable, 22);
  // A second format is put there first, so that its absence after Control+C shows the copy emptied
  // the clipboard.
  ASSERT_EQ(ui::SetClipboardData(ui::ClipboardFormat::FileList, files), files);
  ASSERT_TRUE(ui::CloseClipboard());
  ASSERT_TRUE(ui::SetEditSelection(edit, 0, 5));
  ControlKey(Key::Letter('C'));
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  const ui::MemoryHandle block = ui::GetClipboardData(ui::ClipboardFormat::Text);
  // The selected word is 5 bytes, since its last letter takes two; the closing zero makes 6.
  EXPECT_EQ(ui::GlobalSize(block), 6u);
  const auto* bytes = static_cast<const char*>(ui::GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  // Both strings are built with a length, as the zero byte would otherwise end them and go
  // unchecked.
  EXPECT_EQ(std::string(bytes, 6), std::string("caf\xC3\xA9\0", 6));
  ui::GlobalUnlock(block);
  EXPECT_FALSE(ui::IsClipboardFormatAvailable(ui::ClipboardFormat::FileList));
  ASSERT_TRUE(ui::CloseClipboard());
  // Control+V: the text before the block's zero byte, whatever follows it.
  ASSERT_TRUE(ui::OpenClipboard(ui::kNoWindow));
  const ui::MemoryHandle padded = ui::GlobalAlloc(ui::MemoryFlags::Movable, 16);
  // The copy is given 8 bytes explicitly to carry the text beyond the inner zero. The paste must
  // stop at "tea", which replaces the 5 selected bytes of the first word.
  std::copy_n("tea\0junk", 8, static_cast<char*>(ui::GlobalLock(padded)));
  ui::GlobalUnlock(padded);
  ASSERT_EQ(ui::SetClipboardData(ui::ClipboardFormat::Text, padded), padded);
  ASSERT_TRUE(ui::CloseClipboard());
  ControlKey(Key::Letter('V'));
  EXPECT_EQ(ui::GetWindowText(edit), "tea au lait");
  // A clipboard that cannot be opened copies, cuts and pastes nothing, and
  // the selection stays.
  ui::FailClipboardStep(ui::ClipboardStep::Open, 5);
  ControlKey(Key::Letter('A'));
  ControlKey(Key::Letter('C'));
  ControlKey(Key::Letter('X'));
  ControlKey(Key::Letter('V'));
  // The injected failures are lifted before the checks, which read the clipboard themselves.
  ui::ClearClipboardFailures();
  EXPECT_EQ(ui::GetWindowText(edit), "tea au lait");
  EXPECT_EQ(tavtest::ClipboardText(), "tea");
  // A block that cannot be locked leaves the clipboard closed and the field as it was.
  ui::FailClipboardStep(ui::ClipboardStep::Lock, 8);
  // The whole text is still selected from the Control+A above, so a paste that went ahead in spite
  // of the failure would wipe it.
  ControlKey(Key::Letter('V'));
  ui::ClearClipboardFailures();
  EXPECT_EQ(ui::GetWindowText(edit), "tea au lait");
  EXPECT_TRUE(ui::OpenClipboard(ui::kNoWindow)) << "closed again";
  EXPECT_TRUE(ui::CloseClipboard());
}

TEST_F(Edits, APasswordFieldKeepsItsTextOffTheClipboardButTakesPastes) {
  WindowHandle edit = Edit(ui::EditStyle::Password | ui::EditStyle::AutoHorizontalScroll, "secret");
  EXPECT_EQ(ui::GetEditPasswordChar(edit), U'*');
  ASSERT_TRUE(tavtest::PutClipboardText("kept"));
  ControlKey(Key::Letter('A'));
  ControlKey(Key::Letter('C'));
  // A cut must leave the text as well as the clipboard alone. The selection survives it, so the
  // paste that follows replaces all of "secret".
  ControlKey(Key::Letter('X'));
  EXPECT_EQ(tavtest::ClipboardText(), "kept");
  EXPECT_EQ(ui::GetWindowText(edit), "secret");
  ControlKey(Key::Letter('V'));
  EXPECT_EQ(ui::GetWindowText(edit), "kept");
  // Masked, the text does not show; the character 0 shows it.
  ui::SetFocus(mParent);
  const ui::Surface masked = Picture(edit);
  // Four real asterisks stand against the four masked letters of "kept"; equal pixels mean the
  // picture gives away nothing but the length.
  ui::SetWindowText(edit, "****");
  EXPECT_EQ(Picture(edit).pixels, masked.pixels) << "only password characters are drawn";
  ui::SetWindowText(edit, "kept");
  ASSERT_TRUE(ui::SetEditPasswordChar(edit, 0));
  // Setting the character to 0 clears the style bit too, so the two cannot disagree afterwards.
  EXPECT_FALSE(ui::GetWindowStyle(edit) & ui::EditStyle::Password);
  EXPECT_NE(Picture(edit).pixels, masked.pixels);
  ui::SetFocus(edit);
  // Different text goes onto the clipboard first, or "kept" there could be left over from earlier
  // and not from this copy.
  ASSERT_TRUE(tavtest::PutClipboardText("other"));
  ControlKey(Key::Letter('A'));
  ControlKey(Key::Letter('C'));
  EXPECT_EQ(tavtest::ClipboardText(), "kept") << "no longer a password field";
}

TEST_F(Edits, TheCaretBlinksWhileFocusedAndThePointerShowsTheTextBeam) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "abc");
  const ui::Surface shown = Picture(edit);
  // The caret changes state every 500 milliseconds, so one step hides it and a second shows it
  // again.
  Advance(500);
  const ui::Surface hidden = Picture(edit);
  EXPECT_NE(hidden.pixels, shown.pixels);
  Advance(500);
  EXPECT_EQ(Picture(edit).pixels, shown.pixels);
  ui::SetFocus(mParent);
  const ui::Surface unfocused = Picture(edit);
  EXPECT_EQ(unfocused.pixels, hidden.pixels) << "no caret without the focus";
  Advance(500);
  // A further half period passes without a difference, so the blinking has stopped and not just
  // paused in its hidden state.
  EXPECT_EQ(Picture(edit).pixels, unfocused.pixels);
  MoveTo(edit, {5, 5});
  EXPECT_EQ(ui::KindOfCursor(ui::GetCursor()), ui::CursorKind::TextBeam);
}

TEST_F(Edits, CallsOnOtherWindowsAnswerTheEmptyValue) {
  int start = 5;
  EXPECT_FALSE(ui::GetEditSelection(mParent, &start, nullptr));
  // A failed call leaves the caller's variable as it was, so callers must look at the answer
  // before using the outputs.
  EXPECT_EQ(start, 5);
  EXPECT_FALSE(ui::SetEditSelection(mParent, 0, 1));
  EXPECT_FALSE(ui::ReplaceEditSelection(mParent, "x", true));
  EXPECT_FALSE(ui::SetEditReadOnly(mParent, true));
  EXPECT_EQ(ui::GetEditPasswordChar(mParent), U'\0');
  EXPECT_FALSE(ui::ShowVerticalScrollBar(mParent, true));
}

// "abc עברית def": in a left-to-right line the Hebrew word reads leftwards.
constexpr const char* kMixed = "abc \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA def";

// The bytes are "abc " at 0 to 3, five two-byte letters at 4 to 13, a space at 14 and "def" at 15
// to 17. That makes 13 characters; the fourteenth key press shows that the caret stays put at the
// line's end.
TEST_F(Edits, TheCaretWalksAMixedLineInVisualOrder) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, kMixed, {10, 10, 210, 30});
  ControlKey(Key::Home);
  std::vector<int> rightwards;
  for (int i = 0; i < 14; ++i) {
    Tap(Key::Right);
    rightwards.push_back(Selection(edit).second);
  }
  // Into the Hebrew word at its left end (after its last letter, byte 12),
  // across it leftwards in logical terms, out at its right end.
  EXPECT_EQ(rightwards, (std::vector<int>{1, 2, 3, 4, 12, 10, 8, 6, 4, 15, 16, 17, 18, 18}));
  std::vector<int> leftwards;
  for (int i = 0; i < 14; ++i) {
    Tap(Key::Left);
    leftwards.push_back(Selection(edit).second);
  }
  // Going left, the caret meets the Hebrew word at its right end, where its first letter stands,
  // so offsets rise from 6 to 14 while it moves left. The offset 14 comes up twice because it has
  // two places on the line, one on either side of the word.
  EXPECT_EQ(leftwards, (std::vector<int>{17, 16, 15, 14, 6, 8, 10, 12, 14, 3, 2, 1, 0, 0}));
}

TEST_F(Edits, ASelectionAcrossTheDirectionChangeHighlightsItsVisualRuns) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, kMixed, {0, 0, 200, 20});
  ui::SetEditSelection(edit, 2, 8);  // c, the space, and the first two Hebrew letters
  // The caret would paint its own column over the highlight and upset the comparison.
  Advance(500);                      // the caret blinks off
  const ui::Surface picture = Picture(edit);
  // Where the selected characters are, from the layer's own layout of the line in the field's font.
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  gdi::LineLayout line;
  ASSERT_TRUE(gdi::LayOutLine(screen, kMixed, 0, &line));
  gdi::ReleaseDC(ui::kNoWindow, screen);
  constexpr int kTextLeft = 3;  // the border and the margin
  std::vector<bool> expected(picture.width, false);
  // The layout counts characters, not bytes: bytes 2 to 8 are the characters 2 to 5, as the two
  // Hebrew letters take two bytes each.
  for (std::size_t i = 2; i < 6; ++i) {
    for (int x = line.left[i]; x < line.right[i]; ++x) expected[kTextLeft + x] = true;
  }
  const ui::Rgb rgb = ui::GetSystemColor(ui::SystemColor::Highlight);
  const ui::Pixel highlight = ui::MakePixel(rgb.red, rgb.green, rgb.blue);
  std::vector<bool> highlighted(picture.width, false);
  for (int x = 0; x < picture.width; ++x) {
    // One highlight pixel is enough for a column, since the glyphs drawn over the highlight hide
    // part of it.
    for (int y = 0; y < picture.height; ++y) highlighted[x] = highlighted[x] || picture.At(x, y) == highlight;
  }
  EXPECT_EQ(highlighted, expected);
  // The first Hebrew letters stand at the right end of their word, so the unselected letters lie
  // between them and the space. One unbroken run would mean the highlight was painted in logical
  // order.
  EXPECT_LT(line.right[3], line.left[5]) << "two runs apart";
}

TEST_F(Edits, TheCaretStepsOverAClusterBackspaceTakesOneCodePointAndDeleteTheCluster) {
  // e with a combining acute accent, then x.
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "e\xCC\x81x");
  ControlKey(Key::Home);
  Tap(Key::Right);
  // The letter takes one byte and the mark two, so one step goes from 0 to 3.
  EXPECT_EQ(Selection(edit), std::make_pair(3, 3)) << "over the letter and its mark";
  Tap(Key::Backspace);
  EXPECT_EQ(ui::GetWindowText(edit), "ex") << "only the mark";
  // The text is set afresh, since Backspace has already taken the mark; Delete starts from the
  // same cluster.
  ui::SetWindowText(edit, "e\xCC\x81x");
  ControlKey(Key::Home);
  Tap(Key::Delete);
  EXPECT_EQ(ui::GetWindowText(edit), "x") << "the letter with its mark";
}

TEST_F(Edits, ALongLineEditedInPlaceLooksAsTheSameTextLaidOutAfresh) {
  // Long enough for several pieces; Hebrew words keep a piece from breaking inside them.
  std::string text;
  for (int i = 0; text.size() < 3000; ++i) {
    text += i % 7 == 3 ? "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D " : "word ";
  }
  WindowHandle edited = Edit(ui::EditStyle::AutoHorizontalScroll, text, {0, 0, 200, 20});
  struct Step {
    int at;
    std::u32string typed;
  };
  // The second insertion lands inside the first one and is Hebrew, so it brings a change of
  // direction into a piece just edited; the others touch both ends of the text.
  const Step steps[] = {{1500, U"xyz "}, {1502, U"\u05d0"}, {0, U"ab"}, {-1, U"end"}};
  for (const Step& step : steps) {
    ui::SetEditSelection(edited, step.at, step.at);
    Type(step.typed);
  }
  ui::SetEditSelection(edited, 1490, 1490);
  Tap(Key::Backspace);
  Tap(Key::Delete);
  const std::string final = ui::GetWindowText(edited);
  // Its rectangle has the same size as the edited field's, which the comparison of whole pictures
  // needs.
  WindowHandle fresh = Edit(ui::EditStyle::AutoHorizontalScroll, final, {0, 30, 200, 50});
  // The same places in view in both, each scrolled there from the start.
  for (int place : {0, 1480, static_cast<int>(final.size())}) {
    SCOPED_TRACE(place);
    for (WindowHandle edit : {edited, fresh}) {
      // The view may depend on where the caret came from, so both fields go back to 0 before each
      // place is scrolled to.
      ui::SetEditSelection(edit, 0, 0);
      ui::ScrollEditCaret(edit);
      ui::SetEditSelection(edit, place, place);
      ui::ScrollEditCaret(edit);
    }
    // With the focus on the parent neither field draws a caret, which would otherwise show in just
    // one of the pictures.
    ui::SetFocus(mParent);
    EXPECT_EQ(Picture(edited).pixels, Picture(fresh).pixels);
    for (int x : {5, 100, 190}) {
      ui::SetFocus(edited);
      Click(edited, {x, 10});
      const auto clicked = Selection(edited);
      ui::SetFocus(fresh);
      Click(fresh, {x, 10});
      // Equal pixels do not prove equal hit testing, so clicks at the same points must also land
      // on the same offsets.
      EXPECT_EQ(Selection(fresh), clicked) << x;
    }
  }
}

// A multi-line field lays out again only the lines a change touches; what it
// shows and answers is what the same text laid out afresh shows and answers,
// also where a change adds or removes line ends or turns a line's direction.
TEST_F(Edits, AMultiLineFieldEditedInPlaceLooksAsTheSameTextLaidOutAfresh) {
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
  std::string text;
  for (int i = 0; i < 30; ++i) {
    // Every fifth paragraph begins with right-to-left words, and an empty line follows every
    // ninth, so the edits meet both directions and blank rows.
    text += i % 5 == 2 ? hebrew + " word" : "words that wrap within the width";
    text += i % 9 == 4 ? "\r\n\r\n" : "\r\n";
  }
  const std::uint32_t style = ui::EditStyle::MultiLine | ui::Style::VerticalScroll;
  WindowHandle edited = Edit(style, text, {0, 0, 150, 80});
  struct Step {
    int from;
    int to;
    std::u32string typed;  // \r is Enter
    int key;               // then this key, when not 0
  };
  // Enter at 100 splits a line, the Hebrew letter at 0 turns the first line's direction, and the
  // range from 200 to 260 takes line ends out, as no paragraph is that long.
  const Step steps[] = {
      {100, 100, U"xyz", 0},
      {100, 100, U"\r", 0},
      {0, 0, U"\u05d0 ", 0},
      {40, 40, U"", Key::Backspace},
      {60, 60, U"", Key::Delete},
      {200, 260, U"q", 0},
      {-1, -1, U"end", 0},
      {34, 34, U"", Key::Delete},
      {300, 300, U"a longer insertion that wraps over more than one row", 0},
  };
  for (const Step& step : steps) {
    // Measured again at each step, because the steps before it have changed the length.
    const int size = static_cast<int>(ui::GetWindowText(edited).size());  // -1: the end
    ui::SetEditSelection(edited, step.from < 0 ? size : step.from, step.to < 0 ? size : step.to);
    Type(step.typed);
    if (step.key) Tap(step.key);
  }
  const std::string final = ui::GetWindowText(edited);
  WindowHandle fresh = Edit(style, final, {0, 90, 150, 170});
  for (int place : {0, 120, 400, static_cast<int>(final.size())}) {
    SCOPED_TRACE(place);
    for (WindowHandle edit : {edited, fresh}) {
      ui::SetEditSelection(edit, place, place);
      ui::ScrollEditCaret(edit);
    }
    ui::SetFocus(mParent);
    EXPECT_EQ(Picture(edited).pixels, Picture(fresh).pixels);
    for (WindowHandle edit : {edited, fresh}) {
      ui::SetFocus(edit);
      // Down and End go by wrapped rows, so a row broken elsewhere in the edited field would give
      // another offset even where the pictures agree.
      Tap(Key::Down);
      Tap(Key::End);
    }
    EXPECT_EQ(Selection(edited), Selection(fresh));
    for (const ui::Point point : {ui::Point{5, 5}, ui::Point{120, 40}, ui::Point{60, 70}}) {
      ui::SetFocus(edited);
      Click(edited, point);
      const auto clicked = Selection(edited);
      ui::SetFocus(fresh);
      Click(fresh, point);
      EXPECT_EQ(Selection(fresh), clicked) << point.x << "," << point.y;
    }
  }
}

// A right-to-left line is drawn where its caret places are: from the text
// area's left edge, in pieces as wide as they measure.
TEST_F(Edits, ARightToLeftLineIsDrawnWhereItsCaretsStand) {
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D abc";
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, hebrew, {0, 0, 200, 20});
  ui::SetFocus(mParent);
  const ui::Surface picture = Picture(edit);
  // The bounds start reversed, so a field with nothing drawn leaves 200 on the left and fails the
  // first check.
  int from = picture.width;
  int to = 0;
  // Two pixels are skipped on each side to keep the border out; any other pixel that is not white
  // counts as text.
  for (int y = 2; y < picture.height - 2; ++y) {
    for (int x = 2; x < picture.width - 2; ++x) {
      if (picture.At(x, y) != ui::MakePixel(255, 255, 255)) {
        from = std::min(from, x);
        to = std::max(to, x + 1);
      }
    }
  }
  EXPECT_LE(from, 5);
  EXPECT_GT(to, 40);
  // In a field 200 wide, text pushed to the right edge would reach past 120, so these limits tell
  // the two placements apart.
  EXPECT_LT(to, 120);
}

TEST_F(Edits, TheCaretBlinkPaintsOnlyTheCaret) {
  WindowHandle edit = Edit(ui::EditStyle::AutoHorizontalScroll, "blink", {0, 0, 120, 20});
  ControlKey(Key::Home);
  Drain();
  // The clock is moved directly because Advance would run the whole queue, and the paint would use
  // up the update area this test wants to see.
  mNow += 500 * 1000000;
  ui::QueuedMessage message;
  ASSERT_TRUE(ui::PeekMessage(message));
  ASSERT_EQ(message.message, Message::Timer);
  // Dispatching the timer message alone leaves the area it invalidates still waiting to be
  // painted.
  ui::DispatchMessage(message);
  const Rect update = ui::GetUpdateRect(edit);
  EXPECT_EQ(update.left, 3) << "the caret before the text";
  EXPECT_EQ(update.Width(), 1);
  // The field is 20 high with a border of one pixel at top and bottom, which leaves 18 for the
  // caret.
  EXPECT_LE(update.Height(), 18);
  Drain();
}

TEST_F(Edits, LooksMatchTheirGoldenImages) {
  // The parent answers the read-only field's query with the face colour.
  TheHook() = [](WindowHandle, Message message, ui::WParam wParam, ui::LParam) -> std::optional<ui::LResult> {
    // An empty answer leaves the message to its usual handling; the hook sees every message, so it
    // must answer this one alone.
    if (message != Message::ControlColorStatic) return std::nullopt;
    auto* dc = reinterpret_cast<ui::DeviceContext*>(wParam);
    gdi::SetBackgroundColor(dc, gdi::MakeColorRef(192, 192, 192));
    // The background colour set on the device context goes behind the text, while the returned
    // brush fills the rest, so both have to be given.
    return static_cast<ui::LResult>(gdi::GetSystemColorBrush(static_cast<int>(ui::SystemColor::ButtonFace)));
  };
  WindowHandle selected = Edit(ui::EditStyle::AutoHorizontalScroll, "", {0, 0, 120, 20});
  ui::SetWindowText(selected, "Edit me");
  // Bytes 5 to 7 are the word "me", so the picture holds both plain and highlighted text.
  ui::SetEditSelection(selected, 5, 7);
  Advance(500);  // the caret blinks off
  EXPECT_TRUE(tavtest::MatchesGolden("control_edit_selection", Composed(selected)));
  WindowHandle readOnly =
      Edit(ui::EditStyle::ReadOnly | ui::EditStyle::AutoHorizontalScroll, "Read only", {0, 30, 120, 50});
  ui::SetFocus(mParent);
  EXPECT_TRUE(tavtest::MatchesGolden("control_edit_readonly", Composed(readOnly)));
  WindowHandle password =
      Edit(ui::EditStyle::Password | ui::EditStyle::AutoHorizontalScroll, "hunter2", {0, 60, 120, 80});
  ui::SetFocus(mParent);
  EXPECT_TRUE(tavtest::MatchesGolden("control_edit_password", Composed(password)));
  WindowHandle multi = Edit(ui::EditStyle::MultiLine | ui::EditStyle::AutoVerticalScroll | ui::Style::VerticalScroll,
                            "", {0, 90, 120, 150});
  ui::SetWindowText(multi, "The first line wraps at words\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
  ui::SetFocus(mParent);
  // Composed takes in the scroll bar, which is a child window and not part of the field's own
  // surface.
  EXPECT_TRUE(tavtest::MatchesGolden("control_edit_multiline", Composed(multi)));
}

}  // namespace
