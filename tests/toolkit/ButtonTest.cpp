/*
 * Makes push buttons, check boxes, radio buttons and toggle buttons as real controls and checks
 * their styles, texts, sizes, states, events and looks. Some tests read a widget that has no
 * container yet; others hand it to Add, which places it in the fixture's window, send clicks or
 * keys, and read the raised events from the fixture's listener. That log is shared, so it is
 * cleared before a new count. The width test joins three helpers: Shown cuts a widget out of the
 * window's picture, Inked takes the columns its caption covers, and ShowsWhole looks for them in a
 * narrower picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "PlacedWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/RadioButton.h"
#include "toolkit/Sizer.h"
#include "toolkit/ToggleButton.h"

namespace {

using namespace tavtest::window_test;

gui_size Measured(const std::string& text) { return gui_application::instance()->measure_text(nullptr, text, 0); }

class Buttons : public tavtest::PlacedWidgets {};

TEST_F(Buttons, EachClassMakesItsButtonStyleUnderTheMessageWindow) {
  gui_button button("b", 0);
  gui_checkbox check("c", 0);
  gui_radiobutton radio("r", 0);
  gui_togglebutton toggle("t", 0);
  struct Case {
    gui_widget* widget;
    std::uint32_t style;
    std::int32_t type;
    const char* name;
  };
  const Case cases[] = {
      {&button, ui::ButtonStyle::PushButton | ui::ButtonStyle::MultiLine, 1, "gui_button"},
      {&check, ui::ButtonStyle::AutoCheckBox, 3, "gui_checkbox"},
      {&radio, ui::ButtonStyle::AutoRadioButton, 4, "gui_radiobutton"},
      {&toggle, ui::ButtonStyle::PushLike | ui::ButtonStyle::AutoCheckBox, 5, "gui_togglebutton"},
  };
  for (const Case& c : cases) {
    const WindowHandle window = c.widget->get_handle();
    ASSERT_TRUE(c.widget->has_handle()) << c.name;
    EXPECT_EQ(ui::GetClassName(window), ui::kButtonClass);
    // Visibility is masked out; every other style bit must match, so an extra one fails too.
    EXPECT_EQ(ui::GetWindowStyle(window) & ~ui::Style::Visible,
              ui::Style::Child | ui::Style::ClipSiblings | c.style)
        << c.name;
    EXPECT_EQ(ui::GetParent(window), gui_message_window);
    EXPECT_EQ(ui::GetControlId(window), reinterpret_cast<std::uintptr_t>(c.widget));
    EXPECT_EQ(gui_widget::from_handle(window), c.widget);
    EXPECT_EQ(c.widget->get_type_id(), c.type);
    EXPECT_EQ(c.widget->get_type_name(), c.name);
  }
}

TEST_F(Buttons, TextsGoToTheControlAndReadBackAsSet) {
  // The push button's "_" marks the access key; the others show "_" and
  // "&" as themselves.
  struct Case {
    bool push;
    std::string text;
    std::string window;
  };
  // For a push button "__" stands for one plain underscore, and each "&" is doubled so that the
  // control shows it instead of marking the next letter: "a__b&c" becomes "a_b&&c". A line feed
  // alone becomes a carriage return and line feed.
  const Case cases[] = {{true, "_File", "&File"},   {true, "a__b&c", "a_b&&c"}, {true, "", ""},
                        {false, "a_b", "a_b"},      {false, "a&b", "a&&b"},     {false, "x\ny", "x\r\ny"}};
  for (const Case& c : cases) {
    std::unique_ptr<gui_widget> widget;
    if (c.push) {
      widget = std::make_unique<gui_button>(c.text, 0);
    } else {
      widget = std::make_unique<gui_checkbox>(c.text, 0);
    }
    EXPECT_EQ(ui::GetWindowText(widget->get_handle()), c.window) << c.text;
    // The widget gives back the text as it was set, not the control's converted one.
    EXPECT_EQ(widget->get_text(), c.text);
    widget->set_text(c.text + "!");
    EXPECT_EQ(widget->get_text(), c.text + "!");
  }
  gui_radiobutton radio("r&_", 0);
  EXPECT_EQ(radio.get_text(), "r&_");
  gui_togglebutton toggle("t&_", 0);
  EXPECT_EQ(toggle.get_text(), "t&_");
}

TEST_F(Buttons, BestSizesComeFromTheMetricsAndTheMeasuredLabel) {
  const int edgeX = ui::GetMetric(ui::Metric::EdgeWidth);
  const int edgeY = ui::GetMetric(ui::Metric::EdgeHeight);
  const int checkX = ui::GetMetric(ui::Metric::MenuCheckWidth);
  const int checkY = ui::GetMetric(ui::Metric::MenuCheckHeight);
  gui_button empty("", 0);
  EXPECT_EQ(empty.get_min_size(), gui_size(4, 4));
  // Both lines hold only where the edges measure 2 pixels: twice 2 is 4 each way.
  EXPECT_EQ(empty.get_min_size(), gui_size(2 * edgeX, 2 * edgeY));
  // A label: its extent with the access key's marker taken out, plus the margins.
  gui_button file("_File", 0);
  const gui_size word = Measured("File");
  EXPECT_EQ(file.get_min_size(), gui_size(word.x + 6 * edgeX, word.y + 4 * edgeY));
  gui_togglebutton toggle("File", 0);
  EXPECT_EQ(toggle.get_min_size(), file.get_min_size());
  gui_togglebutton emptyToggle("", 0);
  EXPECT_EQ(emptyToggle.get_min_size(), gui_size(4, 4));
  // A check box or radio button: its box, the gap of 4 after it and the
  // label; an empty one measures as one space.
  gui_checkbox check("", 0);
  const gui_size space = Measured(" ");
  // Box and label stand side by side, so their widths add up while the height is that of the
  // taller one.
  EXPECT_EQ(check.get_min_size(), gui_size(checkX + 4 + space.x, std::max(checkY, space.y)));
  gui_radiobutton radio("Radio", 0);
  const gui_size label = Measured("Radio");
  EXPECT_EQ(radio.get_min_size(), gui_size(checkX + 4 + label.x, std::max(checkY, label.y)));
  // The base adds the borders.
  EXPECT_EQ(check.get_best_size(), gui_size(checkX + 4 + space.x + 10, std::max(checkY, space.y) + 10));
  // A new caption is measured anew.
  check.set_text("a much longer label");
  // A size kept from the empty caption would still have the width of one space.
  EXPECT_EQ(check.get_min_size().x, checkX + 4 + Measured("a much longer label").x);
}

TEST_F(Buttons, CheckedStatesAreTheControlsOwn) {
  gui_checkbox check("c", 0);
  gui_togglebutton toggle("t", 0);
  for (gui_check_widget* w : {static_cast<gui_check_widget*>(&check), static_cast<gui_check_widget*>(&toggle)}) {
    EXPECT_FALSE(w->is_checked());
    w->set_checked(true);
    EXPECT_TRUE(w->is_checked());
    EXPECT_EQ(ui::GetButtonCheck(w->get_handle()), ui::CheckState::Checked);
    // An indeterminate state reads as not checked.
    ui::SetButtonCheck(w->get_handle(), ui::CheckState::Indeterminate);
    // The state was set on the control behind the widget's back, so a copy kept in the widget
    // would still say checked.
    EXPECT_FALSE(w->is_checked());
    w->set_checked(false);
    EXPECT_EQ(ui::GetButtonCheck(w->get_handle()), ui::CheckState::Unchecked);
  }
}

TEST_F(Buttons, ClickingACheckBoxRaisesToggleOnItThroughItsContainer) {
  gui_checkbox& check = Add(std::make_unique<gui_checkbox>("Check", 0), {10, 10, 90, 30});
  Click(check.get_handle(), {5, 5});
  EXPECT_EQ(Count(listener.Names(&check), "on_toggle"), 1u);
  EXPECT_TRUE(check.is_checked());
  listener.Clear();
  Click(check.get_handle(), {5, 5});
  EXPECT_EQ(Count(listener.Names(&check), "on_toggle"), 1u);
  EXPECT_FALSE(check.is_checked());
}

TEST_F(Buttons, ClickingTheSecondOfThreeRadioButtonsInOneSizerUnchecksTheFirst) {
  gui_sizer& sizer = Add(std::make_unique<gui_sizer>(GUI_SIZER_VERTICAL, 1), {10, 10, 150, 110});
  gui_radiobutton one("one", 0), two("two", 0), three("three", 0);
  for (gui_radiobutton* radio : {&one, &two, &three}) sizer.add_child(radio, gui_align::left, 0, true);
  one.set_checked(true);
  Drain();
  Click(two.get_handle(), {5, 5});
  EXPECT_FALSE(one.is_checked());
  EXPECT_TRUE(two.is_checked());
  EXPECT_FALSE(three.is_checked());
  // The radio buttons are locals and the sizer outlives them, so it must let go of them before
  // they are destroyed.
  for (gui_radiobutton* radio : {&one, &two, &three}) sizer.remove_child(radio);
}

TEST_F(Buttons, SpaceOnAFocusedPushButtonClicksOnKeyUpAndEnterOnKeyDown) {
  gui_button& button = Add(std::make_unique<gui_button>("OK", 0), {10, 10, 90, 34});
  ui::SetFocus(button.get_handle());
  Drain();
  // Drops what taking the focus raised, so that only the keys' events are counted.
  listener.Clear();
  Key(ui::Key::Space, true);
  EXPECT_FALSE(Has(listener.Names(), "on_click"));
  Key(ui::Key::Space, false);
  EXPECT_EQ(Count(listener.Names(&button), "on_click"), 1u);
  listener.Clear();
  Key(ui::Key::Return, true);
  EXPECT_EQ(Count(listener.Names(&button), "on_click"), 1u);
  // Releases the key so that it is not left down for what follows.
  Key(ui::Key::Return, false);
}

// What the test window shows of the widget (a custom-drawn one paints in
// windows of its own).
ui::Surface Shown(const gui_widget& widget, const gui_widget& window) {
  const ui::Surface all = ui::TopLevelPicture(window.get_handle());
  // Both origins are screen points; their difference places the widget in the window's picture. A
  // widget at {10, 10} has its pixel (0, 0) at (10, 10) there. It must lie wholly inside that
  // picture.
  const ui::Point at = ui::ClientToScreen(widget.get_handle(), {0, 0});
  const ui::Point origin = ui::ClientToScreen(window.get_handle(), {0, 0});
  const gui_size size = widget.get_size();
  ui::Surface part(size.x, size.y);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) part.At(x, y) = all.At(at.x - origin.x + x, at.y - origin.y + y);
  return part;
}

// The columns from the first to the last one that show anything but the
// picture's commonest colour in the rows `margin` away from the top and the
// bottom (a push face's frame lies outside them), every row of them.
ui::Surface Inked(const ui::Surface& picture, int margin) {
  std::map<ui::Pixel, int> counts;
  for (const ui::Pixel pixel : picture.pixels) ++counts[pixel];
  // The commonest colour counts as the ground, so the caption must cover fewer pixels than the
  // face does. The picture must have pixels: with none there is no element to take the colour
  // from.
  const ui::Pixel ground =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  // Start values that any inked pixel replaces. Ink from column 12 to 40 gives 29 columns; with no
  // ink in a picture 50 wide, -1 - 50 + 1 is -50, which is raised to 0.
  int first = picture.width;
  int last = -1;
  for (int y = margin; y < picture.height - margin; ++y)
    for (int x = margin; x < picture.width - margin; ++x)
      if (picture.At(x, y) != ground) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  ui::Surface columns(std::max(0, last - first + 1), picture.height);
  for (int y = 0; y < columns.height; ++y)
    for (int x = 0; x < columns.width; ++x) columns.At(x, y) = picture.At(first + x, y);
  return columns;
}

// Whether the columns show, pixel for pixel, somewhere in the picture.
bool ShowsWhole(const ui::Surface& picture, const ui::Surface& columns) {
  // Tries each offset at which the columns fit: 29 columns in a picture 40 wide give shifts 0 to
  // 11. The picture must be at least as tall as the columns, and columns of width 0 match at once.
  for (int shift = 0; shift + columns.width <= picture.width; ++shift) {
    bool same = true;
    for (int y = 0; y < columns.height && same; ++y)
      for (int x = 0; x < columns.width && same; ++x) same = picture.At(shift + x, y) == columns.At(x, y);
    if (same) return true;
  }
  return false;
}

// Placed at its best size, each of the three shows its whole caption, as
// it draws it at a generous width: with an "&" or without, native and
// custom-drawn, at 96 and 144 DPI.
TEST_F(Buttons, ChecksRadiosAndTogglesAreAsWideAsTheCaptionTheyDraw) {
  // The destructor runs however the test is left, so a changed DPI does not carry over to other
  // tests.
  struct ScreenDpi {
    ~ScreenDpi() { ui::SetScreenDpi(0); }
  } restore;
  const char* const captions[] = {"I agree", "I &agree", "Save && quit", "&"};
  for (const int dpi : {96, 144}) {
    ui::SetScreenDpi(dpi);
    // The margin grows with the DPI: 4 * 144 / 96 is 6.
    const int margin = dpi == 96 ? 4 : 6;
    for (const std::int32_t look : {0, gui_style::custom}) {
      for (const int kind : {0, 1, 2}) {
        for (const char* caption : captions) {
          std::unique_ptr<gui_widget> made;
          if (kind == 0) made = std::make_unique<gui_checkbox>(caption, look);
          if (kind == 1) made = std::make_unique<gui_radiobutton>(caption, look);
          if (kind == 2) made = std::make_unique<gui_togglebutton>(caption, look);
          const gui_size best = made->get_min_size();
          // Placed 80 pixels wider than its best size but just as high, so that the rows of the
          // two pictures can be compared one to one.
          gui_widget& widget = Add(std::move(made), {10, 10, 10 + best.x + 80, 10 + best.y});
          const ui::Surface caption_drawn = Inked(Shown(widget, *root), margin);
          // At exactly the best width, a caption cut short or wrapped would no longer show the
          // same columns.
          widget.set_inner_size(best);
          Drain();
          EXPECT_TRUE(ShowsWhole(Shown(widget, *root), caption_drawn))
              << widget.get_type_name() << (look ? " custom-drawn" : " native") << " \"" << caption << "\" at "
              << dpi << " DPI, best width " << best.x << ", the caption's columns " << caption_drawn.width;
          root->remove_child(&widget);
          // Every round uses the same place, so the widget must leave both the window and the
          // fixture's list before the next is added; the reference is not used after this.
          added.pop_back();
        }
      }
    }
  }
}

TEST_F(Buttons, LabelsAndStatesLookAsTheLayerDrawsThem) {
  gui_button& file = Add(std::make_unique<gui_button>("_File", 0), {10, 10, 70, 34});
  gui_checkbox& underscore = Add(std::make_unique<gui_checkbox>("a_b", 0), {10, 40, 70, 60});
  gui_checkbox& ampersand = Add(std::make_unique<gui_checkbox>("a&b", 0), {10, 70, 70, 90});
  gui_togglebutton& toggle = Add(std::make_unique<gui_togglebutton>("On", 0), {10, 100, 70, 124});
  const ui::Surface released = Picture(toggle.get_handle());
  toggle.set_checked(true);
  const ui::Surface pressed = Picture(toggle.get_handle());
  // A checked toggle button must look different from a released one, whatever the golden picture
  // holds.
  EXPECT_FALSE(pressed.pixels == released.pixels);
  EXPECT_TRUE(tavtest::MatchesGolden("button-file", Picture(file.get_handle())));
  EXPECT_TRUE(tavtest::MatchesGolden("checkbox-underscore", Picture(underscore.get_handle())));
  EXPECT_TRUE(tavtest::MatchesGolden("checkbox-ampersand", Picture(ampersand.get_handle())));
  EXPECT_TRUE(tavtest::MatchesGolden("togglebutton-checked", pressed));
}

}  // namespace
