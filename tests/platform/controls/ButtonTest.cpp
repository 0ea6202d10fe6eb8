/*
 * Drives real button controls through simulated pointer and keyboard input and checks what they
 * draw, which check state they hold and what they send to their parent. Each test makes its
 * buttons through the fixture, acts on them, then reads the message log or takes a picture of the
 * control. The log and the parent's message hook are shared by the steps of a test, so several
 * tests drain or clear messages left from the set-up before the action they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ControlFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
using ui::ButtonStyle::AutoCheckBox;
using ui::ButtonStyle::AutoRadioButton;
using ui::ButtonStyle::PushButton;
using ui::ButtonStyle::PushLike;

// The grey expected wherever the parent's brush is not used.
constexpr ui::Pixel kFace = ui::MakePixel(192, 192, 192);

class Buttons : public tavtest::ControlFixture {
 protected:
  // kNoWindow as the parent means the fixture's mParent; a default argument can't name a
  // non-static member, so the choice is made in the body. The default rectangle is 100 by 24,
  // which the points used by the tests rely on.
  WindowHandle Button(std::uint32_t style, const std::string& text, Rect rect = {10, 10, 110, 34},
                      WindowHandle parent = ui::kNoWindow) {
    return MakeControl(ui::kButtonClass, style, text, rect, parent == ui::kNoWindow ? mParent : parent);
  }
  // Builds the full message a click must produce, for comparison with the log. As the receiver and
  // the button's handle are both part of it, a notification sent to the wrong parent or naming
  // another button fails.
  LoggedMessage ClickedBy(WindowHandle button, WindowHandle to) const {
    return {to, Message::Command, ui::MakeCommandParam(ui::kButtonClicked, 7), static_cast<ui::LParam>(button)};
  }
  // The label's size in the stock font, measured as the drawing layer does.
  static ui::Size Measured(const char* text) {
    // The context obtained for kNoWindow has to be given back with ReleaseDC. With CalculateRect,
    // DrawText is used for the size it leaves in rect, which starts empty.
    gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
    Rect rect;
    gdi::DrawText(screen, text, &rect, gdi::TextFormat::CalculateRect);
    gdi::ReleaseDC(ui::kNoWindow, screen);
    return {rect.Width(), rect.Height()};
  }
};

TEST_F(Buttons, EachLookMatchesItsGoldenImage) {
  struct Case {
    const char* golden;
    std::uint32_t style;
    const char* text;
    // Brings the button into the state to be pictured; nullptr means as created.
    std::function<void(WindowHandle)> setup;
  };
  const Case cases[] = {
      {"control_push_normal", PushButton, "OK", nullptr},
      {"control_push_pressed", PushButton, "OK",
       [this](WindowHandle b) {
         // Leaves the button held down, so that the picture shows the press. The loop below
         // releases it afterwards.
         Press(b, {5, 5});
       }},
      {"control_push_focused", PushButton, "OK", [](WindowHandle b) { ui::SetFocus(b); }},
      {"control_push_disabled", PushButton, "OK", [](WindowHandle b) { ui::EnableWindow(b, false); }},
      {"control_push_mnemonic", PushButton, "&File", nullptr},
      {"control_check_unchecked", AutoCheckBox, "Check", nullptr},
      {"control_check_checked", AutoCheckBox, "Check",
       [](WindowHandle b) { ui::SetButtonCheck(b, ui::CheckState::Checked); }},
      {"control_check_disabled", AutoCheckBox, "Check",
       [](WindowHandle b) {
         ui::SetButtonCheck(b, ui::CheckState::Checked);
         ui::EnableWindow(b, false);
       }},
      {"control_radio_checked", AutoRadioButton, "Radio",
       [](WindowHandle b) { ui::SetButtonCheck(b, ui::CheckState::Checked); }},
      {"control_toggle_checked", AutoCheckBox | PushLike, "Toggle",
       [](WindowHandle b) { ui::SetButtonCheck(b, ui::CheckState::Checked); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    WindowHandle button = Button(c.style, c.text);
    // Calling an empty std::function would throw, so rows without a set-up are skipped here.
    if (c.setup) c.setup(button);
    EXPECT_TRUE(tavtest::MatchesGolden(c.golden, Picture(button)));
    // Ends the press of the pressed case and moves the focus away before the button is destroyed,
    // so that neither carries over to the next row.
    Release();
    ui::SetFocus(mParent);
    ui::DestroyWindow(button);
  }
}

TEST_F(Buttons, AClickTogglesAnAutoCheckBoxAndNotifiesItsCurrentParentOnce) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  WindowHandle other = MakeParent({500, 100, 700, 300});
  // The button moves to a new parent after its creation, so a parent remembered from then would
  // get the notification and fail the test.
  ui::SetParent(check, other);
  Drain();
  Log().clear();
  Click(check, {5, 5});
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Checked);
  // Comparing with a list of one also proves that the click is notified once, not twice.
  EXPECT_EQ(Notifications(other), std::vector<LoggedMessage>{ClickedBy(check, other)});
  EXPECT_TRUE(Notifications(mParent).empty());
  Advance(1000);  // no double click
  Click(check, {5, 5});
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Unchecked);
  EXPECT_EQ(Notifications(other).size(), 2u);
}

TEST_F(Buttons, ADoubleClickCountsAsASecondPress) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  // The double click goes to the button itself, so its own messages must be recorded too.
  RecordAlso(check);
  Click(check, {5, 5});
  Click(check, {5, 5});
  // Proves that the second click really arrived as a double click; without that, the checks below
  // would only repeat the plain two-click case. Both presses toggle, so the box ends unchecked
  // with two notifications.
  ASSERT_FALSE(Only(Message::LeftButtonDoubleClick, check).empty());
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Unchecked);
  EXPECT_EQ(Notifications(mParent).size(), 2u);
}

TEST_F(Buttons, ClickingARadioButtonUnchecksTheOtherAutoRadioButtonsOfItsParentOnly) {
  WindowHandle first = Button(AutoRadioButton, "One", {10, 10, 110, 30});
  WindowHandle second = Button(AutoRadioButton, "Two", {10, 40, 110, 60});
  WindowHandle third = Button(AutoRadioButton, "Three", {10, 70, 110, 90});
  WindowHandle check = Button(AutoCheckBox, "Check", {10, 100, 110, 120});
  WindowHandle elsewhere = Button(AutoRadioButton, "Elsewhere", {10, 10, 110, 30}, MakeParent({500, 100, 700, 300}));
  // Checks one button of each kind that matters: a radio button that must be cleared, a check box
  // under the same parent and a radio button under another parent, which both must stay.
  for (WindowHandle b : {first, check, elsewhere}) ui::SetButtonCheck(b, ui::CheckState::Checked);
  Log().clear();
  Click(second, {5, 5});
  EXPECT_EQ(ui::GetButtonCheck(first), ui::CheckState::Unchecked);
  EXPECT_EQ(ui::GetButtonCheck(second), ui::CheckState::Checked);
  EXPECT_EQ(ui::GetButtonCheck(third), ui::CheckState::Unchecked);
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Checked);
  EXPECT_EQ(ui::GetButtonCheck(elsewhere), ui::CheckState::Checked);
  // Clearing the first radio button sends no notification of its own; the parent hears of the
  // clicked one alone.
  EXPECT_EQ(Notifications(mParent), std::vector<LoggedMessage>{ClickedBy(second, mParent)});
}

TEST_F(Buttons, APressInsideReleasedOutsideSendsNothing) {
  WindowHandle push = Button(PushButton, "OK");
  Press(push, {5, 5});
  // The point lies outside the button, which covers 10 to 110 by 10 to 34 in the parent.
  MoveTo(mParent, {200, 150});
  Release();
  EXPECT_TRUE(Notifications(mParent).empty());
  // Back inside before the release, it clicks.
  Press(push, {5, 5});
  MoveTo(mParent, {200, 150});
  MoveTo(push, {6, 6});
  Release();
  // The log isn't cleared between the two halves, so a single entry here also confirms that the
  // first release stayed silent.
  EXPECT_EQ(Notifications(mParent), std::vector<LoggedMessage>{ClickedBy(push, mParent)});
}

TEST_F(Buttons, APressedButtonLooksPressedOnlyWhileThePointerIsInside) {
  WindowHandle push = Button(PushButton, "OK");
  // The focus is set before the first picture so that the pictures differ by the press alone, not
  // by a focus mark.
  ui::SetFocus(push);
  const ui::Surface up = Picture(push);
  Press(push, {5, 5});
  const ui::Surface down = Picture(push);
  EXPECT_NE(down.pixels, up.pixels);
  MoveTo(mParent, {200, 150});
  EXPECT_EQ(Picture(push).pixels, up.pixels);
  MoveTo(push, {6, 6});
  EXPECT_EQ(Picture(push).pixels, down.pixels);
  Release();
  EXPECT_EQ(Picture(push).pixels, up.pixels);
}

// Both ways of clicking are tried, pointer and space bar, and neither may change the check or
// notify the parent.
TEST_F(Buttons, ADisabledButtonTakesNoInput) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  ui::EnableWindow(check, false);
  Click(check, {5, 5});
  ui::SetFocus(check);
  Key(ui::Key::Space, true);
  Key(ui::Key::Space, false);
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Unchecked);
  EXPECT_TRUE(Notifications(mParent).empty());
}

TEST_F(Buttons, SpaceOnAFocusedCheckBoxClicksItAndEnterDoesNothing) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  ui::SetFocus(check);
  Drain();
  Key(ui::Key::Space, true);
  EXPECT_TRUE(Notifications(mParent).empty()) << "the click comes with the release";
  Key(ui::Key::Space, false);
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Checked);
  EXPECT_EQ(Notifications(mParent), std::vector<LoggedMessage>{ClickedBy(check, mParent)});
  // The check state and the count of one notification must both be unchanged after a full press
  // and release of Enter.
  Key(ui::Key::Return, true);
  Key(ui::Key::Return, false);
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Checked);
  EXPECT_EQ(Notifications(mParent).size(), 1u);
}

TEST_F(Buttons, TheParentsControlColourAnswerFillsTheBackgroundButNotAPushFace) {
  const gdi::ObjectHandle red = gdi::CreateSolidBrush(gdi::MakeColorRef(255, 0, 0));
  struct Case {
    std::uint32_t style;
    gdi::ObjectHandle answer;
    ui::Point at;
    ui::Pixel expected;
  };
  // The points refer to a button of 100 by 24. With an empty handle as the answer, the check box
  // falls back to the grey face; the push button keeps its grey face even when the answer is the
  // red brush.
  const Case cases[] = {
      {AutoCheckBox, red, {95, 2}, kRed},  // beside the label
      {AutoCheckBox, gdi::ObjectHandle{}, {95, 2}, kFace},
      {PushButton, red, {4, 4}, kFace},  // inside the face
      {PushButton, red, {50, 21}, kFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.expected));
    // Set before the button is created, so that its first request already gets this row's answer.
    TheHook() = [&](WindowHandle, Message message, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
      if (message != Message::ControlColorButton) return std::nullopt;
      return static_cast<ui::LResult>(c.answer);
    };
    WindowHandle button = Button(c.style, "Label");
    const ui::Surface picture = Picture(button);
    EXPECT_EQ(picture.At(c.at.x, c.at.y), c.expected);
    const auto asked = Only(Message::ControlColorButton, mParent);
    // back() on an empty list would be undefined, hence the ASSERT. The log keeps the entries of
    // earlier rows, so the last one is taken as this button's. A push button must ask as well,
    // though its face ignores the brush.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().lParam, static_cast<ui::LParam>(button));
    ui::DestroyWindow(button);
  }
  // The brush is deleted only after the last button that was given it is gone.
  gdi::DeleteObject(red);
}

TEST_F(Buttons, TheTextColourTheParentSetsDrawsTheLabel) {
  TheHook() = [](WindowHandle, Message message, ui::WParam wParam, ui::LParam) -> std::optional<ui::LResult> {
    if (message != Message::ControlColorButton) return std::nullopt;
    // wParam carries the device context the label will be drawn with, so a colour set on it here
    // takes effect. The answer 0 supplies no brush.
    gdi::SetTextColor(reinterpret_cast<gdi::DeviceContext*>(wParam), gdi::MakeColorRef(0, 0, 255));
    return 0;
  };
  const ui::Surface picture = Picture(Button(AutoCheckBox, "MMMM"));
  EXPECT_NE(std::count(picture.pixels.begin(), picture.pixels.end(), kBlue), 0);
}

TEST_F(Buttons, TheIdealSizeIsTheMeasuredLabelPlusTheMargins) {
  const int edge = ui::GetMetric(ui::Metric::EdgeWidth);
  const ui::Size ok = Measured("OK");
  // A push button adds 6 edge widths across and 4 down. With an edge of 2, a label of 16 by 13
  // would need 28 by 21.
  EXPECT_EQ(ui::GetButtonIdealSize(Button(PushButton, "OK")), (ui::Size{ok.width + 6 * edge, ok.height + 4 * edge}));
  const ui::Size file = Measured("File");
  // Compared with the size of "File": the ampersand marks the mnemonic and takes no room.
  EXPECT_EQ(ui::GetButtonIdealSize(Button(PushButton, "&File")),
            (ui::Size{file.width + 6 * edge, file.height + 4 * edge}));
  const ui::Size two = Measured("a\nbb");
  EXPECT_EQ(ui::GetButtonIdealSize(Button(PushButton | ui::ButtonStyle::MultiLine, "a\nbb")),
            (ui::Size{two.width + 6 * edge, two.height + 4 * edge}));
  const ui::Size check = Measured("Check");
  // A check box has no edge margins: it is 17 wider than its label and just as high.
  EXPECT_EQ(ui::GetButtonIdealSize(Button(AutoCheckBox, "Check")), (ui::Size{13 + 4 + check.width, check.height}));
}

TEST_F(Buttons, CheckStatesReadBackAndOtherWindowsRefuse) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  EXPECT_TRUE(ui::SetButtonCheck(check, ui::CheckState::Indeterminate));
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Indeterminate);
  Click(check, {5, 5});
  EXPECT_EQ(ui::GetButtonCheck(check), ui::CheckState::Unchecked) << "a click from indeterminate clears it";
  // The parent is not a button: setting reports false, and reading gives Unchecked and an empty
  // size instead of failing.
  EXPECT_FALSE(ui::SetButtonCheck(mParent, ui::CheckState::Checked));
  EXPECT_EQ(ui::GetButtonCheck(mParent), ui::CheckState::Unchecked);
  EXPECT_EQ(ui::GetButtonIdealSize(mParent), ui::Size{});
}

TEST_F(Buttons, SetRedrawOffKeepsTheControlsChangesFromRepaintingIt) {
  WindowHandle check = Button(AutoCheckBox, "Check");
  // Any repaint still pending from the creation must be done first, or the update rectangle would
  // not be empty below.
  Drain();
  ui::SendMessage(check, Message::SetRedraw, 0, 0);
  ui::SetButtonCheck(check, ui::CheckState::Checked);
  ui::SetWindowText(check, "Other");
  EXPECT_TRUE(ui::GetUpdateRect(check).IsEmpty());
  ui::SendMessage(check, Message::SetRedraw, 1, 0);
  // Turning redraw on is followed by a fresh change, and it is after this change that a pending
  // repaint is expected. The test doesn't tell whether turning it on would be enough.
  ui::SetButtonCheck(check, ui::CheckState::Unchecked);
  EXPECT_FALSE(ui::GetUpdateRect(check).IsEmpty());
}

TEST_F(Buttons, SetFontDrawsWithTheFontGiven) {
  // Taller than the default, 40 instead of 24, to leave room for the font of height 24.
  WindowHandle push = Button(PushButton, "OK", {10, 10, 110, 50});
  const ui::Surface before = Picture(push);
  gdi::FontDescription big;
  big.height = 24;
  const gdi::ObjectHandle font = gdi::CreateFont(big);
  ui::SendMessage(push, Message::SetFont, static_cast<ui::WParam>(font), 1);
  EXPECT_NE(Picture(push).pixels, before.pixels);
  // Font 0 brings back the look from before. It also takes the created font out of use before it
  // is deleted below.
  ui::SendMessage(push, Message::SetFont, 0, 1);
  EXPECT_EQ(Picture(push).pixels, before.pixels);
  gdi::DeleteObject(font);
}

}  // namespace
