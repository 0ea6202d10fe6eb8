// The custom-drawn combo box placed in the fixture's shown window and driven
// with injected input: its drop-down, choosing items, the field's editing
// keys, typed UTF-8 characters, the clipboard, the caret's blink on the fake
// clock, and its pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/kit/ClipboardText.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListBox.h"
#include "toolkit/Painter.h"
#include "toolkit/Popup.h"
#include "toolkit/Window.h"
#include "toolkit/custom/ComboBox.h"
#include "toolkit/custom/ListBox.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;
using Texts = std::vector<std::string>;
namespace Key = ui::Key;
// The letter keys are used as consecutive codes, so C is A plus 2, V is A plus 21 and X is A plus
// 23.
constexpr int kA = Key::A, kC = Key::A + 2, kV = Key::A + 21, kX = Key::A + 23;

// Make builds and places a box, Field builds on Make to get a focused editable one, and Tap, Type
// and ClickAt inject input that the box handles before they return. The recording listener is then
// asked what the box raised. The clipboard is reached through free functions and outlives a
// fixture, so it is reset on both sides of a test.
class CustomComboBoxes : public tavtest::ControlWidgetFixture {
 protected:
  // The base goes first here and last in TearDown, so the clipboard is reset while the base
  // fixture is still set up.
  void SetUp() override {
    ControlWidgetFixture::SetUp();
    ui::ResetClipboard();
  }
  void TearDown() override {
    ui::ResetClipboard();
    ControlWidgetFixture::TearDown();
  }
  // The custom flag is added to the given style, so 0 means an editable custom-drawn box. The
  // listener is attached after the items and the size are set, so it hears no event from those
  // calls. The caller owns the box, and as a local of the test body it is destroyed before the
  // fixture's font and listener.
  std::unique_ptr<gui_combobox> Make(std::int32_t style, const Texts& items, gui_size size = {150, 24}) {
    auto box = std::make_unique<gui_combobox>(gui_style::custom | style);
    box->set_font(font.get());
    for (const std::string& item : items) box->append_item(item);
    Place(*box, {10, 10, 10 + size.x, 10 + size.y});
    box->apply_size(size, true);
    box->add_listener(&listener, 0, false, true);
    Pump();
    return box;
  }
  // Throws std::bad_cast when the box does not have the custom implementation, which fails the
  // test at once.
  static gui_custom_combobox& Impl(gui_combobox& box) { return dynamic_cast<gui_custom_combobox&>(box.get_impl()); }
  // An editable box holding the text, focused, with the caret at `caret`.
  std::unique_ptr<gui_combobox> Field(const std::string& text, int caret) {
    // The caret is set with real keys: Home, then one Right for each step, so the parameter counts
    // characters and not bytes. Focus must come first, since injected keys go to the focused
    // window. The listener is cleared at the end, so a test counts only the changes it causes
    // itself.
    auto box = Make(0, {});
    box->set_text(text);
    ui::SetFocus(box->get_handle());
    Drain();
    // Key names both the function called here and the namespace alias of the constants. Before ::
    // the language looks up only namespaces and types, so the two do not clash.
    Key(Key::Home, true);
    Key(Key::Home, false);
    for (int i = 0; i < caret; ++i) Tap(Key::Right);
    listener.Clear();
    return box;
  }
  // The bits of held are 1 for Shift and 2 for Control, so 3 holds both. Modifiers go down before
  // the key and come up after it in reverse order, which leaves none held for the next Tap.
  void Tap(int vk, int held = 0) {
    if (held & 1) Key(Key::Shift, true);
    if (held & 2) Key(Key::Control, true);
    Key(vk, true);
    Key(vk, false);
    if (held & 2) Key(Key::Control, false);
    if (held & 1) Key(Key::Shift, false);
  }
  // Takes whole code points, so a character of several UTF-8 bytes is one element of the text.
  void Type(std::u32string_view text) {
    ui::InjectText(text);
    Drain();
  }
  // Past the double-click time, so each click is a press.
  void ClickAt(gui_widget& widget, ui::Point at) {
    Advance(1000);
    Click(widget.get_handle(), at);
  }
  // The tests also take this as the height of one list row, so row i has its middle at i times the
  // height plus half of it.
  int LetterHeight() const { return gui_application::instance()->measure_text(font.get(), "M", 0).get_height(); }
  std::vector<std::string> Changes(const gui_object* sender) const { return ChangeEvents(listener, sender); }
  RecordingListener listener;
};

// Where the arrow button and the text are.
constexpr ui::Point kArrow{140, 12};
// These fit Make's default size of 150 by 24: x 140 is 10 from the right edge, x 20 is near the
// left one, and y 12 is half the height.
constexpr ui::Point kText{20, 12};

// The box and its canvas share one window handle, while the list hangs below the popup and not
// below the box. The box made in the last check is a temporary that lives to the end of that
// statement, long enough for the reference taken from it.
TEST_F(CustomComboBoxes, ANegativeStyleBuildsTheCustomDrawnBoxOverItsCanvas) {
  auto box = Make(0, {"a"});
  auto& impl = Impl(*box);
  EXPECT_FALSE(impl.is_native());
  EXPECT_EQ(box->get_handle(), impl.get_canvas()->get_handle());
  EXPECT_EQ(impl.get_canvas()->get_parent(), box.get());
  EXPECT_EQ(impl.get_list()->get_parent(), impl.get_popup());
  EXPECT_TRUE(impl.is_editable());
  EXPECT_FALSE(Impl(*Make(gui_combobox_style::read_only, {})).is_editable());
}

TEST_F(CustomComboBoxes, AReadOnlyBoxOpensOnAnyClickAndClosesOnTheSecondWithoutAChoice) {
  auto box = Make(gui_combobox_style::read_only, {"one", "two"});
  auto& impl = Impl(*box);
  // The fixture places the box without a gui_window around it, so opening the list reports this
  // error. That is why the tests wrap such clicks in ErrorsOf; the box inside a gui_window further
  // down opens with no error.
  std::string errors = ErrorsOf([&] { ClickAt(*box, kText); });
  EXPECT_EQ(errors, "Combo box not part of a window. Should not be possible to get here\n");
  EXPECT_TRUE(impl.is_open());
  EXPECT_TRUE(ui::IsWindowVisible(impl.get_popup()->get_handle()));
  ErrorsOf([&] { ClickAt(*box, kText); });
  EXPECT_FALSE(impl.is_open());
  EXPECT_FALSE(ui::IsWindowVisible(impl.get_popup()->get_handle()));
  EXPECT_EQ(box->get_selection(), -1);
  EXPECT_EQ(Changes(box.get()), Texts{});
}

TEST_F(CustomComboBoxes, AnEditableBoxOpensOnlyOnTheArrowWithThePressedFace) {
  auto box = Make(0, {"one", "two"});
  auto& impl = Impl(*box);
  ErrorsOf([&] { ClickAt(*box, kText); });
  EXPECT_FALSE(impl.is_open());
  // Press and Release are used apart, because the pressed state can be seen only while the button
  // is down. ClickAt is not involved, so the clock is advanced here by hand to keep this from
  // being the second half of a double click.
  ErrorsOf([&] {
    Advance(1000);
    Press(box->get_handle(), kArrow);
  });
  EXPECT_TRUE(impl.is_open());
  EXPECT_EQ(impl.get_state(), state_pressed);
  Release();
  // The pointer is still over the box after the release, so the state falls back to hover.
  EXPECT_EQ(impl.get_state(), state_hover);
}

TEST_F(CustomComboBoxes, TheDropDownIsAsWideAsTheBoxAndAsTallAsItsRowsUpTo400) {
  const int h = LetterHeight();
  for (int count : {0, 3, 10, 50}) {
    SCOPED_TRACE(count);
    Texts items;
    for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(i));
    auto box = Make(gui_combobox_style::read_only, items);
    auto& impl = Impl(*box);
    ErrorsOf([&] { ClickAt(*box, kText); });
    Pump();
    const gui_size size = impl.get_list()->get_client_size();
    // The size is not checked for an empty list, but the popup's position is.
    if (count > 0) {
      // If a letter is 16 high, 10 rows make 160, while 50 rows would make 800 and are cut to 400.
      EXPECT_EQ(size, gui_size(150, std::min(count * h, 400)));
    }
    // 24 is the box's height, so the popup starts right below it.
    EXPECT_EQ(impl.get_popup()->get_screen_position(),
              gui_point(box->get_screen_position().x, box->get_screen_position().y + 24));
  }
}

TEST_F(CustomComboBoxes, SelectRaisesOnChangeOnceAndIgnoresTheCurrentAndOutOfRangeIndexes) {
  auto box = Make(0, {"one", "two", "three"});
  // Valid indexes are 0 to 2 here. Index -1 equals the current selection and 3 is one past the
  // last item; neither may change the selection or raise an event.
  for (int index : {-1, 3}) {
    box->select_item(index);
    EXPECT_EQ(box->get_selection(), -1) << index;
  }
  EXPECT_EQ(Changes(box.get()), Texts{});
  box->select_item(2);
  box->select_item(2);
  EXPECT_EQ(Changes(box.get()), Texts{"on_change"});
  EXPECT_EQ(box->get_text(), "three");
  // Selecting puts the caret behind the last byte of the item's text, and "three" has 5.
  EXPECT_EQ(Impl(*box).get_caret(), 5);
  EXPECT_EQ(box->get_selected_text(), "three");
  // Choosing in the list: once more on_change, never on_select.
  listener.Clear();
  auto& impl = Impl(*box);
  ErrorsOf([&] { ClickAt(*box, kArrow); });
  Pump();
  // Half a letter's height down is inside the first row, so this chooses item 0.
  ClickAt(*impl.get_list(), {5, LetterHeight() / 2});
  EXPECT_EQ(box->get_selection(), 0);
  EXPECT_FALSE(impl.is_open());
  EXPECT_EQ(Changes(box.get()), Texts{"on_change"});
}

// The ends do not wrap: Up on item 0 stays at 0 and Down on item 2 stays at 2. With no item
// selected the field's text gives the starting point: "b" matches item 1, so Down goes to 2, while
// "none" matches nothing and Down goes to item 0.
TEST_F(CustomComboBoxes, UpAndDownChooseTheNeighbouringItem) {
  const struct {
    int selected;  // -1: the field's text below
    const char* text;
    int key;
    int chosen;
  } cases[] = {
      {0, "", Key::Up, 0}, {2, "", Key::Down, 2}, {-1, "none", Key::Down, 0}, {1, "", Key::Down, 2},
      {-1, "b", Key::Down, 2}, {2, "", Key::Up, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    auto box = Make(0, {"a", "b", "c"});
    if (c.selected >= 0) {
      box->select_item(c.selected);
    } else {
      // Sets the text on the implementation without choosing an item through select_item.
      Impl(*box).set_text(c.text);
    }
    ui::SetFocus(box->get_handle());
    Drain();
    Tap(c.key);
    EXPECT_EQ(box->get_selection(), c.chosen);
  }
}

TEST_F(CustomComboBoxes, TheBestSizeMeasuresABCDOnceItemsExist) {
  auto box = Make(0, {});
  EXPECT_EQ(Impl(*box).get_best_size(), gui_size(16, 16));
  box->append_item("x");
  const gui_size abcd = gui_application::instance()->measure_text(font.get(), "ABCD", 0);
  // The width is that of "ABCD" plus a button part of at least 16 plus 8. If "ABCD" measures 40 by
  // 14, the result is 40 + 16 + 8 = 64 by 16; with a height of 20 it is 68 by 22.
  EXPECT_EQ(Impl(*box).get_best_size(), gui_size(abcd.x + std::max(abcd.y, 16) + 8, abcd.y + 2));
}

// The box is built by hand because Make would already have placed it, and the width of -1 that
// stands for "not measured yet" can be seen only before that. The font is set before placing,
// since the button's width is the letter height plus 4.
TEST_F(CustomComboBoxes, TheFirstPaintIsFollowedAtOnceByOneWithTheMeasuredButton) {
  auto box = std::make_unique<gui_combobox>(gui_style::custom);
  auto& impl = Impl(*box);
  EXPECT_EQ(impl.get_button_width(), -1);
  box->set_font(font.get());
  Place(*box, {10, 10, 160, 34});
  EXPECT_EQ(impl.get_button_width(), LetterHeight() + 4);
}

TEST_F(CustomComboBoxes, AClickElsewhereChoosesTheListsSelectionAtTheNextIdleStep) {
  auto other = Make(0, {});
  Place(*other, {10, 300, 160, 324});
  auto box = Make(0, {"a", "b", "c"});
  auto& impl = Impl(*box);
  ui::SetFocus(box->get_handle());
  Drain();
  ErrorsOf([&] { ClickAt(*box, kArrow); });
  // Selecting in the list from code leaves the drop-down open, unlike a click on a row, so the
  // choice is still pending when the focus moves.
  impl.get_list()->select_item(1);
  ASSERT_TRUE(impl.is_open());
  ASSERT_EQ(impl.get_list()->get_selection(), 1);
  ui::SetFocus(other->get_handle());
  Drain();
  // Handling the focus change alone neither closes the list nor takes its selection. Both happen
  // in the idle step that Pump runs, so code that reads the box between the two still sees the old
  // state.
  ASSERT_TRUE(impl.is_open());
  ASSERT_EQ(impl.get_list()->get_selection(), 1);
  Pump();
  EXPECT_FALSE(impl.is_open());
  EXPECT_EQ(box->get_selection(), 1);
}

// Here the pending list selection is dropped, while a loss of focus takes it over into the box.
// The box needs a real gui_window as its parent, so it is not made with Make.
TEST_F(CustomComboBoxes, MovingTheOwningWindowClosesAndEmptiesTheList) {
  gui_window window("w", 50, 50, 300, 200, 0, nullptr);
  auto box = std::make_unique<gui_combobox>(gui_style::custom | gui_combobox_style::read_only);
  box->set_font(font.get());
  box->append_item("a");
  window.add_child(box.get(), 0, 0, true);
  window.show(true, nullptr);
  Drain();
  auto& impl = Impl(*box);
  EXPECT_EQ(ErrorsOf([&] { ClickAt(*box, {2, 2}); }), "");
  ASSERT_TRUE(impl.is_open());
  impl.get_list()->select_item(0);
  window.move({80, 80});
  Drain();
  EXPECT_FALSE(impl.is_open());
  EXPECT_EQ(impl.get_list()->get_selection(), -1);
  EXPECT_EQ(box->get_selection(), -1);
  // The box is declared after the window and so is destroyed before it. Taking it out first keeps
  // the window from holding a child that is gone.
  window.remove_child(box.get());
}

// Key sequences on a focused editable field.
TEST_F(CustomComboBoxes, EditingKeysMoveTheCaretAndTheSelection) {
  const struct {
    const char* name;
    const char* text;
    int caret;
    std::vector<std::pair<int, int>> keys;  // virtual key, held (1 Shift, 2 Control)
    const char* after;
    // The caret counts the bytes before it, while the selection's bounds are 1-based and
    // inclusive. Shift+Home from caret 5 in "abcde" gives 1 to 5, and Shift+End from caret 2 gives
    // 3 to 5. An end of -1 means no selection, and start is then not compared.
    int caretAfter, start, end;
  } cases[] = {
      {"shift home", "abcde", 5, {{Key::Home, 1}}, "abcde", 0, 1, 5},
      {"shift end", "abcde", 2, {{Key::End, 1}}, "abcde", 5, 3, 5},
      {"control left", "abc def", 7, {{Key::Left, 2}}, "abc def", 4, 1, -1},
      {"control right", "abc def", 0, {{Key::Right, 2}}, "abc def", 4, 1, -1},
      {"left over a selection", "abcde", 1, {{Key::Right, 1}, {Key::Right, 1}, {Key::Left, 0}}, "abcde", 1, 2, -1},
      {"right over a selection", "abcde", 1, {{Key::Right, 1}, {Key::Right, 1}, {Key::Right, 0}}, "abcde", 3, 2, -1},
      {"control left over a selection", "abc def", 5, {{Key::End, 1}, {Key::Left, 2}}, "abc def", 3, 6, -1},
      {"control right over a selection", "ab cd", 0, {{Key::Right, 1}, {Key::Right, 2}}, "ab cd", 2, 1, -1},
      // Word steps from the old caret past either end of the text stop there.
      {"control left before the start", "abcdef", 0, {{Key::End, 1}, {Key::Left, 2}}, "abcdef", 0, 1, -1},
      {"control right past the end", "abcdef", 6, {{Key::Home, 1}, {Key::Right, 2}}, "abcdef", 6, 1, -1},
      {"backspace at 0", "abc", 0, {{Key::Backspace, 0}}, "abc", 0, 1, -1},
      {"delete at the end", "abc", 3, {{Key::Delete, 0}}, "abc", 3, 4, -1},
      {"backspace", "abc", 2, {{Key::Backspace, 0}}, "ac", 1, 2, -1},
      {"delete a selection", "abcde", 1, {{Key::Right, 1}, {Key::Right, 1}, {Key::Delete, 0}}, "ade", 1, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = Field(c.text, c.caret);
    auto& impl = Impl(*box);
    for (const auto& [vk, held] : c.keys) Tap(vk, held);
    EXPECT_EQ(box->get_text(), c.after);
    EXPECT_EQ(impl.get_caret(), c.caretAfter);
    EXPECT_EQ(impl.get_selection_end(), c.end);
    if (c.end != -1) {
      EXPECT_EQ(impl.get_selection_start(), c.start);
    }
    // An edit that alters the text raises one change event; moving the caret, selecting, or
    // deleting where there is nothing to delete raises none.
    EXPECT_EQ(Changes(box.get()).size(), std::string(c.text) == c.after ? 0u : 1u);
  }
}

TEST_F(CustomComboBoxes, TypingOverASelectionReplacesItWithOneChange) {
  auto box = Field("abcde", 0);
  Tap(Key::End, 1);
  // Removing the five selected letters and inserting the new one must count as a single change,
  // not two.
  Type(U"x");
  EXPECT_EQ(box->get_text(), "x");
  EXPECT_EQ(Changes(box.get()), Texts{"on_change"});
}

TEST_F(CustomComboBoxes, CharactersAreStoredAsUtf8AndStepsGoOverWholeCharacters) {
  auto box = Field("", 0);
  auto& impl = Impl(*box);
  Type(U"a\u00e9\u20acb");
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the last escape. The characters take 1, 2, 3 and 1 bytes, so the caret may stand at 0, 1, 3, 6
  // and 7.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b";
  EXPECT_EQ(box->get_text(), text);
  EXPECT_EQ(impl.get_caret(), 7);
  Tap(Key::Left);
  EXPECT_EQ(impl.get_caret(), 6);
  Tap(Key::Left);
  EXPECT_EQ(impl.get_caret(), 3);
  // Goes from 3 back to 1 and so selects both bytes of the two-byte character.
  Tap(Key::Left, 1);
  EXPECT_EQ(impl.get_selected_characters(), "\xC3\xA9");
  Tap(kC, 2);
  EXPECT_EQ(tavtest::ClipboardText(), "\xC3\xA9");
  // With a selection, Right only drops it and puts the caret at its end, which is 3 again. Delete
  // then takes the three-byte character after the caret, and Backspace the two-byte one before it.
  Tap(Key::Right);
  EXPECT_EQ(impl.get_caret(), 3);
  Tap(Key::Delete);
  EXPECT_EQ(box->get_text(), "a\xC3\xA9" "b");
  Tap(Key::Backspace);
  EXPECT_EQ(box->get_text(), "ab");
  EXPECT_EQ(impl.get_caret(), 1);
  // A press places the caret only on a character boundary.
  box->set_text(text);
  for (int x = 0; x < 60; x += 3) {
    ClickAt(*box, {x, 12});
    const int caret = impl.get_caret();
    EXPECT_TRUE(caret == 0 || caret == 1 || caret == 3 || caret == 6 || caret == 7) << x << " " << caret;
  }
}

TEST_F(CustomComboBoxes, AStrayByteOfTextThatIsNotUtf8IsOneCharacter) {
  // Text set by a script need not be UTF-8: a lone continuation byte (the
  // Latin-1 degree sign) is stepped over as one character, never stuck on.
  auto box = Field("", 0);
  auto& impl = Impl(*box);
  // Four bytes in all, with the literal split because C is a hexadecimal digit. Going back from 4,
  // Left stops at 3 and then at 2, so the stray byte between them is crossed in one step.
  box->set_text("25\xB0" "C");
  Tap(Key::Home);
  for (int expected : {1, 2, 3, 4}) {
    Tap(Key::Right);
    EXPECT_EQ(impl.get_caret(), expected);
  }
  for (int expected : {3, 2}) {
    Tap(Key::Left);
    EXPECT_EQ(impl.get_caret(), expected);
  }
}

TEST_F(CustomComboBoxes, AShorterTextBringsTheCaretBackWithinIt) {
  auto box = Field("a long text here", 16);
  auto& impl = Impl(*box);
  box->set_text("ab");
  EXPECT_EQ(impl.get_caret(), 2);
  // The visible range must shrink with the text too, or painting would reach past its two bytes.
  EXPECT_LE(impl.get_first_visible() + impl.get_visible_count(), 2);
  box->append_item("x");
  box->set_text("another long text");
  Tap(Key::End);
  // End has put the caret at 17, behind the last byte, so clearing has to bring it back to 0.
  box->clear_items();
  EXPECT_EQ(impl.get_caret(), 0);
  EXPECT_EQ(impl.get_first_visible(), 0);
}

TEST_F(CustomComboBoxes, AReadOnlyBoxSelectsAllAndCopiesButNeitherCutsNorPastes) {
  auto box = Make(gui_combobox_style::read_only, {"item"});
  box->select_item(0);
  ui::SetFocus(box->get_handle());
  Drain();
  ASSERT_TRUE(tavtest::PutClipboardText("pasted"));
  // Everything is selected first, so a cut or a paste that did work would show in the text. The
  // clipboard still holding "pasted" also proves that the refused cut copied nothing.
  Tap(kA, 2);
  Tap(kX, 2);
  Tap(kV, 2);
  EXPECT_EQ(box->get_text(), "item");
  EXPECT_EQ(tavtest::ClipboardText(), "pasted");
  // No new Control+A is needed: the selection has survived the refused cut and paste.
  Tap(kC, 2);
  EXPECT_EQ(tavtest::ClipboardText(), "item");
}

TEST_F(CustomComboBoxes, PastedLinesJoinIntoOneLine) {
  // The clips mix \n, \r\n, lone \r and \n\r, also doubled and at the end. All the breaks are
  // dropped without a space in their place, so three letters go in after x and the caret moves
  // from 1 to 4.
  for (const char* clip : {"a\nb\nc", "a\r\nb\rc", "a\n\rb\r\n\nc\r"}) {
    SCOPED_TRACE(clip);
    auto box = Field("xy", 1);
    ASSERT_TRUE(tavtest::PutClipboardText(clip));
    Tap(kV, 2);
    EXPECT_EQ(box->get_text(), "xabcy");
    EXPECT_EQ(Impl(*box).get_caret(), 4);
  }
}

TEST_F(CustomComboBoxes, AFailedCutAndAnEmptyPasteKeepTheTextAndSelection) {
  auto box = Field("abcde", 1);
  auto& impl = Impl(*box);
  Tap(Key::Right, 1);
  Tap(Key::Right, 1);
  // Makes the cut fail while it puts the text on the clipboard. The cut must store the text before
  // it deletes anything, or the user would lose "bc" here.
  ui::FailClipboardStep(ui::ClipboardStep::Set, 5);
  ErrorsOf([&] { Tap(kX, 2); });
  ui::ClearClipboardFailures();
  EXPECT_EQ(box->get_text(), "abcde");
  EXPECT_EQ(impl.get_selected_characters(), "bc");
  // Leaves the clipboard empty. Pasting nothing must not count as replacing the selection with an
  // empty text.
  ui::ResetClipboard();
  Tap(kV, 2);
  EXPECT_EQ(box->get_text(), "abcde");
  EXPECT_EQ(impl.get_selected_characters(), "bc");
  EXPECT_EQ(Changes(box.get()), Texts{});
  // A working cut takes the selection out once it is on the clipboard.
  Tap(kX, 2);
  EXPECT_EQ(box->get_text(), "ade");
  EXPECT_EQ(tavtest::ClipboardText(), "bc");
}

TEST_F(CustomComboBoxes, APressOnTheTextWhileOpenClosesWithoutMovingTheCaret) {
  auto box = Field("abcdef", 6);
  auto& impl = Impl(*box);
  ErrorsOf([&] { ClickAt(*box, kArrow); });
  ASSERT_TRUE(impl.is_open());
  // In a closed box a press this far left would put the caret near the start. The caret staying at
  // 6 shows that this press is used up by closing the list.
  ErrorsOf([&] { ClickAt(*box, {4, 12}); });
  EXPECT_FALSE(impl.is_open());
  EXPECT_EQ(impl.get_caret(), 6);
}

TEST_F(CustomComboBoxes, DraggingNearTheLeftEdgeScrollsBackFiveCharacters) {
  auto box = Field("", 0);
  auto& impl = Impl(*box);
  // Sixty wide letters do not fit into the field, so it scrolls to keep the caret at the end in
  // view. More than 10 characters must be hidden on the left, or the two steps of five below would
  // stop at 0.
  Type(std::u32string(60, U'w'));
  const int first = impl.get_first_visible();
  ASSERT_GT(first, 10);
  Advance(1000);
  // The drag starts away from the edge, so the press itself does not scroll. Each move near the
  // edge then scrolls once, and the second goes to another x so that the pointer really moves.
  Press(box->get_handle(), {60, 12});
  MoveTo(box->get_handle(), {1, 12});
  EXPECT_EQ(impl.get_first_visible(), first - 5);
  MoveTo(box->get_handle(), {0, 12});
  EXPECT_EQ(impl.get_first_visible(), first - 10);
  Release();
}

TEST_F(CustomComboBoxes, TheCaretBlinksEveryHalfSecondAndHidesAfterFocusLoss) {
  auto other = Make(0, {});
  Place(*other, {10, 300, 160, 324});
  auto box = Field("abc", 1);
  auto& impl = Impl(*box);
  // Taking the focus away and giving it back starts the blink anew, so the half second is counted
  // from a known moment.
  ui::SetFocus(other->get_handle());
  Drain();
  ui::SetFocus(box->get_handle());
  Drain();
  Pump();
  EXPECT_TRUE(impl.is_caret_visible());
  // One millisecond short of the half second the caret still shows; the next one hides it, and 500
  // more bring it back.
  Advance(499);
  Pump();
  EXPECT_TRUE(impl.is_caret_visible());
  Advance(1);
  Pump();
  EXPECT_FALSE(impl.is_caret_visible());
  Advance(500);
  Pump();
  EXPECT_TRUE(impl.is_caret_visible());
  ui::SetFocus(other->get_handle());
  Drain();
  // Losing the focus does not hide the caret at once; the next idle step does.
  EXPECT_TRUE(impl.is_caret_visible());
  Pump();
  EXPECT_FALSE(impl.is_caret_visible());
}

TEST_F(CustomComboBoxes, TheGlyphEdgesEqualThePrefixWidths) {
  const std::string text = "Wa\xC3\xA9 \xE2\x82\xAC" "fi.iW";
  auto box = Make(0, {});
  box->set_text(text);
  Drain();
  const auto& edges = Impl(*box).get_glyph_edges();
  // There is one edge for each byte and one for the end of the text, and the vector may be longer
  // than that.
  ASSERT_GE(edges.size(), text.size() + 1);
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // A byte inside a character shares the character's left edge.
    std::size_t start = i;
    while (start > 0 && start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // Byte 7 is the last of a three-byte character that starts at 5, so its edge is the width of
    // the first five bytes. Prefixes are measured whole, so an edge found by adding up single
    // letters would differ wherever the font fits neighbours together.
    const int prefix =
        start == 0 ? 0 : gui_application::instance()->measure_text(font.get(), text.substr(0, start), 0).x;
    EXPECT_EQ(edges[i], prefix) << i;
  }
}

TEST_F(CustomComboBoxes, Pictures) {
  auto closed = Make(gui_combobox_style::read_only, {"alpha", "beta", "gamma"});
  closed->select_item(1);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_combobox_read_only_closed", Composed(closed->get_handle())));
  auto& impl = Impl(*closed);
  ErrorsOf([&] { ClickAt(*closed, kText); });
  Pump();
  auto& rows = dynamic_cast<gui_custom_listbox&>(impl.get_list()->get_impl());
  // The middle of the second row, which the open list should show as the one under the pointer.
  // The second move stays in the same row.
  MoveTo(rows.get_canvas()->get_handle(), {5, LetterHeight() + LetterHeight() / 2});
  MoveTo(rows.get_canvas()->get_handle(), {6, LetterHeight() + LetterHeight() / 2});
  Pump();
  EXPECT_TRUE(tavtest::MatchesGolden("custom_combobox_read_only_open", Picture(rows.get_canvas()->get_handle())));
  ErrorsOf([&] { ClickAt(*closed, kText); });
  auto field = Field("edit me", 1);
  // From caret 1, two steps with Shift select "di".
  Tap(Key::Right, 1);
  Tap(Key::Right, 1);
  Pump();
  EXPECT_TRUE(tavtest::MatchesGolden("custom_combobox_editable_selection", Composed(field->get_handle())));
}

}  // namespace
