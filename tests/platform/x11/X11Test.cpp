#include <gtest/gtest.h>

#include "platform/kit/Golden.h"
#include "platform/kit/X11Fixture.h"

namespace {

using namespace tavtest::window_test;

class X11 : public tavtest::X11Fixture {
 protected:
  // The headless golden scene: a blue 40 x 30 window with a red 10 x 10 child at (5, 5).
  WindowHandle MakeScene(const char* title, int x = 100, int y = 50) {
    const ui::Rect frame = ui::AdjustWindowRect({x, y, x + 40, y + 30}, ui::Style::Caption, 0);
    WindowHandle window = MakeFilled(kBlue, ui::Style::Caption, frame);
    ui::SetWindowText(window, title);
    MakeFilled(kRed, ui::Style::Child | ui::Style::Visible, {5, 5, 15, 15}, window);
    ui::ShowWindow(window, ui::ShowCommand::Show);
    return window;
  }
  std::uint64_t Shown(const char* title) { return MappedXWindow(title); }
};

TEST_F(X11, AShownWindowReadsBackEqualToTheHeadlessGolden) {
  MakeScene("golden");
  const std::uint64_t xwindow = Shown("golden");
  ASSERT_NE(xwindow, 0u);
  ui::Surface read;
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 40 && read.height == 30 && read.At(5, 5) == kRed && read.At(0, 0) == kBlue;
  }));
  EXPECT_TRUE(tavtest::MatchesGolden("child_on_parent", read));
}

TEST_F(X11, HidingUnmaps) {
  WindowHandle window = MakeScene("hidden");
  const std::uint64_t xwindow = Shown("hidden");
  ui::ShowWindow(window, ui::ShowCommand::Hide);
  EXPECT_TRUE(RunUntil([&] { return !IsMapped(xwindow); }));
}

TEST_F(X11, ANeverActivatingPopUpIsOverrideRedirectAtItsScreenPosition) {
  WindowHandle popup =
      MakeFilled(kBlue, ui::Style::Popup, {300, 200, 340, 230}, ui::kNoWindow, ui::ExStyle::NoActivate);
  ui::SetWindowText(popup, "popup");
  ui::ShowWindow(popup, ui::ShowCommand::ShowNoActivate);
  const std::uint64_t xwindow = Shown("popup");
  ASSERT_NE(xwindow, 0u);
  EXPECT_TRUE(IsOverrideRedirect(xwindow));
  EXPECT_EQ(ScreenPosition(xwindow), (ui::Point{300, 200}));
  EXPECT_EQ(XSize(xwindow), (ui::Size{40, 30}));
}

TEST_F(X11, AResizeByAnotherClientGivesTheSizeMessageAndNewPixels) {
  WindowHandle window = MakeScene("resized");
  const std::uint64_t xwindow = Shown("resized");
  Log().clear();
  ResizeXWindow(xwindow, 60, 50);
  EXPECT_TRUE(RunUntil([&] {
    for (const auto& m : Only(Message::Size)) {
      if (ui::LowWord(m.lParam) == 60 && ui::HighWord(m.lParam) == 50) return true;
    }
    return false;
  }));
  EXPECT_EQ(Log().front().message, Message::GetMinMaxInfo);
  EXPECT_EQ(ui::GetClientRect(window), (ui::Rect{0, 0, 60, 50}));
  ui::Surface read;
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 60 && read.height == 50 && read.At(59, 49) == kBlue;
  }));
  EXPECT_EQ(read.At(5, 5), kRed);
}

TEST_F(X11, TheDeleteWindowMessageBecomesTheSystemCloseCommandAndThenClose) {
  WindowHandle window = MakeScene("deleted");
  const std::uint64_t xwindow = Shown("deleted");
  Log().clear();
  SendDeleteWindow(xwindow);
  EXPECT_TRUE(RunUntil([&] { return !ui::IsWindow(window); }));
  std::vector<Message> got;
  for (const auto& m : Log()) {
    // The input messages (the focus and the activation leaving the window) are not the point here.
    if (m.window == window && m.message < Message::MouseMove) got.push_back(m.message);
  }
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], Message::SystemCommand);
  EXPECT_EQ(got[1], Message::Close);
  EXPECT_EQ(got[2], Message::Destroy);
}

// A window disabled under a modal box takes no input, and the window
// manager's close button is input: it must not close the box's owner.
TEST_F(X11, TheDeleteWindowMessageOfADisabledWindowIsIgnored) {
  WindowHandle held = MakeScene("held", 100, 50);
  WindowHandle witness = MakeScene("witness", 300, 50);
  const std::uint64_t heldX = Shown("held");
  const std::uint64_t witnessX = Shown("witness");
  ui::EnableWindow(held, false);
  Log().clear();
  SendDeleteWindow(heldX);
  // Both come from one client to one client, in order: once the witness
  // closed, the held window's message has been taken too.
  SendDeleteWindow(witnessX);
  ASSERT_TRUE(RunUntil([&] { return !ui::IsWindow(witness); }));
  EXPECT_TRUE(ui::IsWindow(held));
  for (const auto& m : Log()) EXPECT_FALSE(m.window == held && m.message == Message::SystemCommand);

  ui::EnableWindow(held, true);
  SendDeleteWindow(heldX);
  EXPECT_TRUE(RunUntil([&] { return !ui::IsWindow(held); }));
}

}  // namespace
