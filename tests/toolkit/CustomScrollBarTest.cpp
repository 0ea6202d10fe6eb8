/*
 * Drives the custom-drawn scroll bar with clicks, drags, keys and the wheel, and checks its value,
 * the changes it raises and its pixels. A test usually places a bar with Bar, brings it to a known
 * state with Set, which also discards the changes raised so far, and then sends input. Most
 * expected numbers follow from one layout: each arrow is as long as the bar is thick, and the
 * track is what remains between them, 160 pixels for a bar of 200 with a thickness of 20. The
 * value runs from the minimum to the maximum less a page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PlacedWidgets.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/ScrollBar.h"

namespace {

using namespace tavtest::window_test;

constexpr std::int32_t kVertical = gui_style::custom | GUI_SCROLLBAR_VERTICAL;
constexpr std::int32_t kHorizontal = gui_style::custom | GUI_SCROLLBAR_HORIZONTAL;
// The trough's colour, worked out once at start-up. ThumbLength counts the pixels that differ from
// it, so the tests that measure a thumb first give it magenta, which cannot be mistaken for the
// trough.
const ui::Pixel kFace = [] {
  const gui_color c = gui_color::from_system(static_cast<int>(ui::SystemColor::ButtonFace));
  return ui::MakePixel(c.red, c.green, c.blue);
}();

class CustomScrollBar : public tavtest::PlacedWidgets {
 protected:
  // The thickness is set apart from the rectangle, so a caller that wants a bar other than 20
  // thick passes both to match.
  gui_scrollbar& Bar(std::int32_t style, const ui::Rect& rect, std::int32_t thickness = 20) {
    auto bar = std::make_unique<gui_scrollbar>(style);
    bar->set_thickness(thickness);
    return Add(std::move(bar), rect);
  }
  // The bar's range, page and value, without the changes they raise.
  void Set(gui_scrollbar& bar, std::int32_t minimum, std::int32_t maximum, std::int32_t page, std::int32_t value,
           std::int32_t wheel = 3) {
    // The order matters: the value is clamped to the range and page in force when it is set, and a
    // new bar has the range (0, 0), so a value set first would be lost.
    bar.set_scroll_range(minimum, maximum);
    bar.set_page(wheel, page);
    bar.set_scroll_pos(value);
    // Pending events are delivered before the list is cleared; otherwise they could arrive later
    // and count towards the test.
    Drain();
    listener.Clear();
  }
  std::size_t Changes(gui_scrollbar& bar) const { return Count(listener.Names(&bar), "on_change"); }
  // Rows (or columns) of the line across the bar's middle, from `from` up to
  // `to`, that are not the trough's face: the thumb's length.
  std::int32_t ThumbLength(gui_scrollbar& bar, bool vertical, int from, int to) {
    const ui::Surface picture = Picture(bar.get_handle());
    std::int32_t length = 0;
    for (int i = from; i < to; ++i) {
      const ui::Pixel p = vertical ? picture.At(picture.width / 2, i) : picture.At(i, picture.height / 2);
      // Anything that is not the trough counts, arrows included, so the caller has to pass a
      // stretch that lies between them.
      if (p != kFace) ++length;
    }
    return length;
  }
  void Drag(gui_scrollbar& bar, ui::Point from, ui::Point to) {
    Press(bar.get_handle(), from);
    MoveTo(bar.get_handle(), to);
    Release();
  }
};

TEST_F(CustomScrollBar, ANegativeStyleBuildsTheCustomDrawnBarOnACanvas) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 110});
  EXPECT_EQ(ui::GetClassName(bar.get_handle()), "VELK Widget");
  // The handle leads to the canvas, not to the bar, which is the canvas's parent.
  gui_widget* canvas = gui_widget::from_handle(bar.get_handle());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->get_type_id(), gui_type::canvas);
  EXPECT_EQ(canvas->get_parent(), &bar);
  EXPECT_EQ(bar.get_client_size(), gui_size(20, 100));
  EXPECT_EQ(bar.get_min_size(), gui_size(20, 40));
  EXPECT_EQ(Bar(kHorizontal, {40, 10, 140, 30}).get_min_size(), gui_size(40, 20));
  bar.set_thickness(12);
  // The length of 40 stays although two arrows of 12 would need just 24, so the minimum length
  // does not follow the thickness.
  EXPECT_EQ(bar.get_min_size(), gui_size(12, 40));
  // Made with the range (0, 0): the value stays 0.
  bar.set_scroll_pos(5);
  EXPECT_EQ(bar.get_scroll_pos(), 0);
}

TEST_F(CustomScrollBar, ValuesStayWithinTheRangeLessAPage) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 210});
  Set(bar, 0, 100, 10, 0);
  struct Case {
    std::int32_t set, value;
    std::size_t changes;
  };
  // The cases run in order, each from the value the last one left: 95 is cut to 100 - 10 = 90, and
  // setting 90 again raises nothing. The largest 32-bit value must be cut as well, without an
  // addition of the page wrapping round.
  const Case cases[] = {{95, 90, 1}, {90, 90, 0}, {-4, 0, 1}, {0, 0, 0}, {50, 50, 1}, {2147483647, 90, 1}};
  for (const Case& c : cases) {
    listener.Clear();
    bar.set_scroll_pos(c.set);
    EXPECT_EQ(bar.get_scroll_pos(), c.value) << c.set;
    EXPECT_EQ(Changes(bar), c.changes) << c.set;
  }
  // A range that no longer holds the value moves it; one that does raises nothing.
  listener.Clear();
  bar.set_scroll_range(0, 200);
  EXPECT_EQ(Changes(bar), 0u);
  // The value was 90 and the new limit is 50 - 10 = 40, so the bar moves it and reports one
  // change.
  bar.set_scroll_range(0, 50);
  EXPECT_EQ(bar.get_scroll_pos(), 40);
  EXPECT_EQ(Changes(bar), 1u);
  // A range smaller than a page pins the value to the minimum and has no thumb.
  bar.set_properties({{"scrollbar-color", gui_color(255, 0, 255)}});
  // The limit would be 5 - 10 = -5, below the minimum, so the minimum wins and the 3 is not kept.
  Set(bar, 0, 5, 10, 3);
  EXPECT_EQ(bar.get_scroll_pos(), 0);
  EXPECT_EQ(ThumbLength(bar, true, 20, 179), 0);
  Set(bar, 0, 100, 10, 0);
  EXPECT_EQ(ThumbLength(bar, true, 20, 179), 16);  // a track of 160: 10 × 1.6
}

TEST_F(CustomScrollBar, AThumbIsAtLeastEightPixelsLong) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 250});  // a track of 200
  bar.set_properties({{"scrollbar-color", gui_color(255, 0, 255)}});
  // In proportion the thumb would be 200 x 1 / 1000 = 0.2 pixels long, so the lower limit decides.
  Set(bar, 0, 1000, 1, 0);
  EXPECT_EQ(ThumbLength(bar, true, 20, 219), 8);
  gui_scrollbar& wide = Bar(kHorizontal, {40, 10, 280, 30});
  wide.set_properties({{"scrollbar-color", gui_color(255, 0, 255)}});
  Set(wide, 0, 1000, 1, 0);
  EXPECT_EQ(ThumbLength(wide, false, 20, 220), 8);
}

TEST_F(CustomScrollBar, AThicknessOfTwelveGivesArrowsTwelveLongWithTrianglesInsetThree) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 22, 110}, 12);
  Set(bar, 0, 100, 10, 0);
  const ui::Surface picture = Picture(bar.get_handle());
  const ui::Pixel black = ui::MakePixel(0, 0, 0), light = ui::MakePixel(255, 255, 255);
  EXPECT_EQ(picture.At(5, 11), ui::MakePixel(128, 128, 128));  // the box's bottom edge
  EXPECT_EQ(picture.At(5, 12), light);                         // the thumb's top edge
  // The triangle (6, 3), (3, 9), (9, 9) about the box's centre (6, 6).
  int top = 99, bottom = -1, left = 99, right = -1;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      if (picture.At(x, y) != black) continue;
      top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
    }
  }
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 9);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(picture.At(6, 3), black);
  // The increment box: (0, 87, 12, 12).
  EXPECT_EQ(picture.At(5, 87), light);
  EXPECT_EQ(picture.At(5, 98), ui::MakePixel(128, 128, 128));
  // The increment triangle is the other one mirrored: its box is centred on row 87 + 6 = 93, and
  // its tip lies 3 below that instead of 3 above.
  EXPECT_EQ(picture.At(6, 93 + 3), black);
}

TEST_F(CustomScrollBar, ArrowsAndKeysStepByOneAndRaiseAChangeEvenAtTheEnds) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 210});
  Set(bar, 0, 100, 10, 0);
  // Unlike set_scroll_pos, which stays silent when the value does not move, an arrow raises a
  // change even here.
  Click(bar.get_handle(), {10, 10});  // the decrement arrow at the minimum
  EXPECT_EQ(bar.get_scroll_pos(), 0);
  EXPECT_EQ(Changes(bar), 1u);
  listener.Clear();
  Click(bar.get_handle(), {10, 190});  // the increment arrow: (0, 179, 20, 20)
  EXPECT_EQ(bar.get_scroll_pos(), 1);
  EXPECT_EQ(Changes(bar), 1u);
  bar.set_focus();
  Drain();
  struct Case {
    int key;
    std::int32_t value;
  };
  // Starting from 1, the keys apply in turn. The second PageUp would reach -9 and stops at 0, and
  // the sideways arrows do nothing on a vertical bar.
  const Case vertical[] = {{ui::Key::Down, 2}, {ui::Key::PageDown, 12}, {ui::Key::Up, 11}, {ui::Key::PageUp, 1},
                           {ui::Key::PageUp, 0}, {ui::Key::Left, 0},  {ui::Key::Right, 0}};
  for (const Case& c : vertical) {
    listener.Clear();
    Key(c.key, true);
    Key(c.key, false);
    EXPECT_EQ(bar.get_scroll_pos(), c.value) << c.key;
  }
  gui_scrollbar& wide = Bar(kHorizontal, {40, 10, 240, 30});
  Set(wide, 0, 100, 10, 50);
  wide.set_focus();
  Drain();
  // From 50, the sideways arrows step and Down is ignored, but PageDown works in both directions
  // and adds the page of 10.
  const Case horizontal[] = {{ui::Key::Right, 51}, {ui::Key::Left, 50}, {ui::Key::Down, 50}, {ui::Key::PageDown, 60}};
  for (const Case& c : horizontal) {
    Key(c.key, true);
    Key(c.key, false);
    EXPECT_EQ(wide.get_scroll_pos(), c.value) << c.key;
  }
}

TEST_F(CustomScrollBar, DraggingTheWholeTrackMovesByTheWholeRange) {
  for (std::int32_t thickness : {12, 17}) {
    // A track of 200 between the two arrows.
    gui_scrollbar& bar = Bar(kVertical, {10, 10, 10 + thickness, 10 + 200 + 2 * thickness}, thickness);
    // With a page of 0 the value can reach the full maximum. One pixel is worth 1000 / 200 = 5
    // units, and the thumb's own length is not taken off the track.
    Set(bar, 0, 1000, 0, 0);
    const int y = thickness + 2;  // on the thumb
    Press(bar.get_handle(), {thickness / 2, y});
    MoveTo(bar.get_handle(), {thickness / 2, y + 100});
    EXPECT_EQ(bar.get_scroll_pos(), 500) << thickness;
    MoveTo(bar.get_handle(), {thickness / 2, y + 200});
    EXPECT_EQ(bar.get_scroll_pos(), 1000) << thickness;
    // The pointer jumps back from the far end, and the value is 1 x 5 again: a drag is measured
    // from where it was pressed, not summed up from move to move.
    MoveTo(bar.get_handle(), {thickness / 2, y + 1});
    EXPECT_EQ(bar.get_scroll_pos(), 5) << thickness;
    Release();
  }
}

TEST_F(CustomScrollBar, TheTroughStepsAPageForThePressAndForEveryMoveWhileHeld) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 250});  // a track of 200: 2 pixels a unit
  Set(bar, 0, 100, 10, 0);                                  // the thumb at 20 to 39
  // Row 200 lies past the thumb and before the increment arrow at 219, so the press lands on the
  // trough.
  Press(bar.get_handle(), {10, 200});
  EXPECT_EQ(bar.get_scroll_pos(), 10);
  Advance(2000);  // held still: no repetition
  EXPECT_EQ(bar.get_scroll_pos(), 10);
  MoveTo(bar.get_handle(), {10, 201});
  MoveTo(bar.get_handle(), {10, 202});
  // Each of the two moves added a page to the 10 from the press; with it, that makes the three
  // changes counted below.
  EXPECT_EQ(bar.get_scroll_pos(), 30);
  Release();
  EXPECT_EQ(Changes(bar), 3u);
  listener.Clear();
  // At 30 the thumb starts at 20 + 30 x 2 = 80, so row 45 is on the trough before it and the value
  // drops by a page to 20.
  Click(bar.get_handle(), {10, 45});  // before the thumb (80 to 99)
  EXPECT_EQ(bar.get_scroll_pos(), 20);
  EXPECT_EQ(Changes(bar), 1u);
}

TEST_F(CustomScrollBar, HiddenArrowsTakeNoPresses) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 210});
  Set(bar, 0, 100, 10, 50);
  bar.show_arrows(false);
  Click(bar.get_handle(), {10, 5});  // where the decrement arrow was: the trough before the thumb
  // An arrow would have given 49; a whole page shows that the trough took the press.
  EXPECT_EQ(bar.get_scroll_pos(), 40);
  Click(bar.get_handle(), {10, 195});
  EXPECT_EQ(bar.get_scroll_pos(), 50);
}

TEST_F(CustomScrollBar, TheWheelStepsByTheWheelStepAlsoWhenDispatchedToTheFront) {
  gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 210});
  Set(bar, 0, 100, 10, 50, 3);
  MoveTo(bar.get_handle(), {10, 100});
  ui::InjectWheel(-120, false);  // one notch towards the user
  Drain();
  // Towards the user raises the value, by the wheel step of 3 for each notch.
  EXPECT_EQ(bar.get_scroll_pos(), 53);
  ui::InjectWheel(60, false);  // half a notch away: lost
  Drain();
  EXPECT_EQ(bar.get_scroll_pos(), 53);
  // This event goes straight to the bar instead of the canvas under the pointer. Two notches away
  // from the user take off 2 x 3, from 53 to 47.
  gui_wheel_event event(&bar, {0, 0}, 0.0, 2.0);
  gui_dispatch(event, &gui_event_handler::on_wheel);
  EXPECT_EQ(bar.get_scroll_pos(), 47);
}

// A bar shorter than its two arrows has no track: a drag that was under way
// when it shrank leaves the value where it is.
TEST_F(CustomScrollBar, DraggingABarWithoutATrackLeavesTheValue) {
  // At 40 the arrows use up the whole length and the track is 0, a divisor that has to be avoided;
  // at 20 it would even be negative and turn the drag round.
  for (int length : {20, 40}) {
    gui_scrollbar& bar = Bar(kVertical, {10, 10, 30, 210});
    Set(bar, 0, 100, 10, 0);
    Press(bar.get_handle(), {10, 25});  // on the thumb
    bar.set_inner_size({20, length});
    Drain();
    // One move goes down and one up, so a value that drifts in either direction is looked for.
    MoveTo(bar.get_handle(), {10, 35});
    MoveTo(bar.get_handle(), {10, 5});
    EXPECT_EQ(bar.get_scroll_pos(), 0) << length;
    Release();
  }
}

TEST_F(CustomScrollBar, BarsMatchTheirGoldenImages) {
  gui_scrollbar& vertical = Bar(kVertical, {10, 10, 30, 130});
  Set(vertical, 0, 100, 25, 40);
  gui_scrollbar& horizontal = Bar(kHorizontal, {40, 10, 160, 22}, 12);
  horizontal.set_inner_size({120, 12});
  // The value 8 is the limit of 10 - 2, so this image shows the thumb at the far end of its track.
  Set(horizontal, 0, 10, 2, 8);
  gui_scrollbar& empty = Bar(kVertical, {170, 10, 187, 90}, 17);
  empty.set_inner_size({17, 80});
  // The page is larger than the range, which gives the image of a bar without a thumb.
  Set(empty, 0, 5, 10, 0);
  EXPECT_TRUE(tavtest::MatchesGolden("custom_scrollbar_vertical", Picture(vertical.get_handle())));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_scrollbar_horizontal", Picture(horizontal.get_handle())));
  EXPECT_TRUE(tavtest::MatchesGolden("custom_scrollbar_no_thumb", Picture(empty.get_handle())));
  // Held on the thumb: the sunken frame.
  Press(vertical.get_handle(), {10, 60});
  EXPECT_TRUE(tavtest::MatchesGolden("custom_scrollbar_dragging", Picture(vertical.get_handle())));
  Release();
}

}  // namespace
