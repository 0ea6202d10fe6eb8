#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/kit/X11Fixture.h"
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
