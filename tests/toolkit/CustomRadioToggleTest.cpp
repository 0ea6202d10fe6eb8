// The custom-drawn radio button (its group) and toggle button (its faces).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CustomWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/RadioButton.h"
#include "toolkit/ToggleButton.h"
#include "toolkit/custom/RadioButton.h"
#include "toolkit/custom/ToggleButton.h"

namespace {

using namespace tavtest::window_test;
using tavtest::TestBox;

class CustomRadios : public tavtest::CustomWidgets {
 protected:
  // A radio button listened to, in the container at the rectangle.
  gui_radiobutton& RadioIn(gui_container& box, const std::string& text, const ui::Rect& rect) {
    // The reference is taken before the pointer moves into the fixture's list. Moving a unique_ptr
    // leaves the object where it is, so the reference stays valid, and the list keeps the button
    // alive after the return.
    auto radio = std::make_unique<gui_radiobutton>(text, gui_style::custom);
    gui_radiobutton& r = *radio;
    r.set_font(font.get());
    box.add_child(&r, 0, 0, false);
    r.set_border(0);
    r.move({rect.left, rect.top});
    r.set_inner_size({rect.Width(), rect.Height()});
    r.add_listener(&listener, 2, false, false);
    added.push_back(std::move(radio));
    return r;
  }
  static gui_custom_radiobutton* Impl(const gui_radiobutton& r) {
    return ImplOf<gui_custom_radiobutton, gui_custom_pressable>(r);
  }
};

// The clicks build on each other: the checked button goes from A to B, then C is checked as well
// by call, and a click on A leaves A and C checked.
TEST_F(CustomRadios, AClickChecksAndUnchecksTheFirstCheckedSibling) {
  TestBox& panel = Add(std::make_unique<TestBox>(gui_type::container), {0, 0, 200, 200});
  gui_radiobutton& a = RadioIn(panel, "A", {10, 10, 90, 30});
  gui_radiobutton& b = RadioIn(panel, "B", {10, 40, 90, 60});
  gui_radiobutton& c = RadioIn(panel, "C", {10, 70, 90, 90});
  EXPECT_EQ(Impl(a)->get_group(), &panel);
  // Maps each button to a letter, so that the toggles can be compared as a list in the order they
  // were raised.
  const std::vector<std::pair<const gui_widget*, std::string>> names = {{&a, "A"}, {&b, "B"}, {&c, "C"}};
  a.set_checked(true);
  // Any events from checking A by call are delivered and dropped here, so the lists below hold
  // what the clicks raise.
  Drain();
  listener.Clear();
  EXPECT_TRUE(Toggled(names).empty());
  Click(b.get_handle(), {5, 10});
  // The old button reports its change before the clicked one, which fixes the order in which a
  // click switches the two.
  EXPECT_EQ(Toggled(names), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(a.is_checked());
  EXPECT_TRUE(b.is_checked());
  // Again: nothing.
  listener.Clear();
  // A second is long enough that this click does not pair with the last one into a double click.
  Advance(1000);
  Click(b.get_handle(), {5, 10});
  EXPECT_TRUE(Toggled(names).empty());
  EXPECT_TRUE(b.is_checked());
  // set_checked leaves the others; a click unchecks only the first checked one.
  c.set_checked(true);
  EXPECT_TRUE(b.is_checked());
  Advance(1000);
  // B and C are both checked now. The search through the siblings stops at B, so C stays checked
  // and raises nothing.
  Click(a.get_handle(), {5, 10});
  EXPECT_EQ(Toggled(names), (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(a.is_checked());
  EXPECT_FALSE(b.is_checked());
  EXPECT_TRUE(c.is_checked());
  // A double click changes nothing more; a right click checks nothing.
  listener.Clear();
  Advance(1000);
  RightClick(b.get_handle(), {5, 10});
  // The handler is called directly, so no single click comes with it and its own effect is seen
  // alone.
  Raise(b, &gui_event_handler::on_double_click);
  EXPECT_FALSE(b.is_checked());
  EXPECT_TRUE(Toggled(names).empty());
}

TEST_F(CustomRadios, TheWindowGroupsItsOwnRadioButtonsAndNoContainerGroupsNothing) {
  gui_radiobutton& a = RadioIn(*root, "A", {10, 10, 90, 30});
  gui_radiobutton& b = RadioIn(*root, "B", {10, 40, 90, 60});
  EXPECT_EQ(Impl(a)->get_group(), root.get());
  a.set_checked(true);
  // The window is the group here, so a click has to uncheck the sibling just as it does inside a
  // panel.
  Click(b.get_handle(), {5, 10});
  EXPECT_FALSE(a.is_checked());
  EXPECT_TRUE(b.is_checked());
  // Without a container above it a radio button checks only itself.
  gui_radiobutton alone("Alone", gui_style::custom);
  // The holder is a parent but not a container, so the search for a group ends with none.
  tavtest::BareWidget holder;
  alone.set_parent(&holder);
  EXPECT_EQ(Impl(alone)->get_group(), nullptr);
  Raise(alone, &gui_event_handler::on_click);
  EXPECT_TRUE(alone.is_checked());
  EXPECT_TRUE(b.is_checked());
  // The holder was declared later and is destroyed first, so the button is detached before its
  // parent goes.
  alone.set_parent(nullptr);
}

TEST_F(CustomRadios, TheBestSizeIsTheLabelBesideTheBoxAndItsMargin) {
  // The Part's figure: a 50-pixel label, an "M" 16 high: 50 + 14 + 8.
  const gui_skin skin = gui_application::instance()->get_theme().get_radio_skin(nullptr);
  EXPECT_EQ(gui_check_metrics(skin, 16).best_size({50, 15}).x, 72);
  // Never smaller than 14 x 14 with the default theme.
  EXPECT_EQ(gui_check_metrics(skin, 4).box_width, 14);
  EXPECT_EQ(gui_check_metrics(skin, 4).box_height, 14);
  // In the fixture's font.
  gui_radiobutton& r = RadioIn(*root, "Radio", {10, 10, 90, 30});
  const gui_size text = gui_application::instance()->measure_text(font.get(), "Radio", 0);
  const std::int32_t m = gui_application::instance()->measure_text(font.get(), "M", 0).y;
  const gui_check_metrics metrics(skin, m);
  // The width adds up label, box and margin, while the height is the larger of label and box: a 50
  // x 15 label beside a 14 x 14 box needs 72 x 15.
  EXPECT_EQ(r.get_min_size(), gui_size(text.x + metrics.box_width + 8, std::max(text.y, metrics.box_height)));
}

TEST_F(CustomRadios, GoldenRadioPair) {
  TestBox& panel = Add(std::make_unique<TestBox>(gui_type::container), {0, 0, 200, 60});
  // The panel is cut to 100 x 50, which the two 25-pixel rows fill exactly.
  panel.set_inner_size({100, 50});
  gui_radiobutton& a = RadioIn(panel, "First", {0, 0, 100, 25});
  RadioIn(panel, "Second", {0, 25, 100, 50});
  a.set_checked(true);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_radio_pair", Composed(panel.get_handle())));
}

class CustomToggles : public tavtest::CustomWidgets {
 protected:
  static gui_custom_togglebutton* Impl(const gui_togglebutton& t) {
    return ImplOf<gui_custom_togglebutton, gui_custom_pressable>(t);
  }
};

TEST_F(CustomToggles, AClickChecksAndThePressedFaceStaysAfterLeaving) {
  gui_togglebutton& t = Place(std::make_unique<gui_togglebutton>("Toggle", gui_style::custom), {10, 10, 80, 36});
  // While held, the button shows the face it will have after the click: pressed when unchecked,
  // normal when checked.
  Press(t.get_handle(), {10, 10});
  EXPECT_EQ(Impl(t)->get_state(), state_pressed);
  Release();
  EXPECT_TRUE(t.is_checked());
  EXPECT_EQ(Count(listener.Names(&t), "on_toggle"), 1u);
  // After the release the pressed face stands for the check, so it has to outlast the pointer's
  // leaving too.
  EXPECT_EQ(Impl(t)->get_state(), state_pressed);
  MoveTo(root->get_handle(), {250, 250});
  EXPECT_EQ(Impl(t)->get_state(), state_pressed);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_toggle_pressed", Now(t)));
  // Entering shows hover whatever the check; pressing a checked one the normal face.
  Advance(1000);
  MoveTo(t.get_handle(), {10, 10});
  // Hover hides the check while the pointer is over the button, so here the face alone does not
  // tell whether it is checked.
  EXPECT_EQ(Impl(t)->get_state(), state_hover);
  Press(t.get_handle(), {10, 10});
  EXPECT_EQ(Impl(t)->get_state(), state_normal);
  Release();
  EXPECT_FALSE(t.is_checked());
  MoveTo(root->get_handle(), {250, 250});
  EXPECT_EQ(Impl(t)->get_state(), state_normal);
  // Keys do nothing.
  t.set_focus();
  // The button has the focus, so an unchanged check means that it ignores the space key, not that
  // the key went elsewhere.
  Key(ui::Key::Space, true);
  Key(ui::Key::Space, false);
  EXPECT_FALSE(t.is_checked());
}

TEST_F(CustomToggles, DoubleClicksFlipTwiceAndRightOnlyOnTheDoubleClick) {
  gui_togglebutton& t = Place(std::make_unique<gui_togglebutton>("Toggle", gui_style::custom), {10, 10, 80, 36});
  Click(t.get_handle(), {10, 10});
  Advance(100);
  // A tenth of a second and one pixel apart, the two clicks form a double click. The second one
  // still flips the check, so the toggle ends where it began after two events, not three.
  Click(t.get_handle(), {11, 10});
  EXPECT_FALSE(t.is_checked());
  EXPECT_EQ(Count(listener.Names(&t), "on_toggle"), 2u);
  listener.Clear();
  // The pause keeps the first right click from pairing with the left clicks before it.
  Advance(1000);
  RightClick(t.get_handle(), {10, 10});
  EXPECT_FALSE(t.is_checked());
  EXPECT_EQ(Count(listener.Names(&t), "on_toggle"), 0u);
  Advance(100);
  // A single right click does nothing, but the second one completes a double click, and that flips
  // the check whichever button made it.
  RightClick(t.get_handle(), {10, 10});
  EXPECT_EQ(Count(listener.Names(&t), "on_double_click"), 1u);
  EXPECT_TRUE(t.is_checked());
  EXPECT_EQ(Count(listener.Names(&t), "on_toggle"), 1u);
}

TEST_F(CustomToggles, SetCheckedShowsTheFaceAtOnceWithoutAnEvent) {
  gui_togglebutton& t = Place(std::make_unique<gui_togglebutton>("Toggle", gui_style::custom), {10, 10, 80, 36});
  const ui::Surface normal = Picture(t.get_handle());
  t.set_checked(true);
  EXPECT_TRUE(t.is_checked());
  EXPECT_EQ(Impl(t)->get_state(), state_pressed);
  // The same golden image serves the clicked toggle above, so setting the check by call and by
  // click must give one and the same face.
  EXPECT_TRUE(tavtest::MatchesGolden("custom_toggle_pressed", Now(t)));
  t.set_checked(false);
  EXPECT_EQ(Now(t).pixels, normal.pixels);
  EXPECT_EQ(Count(listener.Names(&t), "on_toggle"), 0u);
  EXPECT_EQ(t.get_text(), "Toggle");
  t.set_text("");
  // An empty label still gets the margin of 8 in each direction on top of its measured size.
  EXPECT_EQ(t.get_min_size(), gui_application::instance()->measure_text(font.get(), "", 0) + gui_size(8, 8));
}

}  // namespace
