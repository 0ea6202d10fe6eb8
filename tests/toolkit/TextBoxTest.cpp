// The native text box: texts with LF in the toolkit and CR LF in the field,
// positions mapped between the two, the options live on the field, the
// minimum size, undo and the change events of typing.
#include <gtest/gtest.h>

#include <string>

#include "ControlWidgetFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/TextBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;

// Reads the selection in the field's own offsets, where a line end counts two, so a test can check
// the toolkit's mapping from the other side. The start values of -5 would show up in a comparison
// if the call wrote nothing.
std::pair<int, int> FieldSelection(const gui_textbox& box) {
  int start = -5, end = -5;
  ui::GetEditSelection(box.get_handle(), &start, &end);
  return {start, end};
}

// Both functions take the field's text, with its CR LF, and each row is checked in both
// directions. In "a\r\nb" field position 3 has one line end before it and maps to 2. No row points
// between a CR and its LF, and -1 passes through unchanged.
TEST(TextBoxPositions, FieldAndToolkitPositionsMapByTheLineEndsBeforeThem) {
  const struct {
    const char* field;
    int fieldPosition;
    int textPosition;
  } cases[] = {
      {"a\r\nb", 3, 2},
      {"a\r\nb", 1, 1},
      {"a\r\nb", 4, 3},
      // The caret at the start of the empty line, and before b.
      {"a\r\n\r\nb", 3, 2},
      {"a\r\n\r\nb", 5, 3},
      {"\r\n\r\n\r\n", 6, 3},
      // Two-byte characters count their bytes in both texts.
      {"\xC3\xA9\r\n\r\n\xC3\xBC", 4, 3},
      {"\xC3\xA9\r\n\r\n\xC3\xBC", 6, 4},
      {"\xC3\xA9\r\n\r\n\xC3\xBC", 8, 6},
      {"", 0, 0},
      {"ab", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gui_field_to_text_position(c.field, c.fieldPosition), c.textPosition) << c.field << " " << c.fieldPosition;
    EXPECT_EQ(gui_text_to_field_position(c.field, c.textPosition), c.fieldPosition) << c.field << " " << c.textPosition;
  }
}

class TextBoxes : public tavtest::ControlWidgetFixture {
 protected:
  // Drains after injecting, so that the field has handled the characters before the caller looks
  // at it.
  void Type(const std::u32string& text) {
    ui::InjectText(text);
    Drain();
  }
};

TEST_F(TextBoxes, TextsAreStoredWithCrLfAndReadBackWithLf) {
  gui_textbox box("a\nb", 0);
  EXPECT_EQ(box.get_type_id(), 21);
  EXPECT_EQ(box.get_type_name(), "gui_textbox");
  EXPECT_EQ(ui::GetClassName(box.get_handle()), ui::kEditClass);
  EXPECT_EQ(ui::GetNotificationTarget(box.get_handle()), gui_message_window);
  EXPECT_EQ(ui::GetWindowText(box.get_handle()), "a\r\nb");
  EXPECT_EQ(box.get_text(), "a\nb");
  // A CR LF pair and a lone CR are each one line end, and both are read back as a single LF.
  box.set_text("x\r\ny\rz");
  EXPECT_EQ(box.get_text(), "x\ny\nz");
  gui_textbox empty("", 0);
  EXPECT_EQ(empty.get_text(), "");
}

TEST_F(TextBoxes, SelectionPositionsAreTheToolkitsOffsets) {
  gui_textbox box("a\nb", GUI_TEXTBOX_MULTILINE);
  // Offset 3 in the field lies behind a, CR and LF; the toolkit counts the line end once and
  // reports 2.
  ui::SetEditSelection(box.get_handle(), 3, 3);
  EXPECT_EQ(box.get_selection_start(), 2);
  EXPECT_EQ(box.get_selected_text(), "");
  box.set_selection(2, 2);
  EXPECT_EQ(FieldSelection(box), (std::pair<int, int>{3, 3}));
  // The whole text is 3 long for the toolkit and 4 in the field.
  box.set_selection(0, 3);
  EXPECT_EQ(FieldSelection(box), (std::pair<int, int>{0, 4}));
  EXPECT_EQ(box.get_selected_text(), "a\nb");
  EXPECT_EQ(box.get_selection_end(), 3);
}

TEST_F(TextBoxes, PositionsAfterBlankLinesAndTwoByteCharacters) {
  gui_textbox box("a\n\nb", GUI_TEXTBOX_MULTILINE);
  // The caret at the start of the empty line.
  ui::SetEditSelection(box.get_handle(), 3, 3);
  EXPECT_EQ(box.get_selection_start(), 2);
  ui::SetEditSelection(box.get_handle(), 5, 5);
  EXPECT_EQ(box.get_selection_start(), 3);
  // Bytes in the toolkit's text: the first character takes 0 and 1, the line ends 2 and 3, the
  // next character 4 and 5, x is 6, the last line end 7 and y 8. So 3 to 6 selects the second line
  // end and a whole two-byte character.
  box.set_text("\xC3\xA9\n\n\xC3\xBCx\ny");
  const struct {
    int start;
    int end;
    const char* selected;
  } cases[] = {
      {0, 2, "\xC3\xA9"},
      {2, 3, "\n"},
      {3, 6, "\n\xC3\xBC"},
      {4, 8, "\xC3\xBCx\n"},
      {7, 9, "\ny"},
      {6, 9, "x\ny"},
  };
  for (const auto& c : cases) {
    box.set_selection(c.start, c.end);
    EXPECT_EQ(box.get_selection_start(), c.start);
    EXPECT_EQ(box.get_selected_text(), c.selected) << c.start << " " << c.end;
  }
}

TEST_F(TextBoxes, OptionsApplyAtCreationAndLive) {
  gui_textbox box("", GUI_TEXTBOX_MULTILINE | GUI_TEXTBOX_READONLY);
  // The handle is kept and read again after set_style, so the second group of checks looks at the
  // same window and not at a new one.
  const ui::WindowHandle field = box.get_handle();
  std::uint32_t style = ui::GetWindowStyle(field);
  EXPECT_TRUE(style & ui::EditStyle::MultiLine);
  EXPECT_TRUE(style & ui::EditStyle::WantReturn);
  EXPECT_TRUE(style & ui::Style::VerticalScroll);
  EXPECT_TRUE(style & ui::EditStyle::ReadOnly);
  EXPECT_TRUE(style & ui::EditStyle::AutoHorizontalScroll);
  // The new options replace the old ones as a whole: multi-line and read-only are not named and so
  // go away, while word wrap takes the automatic horizontal scrolling with it.
  box.set_style(GUI_TEXTBOX_WORDWRAP | GUI_TEXTBOX_PASSWORD);
  EXPECT_EQ(box.get_style(), GUI_TEXTBOX_WORDWRAP | GUI_TEXTBOX_PASSWORD);
  style = ui::GetWindowStyle(field);
  // Clearing multi-line hides the scroll bar.
  EXPECT_FALSE(style & (ui::EditStyle::MultiLine | ui::Style::VerticalScroll | ui::EditStyle::ReadOnly |
                        ui::EditStyle::AutoHorizontalScroll));
  EXPECT_TRUE(style & ui::EditStyle::Password);
  EXPECT_TRUE(style & ui::Style::Border);
}

TEST_F(TextBoxes, ReadOnlySetLiveBlocksTypingAtOnceAndEveryTypedChangeNotifies) {
  gui_textbox box("", 0);
  Place(box, {10, 10, 210, 40});
  RecordingListener listener;
  box.add_listener(&listener, 0, false, true);
  box.set_focus();
  Type(U"ab");
  EXPECT_EQ(box.get_text(), "ab");
  // Each typed character raises its own event, hence two for "ab".
  EXPECT_EQ(ChangeEvents(listener, &box), (std::vector<std::string>{"on_change", "on_change"}));
  box.set_style(GUI_TEXTBOX_READONLY);
  // The field drops this character for good: once it is writable again, d follows directly after
  // ab.
  Type(U"c");
  EXPECT_EQ(box.get_text(), "ab");
  box.set_style(0);
  Type(U"d");
  EXPECT_EQ(box.get_text(), "abd");
  box.remove_listener(&listener, 0);
}

TEST_F(TextBoxes, WithoutWordWrapTheFieldScrollsAsItIsTypedInto) {
  // Far more text than either narrow field can show at once, so the horizontal scrolling alone
  // decides whether all of it is accepted.
  const std::u32string longText(60, U'w');
  gui_textbox scrolling("", 0);
  Place(scrolling, {10, 10, 60, 40});
  scrolling.set_focus();
  Type(longText);
  EXPECT_EQ(scrolling.get_text().size(), longText.size());
  // The caret ends behind the last of the 60 characters.
  EXPECT_EQ(scrolling.get_selection_start(), 60);

  gui_textbox wrapping("", GUI_TEXTBOX_WORDWRAP);
  Place(wrapping, {10, 50, 60, 80});
  wrapping.set_focus();
  Type(longText);
  // A single-line field without horizontal scrolling takes only what fits.
  EXPECT_LT(wrapping.get_text().size(), longText.size());
}

TEST_F(TextBoxes, TheMinimumSizeIsOneLineOfABCAndDoesNotChangeWithTheText) {
  gui_textbox box("", GUI_TEXTBOX_MULTILINE);
  box.set_font(font.get());
  const gui_size abc = gui_application::instance()->measure_text(font.get(), "ABC", 0);
  // One edge on each side of the measured text, hence twice the edge width and height.
  const gui_size expected(abc.x + 2 * ui::GetMetric(ui::Metric::EdgeWidth),
                          abc.y + 2 * ui::GetMetric(ui::Metric::EdgeHeight));
  EXPECT_EQ(box.get_min_size(), expected);
  // A line of 300 wide letters and three line ends would enlarge any size that was taken from the
  // content.
  box.set_text(std::string(300, 'M') + "\n\n\nmore lines");
  EXPECT_EQ(box.get_min_size(), expected);
}

TEST_F(TextBoxes, ReplaceSelectionIsUndoneByControlZ) {
  gui_textbox box("abc", 0);
  Place(box, {10, 10, 210, 40});
  box.set_focus();
  box.set_selection(1, 2);
  // The selection 1 to 2 is the letter b; its replacement brings in a line end, which reads back
  // as LF.
  box.replace_selection("X\nY");
  EXPECT_EQ(box.get_text(), "aX\nYc");
  // A single undo brings b back, so the whole replacement, line end included, counts as one step.
  ControlKey('Z');
  EXPECT_EQ(box.get_text(), "abc");
}

}  // namespace
