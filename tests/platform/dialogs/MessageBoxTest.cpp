/*
 * Opens message boxes and acts on them from the answerer, a callback that runs while the box is
 * open. A callback either returns an answer itself, or injects keys, clicks or messages and
 * returns Answer::None so that the box's own loop has to find the answer. Expectations inside a
 * callback look at the open box; those after ui::MessageBox look at the answer and at what the box
 * left behind. The answerer and the screen DPI outlive a test, so TearDown clears the first and
 * the DPI test sets back the second.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace {

using namespace tavtest::window_test;
namespace Key = ui::Key;
namespace Type = ui::MessageBoxType;
namespace Answer = ui::DialogAnswer;

class MessageBoxes : public tavtest::ControlFixture {
 protected:
  void TearDown() override {
    // Several answerers capture a test's locals by reference, so the callback must be gone before
    // another test opens a box, or it would write to variables that no longer exist.
    ui::SetDialogAnswerer({});
    ControlFixture::TearDown();
  }
  // Answers each box by the keys given, leaving the answer to them.
  void AnswerWithKeys(std::vector<int> keys) {
    // The keys are captured by value because the lambda runs later, inside ui::MessageBox, when
    // this function's parameter is gone.
    ui::SetDialogAnswerer({.messageBox = [keys](const ui::MessageBoxRequest&) {
      for (int key : keys) {
        ui::InjectKey(key, true);
        ui::InjectKey(key, false);
      }
      // None hands the decision to the keys just injected: with Tab and Return on an OK/Cancel
      // box, Tab moves the focus to Cancel and Return then answers it.
      return Answer::None;
    }});
  }
};

TEST_F(MessageBoxes, TheAnswererSeesWhatWasAskedWhileTheOwnerIsDisabled) {
  // The request is copied out to be compared after the box has closed; an empty optional means
  // that the answerer was not called.
  std::optional<ui::MessageBoxRequest> asked;
  // Starts as true, so the check for false below passes only if the callback ran and found the
  // owner disabled.
  bool ownerEnabled = true;
  ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest& request) {
    asked = request;
    ownerEnabled = ui::IsWindowEnabled(mParent);
    EXPECT_TRUE(ui::IsWindowVisible(request.box));
    return Answer::No;
  }});
  EXPECT_EQ(ui::MessageBox(mParent, "Sure?", "Question", Type::IconQuestion | Type::YesNo), Answer::No);
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->caption, "Question");
  EXPECT_EQ(asked->text, "Sure?");
  // Icon and buttons went in as one combined type; the request gives them back apart.
  EXPECT_EQ(asked->icon, Type::IconQuestion);
  EXPECT_EQ(asked->buttons, Type::YesNo);
  EXPECT_EQ(asked->owner, mParent);
  EXPECT_FALSE(asked->taskModal);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(ui::IsWindowEnabled(mParent)) << "enabled after";
  EXPECT_EQ(ui::GetActiveWindow(), mParent) << "and active again";
  // The copied handle outlives the box, but it must no longer name a window.
  EXPECT_FALSE(ui::IsWindow(asked->box));
}

TEST_F(MessageBoxes, ATaskModalBoxDisablesEveryTopLevelWindow) {
  const WindowHandle other = MakeWindow(ui::Style::Caption | ui::Style::Visible, {600, 100, 700, 200});
  const WindowHandle disabled = MakeWindow(ui::Style::Caption | ui::Style::Visible, {600, 300, 700, 400});
  // Disabled before the box opens, so closing the box has to undo only its own disabling. Enabling
  // every window again would fail the last check.
  ui::EnableWindow(disabled, false);
  std::vector<bool> enabled;
  ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest& request) {
    EXPECT_TRUE(request.taskModal);
    EXPECT_EQ(request.owner, ui::kNoWindow);
    // The order is parent, other window, box, which makes {false, false, true} the expected list.
    // If the callback did not run, the list stays empty and the comparison fails.
    enabled = {ui::IsWindowEnabled(mParent), ui::IsWindowEnabled(other), ui::IsWindowEnabled(request.box)};
    return Answer::Ok;
  }});
  EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "Failed", "Engine Error", Type::TaskModal | Type::IconWarning), Answer::Ok);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(ui::IsWindowEnabled(mParent));
  EXPECT_TRUE(ui::IsWindowEnabled(other));
  EXPECT_FALSE(ui::IsWindowEnabled(disabled)) << "a window disabled before stays so";
}

TEST_F(MessageBoxes, APostedMessageReachesItsWindowWhileTheBoxIsOpen) {
  bool reached = false;
  TheHook() = [&](WindowHandle window, Message message, ui::WParam wParam, ui::LParam) -> std::optional<ui::LResult> {
    // Acts only on the command with 99 in wParam that the answerer posts below; any other message
    // gets nullopt.
    if (window == mParent && message == Message::Command && wParam == 99) {
      reached = true;
      // The user answers once the application has had its message.
      ui::InjectKey(Key::Return, true);
      ui::InjectKey(Key::Return, false);
      return 0;
    }
    return std::nullopt;
  };
  ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest&) {
    // This only queues the message. The box's loop has to dispatch it to the disabled owner, and
    // the Return key that closes the box is injected from there, so without that dispatch the box
    // would get no answer.
    ui::PostMessage(mParent, Message::Command, 99, 0);
    return Answer::None;
  }});
  EXPECT_EQ(ui::MessageBox(mParent, "Wait", "Box", Type::OkCancel), Answer::Ok);
  EXPECT_TRUE(reached);
}

TEST_F(MessageBoxes, AQuitMessageEndsTheBoxWithNoAnswerAndGoesOnToTheOuterLoop) {
  ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest&) {
    // The box has to stop for the quit message without swallowing it: it returns None, and the
    // exit code 3 must still be in the queue afterwards.
    ui::PostQuitMessage(3);
    return Answer::None;
  }});
  EXPECT_EQ(ui::MessageBox(mParent, "text", "caption", Type::OkCancel), Answer::None);
  EXPECT_TRUE(ui::IsWindowEnabled(mParent));
  ui::QueuedMessage message;
  bool quit = false;
  // Other messages may lie before the quit, so up to 100 are taken. The quit flag is tested before
  // the next peek, which keeps the quit message in the variable for the wParam check.
  for (int i = 0; i < 100 && !quit && ui::PeekMessage(message); ++i) quit = message.message == Message::Quit;
  ASSERT_TRUE(quit) << "the quit is posted again";
  EXPECT_EQ(message.wParam, 3u);
}

TEST_F(MessageBoxes, WithNoAnswererTheHeadlessBoxAnswersItsDefaultButtonAtOnce) {
  // The default is the first button of the set: OK for OK/Cancel and Yes for Yes/No.
  EXPECT_EQ(ui::MessageBox(mParent, "a", "b", Type::OkCancel), Answer::Ok);
  EXPECT_EQ(ui::MessageBox(mParent, "a", "b", Type::YesNo | Type::IconQuestion), Answer::Yes);
  EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "a", "b", Type::Ok), Answer::Ok);
  // A handle that names no window is a failure, unlike kNoWindow, which means no owner and still
  // gets the default answer.
  EXPECT_EQ(ui::MessageBox(WindowHandle{12345}, "a", "b", Type::Ok), Answer::None) << "an unknown owner";
  EXPECT_TRUE(ui::IsWindowEnabled(mParent));
}

TEST_F(MessageBoxes, InjectedKeysAnswerAsAUsersWould) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::vector<int> keys;
    int answer;
  };
  // What Escape gives depends on the buttons: Cancel where there is one, OK when it is the only
  // button, and None for Yes/No. In the last row Down moves from Yes to No and Up moves back, so
  // Space answers Yes.
  const Case cases[] = {
      {"Enter answers the focused button", Type::OkCancel, {Key::Return}, Answer::Ok},
      {"Tab then Enter answers Cancel", Type::OkCancel, {Key::Tab, Key::Return}, Answer::Cancel},
      {"Escape answers Cancel", Type::OkCancel, {Key::Escape}, Answer::Cancel},
      {"Escape on an OK box answers OK", Type::Ok, {Key::Escape}, Answer::Ok},
      {"Escape on a Yes/No box answers nothing", Type::YesNo, {Key::Escape}, Answer::None},
      {"the arrows move too", Type::YesNo, {Key::Right, Key::Return}, Answer::No},
      {"Space clicks the focused button", Type::YesNo, {Key::Down, Key::Up, Key::Space}, Answer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the answerer of the round before, so each box sees only its own keys.
    AnswerWithKeys(c.keys);
    EXPECT_EQ(ui::MessageBox(mParent, "text", "caption", c.type), c.answer);
    EXPECT_TRUE(ui::IsWindowEnabled(mParent));
  }
}

// A box left for another window and clicked again gives the focus back to
// the button that had it, so its keys still answer; keys that reach the box
// itself answer as on its default button.
TEST_F(MessageBoxes, ABoxActiveAgainAfterAnotherWindowStillAnswersItsKeys) {
  // The clicks below go to screen positions, so this window has to lie clear of the box.
  const WindowHandle other = MakeParent({1000, 100, 1200, 200});
  enum class Before { Nothing, Tab, FocusOnBox };
  const struct {
    const char* what;
    Before before;
    int key;
    int answer;
  } cases[] = {
      {"Return answers the default button", Before::Nothing, Key::Return, Answer::Ok},
      {"Return answers the button focused before", Before::Tab, Key::Return, Answer::Cancel},
      {"Escape answers Cancel", Before::Nothing, Key::Escape, Answer::Cancel},
      {"Return on the box itself", Before::FocusOnBox, Key::Return, Answer::Ok},
      {"Escape on the box itself", Before::FocusOnBox, Key::Escape, Answer::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest& request) {
      if (c.before == Before::Tab) {
        ui::InjectKey(Key::Tab, true);
        ui::InjectKey(Key::Tab, false);
      }
      if (c.before == Before::FocusOnBox) {
        // Takes the focus from the buttons altogether, so Return has no focused button to click
        // and must fall back to the default, OK.
        ui::SetFocus(request.box);
      } else {
        // Clicks the other window first and then a corner of the box, so the box loses activation
        // and gets it back. After a Tab the focus was on Cancel and must return there for Return
        // to answer Cancel.
        for (const ui::Point at : {ui::ClientToScreen(other, {50, 50}), ui::ClientToScreen(request.box, {4, 4})}) {
          ui::InjectPointerMove(at);
          ui::InjectButton(ui::MouseButton::Left, true);
          ui::InjectButton(ui::MouseButton::Left, false);
        }
      }
      ui::InjectKey(c.key, true);
      ui::InjectKey(c.key, false);
      return Answer::None;
    }});
    EXPECT_EQ(ui::MessageBox(ui::kNoWindow, "text", "caption", Type::OkCancel), c.answer);
  }
}

// At 144 DPI the box's font, margins, icon and buttons are one and a half times as large.
TEST_F(MessageBoxes, AtAHigherDpiTheBoxScalesWithItsFont) {
  ui::SetScreenDpi(144);
  ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest& request) {
    // Pending messages are handled first, so that the picture is taken of a box that has been
    // painted.
    Drain();
    EXPECT_TRUE(tavtest::MatchesGolden("dpi144_box_information", ui::TopLevelPicture(request.box)));
    return Answer::Ok;
  }});
  ui::MessageBox(mParent, "A message of some length that wraps to a second line at the maximum width of the box.",
                 "Caption", Type::IconInformation | Type::Ok);
  // Zero ends the override, so later tests measure and draw at the default DPI again.
  ui::SetScreenDpi(0);
}

TEST_F(MessageBoxes, EachIconKindLooksAsItsGoldenImage) {
  struct Case {
    std::uint32_t type;
    const char* golden;
  };
  const Case cases[] = {
      {Type::IconInformation | Type::Ok, "dialog_box_information"},
      {Type::IconWarning | Type::OkCancel, "dialog_box_warning"},
      {Type::IconQuestion | Type::YesNo, "dialog_box_question"},
      {Type::IconError | Type::Ok, "dialog_box_error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    ui::SetDialogAnswerer({.messageBox = [&](const ui::MessageBoxRequest& request) {
      // As in the DPI test, painting has to be finished before the picture is compared.
      Drain();
      EXPECT_TRUE(tavtest::MatchesGolden(c.golden, ui::TopLevelPicture(request.box)));
      return Answer::Ok;
    }});
    ui::MessageBox(mParent, "A message of some length that wraps to a second line at the maximum width of the box.",
                   "Caption", c.type);
  }
}

}  // namespace
