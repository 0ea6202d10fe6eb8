// The custom-drawn slider: its geometry (track, thumb, ticks) and the
// pointer's mapping as tables, then the widget placed in a shown window and
// driven with injected presses, keys and the wheel, and its pictures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ControlWidgetFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "toolkit/Canvas.h"
#include "toolkit/Slider.h"
#include "toolkit/custom/Slider.h"

namespace {

using namespace tavtest::window_test;
using tavtest::RecordingListener;

// Keeps just the coordinate that runs along the track, x when horizontal and y when vertical, so
// one expected list can serve both orientations.
std::vector<int> TickPositions(const gui_slider_geometry& g, bool horizontal) {
  std::vector<int> out;
  for (const gui_rect& tick : g.ticks) out.push_back(horizontal ? tick.x : tick.y);
  return out;
}

// With 6 pixels kept free at each end, a length of 112 leaves a track of 100. The thumb is 12 long
// and centred on its value: for 5 of 0 to 10 the centre is 6 + 100 * 5 / 10 = 56, so it begins at
// 50. Vertically the value grows downwards, so 10 puts the thumb at y 100.
TEST(CustomSliderGeometry, TheTrackStartsSixPixelsFromEachEndAndTheThumbFollowsTheValue) {
  const gui_slider_geometry h = gui_slider_layout({112, 32}, true, 0, 10, 5, 0);
  EXPECT_EQ(h.track, gui_rect(6, 6, 100, 4));
  EXPECT_EQ(h.thumb, gui_rect(50, -2, 12, 20));
  const gui_slider_geometry v = gui_slider_layout({40, 112}, false, 0, 10, 10, 0);
  EXPECT_EQ(v.track, gui_rect(10, 6, 4, 100));
  EXPECT_EQ(v.thumb, gui_rect(2, 100, 20, 12));
  // An empty range puts the thumb 6 pixels further than the minimum of a
  // range would, and draws no ticks.
  const gui_slider_geometry empty = gui_slider_layout({112, 32}, true, 0, 0, 0, 5);
  EXPECT_EQ(empty.thumb.x, gui_slider_layout({112, 32}, true, 0, 10, 0, 5).thumb.x + 6);
  EXPECT_TRUE(empty.ticks.empty());
}

// A tick for value v stands at 6 + 100 * (v - minimum) / (maximum - minimum). With frequency 3 the
// values 0, 3, 6 and 9 give 6, 36, 66 and 96; the maximum 10 is no multiple and gets none.
// Frequency 0 gives no ticks.
TEST(CustomSliderGeometry, TicksStandAtEveryFrequencyStepWithTheMaximumOnlyWhenHorizontal) {
  const struct {
    bool horizontal;
    int minimum;
    int maximum;
    int frequency;
    std::vector<int> at;
  } cases[] = {
      {true, 0, 10, 5, {6, 56, 106}},
      {false, 0, 10, 5, {6, 56}},
      {true, 0, 10, 0, {}},
      {true, 0, 10, 3, {6, 36, 66, 96}},
      {true, 0, 1000, 1, {}},  // filled below: one tick per pixel at most
      {true, -5, 5, 5, {6, 56, 106}},
      {true, 5, 0, 1, {}},  // an inverted range has none
  };
  for (const auto& c : cases) {
    const gui_slider_geometry g = gui_slider_layout({112, 112}, c.horizontal, c.minimum, c.maximum, c.minimum,
                                                    c.frequency);
    // The 1001 values of this range share the pixels 6 to 106, which are 101 positions. The list
    // in the table stays empty for this case and is not compared.
    if (c.maximum == 1000) {
      EXPECT_EQ(g.ticks.size(), 101u);  // ticks on the same pixel as the previous one are skipped
      continue;
    }
    EXPECT_EQ(TickPositions(g, c.horizontal), c.at) << c.frequency << " " << c.horizontal;
  }
  // Ticks begin 6 pixels past the track's far side and are 4 long and 1 thick, so width and height
  // swap with the orientation.
  const gui_slider_geometry h = gui_slider_layout({112, 32}, true, 0, 10, 0, 5);
  EXPECT_EQ(h.ticks[0], gui_rect(6, h.track.get_bottom() + 6, 1, 4));
  const gui_slider_geometry v = gui_slider_layout({32, 112}, false, 0, 10, 0, 5);
  EXPECT_EQ(v.ticks[0], gui_rect(v.track.get_right() + 6, 6, 4, 1));
}

// The mapping is minimum + (coordinate - 6) * range / (length - 12). At 56 of 112 that is 50 * 10
// / 100 = 5. The result is not held to the maximum: 200 gives 194 * 10 / 100, cut to 19, and the
// caller has to clamp it. Length 13 still has one pixel of track, while 12 or less is refused.
TEST(CustomSliderGeometry, APointerMapsAlongTheTrackAndATrackWithoutLengthIgnoresIt) {
  const struct {
    int coordinate;
    int length;
    int minimum;
    int maximum;
    bool taken;
    int value;
  } cases[] = {
      {56, 112, 0, 10, true, 5},  {2, 112, 0, 10, true, 0},     {200, 112, 0, 10, true, 19},
      {106, 112, 0, 10, true, 10}, {56, 112, -10, 10, true, 0}, {12, 12, 0, 10, false, 0},
      {5, 10, 0, 10, false, 0},   {0, 0, 0, 10, false, 0},      {7, 13, 0, 10, true, 10},
  };
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(gui_slider_value_at(c.coordinate, c.length, c.minimum, c.maximum, value), c.taken) << c.coordinate;
    // The value is compared only when the pointer was taken; for a refused one the table's 0 is
    // just a filler.
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.coordinate;
    }
  }
}

class CustomSliders : public tavtest::ControlWidgetFixture {
 protected:
  // The listener is added after the range is set and the slider placed, so nothing raised by that
  // setup is counted. Place takes left, top, right and bottom, hence the 10 added to the size.
  std::unique_ptr<gui_slider> Make(bool horizontal, gui_size size, int minimum = 0, int maximum = 10) {
    auto slider = std::make_unique<gui_slider>(gui_style::custom |
                                               (horizontal ? gui_slider_style::horizontal : gui_slider_style::vertical));
    slider->set_range(minimum, maximum);
    Place(*slider, {10, 10, 10 + size.x, 10 + size.y});
    slider->add_listener(&listener, 0, false, true);
    return slider;
  }
  // The reference cast throws std::bad_cast when the slider was not built custom-drawn, which
  // fails the test at once.
  static gui_custom_slider& View(gui_slider& slider) { return dynamic_cast<gui_custom_slider&>(slider.get_impl()); }
  // Counts only this slider's change events, since the one listener can be attached to several
  // sliders in a test.
  std::size_t Changes(const gui_slider& slider) const { return ChangeEvents(listener, &slider).size(); }
  RecordingListener listener;
};

TEST_F(CustomSliders, ANegativeStyleBuildsTheCustomDrawnSliderOnItsCanvas) {
  auto h = Make(true, {112, 32});
  EXPECT_FALSE(View(*h).is_native());
  EXPECT_EQ(h->get_handle(), View(*h).get_canvas()->get_handle());
  // The smallest size is 24 along the track and 12 across it, and swaps with the orientation.
  EXPECT_EQ(h->get_min_size(), gui_size(24, 12));
  auto v = Make(false, {32, 112});
  EXPECT_EQ(v->get_min_size(), gui_size(12, 24));
  EXPECT_FALSE(View(*v).is_horizontal());
  // Bit 24 alone decides: the vertical bit beside it still gives a horizontal slider.
  gui_slider both(gui_style::custom | gui_slider_style::horizontal | gui_slider_style::vertical);
  EXPECT_TRUE(View(both).is_horizontal());
  h->remove_listener(&listener, 0);
  v->remove_listener(&listener, 0);
}

TEST_F(CustomSliders, APressSetsTheValueUnderThePointer) {
  auto slider = Make(true, {112, 32});
  const ui::WindowHandle canvas = slider->get_handle();
  const struct {
    int x;
    int value;
  } presses[] = {{56, 5}, {2, 0}, {106, 10}};
  // The order 5, 0, 10 matters: the slider starts at 0, so each press changes the value and three
  // events are expected afterwards. Pressing at 2 first would leave the value at 0.
  for (const auto& p : presses) {
    Advance(1000);
    Press(canvas, {p.x, 16});
    Release();
    EXPECT_EQ(slider->get_value(), p.value) << p.x;
  }
  EXPECT_EQ(Changes(*slider), 3u);
  // A drag moves it on, beyond the end to the maximum.
  Advance(1000);
  Press(canvas, {56, 16});
  // At 86 the value is (86 - 6) * 10 / 100 = 8. At 200 the bare mapping gives 19, which the slider
  // limits to its maximum of 10.
  MoveTo(canvas, {86, 16});
  EXPECT_EQ(slider->get_value(), 8);
  MoveTo(canvas, {200, 16});
  EXPECT_EQ(slider->get_value(), 10);
  Release();
  slider->remove_listener(&listener, 0);
}

TEST_F(CustomSliders, SetValueRaisesOnlyWhenTheClampedValueChanged) {
  auto slider = Make(true, {112, 32});
  const struct {
    int value;
    int read;
    std::size_t events;
  } steps[] = {{0, 0, 0}, {5, 5, 1}, {5, 5, 1}, {50, 10, 2}, {60, 10, 2}, {-3, 0, 3}};
  // The event counts add up over the steps. Setting 50 is clamped to 10 and raises the second
  // event; 60 is clamped to the same 10, so the count stays at 2.
  for (const auto& s : steps) {
    slider->set_value(s.value);
    EXPECT_EQ(slider->get_value(), s.read) << s.value;
    EXPECT_EQ(Changes(*slider), s.events) << s.value;
  }
  // Narrowing the range pulls the value in.
  slider->set_value(8);
  slider->set_range(0, 4);
  EXPECT_EQ(slider->get_value(), 4);
  slider->remove_listener(&listener, 0);
}

// The page is 10 in a range of 0 to 20, and steps stop at the ends: 15 goes to 20 rather than 25,
// and 5 goes to 0. An arrow across the slider's orientation leaves the value alone.
TEST_F(CustomSliders, ThePageKeysAndTheArrowsOfItsOrientationStepByThePage) {
  const struct {
    bool horizontal;
    int key;
    int start;
    int value;
  } cases[] = {
      {true, ui::Key::PageDown, 0, 10},  {true, ui::Key::Right, 0, 10},   {false, ui::Key::Down, 0, 10},
      {true, ui::Key::PageDown, 15, 20}, {true, ui::Key::PageUp, 15, 5},   {true, ui::Key::Left, 5, 0},
      {false, ui::Key::Up, 15, 5},       {true, ui::Key::Down, 0, 0},     {false, ui::Key::Right, 0, 0},
  };
  for (const auto& c : cases) {
    auto slider = Make(c.horizontal, c.horizontal ? gui_size{112, 32} : gui_size{32, 112}, 0, 20);
    slider->set_page_size(10);
    slider->set_value(c.start);
    // The injected keys go to the window with the focus, so the canvas must have it before Key is
    // called.
    ui::SetFocus(slider->get_handle());
    Key(c.key, true);
    Key(c.key, false);
    EXPECT_EQ(slider->get_value(), c.value) << c.key << " " << c.horizontal;
    slider->remove_listener(&listener, 0);
  }
}

TEST_F(CustomSliders, TheWheelStepsByThePageOnTheCanvasAndOnTheFrontWidget) {
  auto slider = Make(true, {112, 32}, 0, 100);
  slider->set_page_size(4);
  slider->set_value(50);
  MoveTo(slider->get_handle(), {50, 16});
  ui::SetFocus(slider->get_handle());
  // One notch towards the user adds one page, 50 + 4 = 54. The pointer and the focus are put on
  // the canvas first so that the injected wheel reaches it.
  ui::InjectWheel(-120, false);  // one notch towards the user
  Drain();
  EXPECT_EQ(slider->get_value(), 54);
  // This event is dispatched on the widget itself, without passing through the canvas. A positive
  // turn goes down: 54 - 2 * 4 = 46.
  gui_wheel_event turned(slider.get(), {0, 0}, 0.0, 2.0);
  gui_dispatch(turned, &gui_event_handler::on_wheel);
  EXPECT_EQ(slider->get_value(), 46);
  slider->remove_listener(&listener, 0);
}

TEST_F(CustomSliders, ASliderOfTwelvePixelsOrLessIgnoresPressesAndDrags) {
  // Both lengths leave no track between the 6 pixel margins, so the pointer maps to nothing and
  // the value set beforehand has to survive press and drag.
  for (int length : {10, 12}) {
    auto slider = Make(true, {length, 32});
    slider->set_value(3);
    Press(slider->get_handle(), {5, 16});
    MoveTo(slider->get_handle(), {8, 16});
    Release();
    EXPECT_EQ(slider->get_value(), 3) << length;
    slider->remove_listener(&listener, 0);
  }
}

TEST_F(CustomSliders, GoldenHorizontalWithTicksAndVertical) {
  auto h = Make(true, {112, 32});
  // Ticks at every second value stand 20 pixels apart, and the value 4 falls on one of them, so
  // the picture shows thumb and tick lined up.
  h->set_tick_frequency(2);
  h->set_value(4);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_slider_horizontal_ticks", Picture(h->get_handle())));
  auto v = Make(false, {32, 112});
  v->set_value(7);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_slider_vertical", Picture(v->get_handle())));
}

}  // namespace
