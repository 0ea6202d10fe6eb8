#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace {

using namespace tavtest::window_test;

constexpr ui::WParam kKeysNow = 0x4243;  // a message the test posts to itself inside the dialog's loop

// Boxes and dialogs shown on X with no answerer wait for the user; the keys
// come through XTest once the window is shown and holds the X input focus.
class X11Dialogs : public tavtest::X11Fixture {
 protected:
  // Inside the next modal loop: waits for the titled window, then presses the key.
  WindowHandle PressInLoop(const char* title, unsigned long keysym) {
    WindowHandle window = MakeWindow(ui::Style::Caption, {100, 100, 300, 200});
    TheHook() = [this, window, title, keysym](WindowHandle to, Message message, ui::WParam wParam,
                                              ui::LParam) -> std::optional<ui::LResult> {
      if (to != window || message != Message::Timer || wParam != kKeysNow) return std::nullopt;
      EXPECT_TRUE(RunUntil([&] {
        const std::uint64_t shown = FindXWindow(title);
        return shown != 0 && IsMapped(shown) && FocusedXWindow() == shown;
      }));
      FakeKey(keysym, true);
      FakeKey(keysym, false);
      return 0;
    };
    ui::PostMessage(window, Message::Timer, kKeysNow, 0);
    return window;
  }
};

TEST_F(X11Dialogs, AMessageBoxIsAnsweredByEnterWithItsDefaultButtonAndByEscapeWithCancel) {
  PressInLoop("Enter box", XK_Return);
  EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "Go on?", "Enter box", ui::MessageBoxType::OkCancel), ui::DialogAnswer::Ok);
  PressInLoop("Escape box", XK_Escape);
  EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "Go on?", "Escape box", ui::MessageBoxType::OkCancel),
            ui::DialogAnswer::Cancel);
}

// A box that the user left for another window and came back to by a click
// on its body still takes its keys: Return answers its default button,
// Escape as its close box does.
TEST_F(X11Dialogs, AMessageBoxActiveAgainAfterAnotherWindowStillTakesReturnAndEscape) {
  constexpr int kNoKeyTaken = 99;  // answered when the keys did not end the box
  const struct {
    unsigned long keysym;
    std::uint32_t buttons;
    int answer;
  } cases[] = {{XK_Return, ui::MessageBoxType::OkCancel, ui::DialogAnswer::Ok},
               {XK_Escape, ui::MessageBoxType::OkCancel, ui::DialogAnswer::Cancel},
               {XK_Return, ui::MessageBoxType::YesNo, ui::DialogAnswer::Yes}};
  WindowHandle other = MakeWindow(ui::Style::Caption, {700, 100, 900, 200});
  ui::SetWindowText(other, "other window");
  ui::ShowWindow(other, ui::ShowCommand::Show);
  const std::uint64_t otherX = MappedXWindow("other window");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keysym);
    TheHook() = [&](WindowHandle to, Message message, ui::WParam wParam, ui::LParam) -> std::optional<ui::LResult> {
      if (to != other || message != Message::Timer || wParam != kKeysNow) return std::nullopt;
      std::uint64_t shown = 0;
      EXPECT_TRUE(RunUntil([&] { return (shown = FindXWindow("Away box")) != 0 && FocusedXWindow() == shown; }));
      const WindowHandle box = ui::GetActiveWindow();
      const ui::Point body = ui::ClientToScreen(box, {4, 4});
      FakeMotion(810, 150);
      FakeButton(1, true);
      FakeButton(1, false);
      EXPECT_TRUE(RunUntil([&] { return FocusedXWindow() == otherX; }));
      FakeMotion(body.x, body.y);
      FakeButton(1, true);
      FakeButton(1, false);
      EXPECT_TRUE(RunUntil([&] { return FocusedXWindow() == shown && ui::GetActiveWindow() == box; }));
      bool delivered = false;
      ui::SetInputObserver([&](const ui::QueuedMessage& m) { delivered |= m.message == Message::KeyDown; });
      FakeKey(c.keysym, true);
      FakeKey(c.keysym, false);
      EXPECT_TRUE(RunUntil([&] { return delivered; }));
      ui::SetInputObserver({});
      // An answer taken first stays.
      ui::SendMessage(box, Message::Command, kNoKeyTaken, 0);
      return 0;
    };
    ui::PostMessage(other, Message::Timer, kKeysNow, 0);
    EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "Go on?", "Away box", c.buttons), c.answer);
  }
}

TEST_F(X11Dialogs, TheColourDialogConfirmedWithEnterAnswersItsInitialColour) {
  std::array<std::uint32_t, 16> customs{};
  ui::ColorDialogRecord record{0x336699, customs.data(), ui::ColorDialogFlag::RgbInit | ui::ColorDialogFlag::FullOpen};
  PressInLoop("Color", XK_Return);
  EXPECT_TRUE(ui::ChooseColor(record));
  EXPECT_EQ(record.color, 0x336699u);
}

TEST_F(X11Dialogs, AnOpenDialogIsCancelledByEscape) {
  ui::FileDialogRecord record{"Open a file", {{"All Files (*.*)", "*.*"}}, 0, "", 0, ""};
  PressInLoop("Open a file", XK_Escape);
  EXPECT_FALSE(ui::GetOpenFileName(record));
  EXPECT_EQ(ui::CommonDialogError(), ui::CommonDialogErrorCode::None);
}

}  // namespace
