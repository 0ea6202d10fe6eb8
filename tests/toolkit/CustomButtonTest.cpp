// The custom-drawn push button and check box: their states, clicks, keys,
// measures and colours, on the headless window system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CustomWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Theme.h"
#include "toolkit/custom/Button.h"

namespace {

using namespace tavtest::window_test;
using SC = ui::SystemColor;

// Gives the tests three views of one widget: the front widget that programs use, the
// implementation behind it that holds the drawing state, and text sizes in the fixture's font.
// Tests set a state straight on the implementation to skip the input that would lead to it, and
// read events from the front widget.
class CustomButtons : public tavtest::CustomWidgets {
 protected:
  gui_size Measured(const std::string& text) { return gui_application::instance()->measure_text(font.get(), text, 0); }
  gui_custom_button* ButtonImpl(const gui_button& b) { return ImplOf<gui_custom_button, gui_custom_pressable>(b); }
  gui_custom_checkbox* BoxImpl(const gui_checkbox& b) { return ImplOf<gui_custom_checkbox, gui_custom_pressable>(b); }
};

TEST_F(CustomButtons, ANegativeStyleBuildsTheCustomDrawnButtonsOnACanvas) {
  gui_button& button = Place(std::make_unique<gui_button>("OK", gui_style::custom), {10, 10, 70, 34});
  gui_checkbox& box = Place(std::make_unique<gui_checkbox>("Check", gui_style::custom), {10, 40, 90, 60});
  // The canvas is a child of the front widget, while the front widget's own window sits directly
  // in the root.
  for (gui_widget* front : {static_cast<gui_widget*>(&button), static_cast<gui_widget*>(&box)}) {
    gui_widget* canvas = CanvasOf(*front);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->get_type_id(), gui_type::canvas);
    EXPECT_EQ(canvas->get_parent(), front);
    EXPECT_EQ(ui::GetParent(front->get_handle()), root->get_handle());
  }
  EXPECT_EQ(button.get_text(), "OK");
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_normal);
  EXPECT_FALSE(box.is_checked());
  EXPECT_EQ(box.get_text(), "Check");
}

TEST_F(CustomButtons, AnEmptyButtonPaintsOnlyItsFaceAndMeasuresTwelveMore) {
  gui_button& button = Place(std::make_unique<gui_button>("", gui_style::custom), {10, 10, 70, 40});
  // Six pixels on each side of the text. An empty text still has a height, so the button does not
  // collapse to 12 rows.
  EXPECT_EQ(button.get_min_size(), Measured("") + gui_size(12, 12));
  button.set_text("Wide label");
  EXPECT_EQ(button.get_min_size(), Measured("Wide label") + gui_size(12, 12));
  button.set_text("");
  // Inside the two-pixel outline there is only the face.
  const ui::Surface picture = Picture(button.get_handle());
  ASSERT_EQ(picture.width, 60);
  ASSERT_EQ(picture.height, 30);
  // The counted area starts one pixel inside the two-pixel outline: 57 - 3 = 54 columns and 27 - 3
  // = 24 rows. Each pixel in it must be the plain face colour.
  EXPECT_EQ(CountOf(picture, System(SC::ButtonFace), {3, 3, 57, 27}), 54u * 24u);
}

TEST_F(CustomButtons, APressReleasedOutsideIsNoClick) {
  gui_button& button = Place(std::make_unique<gui_button>("Go", gui_style::custom), {10, 10, 70, 40});
  Press(button.get_handle(), {20, 10});
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_pressed);
  // The button is 60 by 30, so this point is well outside; the release there ends the press
  // without a click, though the mouse-down was already reported.
  MoveTo(button.get_handle(), {200, 100});
  Release();
  EXPECT_EQ(Count(listener.Names(&button), "on_click"), 0u);
  EXPECT_EQ(Count(listener.Names(&button), "on_mouse_down"), 1u);
  // Inside, the click reaches the front widget through the forwarder.
  Advance(1000);
  // The time advanced above keeps this press from pairing with the first one as a double click;
  // the check box test advances by only 100 to get such a pair.
  Click(button.get_handle(), {20, 10});
  EXPECT_EQ(Count(listener.Names(&button), "on_click"), 1u);
}

TEST_F(CustomButtons, SpaceAndEnterPressTheButtonAndTheirReleaseClicksOnce) {
  gui_button& button = Place(std::make_unique<gui_button>("Go", gui_style::custom), {10, 10, 70, 40});
  for (int key : {ui::Key::Space, ui::Key::Return}) {
    button.set_focus();
    Drain();
    // Cleared on each round, and after the focus change, so that the counts below belong to the
    // one key.
    listener.Clear();
    Key(key, true);
    EXPECT_EQ(ButtonImpl(button)->get_state(), state_pressed) << key;
    EXPECT_EQ(Count(listener.Names(&button), "on_click"), 0u) << key;
    Key(key, false);
    // Releasing the key leaves the button in hover, not in normal, just as releasing the mouse
    // over it does.
    EXPECT_EQ(ButtonImpl(button)->get_state(), state_hover) << key;
    EXPECT_EQ(Count(listener.Names(&button), "on_click"), 1u) << key;
    ASSERT_FALSE(listener.mice.empty());
    // A click by key is reported as a left-button click at the origin, so a listener cannot tell
    // it from a mouse click by the button number.
    EXPECT_EQ(listener.mice.back().button, 1);
    EXPECT_EQ(listener.mice.back().position, gui_point(0, 0));
  }
  // Other keys leave the state alone.
  ButtonImpl(button)->set_state(state_normal);
  Key('A', true);
  Key('A', false);
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_normal);
  // The one click counted is the Return key's from the last round, since the list was cleared at
  // the start of that round.
  EXPECT_EQ(Count(listener.Names(&button), "on_click"), 1u);
}

// The pointer's states of the push button and the check box.
TEST_F(CustomButtons, ThePointerStatesFollowTheTable) {
  gui_button& button = Place(std::make_unique<gui_button>("Go", gui_style::custom), {10, 10, 70, 40});
  gui_checkbox& box = Place(std::make_unique<gui_checkbox>("Box", gui_style::custom), {10, 50, 90, 70});
  using Slot = void (gui_event_handler::*)(gui_mouse_event&, std::intptr_t);
  // One row of the transition table: the state to start from, the event slot to raise with its
  // mouse button, and the state expected afterwards. Enter and leave events carry button 0.
  struct Case {
    std::int32_t from;
    Slot event;
    std::int32_t button;
    std::int32_t to;
  };
  // Only button 1 presses and releases. The disabled state ignores both, but the pointer entering
  // or leaving still moves it on to hover or normal. Leaving while pressed goes straight to
  // normal, so a later release finds nothing pressed.
  const Case cases[] = {
      {state_normal, &gui_event_handler::on_mouse_enter, 0, state_hover},
      {state_hover, &gui_event_handler::on_mouse_down, 1, state_pressed},
      {state_hover, &gui_event_handler::on_mouse_down, 3, state_hover},
      {state_pressed, &gui_event_handler::on_mouse_up, 1, state_hover},
      {state_pressed, &gui_event_handler::on_mouse_up, 2, state_pressed},
      {state_pressed, &gui_event_handler::on_mouse_leave, 0, state_normal},
      {state_hover, &gui_event_handler::on_mouse_leave, 0, state_normal},
      {state_disabled, &gui_event_handler::on_mouse_down, 1, state_disabled},
      {state_disabled, &gui_event_handler::on_mouse_up, 1, state_disabled},
      {state_disabled, &gui_event_handler::on_mouse_enter, 0, state_hover},
      {state_disabled, &gui_event_handler::on_mouse_leave, 0, state_normal},
  };
  // Both implementations share the base class that keeps the state, so the same table must hold
  // for each.
  for (gui_custom_pressable* impl :
       {static_cast<gui_custom_pressable*>(ButtonImpl(button)), static_cast<gui_custom_pressable*>(BoxImpl(box))}) {
    for (const Case& c : cases) {
      // The state is set afresh for each row, so rows do not depend on their order.
      impl->set_state(c.from);
      // Raised on the front widget, so the event also has to find its way to the implementation.
      Raise(*impl->get_front(), c.event, c.button);
      EXPECT_EQ(impl->get_state(), c.to) << c.from << " " << c.button << " " << impl->get_front()->get_type_name();
    }
  }
  // The same through the window: entering, pressing, releasing, leaving.
  ButtonImpl(button)->set_state(state_normal);
  MoveTo(button.get_handle(), {5, 5});
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_hover);
  Press(button.get_handle(), {5, 5});
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_pressed);
  Release();
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_hover);
  // A point of the root outside both widgets, which makes the window system report the leave.
  MoveTo(root->get_handle(), {250, 250});
  EXPECT_EQ(ButtonImpl(button)->get_state(), state_normal);
}

// The text pixels of a picture, as positions.
std::vector<std::pair<int, int>> TextPixels(const ui::Surface& picture, ui::Pixel text) {
  // Scans row by row from the top, so two pictures of the same text shifted by a fixed offset give
  // lists that match index by index. Only exact matches of the colour are taken.
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == text) found.emplace_back(x, y);
    }
  }
  return found;
}

TEST_F(CustomButtons, TheLabelMovesTwoPixelsWhilePressed) {
  gui_button& button = Place(std::make_unique<gui_button>("Go on", gui_style::custom), {10, 10, 90, 40});
  const ui::Pixel text = System(SC::ButtonText);
  const auto normal = TextPixels(Picture(button.get_handle()), text);
  ButtonImpl(button)->set_state(state_pressed);
  const auto pressed = TextPixels(Now(button), text);
  ASSERT_FALSE(normal.empty());
  // Equal counts show that the moved label lost no pixel at the edge, and allow the comparison by
  // index below.
  ASSERT_EQ(pressed.size(), normal.size());
  for (std::size_t i = 0; i < normal.size(); ++i) {
    EXPECT_EQ(pressed[i], std::make_pair(normal[i].first + 2, normal[i].second + 2)) << i;
  }
}

TEST_F(CustomButtons, TextColourPropertyBeatsTheOwnColourWhichBeatsTheSkin) {
  const gui_color red(200, 0, 0), blue(0, 0, 200);
  struct Case {
    bool own;
    bool property;
    ui::Pixel expected;
  };
  // Rows run from no colour set to both set. In the third row the property's blue must win over
  // the widget's own red.
  const Case cases[] = {{false, false, System(SC::ButtonText)},
                        {true, false, PixelOf(red)},
                        {true, true, PixelOf(blue)},
                        {false, true, PixelOf(blue)}};
  for (const Case& c : cases) {
    gui_button& button = Place(std::make_unique<gui_button>("MMM", gui_style::custom), {10, 10, 70, 40});
    if (c.own) button.set_foreground(red);
    if (c.property) button.set_properties({{"text-color", blue}});
    button.refresh(0, nullptr);
    const ui::Surface picture = Picture(button.get_handle());
    // The wide letters give enough pixels in the pure colour to count, and the loop below makes
    // sure that no losing colour is mixed in.
    EXPECT_GT(CountOf(picture, c.expected), 20u) << c.own << c.property;
    for (ui::Pixel other : {System(SC::ButtonText), PixelOf(red), PixelOf(blue)}) {
      if (other != c.expected) {
        EXPECT_EQ(CountOf(picture, other), 0u) << c.own << c.property;
      }
    }
  }
}

TEST_F(CustomButtons, SetCheckedRepaintsSilentlyAndClicksToggleWithAnEvent) {
  gui_checkbox& box = Place(std::make_unique<gui_checkbox>("Box", gui_style::custom), {10, 10, 90, 30});
  const ui::Surface unchecked = Picture(box.get_handle());
  box.set_checked(true);
  EXPECT_TRUE(box.is_checked());
  // The picture must change with the state, while the event count right after stays at zero: the
  // program's own change is drawn but not announced.
  EXPECT_NE(Now(box).pixels, unchecked.pixels);
  EXPECT_EQ(Count(listener.Names(&box), "on_toggle"), 0u);
  Click(box.get_handle(), {5, 10});
  EXPECT_FALSE(box.is_checked());
  EXPECT_EQ(Count(listener.Names(&box), "on_toggle"), 1u);
  // The second press of a double click toggles again, and so raises again.
  Advance(100);
  // Soon enough and only one pixel away from the last click, so the press arrives as a double
  // click. It has to toggle like a single one, or fast clicking would lose every second change.
  Click(box.get_handle(), {6, 10});
  EXPECT_EQ(Count(listener.Names(&box), "on_double_click"), 1u);
  EXPECT_TRUE(box.is_checked());
  EXPECT_EQ(Count(listener.Names(&box), "on_toggle"), 2u);
  // A disabled state takes no click, but a double click still flips.
  BoxImpl(box)->set_state(state_disabled);
  // Raised directly on the widget, so that no pointer event moves the state out of disabled first.
  Raise(box, &gui_event_handler::on_click);
  EXPECT_TRUE(box.is_checked());
  Raise(box, &gui_event_handler::on_double_click);
  EXPECT_FALSE(box.is_checked());
}

// The box is 3/4 of an "M" high (at least the skin's minimum, at most its
// maximum), at least as wide as high, at the left margin and centred
// vertically; the label starts after the box and the right margin.
TEST_F(CustomButtons, TheBoxFollowsTheHeightOfAnMAndTheSkin) {
  // A copy of the skin, changed freely below and handed to the metrics directly; the theme itself
  // is not touched.
  gui_skin skin = gui_application::instance()->get_theme().get_check_skin(nullptr);
  struct Case {
    gui_size min_size, max_size;
    std::int32_t m;
    std::int32_t width, height, label_x;
  };
  // A maximum of -1 means no limit. With m = 20 the box is 15 high and the label starts at 15 + 4
  // = 19; with m = 8 the 6 is raised to the minimum of 12. A maximum width of 10 wins over the
  // rule that the box is at least as wide as high. A maximum height of 9 leaves the width at its
  // minimum of 12. With m = 4 the 3 becomes 5, and the width is the minimum of 20.
  const Case cases[] = {
      {{12, 12}, {-1, -1}, 20, 15, 15, 19}, {{12, 12}, {-1, -1}, 8, 12, 12, 16}, {{12, 12}, {10, -1}, 20, 10, 15, 14},
      {{12, 12}, {-1, 9}, 20, 12, 9, 16},   {{20, 5}, {-1, -1}, 4, 20, 5, 24},
  };
  for (const Case& c : cases) {
    skin.min_size = c.min_size;
    skin.max_size = c.max_size;
    const gui_check_metrics metrics(skin, c.m);
    EXPECT_EQ(metrics.box_width, c.width) << c.m;
    EXPECT_EQ(metrics.box_height, c.height) << c.m;
    EXPECT_EQ(metrics.label_x(), c.label_x) << c.m;
    // Centring uses whole-number division: a box 15 high in 41 rows starts at (41 - 15) / 2 = 13.
    EXPECT_EQ(metrics.box_in({100, 41}), gui_rect(0, (41 - c.height) / 2, c.width, c.height)) << c.m;
  }
  // Best size: the label beside the box and twice the right margin.
  skin.min_size = {12, 12};
  // Puts the limits back after the loop, whose last row left a minimum of 20 by 5.
  skin.max_size = {-1, -1};
  // The width is 50 + 15 + 8 = 73; the height is the larger of the label's 14 and the box's 15.
  EXPECT_EQ(gui_check_metrics(skin, 20).best_size({50, 14}), gui_size(50 + 15 + 8, 15));
  EXPECT_EQ(gui_check_metrics(skin, 20).label_in({100, 30}), gui_rect(19, 0, 100 - 19 - 4, 30));
}

TEST_F(CustomButtons, ACheckBoxDrawsItsBoxAtTheMeasuredSize) {
  gui_checkbox& box = Place(std::make_unique<gui_checkbox>("MMM", gui_style::custom), {10, 10, 110, 40});
  // Measured with the fixture's font, as the widget does it, so the expected box follows the font
  // and no pixel size is written down here.
  const std::int32_t m = gui_application::instance()->measure_text(font.get(), "M", 0).get_height();
  const gui_check_metrics metrics(gui_application::instance()->get_theme().get_check_skin(nullptr), m);
  EXPECT_EQ(box.get_min_size(),
            gui_size(Measured("MMM").x + metrics.box_width + 8, std::max(Measured("MMM").y, metrics.box_height)));
  const gui_rect b = metrics.box_in({100, 30});
  const ui::Surface picture = Picture(box.get_handle());
  // The box's edges are the shadow colour, the face is around it.
  const ui::Pixel shadow = System(SC::ButtonShadow);
  EXPECT_EQ(picture.At(b.x, b.y), shadow);
  // The last column and row of the box, one less than position plus size; the next check looks one
  // pixel past it and must see the face.
  EXPECT_EQ(picture.At(b.x + b.width - 1, b.y + b.height - 1), shadow);
  EXPECT_EQ(picture.At(b.x + b.width, b.y + b.height / 2), System(SC::ButtonFace));
  EXPECT_EQ(picture.At(b.x, b.y - 1), System(SC::ButtonFace));
  // The label's first pixels stand right of the box and its margin.
  int first = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = b.x + b.width; x < picture.width; ++x) {
      if (picture.At(x, y) == System(SC::ButtonText)) first = std::min(first, x);
    }
  }
  EXPECT_GE(first, b.x + b.width + 4);
  // The margin is 4; the two further pixels leave room for the blank space in front of the first
  // letter.
  EXPECT_LE(first, b.x + b.width + 6);
  // A recorded skin of the null widget with a maximum width of 10 caps the box.
  gui_skin narrow = gui_application::instance()->get_theme().get_check_skin(nullptr);
  narrow.max_size = {10, -1};
  // Recorded under the null widget and not under the box, so it would go on applying to other
  // widgets. It is therefore cleared as soon as the picture is taken, before the checks.
  gui_theme::set_widget_skin(nullptr, narrow);
  box.refresh(0, nullptr);
  const ui::Surface capped = Picture(box.get_handle());
  gui_theme::clear_widget_skin(nullptr);
  // Capped at 10 columns, the box ends at column 9, and column 10 already shows the face.
  EXPECT_EQ(capped.At(9, b.y + b.height / 2), shadow);
  EXPECT_EQ(capped.At(10, b.y + b.height / 2), System(SC::ButtonFace));
}

TEST_F(CustomButtons, AnOwnColourBeatsTheSkinAndTheDisabledGrey) {
  const gui_color red(200, 0, 0);
  struct Case {
    std::int32_t state;
    bool own;
    ui::Pixel expected;
  };
  // The third row is the one that matters: a widget's own colour is kept even in the disabled
  // state, where the skin's text would turn grey.
  const Case cases[] = {{state_normal, false, System(SC::ButtonText)},
                        {state_disabled, false, System(SC::GrayText)},
                        {state_disabled, true, PixelOf(red)},
                        {state_normal, true, PixelOf(red)}};
  for (const Case& c : cases) {
    gui_checkbox& box = Place(std::make_unique<gui_checkbox>("MMM", gui_style::custom), {10, 10, 110, 40});
    if (c.own) box.set_foreground(red);
    // No style property is read for the label.
    box.set_properties({{"text-color", gui_color(0, 0, 200)}});
    BoxImpl(box)->set_state(c.state);
    const ui::Surface picture = Now(box);
    // Counting starts at column 30, to look at the label and leave out the box at the left margin.
    EXPECT_GT(CountOf(picture, c.expected, {30, 0, 100, 30}), 20u) << c.state << c.own;
    EXPECT_EQ(CountOf(picture, PixelOf(gui_color(0, 0, 200))), 0u);
  }
}

TEST_F(CustomButtons, GoldenButtonAndCheckBoxFaces) {
  gui_button& button = Place(std::make_unique<gui_button>("Button", gui_style::custom), {10, 10, 80, 36});
  const char* states[] = {"normal", "disabled", "hover", "pressed"};
  // The state numbers index the array of names, so its order has to follow the values of the state
  // constants, or the pictures would be compared under the wrong names.
  for (std::int32_t state = 0; state < 4; ++state) {
    ButtonImpl(button)->set_state(state);
    EXPECT_TRUE(tavtest::MatchesGolden(std::string("custom_button_") + states[state], Now(button)));
  }
  gui_checkbox& box = Place(std::make_unique<gui_checkbox>("Check me", gui_style::custom), {10, 50, 100, 72});
  EXPECT_TRUE(tavtest::MatchesGolden("custom_checkbox_unchecked", Picture(box.get_handle())));
  box.set_checked(true);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_checkbox_checked", Now(box)));
  // The box is still checked here, so this golden image shows the hover state together with the
  // check mark.
  BoxImpl(box)->set_state(state_hover);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_checkbox_hot", Now(box)));
}

}  // namespace
