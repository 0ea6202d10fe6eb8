/*
 * Checks a trackbar's range and position arithmetic, its scroll notifications and its drawn look.
 * Each test creates a trackbar under the fixture's parent, drives it by calls, keys or pointer,
 * and compares the messages logged for that parent with ones built by Moved. Setting a range, page
 * size or position from code sends no notification; moves made by the user do. Tests clear the log
 * after their setup so that it holds just the messages of the input that follows.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"

namespace {

using namespace tavtest::window_test;
using ui::ScrollCode;

class Trackbars : public tavtest::ControlFixture {
 protected:
  // The default rectangle is 150 wide and 30 high, and the dragging test's pixel positions depend
  // on that width.
  WindowHandle Trackbar(std::uint32_t style, Rect rect = {10, 10, 160, 40}) {
    return MakeControl(ui::kTrackbarClass, ui::TrackbarStyle::AutoTicks | style, "", rect, mParent);
  }
  // Builds the expected message, with the scroll code and the position packed into one parameter.
  // The position stays 0 except for thumb tracking, the one code here that carries it.
  static LoggedMessage Moved(WindowHandle to, WindowHandle trackbar, ScrollCode code, int position = 0,
                             Message kind = Message::HorizontalScroll) {
    return {to, kind, ui::MakeWords(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position)),
            static_cast<ui::LParam>(trackbar)};
  }
};

TEST_F(Trackbars, PositionsClampToTheRangeWhoseBoundsAreCutTo16Bits) {
  WindowHandle trackbar = Trackbar(0);
  struct Case {
    int minimum;
    int maximum;
    int set;
    int expected;
  };
  const Case cases[] = {
      {0, 10, 15, 10},
      {0, 10, -3, 0},
      {0, 10, 4, 4},
      {0x10005, 0x20010, 100, 0x10},  // the high words are cut off
      {0x10005, 0x20010, 0, 5},
      {-1, 10, 0, 0xFFFF},  // read unsigned: -1 is 65535
  };
  // The bounds 0x10005 and 0x20010 become 5 and 16, so setting 100 gives 16 and setting 0 gives 5.
  // In the last case the minimum becomes 65535, above the maximum of 10, and the minimum wins.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + " " + std::to_string(c.set));
    ASSERT_TRUE(ui::SetTrackbarRange(trackbar, c.minimum, c.maximum, true));
    ui::SetTrackbarPosition(trackbar, c.set, true);
    EXPECT_EQ(ui::GetTrackbarPosition(trackbar), c.expected);
  }
  // The parent is not a trackbar, so the call reports failure.
  EXPECT_FALSE(ui::SetTrackbarRange(mParent, 0, 10, true));
  Drain();
  EXPECT_TRUE(Notifications(mParent).empty()) << "setting the position notifies nobody";
}

TEST_F(Trackbars, AKeyMoveNotifiesTheCreationParentNotTheNewParent) {
  WindowHandle trackbar = Trackbar(0);
  ui::SetTrackbarRange(trackbar, 0, 20, false);
  ui::SetTrackbarPageSize(trackbar, 5);
  WindowHandle other = MakeParent({500, 100, 700, 300});
  ui::SetParent(trackbar, other);
  ui::SetFocus(trackbar);
  Drain();
  Log().clear();
  // The position goes 0, 1, 6, 20, 20, 0: one line, a page of 5, the end twice and back to the
  // start. Five key presses thus give four messages, and the release of Right gives none.
  Key(ui::Key::Right, true);
  Key(ui::Key::Right, false);
  Key(ui::Key::PageDown, true);
  Key(ui::Key::End, true);
  Key(ui::Key::End, true);  // already at the end: no move, no message
  Key(ui::Key::Home, true);
  EXPECT_EQ(ui::GetTrackbarPosition(trackbar), 0);
  EXPECT_EQ(Notifications(mParent),
            (std::vector<LoggedMessage>{
                Moved(mParent, trackbar, ScrollCode::LineDown), Moved(mParent, trackbar, ScrollCode::PageDown),
                Moved(mParent, trackbar, ScrollCode::Bottom), Moved(mParent, trackbar, ScrollCode::Top)}));
  EXPECT_TRUE(Notifications(other).empty());
}

TEST_F(Trackbars, AVerticalTrackbarSendsVerticalScrollMessages) {
  WindowHandle trackbar = Trackbar(ui::TrackbarStyle::Vertical, {10, 10, 40, 160});
  ui::SetTrackbarRange(trackbar, 0, 10, false);
  ui::SetFocus(trackbar);
  Drain();
  Log().clear();
  Key(ui::Key::Down, true);
  EXPECT_EQ(Notifications(mParent),
            std::vector<LoggedMessage>{Moved(mParent, trackbar, ScrollCode::LineDown, 0, Message::VerticalScroll)});
}

TEST_F(Trackbars, DraggingTheThumbAndPressingTheChannelMoveIt) {
  // 150 wide: positions 0-10 from x 8 to 141, 13.3 pixels apart.
  WindowHandle trackbar = Trackbar(0);
  ui::SetTrackbarRange(trackbar, 0, 10, false);
  Drain();
  Log().clear();
  // The thumb stands at x 8 for position 0, so this press grabs it; neither the press nor the
  // release sends a message.
  Press(trackbar, {8, 10});
  EXPECT_EQ(ui::GetFocus(), trackbar);
  // (35 - 8) / 13.3 is about 2, so position 2 is reported; x 500 lies far past the channel's end
  // and clamps to 10.
  MoveTo(trackbar, {35, 10});
  MoveTo(trackbar, {500, 10});
  Release();
  EXPECT_EQ(Notifications(mParent), (std::vector<LoggedMessage>{Moved(mParent, trackbar, ScrollCode::ThumbTrack, 2),
                                                                Moved(mParent, trackbar, ScrollCode::ThumbTrack, 10)}));
  Log().clear();
  Click(trackbar, {20, 10});  // left of the thumb: a page (a fifth of 10) back
  // The thumb was left at 10, and a page of 2 takes it to 8. One click moves one page, not all the
  // way to the pointer.
  EXPECT_EQ(ui::GetTrackbarPosition(trackbar), 8);
  EXPECT_EQ(Notifications(mParent), std::vector<LoggedMessage>{Moved(mParent, trackbar, ScrollCode::PageUp)});
}

TEST_F(Trackbars, ATrackbarWithTicksMatchesItsGoldenImage) {
  WindowHandle trackbar = Trackbar(0, {0, 0, 150, 30});
  ui::SetTrackbarRange(trackbar, 0, 10, false);
  ui::SetTrackbarTickFrequency(trackbar, 2);
  ui::SetTrackbarPosition(trackbar, 3, true);
  EXPECT_TRUE(tavtest::MatchesGolden("control_trackbar_ticks", Picture(trackbar)));
  WindowHandle vertical = Trackbar(ui::TrackbarStyle::Vertical, {0, 40, 30, 140});
  ui::SetTrackbarRange(vertical, 0, 4, false);
  ui::SetTrackbarPosition(vertical, 4, true);
  // The focus is given before the picture is taken, so this image covers the focused look with the
  // thumb at the maximum.
  ui::SetFocus(vertical);
  EXPECT_TRUE(tavtest::MatchesGolden("control_trackbar_vertical", Picture(vertical)));
}

}  // namespace
