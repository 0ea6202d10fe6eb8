/*
 * Drives a scroll bar through its API, mouse, keyboard and timer, and compares what its parent
 * logs with the expected notifications. The fixture gives each test a vertical bar of known
 * geometry, so the tests can aim at arrows, trough and thumb with fixed coordinates. User input
 * only produces notifications: the position stays put until someone sets it. API calls change it
 * at once and clamp it to maximum - page + 1. The last test compares pictures of a bar with golden
 * images.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"

namespace {

using namespace tavtest::window_test;
using ui::ScrollCode;

class ScrollBars : public tavtest::ControlFixture {
 protected:
  // A vertical bar 17 x 200 (arrows of 17, a trough of 166), range 0-100, page 10.
  void SetUp() override {
    ControlFixture::SetUp();
    mBar = MakeControl(ui::kScrollBarClass, ui::ScrollBarStyle::Vertical, "", {10, 10, 27, 210}, mParent);
    ui::SetScrollRange(mBar, 0, 100, false);
    // The mask limits the call to the page, so the range set just before stays 0-100. The last
    // position becomes 100 - 10 + 1 = 91.
    ui::ScrollInfo page{ui::ScrollInfoMask::Page};
    page.page = 10;
    ui::SetScrollInfo(mBar, page, false);
    Drain();
    Log().clear();
  }
  // Builds the message the parent should have logged: code in the low word, position in the high
  // word, the bar's handle as lParam. The default position of 0 is compared too, so a line or page
  // code that carries a position fails.
  LoggedMessage Scroll(ScrollCode code, int position = 0, Message kind = Message::VerticalScroll) const {
    return {mParent, kind, ui::MakeWords(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position)),
            static_cast<ui::LParam>(mBar)};
  }

  WindowHandle mBar;
};

TEST_F(ScrollBars, PositionsClampToTheRangeLessThePage) {
  struct Case {
    int page;
    int set;
    int expected;
  };
  // With page 10 the last position is 91, so 95 becomes 91. Pages 0 and 1 both leave 100
  // reachable. A page of 200 is cut to the range's 101 values, which leaves only position 0. That
  // case must stay last, since the read after the loop expects its page of 101.
  const Case cases[] = {{10, 95, 91},  {10, -5, 0},   {10, 91, 91}, {10, 50, 50},
                        {0, 100, 100}, {1, 100, 100}, {200, 50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.set));
    ui::ScrollInfo info{ui::ScrollInfoMask::Page};
    info.page = c.page;
    ui::SetScrollInfo(mBar, info, true);
    ui::SetScrollPosition(mBar, c.set, true);
    EXPECT_EQ(ui::GetScrollPosition(mBar), c.expected);
  }
  ui::ScrollInfo read{ui::ScrollInfoMask::All};
  ASSERT_TRUE(ui::GetScrollInfo(mBar, &read));
  EXPECT_EQ(read.page, 101) << "the page is at most the range's size";
  EXPECT_FALSE(ui::SetScrollRange(mBar, 10, 5, true));
  EXPECT_FALSE(ui::GetScrollInfo(mParent, &read));
}

TEST_F(ScrollBars, TheWidestRangesAndPagesClampWithoutOverflow) {
  ui::ScrollInfo info{ui::ScrollInfoMask::All};
  info.minimum = INT_MIN;
  info.maximum = INT_MAX;
  info.page = INT_MAX;
  info.position = INT_MAX;
  // The last position is INT_MAX - INT_MAX + 1 = 1, although the count of values in this range
  // does not fit an int.
  EXPECT_EQ(ui::SetScrollInfo(mBar, info, true), 1) << "a page of INT_MAX leaves two positions";
  // With a 32-bit int this range holds 2147483639 values, fewer than the page of INT_MAX. The page
  // is cut to that size, and INT_MIN is the one position left.
  ui::SetScrollRange(mBar, INT_MIN, -10, true);
  EXPECT_EQ(ui::GetScrollPosition(mBar), INT_MIN);
  info.mask = ui::ScrollInfoMask::Page;
  info.page = 0;
  ui::SetScrollInfo(mBar, info, true);
  ui::SetScrollPosition(mBar, -20, true);
  Drain();
  Press(mBar, {8, 100});
  MoveTo(mBar, {8, 300});
  Release();
  EXPECT_EQ(Notifications(mParent)[Notifications(mParent).size() - 2].message, Message::VerticalScroll);
  ui::ScrollInfo read{ui::ScrollInfoMask::All};
  ui::GetScrollInfo(mBar, &read);
  EXPECT_EQ(read.position, -20);
  EXPECT_EQ(read.maximum, -10);
}

TEST_F(ScrollBars, SettingAPositionAnswersThePreviousOneAndTheInfoReadsBack) {
  EXPECT_EQ(ui::SetScrollPosition(mBar, 30, true), 0);
  EXPECT_EQ(ui::SetScrollPosition(mBar, 95, true), 30);
  ui::ScrollInfo read{ui::ScrollInfoMask::All};
  ASSERT_TRUE(ui::GetScrollInfo(mBar, &read));
  EXPECT_EQ(read.minimum, 0);
  EXPECT_EQ(read.maximum, 100);
  EXPECT_EQ(read.page, 10);
  EXPECT_EQ(read.position, 91);
  EXPECT_EQ(read.trackPosition, 91);
  // Narrowing the range clamps the position.
  ui::SetScrollRange(mBar, 0, 50, true);
  // The last position is now 50 - 10 + 1 = 41, so the stored 91 no longer fits.
  EXPECT_EQ(ui::GetScrollPosition(mBar), 41);
}

TEST_F(ScrollBars, AClickOnTheDownArrowSendsOneLineDownAndLeavesThePosition) {
  ui::SetScrollPosition(mBar, 20, true);
  Click(mBar, {8, 195});
  EXPECT_EQ(Notifications(mParent),
            (std::vector<LoggedMessage>{Scroll(ScrollCode::LineDown), Scroll(ScrollCode::EndScroll)}));
  EXPECT_EQ(ui::GetScrollPosition(mBar), 20);
  EXPECT_EQ(ui::GetFocus(), mBar) << "a press takes the focus";
}

TEST_F(ScrollBars, AHeldArrowRepeatsOnTheLayersTimer) {
  // The press itself sends one line, the first repeat follows after 400 ms and later ones every
  // 100 ms, which makes four after the three steps. The position is 0 throughout, so LineUp is
  // sent even at the start of the range.
  Press(mBar, {8, 5});
  EXPECT_EQ(Notifications(mParent).size(), 1u);
  Advance(399);
  EXPECT_EQ(Notifications(mParent).size(), 1u);
  Advance(1);
  Advance(100);
  Advance(100);
  EXPECT_EQ(Notifications(mParent), std::vector<LoggedMessage>(4, Scroll(ScrollCode::LineUp)));
  // Off the arrow it waits; back on it goes on.
  MoveTo(mBar, {8, 100});
  Advance(100);
  EXPECT_EQ(Notifications(mParent).size(), 4u);
  MoveTo(mBar, {8, 5});
  Advance(100);
  EXPECT_EQ(Notifications(mParent).size(), 5u);
  Release();
  Advance(1000);
  EXPECT_EQ(Notifications(mParent).back(), Scroll(ScrollCode::EndScroll));
  EXPECT_EQ(Notifications(mParent).size(), 6u);
}

TEST_F(ScrollBars, AClickInTheTroughPagesTowardThePointer) {
  ui::SetScrollPosition(mBar, 50, true);
  // At position 50 the thumb starts near 17 + 150 * 50 / 91 = 99, where 150 is the trough less a
  // thumb of 16. So y 30 lies above it and y 170 below.
  Click(mBar, {8, 30});
  Click(mBar, {8, 170});
  EXPECT_EQ(Notifications(mParent),
            (std::vector<LoggedMessage>{Scroll(ScrollCode::PageUp), Scroll(ScrollCode::EndScroll),
                                        Scroll(ScrollCode::PageDown), Scroll(ScrollCode::EndScroll)}));
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenSetsAndEnds) {
  // Page 10 of 101: a thumb of 16 at the trough's top.
  Press(mBar, {8, 20});
  // The thumb travels 166 - 16 = 150 pixels for 91 positions, so the first move of 20 pixels gives
  // about position 12. The second 60 changes nothing and sends nothing, and 400 lies past the
  // trough and stops at 91. Five moves therefore make four ThumbTrack messages.
  for (int y : {40, 60, 60, 100, 400}) MoveTo(mBar, {8, y});
  ui::ScrollInfo read{ui::ScrollInfoMask::All};
  ui::GetScrollInfo(mBar, &read);
  EXPECT_EQ(read.position, 0) << "the parent sets the position";
  EXPECT_EQ(read.trackPosition, 91);
  Release();
  const std::vector<LoggedMessage> sent = Notifications(mParent);
  ASSERT_EQ(sent.size(), 6u);
  int last = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ui::LowWord(sent[i].wParam), static_cast<std::uint16_t>(ScrollCode::ThumbTrack));
    EXPECT_GT(ui::HighWord(sent[i].wParam), last);
    last = ui::HighWord(sent[i].wParam);
  }
  EXPECT_EQ(last, 91);
  EXPECT_EQ(sent[4], Scroll(ScrollCode::ThumbPosition, 91));
  EXPECT_EQ(sent[5], Scroll(ScrollCode::EndScroll));
  ui::GetScrollInfo(mBar, &read);
  EXPECT_EQ(read.trackPosition, 0) << "after the drag the track position is the position";
}

TEST_F(ScrollBars, TheKeysOfAFocusedBarSendTheirCodes) {
  WindowHandle horizontal =
      MakeControl(ui::kScrollBarClass, ui::ScrollBarStyle::Horizontal, "", {10, 220, 210, 237}, mParent);
  struct Case {
    int key;
    ScrollCode code;
  };
  const Case cases[] = {{ui::Key::PageDown, ScrollCode::PageDown}, {ui::Key::PageUp, ScrollCode::PageUp},
                        {ui::Key::Down, ScrollCode::LineDown},     {ui::Key::Left, ScrollCode::LineUp},
                        {ui::Key::Home, ScrollCode::Top},          {ui::Key::End, ScrollCode::Bottom}};
  // Both bars take the same keys whatever their direction: Left on the vertical bar gives LineUp,
  // and Down on the horizontal one gives LineDown. Only the message kind differs.
  for (WindowHandle bar : {mBar, horizontal}) {
    const Message kind = bar == mBar ? Message::VerticalScroll : Message::HorizontalScroll;
    ui::SetFocus(bar);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      Log().clear();
      Key(c.key, true);
      Key(c.key, false);
      const LoggedMessage down{mParent, kind, static_cast<ui::WParam>(c.code), static_cast<ui::LParam>(bar)};
      const LoggedMessage end{mParent, kind, static_cast<ui::WParam>(ScrollCode::EndScroll),
                              static_cast<ui::LParam>(bar)};
      EXPECT_EQ(Notifications(mParent), (std::vector<LoggedMessage>{down, end}));
    }
  }
}

TEST_F(ScrollBars, AVerticalBarAtAPositionMatchesItsGoldenImage) {
  WindowHandle bar = MakeControl(ui::kScrollBarClass, ui::ScrollBarStyle::Vertical, "", {0, 0, 17, 120}, mParent);
  ui::SetScrollRange(bar, 0, 100, false);
  ui::ScrollInfo info{ui::ScrollInfoMask::Page | ui::ScrollInfoMask::Position};
  info.page = 20;
  info.position = 40;
  ui::SetScrollInfo(bar, info, true);
  EXPECT_TRUE(tavtest::MatchesGolden("control_scrollbar_vertical", Picture(bar)));
  ui::EnableWindow(bar, false);
  EXPECT_TRUE(tavtest::MatchesGolden("control_scrollbar_disabled", Picture(bar)));
}

}  // namespace
