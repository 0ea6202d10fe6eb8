// The custom-drawn text box: its lines, editing keys, typed characters
// (whole UTF-8 characters), selection, clipboard keys (never a password's
// characters), mouse placement, caret blink, scroll bar and word-wrapped
// rows, driven with injected input on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/ClipboardText.h"
#include "platform/kit/Golden.h"
#include "platform/sys/Utf8.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "toolkit/Canvas.h"
#include "toolkit/Font.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/custom/TextBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
namespace gdi = platform::gdi;

// Counts on the letter keys having consecutive codes from A, and takes capital letters only: 'Q'
// is A + 16.
constexpr int Letter(char letter) { return ui::Key::A + (letter - 'A'); }

class CustomTextBoxes : public tavtest::ControlWidgetFixture {
 protected:
  // The clipboard is emptied before the base class tears down, so text put there by one test
  // cannot be pasted in the next.
  void TearDown() override {
    ui::ResetClipboard();
    tavtest::ControlWidgetFixture::TearDown();
  }

  // A custom-drawn box placed in the shown parent, painted, with the focus.
  std::unique_ptr<gui_textbox> Make(const std::string& text, std::int32_t flags,
                                    const ui::Rect& rect = {10, 10, 210, 110}) {
    // The font is set before the box is placed, so its first painting already measures with it.
    // The focus goes to the canvas inside the box, since that is the window taking the keys, and
    // Drain handles the waiting messages before the test goes on.
    auto box = std::make_unique<gui_textbox>(text, gui_style::custom | flags);
    box->set_font(font.get());
    Place(*box, rect);
    ui::SetFocus(Impl(*box).get_canvas()->get_handle());
    Drain();
    return box;
  }
  // Requires a box made with the custom style; for another kind the cast gives null and there is
  // nothing to refer to.
  static gui_custom_textbox& Impl(const gui_textbox& box) {
    return *dynamic_cast<gui_custom_textbox*>(box.get_impl());
  }
  using tavtest::ControlWidgetFixture::Press;
  // This overload for keys would hide the fixture's pointer Press, which the using declaration
  // above brings back.
  void Press(int vk) {
    Key(vk, true);
    Key(vk, false);
  }
  // The modifier stays down until the key has been released, so both halves of the key press see
  // it held.
  void With(int modifier, int vk) {
    Key(modifier, true);
    Press(vk);
    Key(modifier, false);
  }
  // Sends characters, not key presses, so it reaches the box by the route of typed text. Without
  // Drain they would still be waiting when the test looks at the box.
  void Type(const std::u32string& text) {
    ui::InjectText(text);
    Drain();
  }
  static std::vector<std::string> Lines(const gui_custom_textbox& impl) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < impl.line_count(); ++i) out.push_back(impl.line(i));
    return out;
  }
  // Steps by the number of bytes each decoding used and takes U+FFFD as the sign of a broken
  // sequence. A text that really holds that character would therefore be reported as invalid too.
  static bool ValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
      char32_t code = 0;
      i += platform::sys::DecodeUtf8(text, i, &code);
      if (code == U'\uFFFD') return false;
    }
    return true;
  }
};

// A carriage return is dropped in either mode. A line feed breaks the line in a multi-line box and
// is dropped in a single-line one, so "a\r\nb" becomes "ab" there. A line feed at the very end
// adds no line and is gone when the text is read back, while an empty line in the middle stays. An
// empty text still has one line.
TEST_F(CustomTextBoxes, SetTextSplitsIntoLinesByTheBoxesMode) {
  const struct {
    const char* text;
    std::int32_t flags;
    std::vector<std::string> lines;
    const char* readBack;
  } cases[] = {
      {"a\r\nb", GUI_TEXTBOX_MULTILINE, {"a", "b"}, "a\nb"},
      {"a\r\nb", 0, {"ab"}, "ab"},
      {"a\n", GUI_TEXTBOX_MULTILINE, {"a"}, "a"},
      {"", GUI_TEXTBOX_MULTILINE, {""}, ""},
      {"", 0, {""}, ""},
      {"a\n\nb", GUI_TEXTBOX_MULTILINE, {"a", "", "b"}, "a\n\nb"},
  };
  for (const auto& c : cases) {
    auto box = Make(c.text, c.flags);
    EXPECT_EQ(Lines(Impl(*box)), c.lines) << c.text;
    EXPECT_EQ(box->get_text(), c.readBack) << c.text;
  }
}

TEST_F(CustomTextBoxes, APasswordBoxIsOneUnwrappedLineShowingOneStarPerCharacter) {
  auto box = Make("", GUI_TEXTBOX_PASSWORD | GUI_TEXTBOX_MULTILINE | GUI_TEXTBOX_WORDWRAP);
  Type(U"abc");
  EXPECT_EQ(Impl(*box).get_mask(), "***");
  EXPECT_EQ(box->get_text(), "abc");
  // The password flag wins over the multi-line and wrap flags it was combined with, so the break
  // is dropped as in a single-line box.
  box->set_text("x\ny");
  EXPECT_EQ(Lines(Impl(*box)), (std::vector<std::string>{"xy"}));
  box->set_text("abc");
  box->set_selection(0, 2);
  Press(ui::Key::Delete);
  EXPECT_EQ(Impl(*box).get_mask(), "*");
  EXPECT_EQ(box->get_text(), "c");
  // Two-byte characters: one star each.
  box->set_text("");
  // Four bytes are stored for the two characters. Counting bytes would show four stars, and a
  // Backspace by bytes would leave half a character behind.
  Type(U"\u00e9\u00fc");
  EXPECT_EQ(box->get_text(), "\xC3\xA9\xC3\xBC");
  EXPECT_EQ(Impl(*box).get_mask(), "**");
  Press(ui::Key::Backspace);
  EXPECT_EQ(Impl(*box).get_mask(), "*");
  EXPECT_EQ(box->get_text(), "\xC3\xA9");
}

// The options set on a live box become its style word, the custom-drawn bit
// kept, as the native box keeps them; masking turned on or off shows at once.
TEST_F(CustomTextBoxes, LiveOptionsAreTheStyleWordAndMaskingFollowsAtOnce) {
  auto box = Make("abc", GUI_TEXTBOX_READONLY);
  // The new word replaces the old one entirely, so the read-only flag from the constructor is gone
  // afterwards.
  box->set_style(gui_style::custom | GUI_TEXTBOX_PASSWORD);
  EXPECT_EQ(box->get_style(), gui_style::custom | GUI_TEXTBOX_PASSWORD);
  EXPECT_EQ(Impl(*box).get_mask(), "***");
  // The stars are kept apart from the text: taking the flag away empties the mask, and "abc" is
  // still there to be shown.
  box->set_style(gui_style::custom | GUI_TEXTBOX_MULTILINE);
  EXPECT_EQ(box->get_style(), gui_style::custom | GUI_TEXTBOX_MULTILINE);
  EXPECT_EQ(Impl(*box).get_mask(), "");
  EXPECT_EQ(box->get_text(), "abc");
}

TEST_F(CustomTextBoxes, SetSelectionOrdersItsColumns) {
  auto box = Make("abcdefg", 0);
  box->set_selection(3, 3);
  EXPECT_EQ(box->get_selection_start(), 3);
  EXPECT_EQ(box->get_selected_text(), "");
  EXPECT_EQ(Impl(*box).get_caret_column(), 3);
  // Columns given backwards are stored in order, and the end is exclusive: 2 to 5 covers c, d and
  // e.
  box->set_selection(5, 2);
  EXPECT_EQ(box->get_selection_start(), 2);
  EXPECT_EQ(box->get_selection_end(), 5);
  EXPECT_EQ(box->get_selected_text(), "cde");
  EXPECT_EQ(Impl(*box).get_caret_column(), 2);
}

TEST_F(CustomTextBoxes, ShiftEndThenShiftHomeSelectsTheWholeLine) {
  auto box = Make("abcde", 0);
  box->set_selection(2, 2);
  With(ui::Key::Shift, ui::Key::End);
  // The second key widens the selection instead of turning it around column 2: Shift+End gives 2
  // to 5, and Shift+Home then extends the start to 0 and leaves the end at 5.
  With(ui::Key::Shift, ui::Key::Home);
  EXPECT_EQ(box->get_selection_start(), 0);
  EXPECT_EQ(box->get_selection_end(), 5);
  EXPECT_EQ(Impl(*box).get_caret_column(), 0);
}

TEST_F(CustomTextBoxes, ControlASelectsTheCaretLineOnly) {
  auto box = Make("abc\nxyz", GUI_TEXTBOX_MULTILINE);
  // The caret begins on the first line, so Down is needed to make the second line the one
  // selected.
  Press(ui::Key::Down);
  With(ui::Key::Control, ui::Key::A);
  EXPECT_EQ(box->get_selected_text(), "xyz");
}

TEST_F(CustomTextBoxes, BackspaceAtALinesStartJoinsItToThePreviousOne) {
  auto box = Make("abc\nxyz", GUI_TEXTBOX_MULTILINE);
  RecordingListener listener;
  box->add_listener(&listener, 0, false, true);
  Press(ui::Key::Down);
  Press(ui::Key::Home);
  Press(ui::Key::Backspace);
  EXPECT_EQ(Lines(Impl(*box)), (std::vector<std::string>{"abcxyz"}));
  // The caret lands at the seam, column 3, which was the length of "abc". Joining two lines counts
  // as a single change.
  EXPECT_EQ(Impl(*box).get_caret_line(), 0u);
  EXPECT_EQ(Impl(*box).get_caret_column(), 3);
  EXPECT_EQ(ChangeEvents(listener, box.get()), (std::vector<std::string>{"on_change"}));
  // The listener is declared after the box and so is destroyed before it; it has to be taken off
  // while it still exists.
  box->remove_listener(&listener, 0);
}

TEST_F(CustomTextBoxes, EnterInASingleLineBoxOnlyDeletesTheSelection) {
  auto box = Make("abcd", 0);
  box->set_selection(1, 3);
  Press(ui::Key::Return);
  EXPECT_EQ(box->get_text(), "ad");
  // An end of -1 means that there is no selection.
  EXPECT_EQ(box->get_selection_end(), -1);
}

TEST_F(CustomTextBoxes, NothingIsInsertedWhileControlIsHeld) {
  auto box = Make("ab", 0);
  Key(ui::Key::Control, true);
  // Both routes are tried while Control is down: a typed character, and the key of a letter.
  Type(U"q");
  Press(Letter('Q'));
  Key(ui::Key::Control, false);
  EXPECT_EQ(box->get_text(), "ab");
}

TEST_F(CustomTextBoxes, UpToAShorterLineLandsAtItsEndKeepingTheSelectionNumbers) {
  auto box = Make("ab\nwxyz", GUI_TEXTBOX_MULTILINE);
  Press(ui::Key::Down);
  Press(ui::Key::End);
  // Sets up a selection of 3 to 4 on the long line: End brings the caret back to column 4, and
  // Shift+Left then selects the last letter.
  box->set_selection(4, 3);
  Press(ui::Key::End);
  With(ui::Key::Shift, ui::Key::Left);
  ASSERT_EQ(box->get_selection_start(), 3);
  // Column 3 does not exist in "ab", so the caret is cut to 2. The selection keeps 3 and 4, so
  // code reading it must check those numbers against the current line.
  Press(ui::Key::Up);
  EXPECT_EQ(Impl(*box).get_caret_line(), 0u);
  EXPECT_EQ(Impl(*box).get_caret_column(), 2);
  EXPECT_EQ(box->get_selection_start(), 3);
  EXPECT_EQ(box->get_selection_end(), 4);
  // Numbers beyond the short line select nothing there.
  EXPECT_EQ(box->get_selected_text(), "");
}

TEST_F(CustomTextBoxes, LosingTheFocusDropsTheSelectionAndHidesTheCaretAtTheNextIdleStep) {
  auto box = Make("abc", 0);
  box->set_selection(0, 2);
  Press(ui::Key::End);
  box->set_selection(0, 2);
  EXPECT_TRUE(Impl(*box).is_caret_on());
  // The selection goes as soon as the loss of focus is handled, but the caret's state changes only
  // in the application's idle step, so the test runs that step by hand.
  ui::SetFocus(mParent);
  Drain();
  EXPECT_EQ(box->get_selection_end(), -1);
  EXPECT_TRUE(Impl(*box).is_caret_on());
  gui_application::instance()->idle();
  EXPECT_FALSE(Impl(*box).is_caret_on());
}

TEST_F(CustomTextBoxes, TheCaretBlinksEveryHalfSecondOfTheSteadyClock) {
  auto box = Make("abc", 0);
  Press(ui::Key::End);
  ASSERT_TRUE(Impl(*box).is_caret_on());
  gui_application::instance()->idle();
  // The fake clock counts nanoseconds. At 499999999 the caret is still on, and one more completes
  // the 500000000 that switch it, so the limit itself belongs to the next phase.
  mNow += 499999999;
  gui_application::instance()->idle();
  EXPECT_TRUE(Impl(*box).is_caret_on());
  mNow += 1;
  gui_application::instance()->idle();
  EXPECT_FALSE(Impl(*box).is_caret_on());
  mNow += 500000000;
  gui_application::instance()->idle();
  EXPECT_TRUE(Impl(*box).is_caret_on());
}

TEST_F(CustomTextBoxes, TheScrollBarShowsOnlyWhenTheLinesDoNotFit) {
  auto box = Make("a\nb", GUI_TEXTBOX_MULTILINE);
  gui_custom_textbox& impl = Impl(*box);
  // The test needs room for more than the two lines; otherwise the bar would rightly be visible.
  ASSERT_GT(impl.get_visible_rows(), 2);
  EXPECT_FALSE(ui::IsWindowVisible(impl.get_scroll_bar()->get_handle()));
  // The box is 210 - 10 = 200 wide, so without the bar the canvas fills it. Once the bar shows,
  // the canvas has to give up width.
  EXPECT_EQ(impl.get_canvas()->get_client_size().x, 200);
  std::string many;
  for (int i = 0; i < 20; ++i) many += "line\n";
  box->set_text(many);
  Press(ui::Key::Down);
  EXPECT_TRUE(ui::IsWindowVisible(impl.get_scroll_bar()->get_handle()));
  EXPECT_LT(impl.get_canvas()->get_client_size().x, 200);
  // The view follows the caret one line per key.
  for (int i = 0; i < 19; ++i) Press(ui::Key::Down);
  EXPECT_EQ(impl.get_caret_line(), 19u);
  EXPECT_EQ(impl.get_first_line(), 20u - static_cast<std::uint32_t>(impl.get_visible_rows()));
}

// Typed characters outside ASCII are stored whole; the caret, Backspace,
// Delete, selections and copies step over whole characters.
TEST_F(CustomTextBoxes, CharactersOfSeveralBytesAreEditedWhole) {
  auto box = Make("", 0);
  gui_custom_textbox& impl = Impl(*box);
  Type(U"a\u00e9\u20acb");
  // The literal is split before the b because b is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  EXPECT_EQ(box->get_text(), "a\xC3\xA9\xE2\x82\xAC" "b");
  // Columns count bytes. The characters take 1, 2, 3 and 1 of them, so Left from 7 stops at 6, 3,
  // 1 and 0 and never inside a character.
  const int expected[] = {6, 3, 1, 0};
  for (int column : expected) {
    Press(ui::Key::Left);
    EXPECT_EQ(impl.get_caret_column(), column);
  }
  // Right goes to column 1, then the two selecting steps cover 2 and 3 bytes, giving 1 to 6.
  Press(ui::Key::Right);
  With(ui::Key::Shift, ui::Key::Right);
  With(ui::Key::Shift, ui::Key::Right);
  EXPECT_EQ(box->get_selected_text(), "\xC3\xA9\xE2\x82\xAC");
  ControlKey(Letter('C'));
  EXPECT_EQ(tavtest::ClipboardText(), "\xC3\xA9\xE2\x82\xAC");
  Press(ui::Key::Home);
  Press(ui::Key::Right);
  Press(ui::Key::Delete);
  EXPECT_EQ(box->get_text(), "a\xE2\x82\xAC" "b");
  Press(ui::Key::Right);
  Press(ui::Key::Backspace);
  EXPECT_EQ(box->get_text(), "ab");
  // Words are selected whole by a double click, also past the line's end.
  box->set_text("x \xC3\xA9t\xC3\xA9");
  impl.double_click({190, 5});
  EXPECT_EQ(box->get_selected_text(), "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(ValidUtf8(box->get_text()));
}

TEST_F(CustomTextBoxes, ControlCAndXInAPasswordBoxLeaveTheClipboardAsItWas) {
  auto box = Make("secret", GUI_TEXTBOX_PASSWORD);
  // A known text is put there first, so that both overwriting and emptying the clipboard would be
  // noticed.
  ASSERT_TRUE(tavtest::PutClipboardText("before"));
  box->set_selection(0, 6);
  ControlKey(Letter('C'));
  EXPECT_EQ(tavtest::ClipboardText(), "before");
  // A refused cut must also leave the text in place, or the password would be deleted without
  // having been copied anywhere.
  ControlKey(Letter('X'));
  EXPECT_EQ(tavtest::ClipboardText(), "before");
  EXPECT_EQ(box->get_text(), "secret");
  // Paste stays.
  box->set_selection(0, 6);
  ControlKey(Letter('V'));
  EXPECT_EQ(box->get_text(), "before");
  EXPECT_EQ(Impl(*box).get_mask(), "******");
}

TEST_F(CustomTextBoxes, CutAndPasteKeepTheTextWhenTheClipboardGivesNothing) {
  auto box = Make("keep this", 0);
  RecordingListener listener;
  box->add_listener(&listener, 0, false, true);
  box->set_selection(0, 4);
  // The cut has to store its text before it deletes: when storing fails, both the text and the
  // selection must remain. ErrorsOf takes up the reported error, which is not checked here.
  ui::FailClipboardStep(ui::ClipboardStep::Set, 5);
  ErrorsOf([&] { ControlKey(Letter('X')); });
  ui::ClearClipboardFailures();
  EXPECT_EQ(box->get_text(), "keep this");
  EXPECT_EQ(box->get_selected_text(), "keep");
  // An empty clipboard pastes nothing and raises nothing.
  ui::ResetClipboard();
  ControlKey(Letter('V'));
  EXPECT_EQ(box->get_text(), "keep this");
  EXPECT_EQ(box->get_selected_text(), "keep");
  // Here the clipboard cannot even be opened. The selection must not be deleted before the paste
  // has text to put in its place.
  ui::FailClipboardStep(ui::ClipboardStep::Open, 5);
  ErrorsOf([&] { ControlKey(Letter('V')); });
  ui::ClearClipboardFailures();
  EXPECT_EQ(box->get_text(), "keep this");
  EXPECT_EQ(ChangeEvents(listener, box.get()), std::vector<std::string>{});
  // A cut that reached the clipboard deletes, raising the change twice.
  ControlKey(Letter('X'));
  EXPECT_EQ(box->get_text(), " this");
  EXPECT_EQ(tavtest::ClipboardText(), "keep");
  EXPECT_EQ(ChangeEvents(listener, box.get()), (std::vector<std::string>{"on_change", "on_change"}));
  box->remove_listener(&listener, 0);
}

TEST_F(CustomTextBoxes, PastingIntoAMultiLineBoxBreaksLinesAsEnterDoes) {
  auto box = Make("ab", GUI_TEXTBOX_MULTILINE);
  box->set_selection(1, 1);
  ASSERT_TRUE(tavtest::PutClipboardText("x\r\ny\nz"));
  ControlKey(Letter('V'));
  // The text goes in after the a: "ax", "y" and "zb", with the caret behind the pasted z and not
  // at the end of the line.
  EXPECT_EQ(box->get_text(), "ax\ny\nzb");
  EXPECT_EQ(Impl(*box).get_caret_line(), 2u);
  EXPECT_EQ(Impl(*box).get_caret_column(), 1);
  auto single = Make("ab", 0);
  single->set_selection(1, 1);
  // The clipboard still holds the same text; a single-line box drops its breaks and inserts "xyz".
  ControlKey(Letter('V'));
  EXPECT_EQ(single->get_text(), "axyzb");
}

TEST_F(CustomTextBoxes, CaretAndSelectionStayWithinTheLine) {
  // Mouse events before the first paint are ignored.
  gui_textbox unpainted("abc", gui_style::custom);
  Impl(unpainted).mouse_down({30, 30});
  Impl(unpainted).double_click({30, 30});
  Impl(unpainted).mouse_drag({30, 30});
  EXPECT_EQ(Impl(unpainted).get_caret_column(), 0);

  auto box = Make("abcdef", GUI_TEXTBOX_MULTILINE);
  gui_custom_textbox& impl = Impl(*box);
  Press(ui::Key::End);
  // The caret stood at 6, the end of the old text, and must be pulled back to the new length of 2.
  box->set_text("ab");
  EXPECT_EQ(impl.get_caret_column(), 2);
  // Right over a selection that the line no longer holds.
  const struct {
    const char* text;
    int column;
  } after[] = {{"", 0}, {"x", 1}, {"\xC3\xA9", 2}};
  // The selection 1 to 4 outlives the change of text, so Right starts from numbers beyond the
  // line. It has to end at the text's length in bytes: 2 for the accented letter, as 1 would lie
  // inside it.
  for (const auto& c : after) {
    box->set_text("abcd");
    box->set_selection(1, 4);
    box->set_text(c.text);
    Press(ui::Key::Right);
    EXPECT_EQ(impl.get_caret_line(), 0u) << c.text;
    EXPECT_EQ(impl.get_caret_column(), c.column) << c.text;
  }
  // A double click past the end of a line ending in spaces reads nothing beyond it.
  box->set_text("ab   ");
  // The run of characters at the end is what gets selected, here the three spaces, from 2 to 5.
  impl.double_click({190, 5});
  EXPECT_EQ(box->get_selected_text(), "   ");
  EXPECT_EQ(impl.get_caret_column(), 5);
  box->set_text("");
  impl.double_click({190, 5});
  EXPECT_EQ(box->get_selected_text(), "");
  EXPECT_EQ(impl.get_caret_column(), 0);
}

TEST_F(CustomTextBoxes, AClickPlacesTheCaretAndADragSelects) {
  auto box = Make("abcdef", 0);
  gui_custom_textbox& impl = Impl(*box);
  const ui::WindowHandle canvas = impl.get_canvas()->get_handle();
  Click(canvas, {2, 5});
  EXPECT_EQ(impl.get_caret_column(), 0);
  Press(canvas, {2, 5});
  // The point at 100 lies to the right of the six letters, so the drag ends behind the last one,
  // as the later click there also shows.
  MoveTo(canvas, {100, 5});
  Release();
  EXPECT_EQ(box->get_selected_text(), "abcdef");
  Click(canvas, {100, 5});
  EXPECT_EQ(impl.get_caret_column(), 6);
}

// The rows of a wrapped line begin where drawing with word break begins its
// lines (for the same width and font).
TEST_F(CustomTextBoxes, WrappedRowsAreTheBreaksDrawingMakes) {
  // Ordinary words, a word wider than the box, runs of spaces, characters of several bytes, and a
  // text that needs no wrapping.
  const char* texts[] = {
      "the quick brown fox jumps over the lazy dog",
      "averyveryverylongwordthatdoesnotfit at all",
      "a    run     of     spaces     between     words",
      "\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage, \xC3\xA7" "a va tr\xC3\xA8s bien \xC3\xA9t\xC3\xA9",
      "short",
  };
  for (const char* text : texts) {
    auto box = Make(text, GUI_TEXTBOX_MULTILINE | GUI_TEXTBOX_WORDWRAP, {10, 10, 110, 150});
    gui_custom_textbox& impl = Impl(*box);
    std::vector<int> rows;
    for (const auto& row : impl.get_rows()) rows.push_back(row.column);
    // The layer's own layout of the same text at the same width.
    gdi::DeviceContext* dc = gdi::GetDC(impl.get_canvas()->get_handle());
    const gdi::ObjectHandle previous = gdi::SelectObject(dc, font->get_handle());
    // The box is 100 wide and its rows wrap at 96, so the comparison has to use that width. The
    // height is ample, so that no row is cut off.
    const ui::Rect rect{0, 0, 96, 1000};
    std::vector<int> drawn;
    int lastTop = -1;
    std::size_t index = 0;
    // Two counters run side by side: index counts characters, which the layout call asks for, and
    // at counts bytes, which the box's row columns use. A row begins at the first character whose
    // box has a new top.
    for (std::size_t at = 0; at < std::string(text).size(); ++index) {
      ui::Rect box_of;
      if (gdi::GetTextCharacterBox(dc, text, rect, gdi::TextFormat::WordBreak, index, &box_of) && box_of.top != lastTop) {
        drawn.push_back(static_cast<int>(at));
        lastTop = box_of.top;
      }
      at += platform::sys::DecodeUtf8(text, at);
    }
    // The earlier font is selected again before the device context is released.
    gdi::SelectObject(dc, previous);
    gdi::ReleaseDC(impl.get_canvas()->get_handle(), dc);
    EXPECT_EQ(rows, drawn) << text;
    // Makes sure the longer texts really wrap; otherwise two lists with a single row each would
    // agree without showing anything.
    if (std::string(text) != "short") {
      EXPECT_GT(rows.size(), 1u) << text;
    }
  }
}

// Pictures of the three looks: many lines with a selection, the caret and the
// scroll bar; word-wrapped rows; a password's stars.
TEST_F(CustomTextBoxes, PicturesOfTheBoxes) {
  std::string many;
  for (int i = 1; i <= 12; ++i) many += "line " + std::to_string(i) + " of text\n";
  auto lines = Make(many, GUI_TEXTBOX_MULTILINE, {10, 10, 170, 90});
  Press(ui::Key::Down);
  Press(ui::Key::End);
  // Two steps left from the end of the second line select its last two letters, "xt".
  With(ui::Key::Shift, ui::Key::Left);
  With(ui::Key::Shift, ui::Key::Left);
  // The picture is taken before the next box is made, because that box takes the focus and this
  // one would lose its selection.
  EXPECT_TRUE(tavtest::MatchesGolden("custom_textbox_lines", Composed(lines->get_handle())));
  auto wrapped = Make("a wrapped line of several words, and a second line\nshort", GUI_TEXTBOX_MULTILINE | GUI_TEXTBOX_WORDWRAP,
                      {10, 100, 130, 180});
  EXPECT_TRUE(tavtest::MatchesGolden("custom_textbox_wrapped", Composed(wrapped->get_handle())));
  auto password = Make("", GUI_TEXTBOX_PASSWORD, {10, 190, 130, 210});
  Type(U"s\u00e9cret");
  EXPECT_TRUE(tavtest::MatchesGolden("custom_textbox_password", Composed(password->get_handle())));
}

}  // namespace
