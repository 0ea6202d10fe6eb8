/*
 * Drives the window layer from injected device events to the messages that windows receive. A test
 * creates windows, injects moves, buttons, wheel turns, keys or text, and calls Drain to have them
 * delivered; the recording procedure logs what arrives, and the log is compared in order. A hook
 * can answer chosen messages in a window's place, which lets a test steer activation, hit testing
 * and capture. Active window, focus, capture and key states carry over from one injection to the
 * next, so tests set them up and clear the log before the part they check.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/kit/WindowFixture.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "plugins/root/system/Cursor.h"

namespace {

using namespace tavtest::window_test;
using ui::MouseButton;
using ui::Point;
namespace Key = ui::Key;

// Without a frame the client area starts at the window's top left corner, so a client point is the
// screen point minus that corner.
constexpr std::uint32_t kTopLevel = ui::Style::Popup | ui::Style::Visible;

class Input : public tavtest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ui::RegisterWindowClass({"Doubles", ui::ClassStyle::DoubleClicks, &RecordingProcedure});
  }

  // A visible top-level window without frame at that screen rectangle.
  WindowHandle TopLevel(const Rect& rect, std::uint32_t exStyle = 0, const char* className = "Recorded") {
    return MakeWindow(kTopLevel, rect, ui::kNoWindow, exStyle, className);
  }
  // The rectangle is relative to the parent's client area, not to the screen.
  WindowHandle Child(WindowHandle parent, const Rect& rect, const char* className = "Recorded") {
    return MakeWindow(kChild, rect, parent, 0, className);
  }
  // What the window received since the log was last cleared; the hit tests of routing left out.
  static std::vector<Message> Received(WindowHandle window) {
    std::vector<Message> got;
    for (const LoggedMessage& entry : Log()) {
      if (entry.window == window && entry.message != Message::HitTest) got.push_back(entry.message);
    }
    return got;
  }
  // Moves to the point and lets the move be routed, then forgets what it caused.
  void MoveTo(Point point) {
    ui::InjectPointerMove(point);
    // Drains before clearing; the other way round, the messages of this move would turn up in the
    // part under test.
    Drain();
    Log().clear();
  }
  // Only queues the two halves. Nothing is delivered until the test drains, so a clock change or
  // further input can be placed in between.
  static void Click(MouseButton button = MouseButton::Left) {
    ui::InjectButton(button, true);
    ui::InjectButton(button, false);
  }
  static void Press(int key) {
    ui::InjectKey(key, true);
    ui::InjectKey(key, false);
  }
  // Answers `message` at `window` with `answer`, after running `action`.
  void Answer(WindowHandle window, Message message, std::function<ui::LResult()> action) {
    // There is one hook, so a second Answer replaces the first. It captures by value because it
    // runs after this function has returned. nullopt leaves the other messages to the window's
    // procedure.
    TheHook() = [=](WindowHandle w, Message m, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
      if (w == window && m == message) return action();
      return std::nullopt;
    };
  }
};

TEST_F(Input, APressAndReleaseGiveMouseActivateSetCursorAndTheButtonMessagesAlsoInTheActiveWindow) {
  WindowHandle a = TopLevel({100, 100, 200, 200});
  ASSERT_EQ(ui::GetActiveWindow(), a);
  MoveTo({150, 160});
  Click();
  Drain();
  // Activation is asked once, on the press; a set-cursor comes before the press and again before
  // the release.
  EXPECT_EQ(Received(a), (std::vector<Message>{Message::MouseActivate, Message::SetCursor, Message::LeftButtonDown,
                                               Message::SetCursor, Message::LeftButtonUp}));
  const auto down = Only(Message::LeftButtonDown, a);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, ui::MouseKey::Left);
  // 150 - 100 = 50 and 160 - 100 = 60. The press counts its own button among the held ones, while
  // the release carries 0 because the button is already up.
  EXPECT_EQ(down[0].lParam, ui::MakePointParam(50, 60));
  EXPECT_EQ(Only(Message::LeftButtonUp, a)[0].wParam, 0u);
  const auto setCursor = Only(Message::SetCursor, a);
  EXPECT_EQ(setCursor[0].wParam, static_cast<ui::WParam>(a));
  // The low word tells which part of the window was hit, the high word which mouse message caused
  // the question.
  EXPECT_EQ(ui::LowWord(setCursor[0].lParam), static_cast<std::uint16_t>(ui::HitArea::Client));
  EXPECT_EQ(ui::HighWord(setCursor[0].lParam), static_cast<std::uint16_t>(Message::LeftButtonDown));
  // A move gives set-cursor, then the move with client coordinates, which may be negative under a capture.
  ui::SetCapture(a);
  Log().clear();
  // The point lies left of and above the window: 90 - 100 = -10 and 95 - 100 = -5, which is why
  // the halves are read as signed. While the capture is held the move comes alone, without a
  // set-cursor.
  ui::InjectPointerMove({90, 95});
  Drain();
  EXPECT_EQ(Received(a), std::vector<Message>{Message::MouseMove});
  EXPECT_EQ(ui::SignedLowWord(Log().back().lParam), -10);
  EXPECT_EQ(ui::SignedHighWord(Log().back().lParam), -5);
}

TEST_F(Input, AClickInAnInactiveWindowActivatesItFirst) {
  WindowHandle a = TopLevel({0, 0, 100, 100});
  // Created last, so this is the active window and the click below goes to the inactive one.
  WindowHandle b = TopLevel({200, 0, 300, 100});
  ASSERT_EQ(ui::GetActiveWindow(), b);
  MoveTo({50, 50});
  Click();
  Drain();
  EXPECT_EQ(ui::GetActiveWindow(), a);
  EXPECT_EQ(Received(b), (std::vector<Message>{Message::Activate, Message::KillFocus}));
  // The question comes before any activation, because its answer decides whether there is one. The
  // button message follows once activation and focus have moved.
  EXPECT_EQ(Received(a),
            (std::vector<Message>{Message::MouseActivate, Message::Activate, Message::SetFocus, Message::SetCursor,
                                  Message::LeftButtonDown, Message::SetCursor, Message::LeftButtonUp}));
  EXPECT_EQ(Only(Message::Activate, a)[0].wParam, static_cast<ui::WParam>(ui::Activation::ClickActive));
  // Answering not to activate keeps the activation where it is; "eat" drops the press.
  Answer(b, Message::MouseActivate, [] { return static_cast<ui::LResult>(ui::MouseActivation::NoActivateAndEat); });
  MoveTo({250, 50});
  Click();
  Drain();
  EXPECT_EQ(ui::GetActiveWindow(), a);
  // The eaten press leaves its set-cursor but no button-down. The release is still delivered, so a
  // window can get an up without a down.
  EXPECT_EQ(Received(b), (std::vector<Message>{Message::MouseActivate, Message::SetCursor, Message::SetCursor,
                                               Message::LeftButtonUp}));
}

TEST_F(Input, TheReleaseGoesToTheCaptureWindowElseToTheWindowUnderThePointer) {
  struct Case {
    bool capture;
    bool upAtA;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    WindowHandle b = TopLevel({100, 0, 200, 100});
    WindowHandle a = TopLevel({0, 0, 100, 100});  // the active one
    if (c.capture) {
      // The capture is taken while the press is being delivered, after the move and the release
      // were already injected. The release reaches this window only because its target is chosen
      // on delivery, not on injection.
      Answer(a, Message::LeftButtonDown, [a] {
        EXPECT_EQ(ui::SetCapture(a), ui::kNoWindow);
        return 0;
      });
    }
    MoveTo({50, 50});
    ui::InjectButton(MouseButton::Left, true);
    ui::InjectPointerMove({150, 50});
    ui::InjectButton(MouseButton::Left, false);
    Drain();
    const WindowHandle upAt = c.upAtA ? a : b;
    const auto up = Only(Message::LeftButtonUp, upAt);
    ASSERT_EQ(up.size(), 1u) << c.capture;
    // The same screen point (150, 50) is (150, 50) for the window at 0 and 150 - 100 = 50 across
    // for the one at 100.
    EXPECT_EQ(up[0].lParam, c.upAtA ? ui::MakePointParam(150, 50) : ui::MakePointParam(50, 50));
    EXPECT_TRUE(Only(Message::LeftButtonUp, c.upAtA ? b : a).empty());
    EXPECT_EQ(Received(b).empty(), c.capture) << "under a capture no other window hears of the mouse";
    EXPECT_EQ(ui::GetCapture(), c.capture ? a : ui::kNoWindow);
    EXPECT_TRUE(ui::ReleaseCapture());
    ui::DestroyWindow(a);
    ui::DestroyWindow(b);
    // The hook holds the handle of a window that is now gone, and the case without capture must
    // run without it.
    TheHook() = nullptr;
  }
}

TEST_F(Input, ASecondPressWithinTimeAndDistanceOnAClassWithDoubleClicksIsADoubleClick) {
  struct Case {
    const char* className;
    std::int64_t milliseconds;
    int dx;
    bool doubleClick;
  };
  // Both limits are inclusive: 500 ms and 2 pixels still pair, 501 ms or 3 pixels do not.
  // "Recorded" is the class without double clicks, so even a quick second press there is a plain
  // one.
  const Case cases[] = {
      {"Doubles", 100, 0, true},  {"Doubles", 500, 2, true},  {"Recorded", 100, 0, false},
      {"Doubles", 501, 0, false}, {"Doubles", 100, 3, false},
  };
  for (const Case& c : cases) {
    // The clock stands still between cases. The fourth case's first press thus comes at the same
    // time and place as the third's last one, yet counts as a single press in its new window.
    WindowHandle window = TopLevel({0, 0, 100, 100}, 0, c.className);
    MoveTo({50, 50});
    Click();
    // The clock counts nanoseconds, so 100 ms adds 100,000,000. Both clicks are drained together
    // afterwards, so the time that counts must be the one at injection; otherwise the 501 ms case
    // would look like no time at all.
    mNow += c.milliseconds * 1000000;
    ui::InjectPointerMove({50 + c.dx, 50});
    Click();
    Drain();
    std::vector<Message> buttons;
    for (Message m : Received(window)) {
      // Relies on the left button's messages lying next to each other in the enumeration; moves,
      // set-cursors and activation drop out.
      if (m >= Message::LeftButtonDown && m <= Message::LeftButtonDoubleClick) buttons.push_back(m);
    }
    const Message second = c.doubleClick ? Message::LeftButtonDoubleClick : Message::LeftButtonDown;
    EXPECT_EQ(buttons,
              (std::vector<Message>{Message::LeftButtonDown, Message::LeftButtonUp, second, Message::LeftButtonUp}))
        << c.className << " " << c.milliseconds << " ms " << c.dx << " px";
    ui::DestroyWindow(window);
  }
}

TEST_F(Input, LeaveTrackingPostsOneLeaveWhenThePointerLeavesTheClientArea) {
  WindowHandle a = TopLevel({0, 0, 100, 100});
  WindowHandle b = TopLevel({100, 0, 200, 100});
  WindowHandle child = Child(a, {50, 50, 90, 90});
  MoveTo({10, 10});
  EXPECT_TRUE(ui::TrackMouseLeave(a));
  ui::InjectPointerMove({20, 10});
  Drain();
  EXPECT_TRUE(Only(Message::MouseLeave, a).empty()) << "moving inside keeps it";
  ui::InjectPointerMove({150, 10});
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, a).size(), 1u);
  // The request lapsed: in and out again tells nothing.
  ui::InjectPointerMove({10, 10});
  // A leave uses up its request, and no new one was made, so the count stays at 1.
  ui::InjectPointerMove({150, 10});
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, a).size(), 1u);

  // From the parent onto its child.
  MoveTo({10, 10});
  ui::TrackMouseLeave(a);
  // A point over the child no longer belongs to the parent's client area, so the parent is left
  // although the pointer is still within its rectangle. The child asked for nothing and hears
  // nothing.
  ui::InjectPointerMove({60, 60});
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, a).size(), 1u);
  EXPECT_TRUE(Only(Message::MouseLeave, child).empty());

  // Out of every window of the application.
  MoveTo({150, 10});
  ui::TrackMouseLeave(b);
  // Two ways out are tried: a point that no window covers, and then the report that the pointer is
  // outside, which carries no point.
  ui::InjectPointerMove({500, 500});
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, b).size(), 1u);
  // Brings the pointer back in before the new request, and clears the log so that the next count
  // starts at zero.
  MoveTo({150, 10});
  ui::TrackMouseLeave(b);
  ui::InjectPointerOutside();
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, b).size(), 1u);
}

TEST_F(Input, WhileAWindowHoldsTheCaptureNoLeaveIsReportedForItUntilTheCaptureEnds) {
  WindowHandle a = TopLevel({0, 0, 100, 100});
  TopLevel({100, 0, 200, 100});
  // Acts on the messages but answers none of them, so the window's own procedure still handles
  // each one.
  TheHook() = [a](WindowHandle w, Message m, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
    if (w != a) return std::nullopt;
    if (m == Message::LeftButtonDown) ui::SetCapture(a);
    if (m == Message::LeftButtonUp) ui::ReleaseCapture();
    return std::nullopt;
  };
  MoveTo({10, 10});
  ui::TrackMouseLeave(a);
  ui::InjectButton(MouseButton::Left, true);
  ui::InjectPointerMove({150, 10});
  ui::InjectPointerMove({160, 10});
  Drain();
  EXPECT_TRUE(Only(Message::MouseLeave, a).empty());
  ui::InjectButton(MouseButton::Left, false);
  Drain();
  // The pointer has been over the other window since the first move, but the leave is held back
  // until the release ends the capture. It then comes once, after the button-up, although two
  // moves went outside.
  EXPECT_EQ(Only(Message::MouseLeave, a).size(), 1u);
  EXPECT_EQ(Received(a).back(), Message::MouseLeave);
}

TEST_F(Input, TheWheelGoesToTheWindowUnderThePointerAndOnToTheParent) {
  WindowHandle parent = TopLevel({100, 100, 300, 300});
  WindowHandle child = Child(parent, {10, 10, 50, 50});
  WindowHandle other = TopLevel({400, 400, 500, 500});
  // Gives the focus to a window away from the pointer, so wheel messages sent to the focus window
  // would show up there.
  ui::SetFocus(other);
  // (120, 130) is (20, 30) in the parent and (10, 20) in the child, so the child is hit first. It
  // does not answer the wheel, and the parent gets it too, once.
  MoveTo({120, 130});
  ui::InjectWheel(-120, false);
  ui::InjectWheel(240, true);
  Drain();
  for (WindowHandle w : {child, parent}) {
    const auto vertical = Only(Message::MouseWheel, w);
    ASSERT_EQ(vertical.size(), 1u);
    // The turn is in the high word of wParam and is negative in one direction, so it has to be
    // read as signed.
    EXPECT_EQ(ui::SignedHighWord(static_cast<ui::LParam>(vertical[0].wParam)), -120);
    EXPECT_EQ(vertical[0].lParam, ui::MakePointParam(120, 130)) << "screen coordinates";
    const auto horizontal = Only(Message::MouseHorizontalWheel, w);
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(ui::SignedHighWord(static_cast<ui::LParam>(horizontal[0].wParam)), 240);
  }
  EXPECT_TRUE(Received(other).empty()) << "not the focus window";
}

TEST_F(Input, AWindowUnderATransparentTooltipGetsTheClick) {
  WindowHandle below = TopLevel({0, 0, 100, 100});
  WindowHandle tooltip = TopLevel({20, 20, 80, 40}, ui::ExStyle::NoActivate | ui::ExStyle::Topmost);
  // Transparent makes the search go on to the next window below the tooltip at that point.
  Answer(tooltip, Message::HitTest, [] { return static_cast<ui::LResult>(ui::HitArea::Transparent); });
  MoveTo({30, 30});
  Click();
  Drain();
  EXPECT_EQ(Only(Message::LeftButtonDown, below).size(), 1u);
  EXPECT_EQ(Only(Message::LeftButtonDown, below)[0].lParam, ui::MakePointParam(30, 30));
  // Received leaves out hit tests, so the empty list means that the tooltip got nothing beyond
  // that question.
  EXPECT_EQ(Received(tooltip), std::vector<Message>{});
}

TEST_F(Input, DisabledWindowsAndTheirChildrenReceiveNothing) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  WindowHandle child = Child(window, {10, 10, 60, 60});
  WindowHandle grandchild = Child(child, {0, 0, 20, 20});
  ui::EnableWindow(child, false);
  // The point lies in the grandchild. It is not disabled itself, but its parent is, so the click
  // climbs to the first window with no disabled one above it.
  MoveTo({15, 15});
  Click();
  Drain();
  EXPECT_TRUE(Received(child).empty());
  EXPECT_TRUE(Received(grandchild).empty());
  EXPECT_EQ(Only(Message::LeftButtonDown, window).size(), 1u) << "the enabled parent under the point";
  ui::EnableWindow(window, false);
  // Drops what disabling the window may have logged. The check below reads the whole log instead
  // of Received, so even a hit test would make it fail.
  Log().clear();
  ui::InjectPointerMove({20, 20});
  Click();
  Drain();
  EXPECT_TRUE(Log().empty());
}

TEST_F(Input, SetCursorsDefaultAsksTheParentAndShowsTheClassCursor) {
  const ui::CursorHandle beam = ui::LoadCursor(ui::CursorKind::TextBeam);
  const ui::CursorHandle arrow = ui::LoadCursor(ui::CursorKind::Arrow);
  EXPECT_NE(beam, arrow);
  EXPECT_EQ(ui::LoadCursor(ui::CursorKind::None), ui::CursorHandle{});
  // A kind the layer does not know gives the empty handle, just as None does.
  EXPECT_EQ(ui::LoadCursor(static_cast<ui::CursorKind>(15)), ui::CursorHandle{});
  EXPECT_EQ(ui::KindOfCursor(beam), ui::CursorKind::TextBeam);
  ui::RegisterWindowClass({"Beam", 0, &RecordingProcedure, beam});
  WindowHandle parent = TopLevel({0, 0, 100, 100});
  WindowHandle child = Child(parent, {0, 0, 50, 50}, "Beam");
  // Starts from the other cursor, so the beam seen after the move must have been set by that move.
  ui::SetCursor(arrow);
  MoveTo({10, 10});
  EXPECT_EQ(ui::GetCursor(), beam);
  // SetCursor answers the previous cursor. Here it also puts the arrow back for the next part.
  EXPECT_EQ(ui::SetCursor(arrow), beam);
  // A parent that answers decides.
  Answer(parent, Message::SetCursor, [] { return 1; });
  ui::InjectPointerMove({11, 10});
  Drain();
  EXPECT_EQ(ui::GetCursor(), arrow);
  EXPECT_EQ(Received(child), (std::vector<Message>{Message::SetCursor, Message::MouseMove}));
}

TEST_F(Input, CharactersOfTheUsLayout) {
  struct Case {
    std::vector<std::pair<int, bool>> keys;
    std::vector<ui::WParam> characters;
  };
  const std::pair<int, bool> shiftDown{Key::LeftShift, true}, shiftUp{Key::LeftShift, false};
  const std::pair<int, bool> capsDown{Key::CapsLock, true}, capsUp{Key::CapsLock, false};
  const std::pair<int, bool> aDown{Key::A, true}, aUp{Key::A, false};
  // Shift and Caps Lock cancel each other, so both together give 'a' (97) again. Control turns a
  // letter into its place in the alphabet, 1 for A and 26 for Z. Arrows, function keys, Shift
  // alone and letters under Alt give no character. Three downs without an up are repeats and give
  // one character each.
  const Case cases[] = {
      {{aDown, aUp}, {97}},
      {{shiftDown, aDown, aUp, shiftUp}, {65}},
      {{capsDown, capsUp, aDown, aUp}, {65}},
      {{capsDown, capsUp, shiftDown, aDown, aUp, shiftUp}, {97}},
      {{{Key::Control, true}, aDown, aUp, {Key::Control, false}}, {1}},
      {{{Key::RightControl, true}, {Key::Letter('Z'), true}}, {26}},
      {{shiftDown, {Key::Digit(1), true}}, {'!'}},
      {{{Key::Tab, true}}, {9}},
      {{{Key::Return, true}}, {13}},
      {{{Key::Backspace, true}}, {8}},
      {{{Key::Escape, true}}, {27}},
      {{{Key::Left, true}, {Key::Left, false}}, {}},
      {{{Key::F1, true}}, {}},
      {{shiftDown}, {}},
      {{{Key::Alt, true}, {Key::Letter('X'), true}, {Key::Letter('X'), false}, {Key::Alt, false}}, {}},
      {{aDown, aDown, aDown}, {97, 97, 97}},
  };
  for (const Case& c : cases) {
    // Starts each case anew, because several leave keys held or Caps Lock on, and that state would
    // change the characters of the next case.
    TearDown();
    SetUp();
    WindowHandle window = TopLevel({0, 0, 100, 100});
    ASSERT_EQ(ui::GetFocus(), window);
    Log().clear();
    for (auto [key, down] : c.keys) ui::InjectKey(key, down);
    Drain();
    std::vector<ui::WParam> got;
    for (const LoggedMessage& entry : Only(Message::Char, window)) got.push_back(entry.wParam);
    EXPECT_EQ(got, c.characters) << "case " << (&c - cases);
  }
}

TEST_F(Input, KeyMessagesCarryTheNeutralModifierAndAltMakesThemSystemKeys) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  Log().clear();
  // The right-hand key is injected, but the message names the neutral Shift; the Alt below is
  // treated likewise.
  ui::InjectKey(Key::RightShift, true);
  ui::InjectKey(Key::RightShift, false);
  ui::InjectKey(Key::LeftAlt, true);
  ui::InjectKey(Key::Letter('X'), true);
  ui::InjectKey(Key::Letter('X'), false);
  ui::InjectKey(Key::LeftAlt, false);
  // Alt is up again by now, yet F10 still arrives as a system key.
  ui::InjectKey(Key::F10, true);
  Drain();
  std::vector<std::pair<Message, ui::WParam>> got;
  for (const LoggedMessage& entry : Log()) {
    // The range covers the plain and the system key messages and also Char, so a character
    // produced by mistake under Alt would show up in the list.
    if (entry.window == window && entry.message >= Message::KeyDown && entry.message <= Message::Char) {
      got.emplace_back(entry.message, entry.wParam);
    }
  }
  EXPECT_EQ(got, (std::vector<std::pair<Message, ui::WParam>>{{Message::KeyDown, Key::Shift},
                                                              {Message::KeyUp, Key::Shift},
                                                              {Message::SystemKeyDown, Key::Alt},
                                                              {Message::SystemKeyDown, Key::Letter('X')},
                                                              {Message::SystemKeyUp, Key::Letter('X')},
                                                              {Message::SystemKeyUp, Key::Alt},
                                                              {Message::SystemKeyDown, Key::F10}}));
  // Alt with a letter asks for the menu bar with the letter; Alt alone does not since a letter came between.
  const auto menu = Only(Message::SystemCommand);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].wParam, static_cast<ui::WParam>(ui::SystemCommand::KeyMenu));
  // The letter comes in lower case, although the key was named by its capital.
  EXPECT_EQ(menu[0].lParam, 'x');
  Log().clear();
  Press(Key::Alt);
  Drain();
  ASSERT_EQ(Only(Message::SystemCommand).size(), 1u);
  // With no key between its down and its up, Alt alone asks for the menu bar; 0 means that no
  // letter came with it.
  EXPECT_EQ(Only(Message::SystemCommand)[0].lParam, 0);
}

TEST_F(Input, AltF4OnATopLevelWindowGivesTheSystemCloseCommandThenClose) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  WindowHandle child = Child(window, {0, 0, 10, 10});
  // The focus is in the child, yet the command has to reach the top-level window above it.
  ui::SetFocus(child);
  Log().clear();
  ui::InjectKey(Key::LeftAlt, true);
  ui::InjectKey(Key::F4, true);
  Drain();
  EXPECT_FALSE(ui::IsWindow(window));
  std::vector<Message> got;
  // The window is gone by now, but its handle still serves to pick its entries out of the log.
  for (Message m : Received(window)) {
    if (m == Message::SystemCommand || m == Message::Close || m == Message::Destroy) got.push_back(m);
  }
  EXPECT_EQ(got, (std::vector<Message>{Message::SystemCommand, Message::Close, Message::Destroy}));
  EXPECT_EQ(Only(Message::SystemCommand, window)[0].wParam, static_cast<ui::WParam>(ui::SystemCommand::Close));
  EXPECT_TRUE(Only(Message::Char, child).empty());
}

TEST_F(Input, TypedTextArrivesAsCharactersButNotWithAlt) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  Log().clear();
  // The last character lies beyond 16 bits and must arrive as one message with the value 0x1F600,
  // not as two halves.
  ui::InjectText(U"h\u00e9\U0001F600");
  ui::InjectKey(Key::Letter('Q'), true, U"@");  // a layout's own character for the key
  ui::InjectKey(Key::LeftAlt, true);
  // Alt is still held from the line above, so this text must not appear among the characters.
  ui::InjectText(U"x");
  Drain();
  std::vector<ui::WParam> got;
  for (const LoggedMessage& entry : Only(Message::Char, window)) got.push_back(entry.wParam);
  EXPECT_EQ(got, (std::vector<ui::WParam>{'h', 0xE9, 0x1F600, '@'}));
}

TEST_F(Input, KillFocusThenSetFocusAndActivationFirstWhenTheFocusMovesToAnotherTopLevelWindow) {
  WindowHandle a = TopLevel({0, 0, 100, 100});
  WindowHandle a1 = Child(a, {0, 0, 10, 10});
  WindowHandle a2 = Child(a, {10, 0, 20, 10});
  // SetFocus answers the window that had the focus before; the parent had it from being created
  // active.
  EXPECT_EQ(ui::SetFocus(a1), a);
  Log().clear();
  EXPECT_EQ(ui::SetFocus(a2), a1);
  // Each message names the other side: the loser hears who gets the focus, the winner who had it.
  EXPECT_EQ(Log(), (std::vector<LoggedMessage>{{a1, Message::KillFocus, static_cast<ui::WParam>(a2), 0},
                                               {a2, Message::SetFocus, static_cast<ui::WParam>(a1), 0}}));
  WindowHandle b = MakeWindow(kTopLevel & ~ui::Style::Visible, {200, 0, 300, 100});
  WindowHandle b1 = Child(b, {0, 0, 10, 10});
  // Shown without activation, so the first window is still active and the SetFocus below has to
  // change the activation itself.
  ui::ShowWindow(b, ui::ShowCommand::ShowNoActivate);
  Log().clear();
  EXPECT_EQ(ui::SetFocus(b1), a2);
  const auto active = static_cast<ui::WParam>(ui::Activation::Active);
  // The activation changes hands completely before the focus moves. The focus then goes straight
  // from child to child: the newly activated parent does not get it in between.
  EXPECT_EQ(Log(), (std::vector<LoggedMessage>{{a, Message::Activate, 0, static_cast<ui::LParam>(b)},
                                               {b, Message::Activate, active, static_cast<ui::LParam>(a)},
                                               {a2, Message::KillFocus, static_cast<ui::WParam>(b1), 0},
                                               {b1, Message::SetFocus, static_cast<ui::WParam>(a2), 0}}));
  EXPECT_EQ(ui::GetActiveWindow(), b);
  // Activating a window the focus is not in gives it the focus.
  Log().clear();
  // Size and place stay as they are, so this only raises the window, and raising it activates it.
  ui::SetWindowPosition(a, ui::InsertAfter::Top, 0, 0, 0, 0, ui::PositionFlag::NoMove | ui::PositionFlag::NoSize);
  EXPECT_EQ(ui::GetFocus(), a);
  EXPECT_EQ(Received(a), (std::vector<Message>{Message::Activate, Message::SetFocus}));
}

TEST_F(Input, WindowsThatCannotTakeTheFocusAndWindowsThatLoseIt) {
  WindowHandle owner = TopLevel({0, 0, 100, 100});
  WindowHandle a = Child(owner, {0, 0, 10, 10});
  WindowHandle hidden = MakeWindow(ui::Style::Child, {10, 0, 20, 10}, owner);
  WindowHandle disabled = Child(owner, {20, 0, 30, 10});
  WindowHandle underDisabled = Child(disabled, {0, 0, 5, 5});
  ui::EnableWindow(disabled, false);
  ui::SetFocus(a);
  // The fourth window is enabled itself but sits under a disabled one; the last handle belongs to
  // no window. A refusal answers kNoWindow and leaves the focus where it was.
  for (WindowHandle refused : {hidden, disabled, underDisabled, WindowHandle{424242}}) {
    EXPECT_EQ(ui::SetFocus(refused), ui::kNoWindow);
    EXPECT_EQ(ui::GetFocus(), a);
  }
  Log().clear();
  // Hiding, disabling and destroying are tried in turn. Each time the focus goes to no window at
  // all, not to the parent.
  ui::ShowWindow(a, ui::ShowCommand::Hide);
  EXPECT_EQ(ui::GetFocus(), ui::kNoWindow);
  EXPECT_EQ(Only(Message::KillFocus, a).size(), 1u);
  ui::ShowWindow(a, ui::ShowCommand::Show);
  ui::SetFocus(a);
  ui::EnableWindow(a, false);
  EXPECT_EQ(ui::GetFocus(), ui::kNoWindow);
  ui::EnableWindow(a, true);
  ui::SetFocus(a);
  ui::DestroyWindow(a);
  EXPECT_EQ(ui::GetFocus(), ui::kNoWindow);

  // Hiding the active window activates its owner, or none.
  WindowHandle dialog = MakeWindow(kTopLevel, {10, 10, 50, 50}, owner);
  ASSERT_EQ(ui::GetActiveWindow(), dialog);
  ui::ShowWindow(dialog, ui::ShowCommand::Hide);
  EXPECT_EQ(ui::GetActiveWindow(), owner);
  EXPECT_EQ(ui::GetFocus(), owner);
  // Another visible window stands ready, but the window hidden next has no owner, so nothing else
  // is activated in its place.
  TopLevel({200, 200, 300, 300});
  ui::SetFocus(owner);
  ui::ShowWindow(owner, ui::ShowCommand::Hide);
  EXPECT_EQ(ui::GetActiveWindow(), ui::kNoWindow);
  EXPECT_EQ(ui::GetFocus(), ui::kNoWindow);
}

TEST_F(Input, TheFocusGoesIntoANeverActivatingPopUpWhileItsOwnerStaysActive) {
  WindowHandle owner = TopLevel({0, 0, 100, 100});
  // Created hidden and then shown without activation, so the owner is still active when the focus
  // is set into the pop-up.
  WindowHandle popup = MakeWindow(ui::Style::Popup, {0, 100, 100, 150}, owner, ui::ExStyle::NoActivate);
  ui::ShowWindow(popup, ui::ShowCommand::ShowNoActivate);
  ASSERT_EQ(ui::GetActiveWindow(), owner);
  EXPECT_EQ(ui::SetFocus(popup), owner);
  EXPECT_EQ(ui::GetFocus(), popup);
  EXPECT_EQ(ui::GetActiveWindow(), owner);
  // As the toolkit's procedure does: the press focuses the window and answers "activate".
  ui::SetFocus(owner);
  Answer(popup, Message::MouseActivate, [popup] {
    ui::SetFocus(popup);
    return static_cast<ui::LResult>(ui::MouseActivation::Activate);
  });
  MoveTo({50, 120});
  Click();
  Drain();
  EXPECT_EQ(ui::GetFocus(), popup);
  EXPECT_EQ(ui::GetActiveWindow(), owner);
  // The answer asked for activation, but the pop-up's style rules it out: the focus moves and the
  // press arrives while the owner stays active.
  EXPECT_TRUE(Only(Message::Activate, popup).empty());
  EXPECT_EQ(Only(Message::LeftButtonDown, popup).size(), 1u);
}

TEST_F(Input, TheForegroundAnswerFollowsActivation) {
  EXPECT_FALSE(platform::sys::IsApplicationInForeground());
  WindowHandle window = TopLevel({0, 0, 100, 100});
  EXPECT_TRUE(platform::sys::IsApplicationInForeground());
  // No window stands for the application losing the activation to something else, and the focus
  // goes with it.
  ui::InjectActivation(ui::kNoWindow);
  Drain();
  EXPECT_FALSE(platform::sys::IsApplicationInForeground());
  EXPECT_EQ(ui::GetFocus(), ui::kNoWindow);
  ui::InjectActivation(window);
  Drain();
  EXPECT_TRUE(ui::IsApplicationActive());
  EXPECT_EQ(ui::GetFocus(), window);
  ui::DestroyWindow(window);
  EXPECT_FALSE(platform::sys::IsApplicationInForeground());
}

TEST_F(Input, TheKeyStateComesFromTheKeysTheApplicationReceives) {
  // Nothing of the application has the keyboard: the key is not ours.
  ui::InjectKey(Key::A, true);
  Drain();
  EXPECT_EQ(ui::GetKeyState(Key::A), 0);
  WindowHandle window = TopLevel({0, 0, 100, 100});
  // Lets go of the key pressed while there was no window. That press was not recorded, so the key
  // counts as up either way.
  ui::InjectKey(Key::A, false);
  ui::InjectKey(Key::RightShift, true);
  ui::InjectKey(Key::A, true);
  Drain();
  EXPECT_EQ(ui::GetKeyState(Key::A), ui::KeyHeld);
  // The right key marks itself and the neutral Shift as held, but not the left one.
  EXPECT_EQ(ui::GetKeyState(Key::Shift), ui::KeyHeld);
  EXPECT_EQ(ui::GetKeyState(Key::RightShift), ui::KeyHeld);
  EXPECT_EQ(ui::GetKeyState(Key::LeftShift), 0);
  EXPECT_EQ(ui::HeldMouseKeys(), ui::MouseKey::Shift);
  // Zero, negative and far too large key numbers are answered with 0.
  EXPECT_EQ(ui::GetKeyState(0), 0);
  EXPECT_EQ(ui::GetKeyState(-1), 0);
  EXPECT_EQ(ui::GetKeyState(4096), 0);
  ui::InjectKey(Key::A, false);
  Press(Key::CapsLock);
  Drain();
  EXPECT_EQ(ui::GetKeyState(Key::A), 0);
  EXPECT_EQ(ui::GetKeyState(Key::CapsLock), ui::KeyToggled);
  // Losing the activation clears every held key; Caps Lock stays toggled.
  ui::InjectKey(Key::Control, true);
  Drain();
  // The neutral Control was injected, and it is recorded as the left one as well.
  EXPECT_EQ(ui::GetKeyState(Key::LeftControl), ui::KeyHeld);
  ui::InjectActivation(ui::kNoWindow);
  Drain();
  // The releases would go to another program, so keys still marked as held here would stay so. The
  // toggle is no held key and survives.
  for (int key : {Key::Shift, Key::RightShift, Key::Control, Key::LeftControl}) EXPECT_EQ(ui::GetKeyState(key), 0);
  EXPECT_EQ(ui::GetKeyState(Key::CapsLock), ui::KeyToggled);
  // A repeat is a further key-down that says the key was down.
  ui::InjectActivation(window);
  ui::InjectKey(Key::Space, true);
  ui::InjectKey(Key::Space, true);
  ui::InjectKey(Key::Space, false);
  // The keys wait in the queue until the drain, so clearing the log here loses none of them.
  Log().clear();
  Drain();
  const auto downs = Only(Message::KeyDown, window);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_FALSE(downs[0].lParam & ui::KeyParam::WasDown);
  EXPECT_TRUE(downs[1].lParam & ui::KeyParam::WasDown);
  EXPECT_EQ(Only(Message::KeyUp, window).size(), 1u);
}

TEST_F(Input, TheObserverSeesEveryKeyAndMouseMessageDelivered) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  std::vector<Message> seen;
  ui::SetInputObserver([&](const ui::QueuedMessage& m) { seen.push_back(m.message); });
  ui::InjectPointerMove({10, 10});
  Click(MouseButton::Right);
  ui::InjectWheel(120, false);
  Press(Key::A);
  ui::InjectPointerMove({500, 500});  // over no window: nothing is delivered
  Drain();
  // The observer refers to the local vector, so it has to be taken out before the test returns.
  ui::SetInputObserver(nullptr);
  EXPECT_EQ(seen, (std::vector<Message>{Message::MouseMove, Message::RightButtonDown, Message::RightButtonUp,
                                        Message::MouseWheel, Message::KeyDown, Message::KeyUp}));
  // The character did reach the window; it is just not among what the observer is shown, and
  // neither are the set-cursors.
  EXPECT_EQ(Only(Message::Char, window).size(), 1u);
}

TEST_F(Input, RootCursorsPositionIsTheLayersPointer) {
  WindowHandle window = TopLevel({0, 0, 100, 100});
  MoveTo({10, 10});
  ui::TrackMouseLeave(window);
  Root::Cursor cursor;
  cursor.Set_Position(Root::Vector3{250, 40, 0});
  // The pointer has moved at once, before any drain; only the leave message waits for delivery.
  EXPECT_EQ(ui::GetPointerPosition(), (Point{250, 40}));
  Drain();
  EXPECT_EQ(Only(Message::MouseLeave, window).size(), 1u) << "setting moves the pointer as a device would";
  ui::InjectPointerMove({7, 8});
  cursor.Set_Polled(0);
  EXPECT_EQ(cursor.Get_Position().m_X, 7);
  EXPECT_EQ(cursor.Get_Position().m_Y, 8);
}

// Fills a 3 x 3 dot where it is pressed and frames itself while it has the focus.
ui::LResult ProbeProcedure(WindowHandle window, Message message, ui::WParam wParam, ui::LParam lParam) {
  // Shared by every window that uses this procedure and cleared when one is created, so it serves
  // one probe window at a time.
  static std::vector<Point> dots;
  switch (message) {
    case Message::Create:
      dots.clear();
      return 0;
    case Message::MouseActivate:
      // Takes the focus itself, as a child does not get it from a click by default; the frame
      // depends on this.
      ui::SetFocus(window);
      return static_cast<ui::LResult>(ui::MouseActivation::Activate);
    case Message::LeftButtonDown:
      dots.push_back({ui::SignedLowWord(lParam), ui::SignedHighWord(lParam)});
      // Only marks the window for painting. The drawing is left to Paint, which works from the
      // stored dots and the current focus.
      ui::InvalidateRect(window, nullptr, false);
      return 0;
    case Message::SetFocus:
    case Message::KillFocus:
      ui::InvalidateRect(window, nullptr, false);
      return 0;
    case Message::Paint: {
      ui::PaintRecord paint;
      ui::DeviceContext* context = ui::BeginPaint(window, paint);
      const Rect client = ui::GetClientRect(window);
      // Each paint starts from white and draws everything again, so the frame vanishes by itself
      // once the focus is gone. The dots come last and lie over the frame.
      ui::FillRectangle(context, client, kWhite);
      if (ui::GetFocus() == window) {
        // Right and bottom are exclusive, so in a client area 50 wide the right edge fills column
        // 49 alone.
        for (const Rect& edge :
             {Rect{0, 0, client.right, 1}, Rect{0, client.bottom - 1, client.right, client.bottom},
              Rect{0, 0, 1, client.bottom}, Rect{client.right - 1, 0, client.right, client.bottom}}) {
          ui::FillRectangle(context, edge, kBlue);
        }
      }
      // From dot - 1 up to but not including dot + 2 makes three pixels: a dot at 10 fills 9, 10
      // and 11.
      for (Point dot : dots) ui::FillRectangle(context, {dot.x - 1, dot.y - 1, dot.x + 2, dot.y + 2}, kRed);
      ui::EndPaint(window, paint);
      return 0;
    }
    default:
      return ui::DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

TEST_F(Input, AProbeWindowShowsItsDotsAtTheInjectedPointsAndItsFrameOnlyOnceClicked) {
  ui::RegisterWindowClass({"Probe", 0, &ProbeProcedure});
  WindowHandle window = TopLevel({100, 100, 200, 200});
  WindowHandle probe = Child(window, {10, 10, 60, 60}, "Probe");
  Drain();
  // Asks for the surface again at each use, so no pointer to it is kept across a drain.
  auto surface = [&] { return ui::GetWindowSurface(probe); };
  EXPECT_EQ(surface()->At(0, 0), kWhite) << "no frame before the click";
  // The probe's corner is at 100 + 10 = 110 on the screen, so (120, 130) becomes the dot (10, 20)
  // and (150, 140) further down becomes (40, 30).
  ui::InjectPointerMove({120, 130});
  Click();
  ui::InjectPointerMove({150, 140});
  Click();
  Drain();
  EXPECT_EQ(ui::GetFocus(), probe);
  for (Point dot : {Point{10, 20}, Point{40, 30}}) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(surface()->At(dot.x + dx, dot.y + dy), kRed);
    }
    // Two pixels from the centre is the first one outside the dot.
    EXPECT_EQ(surface()->At(dot.x + 2, dot.y), kWhite);
    EXPECT_EQ(surface()->At(dot.x, dot.y - 2), kWhite);
  }
  EXPECT_EQ(surface()->At(0, 0), kBlue);
  // Columns and rows run from 0 to 49, so these two points lie on the right and the bottom edge,
  // while (2, 2) is already inside the frame.
  EXPECT_EQ(surface()->At(49, 25), kBlue);
  EXPECT_EQ(surface()->At(25, 49), kBlue);
  EXPECT_EQ(surface()->At(2, 2), kWhite);
}

}  // namespace
