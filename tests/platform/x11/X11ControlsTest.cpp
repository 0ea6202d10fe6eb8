#include <gtest/gtest.h>

#include "platform/kit/Golden.h"
#include "platform/kit/X11Fixture.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace tavtest::window_test;

class X11Controls : public tavtest::X11Fixture {
 protected:
  // A frameless shown window of the class with its client at (x, y); answers its X window.
  std::uint64_t ShowAt(const char* title, const Rect& rect, WindowHandle& window, const char* className) {
    window = MakeWindow(ui::Style::Popup, rect, ui::kNoWindow, 0, className);
    ui::SetWindowText(window, title);
    ui::ShowWindow(window, ui::ShowCommand::Show);
    std::uint64_t xwindow = 0;
    EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); })) << title;
    return xwindow;
  }
};

TEST_F(X11Controls, AClickOnACheckBoxTogglesItNotifiesOnceAndShowsTheCheckedGolden) {
  WindowHandle parent;
  const std::uint64_t xwindow = ShowAt("checks", {100, 50, 200, 74}, parent, "Recorded");
  WindowHandle check =
      ui::CreateWindow(0, ui::kButtonClass, "Check",
                       ui::Style::Child | ui::Style::Visible | ui::ButtonStyle::AutoCheckBox, 0, 0, 100, 24, parent, 7);
  RecordAlso(check);
  ASSERT_TRUE(RunUntil([&] { return ui::GetUpdateRect(check).IsEmpty(); }));
  FakeMotion(105, 60);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(RunUntil([&] { return ui::GetButtonCheck(check) == ui::CheckState::Checked; }));
  ASSERT_TRUE(RunUntil([&] { return !Only(Message::LeftButtonUp, check).empty(); }));
  EXPECT_EQ(Only(Message::Command, parent).size(), 1u);
  // Without the focus mark the check box looks as the headless golden image.
  ui::SetFocus(parent);
  ui::Surface read;
  ASSERT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 100 && read.height == 24 && read.At(3, 10) == ui::MakePixel(0, 0, 0) &&
           tavtest::MatchesGolden("control_check_checked", read);
  }));
  EXPECT_EQ(Only(Message::Command, parent).size(), 1u);
}

TEST_F(X11Controls, HoveringOverAToolShowsTheTipAsAnOverrideRedirectWindow) {
  // The tip waits for the hover time on the real clock.
  platform::sys::SetSteadyClock(nullptr);
  platform::sys::SetSleeper(nullptr);
  WindowHandle tool;
  ShowAt("tool", {300, 200, 380, 240}, tool, "Filled");
  WindowHandle tooltip =
      ui::CreateWindow(ui::ExStyle::ToolWindow, ui::kTooltipClass, "", ui::Style::Popup, ui::kDefaultPosition,
                       ui::kDefaultPosition, ui::kDefaultPosition, ui::kDefaultPosition, ui::kNoWindow, 0);
  ASSERT_TRUE(ui::AddTool(tooltip, tool, "Hello tip"));
  const std::int64_t start = platform::sys::SteadyNanoseconds();
  FakeMotion(310, 210);
  std::uint64_t tip = 0;
  // Bounded: five seconds at most.
  while (platform::sys::SteadyNanoseconds() - start < 5'000'000'000) {
    RunUntil([] { return true; });
    tip = FindXWindow("Hello tip");
    if (tip && IsMapped(tip)) break;
    platform::sys::SleepNanoseconds(10'000'000);
  }
  ASSERT_NE(tip, 0u);
  EXPECT_TRUE(IsMapped(tip));
  EXPECT_TRUE(IsOverrideRedirect(tip));
  EXPECT_GE(platform::sys::SteadyNanoseconds() - start, std::int64_t{ui::HoverMilliseconds()} * 1000000);
  EXPECT_EQ(ScreenPosition(tip), (ui::Point{310, 230}));
}

}  // namespace
