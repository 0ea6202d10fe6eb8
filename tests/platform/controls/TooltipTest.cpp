/*
 * Checks when a tooltip window shows and hides, where it is placed and what text it holds. The
 * fixture builds a popup frame with one tool window inside it and registers that tool with the
 * tooltip. The tests then move a simulated pointer, step the clock with Advance and read the tip's
 * visibility. Because hover and auto-pop run on that clock, the order of moves and steps decides
 * each result.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Backend.h"

namespace {

using namespace tavtest::window_test;

class Tooltips : public tavtest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The first test compares a picture of the whole screen, so the fixture's own parent window
    // must not be in it.
    ui::ShowWindow(mParent, ui::ShowCommand::Hide);
    ui::SetHeadlessScreenSize({240, 160});
    mFrame = MakeFilled(kWhite, ui::Style::Popup | ui::Style::Visible, {20, 20, 220, 120});
    // The frame starts at screen (20, 20) and the tool at (10, 10) inside it, so tool point (x, y)
    // is screen point (x + 30, y + 30).
    mTool = MakeFilled(kGreen, kChild, {10, 10, 110, 60}, mFrame);
    mTooltip = ui::CreateWindow(ui::ExStyle::ToolWindow, ui::kTooltipClass, "",
                                ui::Style::Popup | ui::TooltipStyle::NoPrefix | ui::TooltipStyle::AlwaysTip,
                                ui::kDefaultPosition, ui::kDefaultPosition, ui::kDefaultPosition, ui::kDefaultPosition,
                                ui::kNoWindow, 0);
    ASSERT_TRUE(ui::AddTool(mTooltip, mTool, "Tip text"));
    // Makes the frame the active window, which the first test later compares against to see that
    // the tip took no activation.
    ui::SetFocus(mFrame);
    Drain();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    ui::SetHeadlessScreenSize({1920, 1080});
  }
  bool Shown() const { return ui::IsWindowVisible(mTooltip); }

  WindowHandle mFrame;
  WindowHandle mTool;
  WindowHandle mTooltip;
};

TEST_F(Tooltips, TheTipAppearsBelowThePointerAfterTheHoverTime) {
  MoveTo(mTool, {20, 20});
  Advance(399);
  EXPECT_FALSE(Shown());
  MoveTo(mTool, {30, 20});  // a move starts the rest again
  // By now 798 have passed since the pointer arrived but only 399 since its last move, so the tip
  // must still be hidden.
  Advance(399);
  EXPECT_FALSE(Shown());
  Advance(1);
  ASSERT_TRUE(Shown());
  const Rect rect = ui::GetWindowRect(mTooltip);
  // Tool point (30, 20) is screen (60, 50), and the tip opens 20 pixels below it.
  EXPECT_EQ(rect.Origin(), (ui::Point{60, 70}));
  EXPECT_EQ(ui::GetActiveWindow(), mFrame) << "the tip never activates";
  EXPECT_TRUE(ui::GetWindowExStyle(mTooltip) & ui::ExStyle::NoActivate);
  EXPECT_TRUE(tavtest::MatchesGolden("control_tooltip_screen", ui::ScreenPicture()));
}

TEST_F(Tooltips, TheTipGoesOnLeaveOnAPressAndAfterTheAutoPopTime) {
  ASSERT_TRUE(ui::SetTooltipAutoPopTime(mTooltip, 32000));
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  MoveTo(mFrame, {150, 90});
  EXPECT_FALSE(Shown()) << "left the tool";
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  Advance(31999);
  EXPECT_TRUE(Shown());
  Advance(1);
  EXPECT_FALSE(Shown()) << "the auto-pop time passed";
  MoveTo(mTool, {21, 20});
  Advance(5000);
  EXPECT_FALSE(Shown()) << "not again until the pointer comes back";
  MoveTo(mFrame, {150, 90});
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  ui::InjectButton(ui::MouseButton::Left, true);
  Drain();
  EXPECT_FALSE(Shown()) << "a press";
  ui::InjectButton(ui::MouseButton::Left, false);
  Drain();
  MoveTo(mFrame, {150, 90});
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  ui::InjectPointerOutside();
  Drain();
  EXPECT_FALSE(Shown()) << "out of the application's windows";
}

TEST_F(Tooltips, TheTipIsTransparentToThePointer) {
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  // The tip is at (60, 70) on the screen, over the tool.
  ui::InjectPointerMove({65, 75});
  Drain();
  // Screen (65, 75) less the tool's origin (30, 30) gives (35, 45): the move reaches the tool, not
  // the tip drawn over it.
  EXPECT_EQ(Only(Message::MouseMove, mTool).back().lParam, ui::MakePointParam(35, 45));
  EXPECT_TRUE(Shown());
}

TEST_F(Tooltips, GetTextCutsToTheBufferAndADeletedToolShowsNoTip) {
  const std::string longText(100, 'x');
  // Adding a tool that is already registered replaces its text.
  ASSERT_TRUE(ui::AddTool(mTooltip, mTool, longText));
  std::string text;
  ASSERT_TRUE(ui::GetToolText(mTooltip, mTool, 80, &text));
  // The size counts the terminator, so 80 leaves room for 79 characters and 1 leaves an empty
  // text, still reported as success.
  EXPECT_EQ(text, std::string(79, 'x'));
  ASSERT_TRUE(ui::GetToolText(mTooltip, mTool, 1, &text));
  EXPECT_EQ(text, "");
  ui::AddTool(mTooltip, mTool, "\xC3\xA9\xC3\xA9");  // two 2-byte code points
  // The size counts characters, not UTF-8 bytes: 2 leaves room for one whole two-byte character.
  ui::GetToolText(mTooltip, mTool, 2, &text);
  EXPECT_EQ(text, "\xC3\xA9");
  EXPECT_FALSE(ui::GetToolText(mTooltip, mFrame, 80, &text));
  ASSERT_TRUE(ui::DeleteTool(mTooltip, mTool));
  EXPECT_FALSE(ui::GetToolText(mTooltip, mTool, 80, &text));
  MoveTo(mTool, {20, 20});
  Advance(1000);
  EXPECT_FALSE(Shown());
}

TEST_F(Tooltips, DeletingTheToolUnderAShownTipHidesIt) {
  MoveTo(mTool, {20, 20});
  Advance(400);
  ASSERT_TRUE(Shown());
  ui::DeleteTool(mTooltip, mTool);
  EXPECT_FALSE(Shown());
}

}  // namespace
