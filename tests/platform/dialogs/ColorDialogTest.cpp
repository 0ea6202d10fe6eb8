/*
 * Checks the colour dialog from both sides: what the caller's record receives, and how the dialog
 * reacts to keys, pointer and text. Each test installs an answerer that is called when ChooseColor
 * opens the dialog. The answerer either returns an answer, which closes the dialog with that
 * result, or injects input and returns nothing, so that the input decides. The result lands in
 * mRecord and, through its pointer, in mCustoms, and both stay as they were on a cancel.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ControlFixture.h"
#include "platform/kit/ClipboardText.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace {

using namespace tavtest::window_test;
namespace Key = ui::Key;
namespace Flag = ui::ColorDialogFlag;
using Customs = std::array<std::uint32_t, 16>;

constexpr std::uint32_t kFlags = Flag::RgbInit | Flag::FullOpen | Flag::AnyColor;

class ColorDialogs : public tavtest::ControlFixture {
 protected:
  void TearDown() override {
    // The answerers capture the test's locals by reference, so they are removed before anything
    // else can open a dialog.
    ui::SetDialogAnswerer({});
    ControlFixture::TearDown();
  }
  // Leaves the dialog to the input given when it opens.
  void AnswerWith(std::function<void(WindowHandle dialog)> input) {
    ui::SetDialogAnswerer(
        {.colorDialog = [input](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
          // The input is injected while the dialog is open, and the empty return then lets the
          // dialog act on it as it would for a user.
          input(request.dialog);
          return std::nullopt;
        }});
  }
  // One press and release. Modifier keys are injected separately around it, since they must stay
  // down during the tap.
  static void Tap(int key) {
    ui::InjectKey(key, true);
    ui::InjectKey(key, false);
  }

  // The record keeps a pointer into this array. Assigning to mCustoms replaces the elements in
  // place, so the pointer stays valid between cases.
  Customs mCustoms{1, 2, 3};
  ui::ColorDialogRecord mRecord{0x123456, mCustoms.data(), kFlags};
};

TEST_F(ColorDialogs, TheAnswerersColourAndCustomColoursReachTheCaller) {
  std::optional<ui::ColorDialogRequest> asked;
  ui::SetDialogAnswerer(
      {.colorDialog = [&](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
        // The request is copied because it is checked after ChooseColor has returned.
        asked = request;
        Customs customs = request.customColors;
        // Only the last slot is changed, which shows that the whole array of 16 is copied back and
        // not just the leading entries.
        customs[15] = 0xABCDEF;
        return ui::ColorDialogAnswer{true, 0x00FF00, customs};
      }});
  ASSERT_TRUE(ui::ChooseColor(mRecord));
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->color, 0x123456u);
  EXPECT_EQ(asked->flags, kFlags);
  EXPECT_EQ(asked->customColors, (Customs{1, 2, 3}));
  EXPECT_EQ(mRecord.color, 0x00FF00u);
  EXPECT_EQ(mCustoms, (Customs{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xABCDEF}));
}

TEST_F(ColorDialogs, ACancelKeepsTheColourAndTheCustomColours) {
  ui::SetDialogAnswerer({.colorDialog = [&](const ui::ColorDialogRequest&) -> std::optional<ui::ColorDialogAnswer> {
    // The answer holds a different colour and different custom colours, so the checks below fail
    // if a refused answer is copied to the record.
    return ui::ColorDialogAnswer{false, 0xFF, Customs{9, 9, 9}};
  }});
  EXPECT_FALSE(ui::ChooseColor(mRecord));
  EXPECT_EQ(ui::CommonDialogError(), 0u) << "a cancel";
  EXPECT_EQ(mRecord.color, 0x123456u);
  EXPECT_EQ(mCustoms, (Customs{1, 2, 3}));
}

TEST_F(ColorDialogs, WithNoAnswererTheHeadlessDialogCancelsAtOnceAndNoCustomColoursFail) {
  EXPECT_FALSE(ui::ChooseColor(mRecord));
  // Both calls return false; the error code tells a cancel, which is 0, from a record that cannot
  // be used, here one with no custom colour array.
  EXPECT_EQ(ui::CommonDialogError(), 0u);
  ui::ColorDialogRecord none{0, nullptr, kFlags};
  EXPECT_FALSE(ui::ChooseColor(none));
  EXPECT_NE(ui::CommonDialogError(), 0u);
}

TEST_F(ColorDialogs, InputChoosesAsAUsersWould) {
  struct Case {
    const char* what;
    std::function<void(WindowHandle)> input;
    // The expected return value of ChooseColor; color and firstCustom are what the caller holds
    // afterwards.
    bool confirmed;
    std::uint32_t color;
    std::uint32_t firstCustom;
  };
  const Case cases[] = {
      {"Enter confirms the initial colour", [](WindowHandle) { Tap(Key::Return); }, true, 0x123456, 1},
      {"Escape cancels", [](WindowHandle) { Tap(Key::Escape); }, false, 0x123456, 1},
      {"a typed channel",
       [](WindowHandle) {
         // Selects the whole red field, so the typed number replaces 86 instead of being added to
         // it.
         ui::InjectKey(Key::Control, true);
         Tap(Key::Letter('A'));
         ui::InjectKey(Key::Control, false);
         ui::InjectText(U"300");  // cut to 255
         Tap(Key::Return);
       },
       true, 0x1234FF, 1},
      {"a basic swatch, added to the custom colours",
       [](WindowHandle dialog) {
         ui::InjectPointerMove(ui::ClientToScreen(dialog, {10, 10}));  // the first swatch
         ui::InjectButton(ui::MouseButton::Left, true);
         ui::InjectButton(ui::MouseButton::Left, false);
         // After a click on a swatch the red field has the focus, so three tabs reach the button
         // that adds a custom colour.
         Tap(Key::Tab);  // green
         Tap(Key::Tab);  // blue
         Tap(Key::Tab);  // add
         Tap(Key::Return);
         // The colour was added inside the dialog, but the cancel drops it, so the caller's first
         // custom colour is still 1.
         Tap(Key::Escape);
       },
       false, 0x123456, 1},
      {"added and confirmed",
       [](WindowHandle dialog) {
         ui::InjectPointerMove(ui::ClientToScreen(dialog, {10, 10}));
         ui::InjectButton(ui::MouseButton::Left, true);
         ui::InjectButton(ui::MouseButton::Left, false);
         Tap(Key::Tab);
         Tap(Key::Tab);
         Tap(Key::Tab);
         Tap(Key::Return);  // add
         // Enter on the add button presses that button and leaves the dialog open, so one more tab
         // and Enter are needed to confirm. The swatch is red 255, green 128, blue 128, hence
         // 0x8080FF in both results.
         Tap(Key::Tab);     // OK
         Tap(Key::Return);
       },
       true, 0x8080FF, 0x8080FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have changed both values, and each case expects to start from these.
    mCustoms = {1, 2, 3};
    mRecord.color = 0x123456;
    AnswerWith(c.input);
    EXPECT_EQ(ui::ChooseColor(mRecord), c.confirmed);
    EXPECT_EQ(mRecord.color, c.color);
    EXPECT_EQ(mCustoms[0], c.firstCustom);
  }
}

// The red field has the focus when the dialog opens; the colour is 0x123456
// (red 86, green 52, blue 18).
TEST_F(ColorDialogs, TheChannelFieldsTakeThreeDigitsAndShowTheValueTaken) {
  struct Case {
    const char* what;
    std::function<void()> input;
    const char* shown;  // the focused field's text at the end
    std::uint32_t color;
  };
  // Used where the typed or pasted text must replace the field's content whatever was selected
  // before.
  auto selectAll = [] {
    ui::InjectKey(Key::Control, true);
    Tap(Key::Letter('A'));
    ui::InjectKey(Key::Control, false);
  };
  const Case cases[] = {
      {"Tab selects the next field's text",
       [] {
         Tap(Key::Tab);
         // The field's 52 is replaced by 9 without a select-all, so tabbing must have selected it.
         // Green is the middle byte: 0x123456 becomes 0x120956.
         ui::InjectText(U"9");
       },
       "9", 0x120956},
      {"Shift+Tab too",
       [] {
         Tap(Key::Tab);
         ui::InjectKey(Key::Shift, true);
         Tap(Key::Tab);
         ui::InjectKey(Key::Shift, false);
         ui::InjectText(U"7");
       },
       "7", 0x123407},
      {"a fourth digit is refused",
       [&] {
         selectAll();
         ui::InjectText(U"1234");
       },
       "123", 0x12347B},
      {"typed after 86, the third digit makes it too large",
       [] {
         // End drops the selection and puts the caret after 86. Typing 2 makes 862, which is shown
         // as 255, and the two 5s are refused because the field already has three digits.
         Tap(Key::End);
         ui::InjectText(U"255");
       },
       "255", 0x1234FF},
      {"more than 255 shows 255",
       [&] {
         selectAll();
         ui::InjectText(U"300");
       },
       "255", 0x1234FF},
      {"letters are refused",
       [&] {
         selectAll();
         ui::InjectText(U"4x2");
       },
       "42", 0x12342A},
      {"a pasted number too long for any integer shows 255",
       [&] {
         ASSERT_TRUE(tavtest::PutClipboardText("99999999999"));
         selectAll();
         ui::InjectKey(Key::Control, true);
         Tap(Key::Letter('V'));
         ui::InjectKey(Key::Control, false);
       },
       "255", 0x1234FF},
      {"a pasted number with letters after it shows its number",
       [&] {
         ASSERT_TRUE(tavtest::PutClipboardText("12px"));
         selectAll();
         ui::InjectKey(Key::Control, true);
         Tap(Key::Letter('V'));
         ui::InjectKey(Key::Control, false);
       },
       "12", 0x12340C},
      {"a typed digit over a selection",
       [] {
         Tap(Key::End);
         ui::InjectKey(Key::Shift, true);
         // Selects only the 6 of 86, so the typed 0 gives 80, which is 0x50.
         Tap(Key::Left);
         ui::InjectKey(Key::Shift, false);
         ui::InjectText(U"0");
       },
       "80", 0x123450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mRecord.color = 0x123456;
    std::string shown;
    AnswerWith([&](WindowHandle) {
      c.input();
      // The injected input has to be handled before the text is read; otherwise shown would hold
      // the field's old content. Enter follows only afterwards, because it closes the dialog.
      Drain();
      shown = ui::GetWindowText(ui::GetFocus());
      Tap(Key::Return);
    });
    EXPECT_TRUE(ui::ChooseColor(mRecord));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(mRecord.color, c.color);
  }
}

TEST_F(ColorDialogs, AtAHigherDpiTheDialogScales) {
  // Must come before ChooseColor, so that the dialog is laid out for 144 dpi, one and a half times
  // the usual 96.
  ui::SetScreenDpi(144);
  ui::SetDialogAnswerer(
      {.colorDialog = [&](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
        Drain();
        EXPECT_TRUE(tavtest::MatchesGolden("dpi144_dialog_color", ui::TopLevelPicture(request.dialog)));
        // No input was injected, so the headless dialog cancels by itself once the picture is
        // taken.
        return std::nullopt;
      }});
  mRecord.color = 0x0000FF;
  ui::ChooseColor(mRecord);
  ui::SetScreenDpi(0);
}

TEST_F(ColorDialogs, TheFullyOpenDialogLooksAsItsGoldenImage) {
  ui::SetDialogAnswerer(
      {.colorDialog = [&](const ui::ColorDialogRequest& request) -> std::optional<ui::ColorDialogAnswer> {
        Drain();
        EXPECT_TRUE(tavtest::MatchesGolden("dialog_color", ui::TopLevelPicture(request.dialog)));
        return std::nullopt;
      }});
  mRecord.color = 0x0000FF;  // red, a basic colour: its swatch is marked
  ui::ChooseColor(mRecord);
}

}  // namespace
