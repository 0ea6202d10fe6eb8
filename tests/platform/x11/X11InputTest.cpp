/*
 * Checks how pointer, button and key events from the X server turn into the layer's messages,
 * focus, key states, text and cursor. A test shows a small window with ShowAt, fakes input at
 * screen points or by keysym and then reads the message log through Arrived and Only. Tests that
 * type first wait for the X focus, because the server gives keys to the window that holds it. The
 * log is cleared before a step that counts messages or looks at the first one.
 */
#include <gtest/gtest.h>

#include "platform/kit/X11Fixture.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"

// Xlib last: its macros (None, Bool ...) would meet our names.
#include <X11/keysym.h>

namespace {

using namespace tavtest::window_test;
namespace Key = ui::Key;

class X11Input : public tavtest::X11Fixture {
 protected:
  // A shown window without frame, its client at (x, y); answers its X window.
  std::uint64_t ShowAt(const char* title, int x, int y, WindowHandle& window, const char* className = "Recorded") {
    window = MakeWindow(ui::Style::Popup, {x, y, x + 40, y + 30}, ui::kNoWindow, 0, className);
    ui::SetWindowText(window, title);
    ui::ShowWindow(window, ui::ShowCommand::Show);
    std::uint64_t xwindow = 0;
    EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); })) << title;
    return xwindow;
  }
  // Waits until the log holds at least `count` such messages for the window. Messages logged
  // before the call count too, so a caller that means new ones clears the log first.
  bool Arrived(Message message, WindowHandle window, std::size_t count = 1) {
    return RunUntil([&] { return Only(message, window).size() >= count; });
  }
};

TEST_F(X11Input, MotionClicksAndWheelTurnsArriveAsTheLayersMessages) {
  WindowHandle window;
  ShowAt("mouse", 100, 50, window);
  FakeMotion(110, 62);
  // Showing the window or moving the pointer may log other motions, so the last one is compared:
  // 110 - 100 = 10 and 62 - 50 = 12.
  ASSERT_TRUE(RunUntil([&] {
    auto moves = Only(Message::MouseMove, window);
    return !moves.empty() && moves.back().lParam == ui::MakePointParam(10, 12);
  }));
  struct Case {
    unsigned int button;
    Message message;
    int delta;  // for wheel turns
  };
  // X reports wheel turns as buttons: 4 and 5 are up and down, 6 and 7 left and right. One notch
  // is 120, positive for up and for right.
  const Case cases[] = {
      {1, Message::LeftButtonDown, 0},         {2, Message::MiddleButtonDown, 0},
      {3, Message::RightButtonDown, 0},        {4, Message::MouseWheel, 120},
      {5, Message::MouseWheel, -120},          {6, Message::MouseHorizontalWheel, -120},
      {7, Message::MouseHorizontalWheel, 120},
  };
  for (const Case& c : cases) {
    Log().clear();
    FakeButton(c.button, true);
    FakeButton(c.button, false);
    ASSERT_TRUE(Arrived(c.message, window)) << "button " << c.button;
    const LoggedMessage got = Only(c.message, window).front();
    // Only wheel turns have a delta. They carry the pointer's screen point, while button messages
    // carry the client point.
    if (c.delta) {
      EXPECT_EQ(ui::SignedHighWord(static_cast<ui::LParam>(got.wParam)), c.delta) << "button " << c.button;
      EXPECT_EQ(got.lParam, ui::MakePointParam(110, 62));
    } else {
      EXPECT_EQ(got.lParam, ui::MakePointParam(10, 12));
      // A button's release message is numbered one above its press.
      EXPECT_TRUE(Arrived(static_cast<Message>(static_cast<int>(c.message) + 1), window)) << "its release";
    }
  }
}

TEST_F(X11Input, AClickGivesTheXInputFocusToTheWindow) {
  WindowHandle first, second;
  const std::uint64_t firstX = ShowAt("first", 100, 100, first);
  const std::uint64_t secondX = ShowAt("second", 200, 100, second);
  // The window shown last has the focus, so the click on the first one has something to change.
  EXPECT_TRUE(RunUntil([&] { return FocusedXWindow() == secondX; }));
  FakeMotion(110, 110);
  FakeButton(1, true);
  FakeButton(1, false);
  // The server's focus and the layer's active window are awaited together, as they need not change
  // at the same moment.
  EXPECT_TRUE(RunUntil([&] { return FocusedXWindow() == firstX && ui::GetActiveWindow() == first; }));
  EXPECT_EQ(ui::GetFocus(), first);
}

TEST_F(X11Input, KeysArriveWithTheirVirtualKeysAndSides) {
  WindowHandle window;
  const std::uint64_t xwindow = ShowAt("keys", 100, 100, window);
  ASSERT_TRUE(RunUntil([&] { return FocusedXWindow() == xwindow; }));
  struct Case {
    std::uint64_t keysym;
    int key;    // what the message carries
    int sided;  // what the key state holds
  };
  // Only the Shift and Control keys differ in the last two columns: the right Shift arrives as
  // plain Shift in the message, while the key state is held under RightShift.
  const Case cases[] = {
      {XK_a, Key::A, Key::A},
      {XK_z, Key::Letter('Z'), Key::Letter('Z')},
      {XK_0, Key::Digit(0), Key::Digit(0)},
      {XK_7, Key::Digit(7), Key::Digit(7)},
      {XK_F1, Key::F1, Key::F1},
      {XK_F12, Key::Function(12), Key::Function(12)},
      {XK_KP_Add, Key::Add, Key::Add},
      {XK_KP_Home, Key::Home, Key::Home},  // the keypad's 7 without Num Lock
      {XK_Left, Key::Left, Key::Left},
      {XK_Shift_L, Key::Shift, Key::LeftShift},
      {XK_Shift_R, Key::Shift, Key::RightShift},
      {XK_Control_L, Key::Control, Key::LeftControl},
      {XK_Control_R, Key::Control, Key::RightControl},
  };
  for (const Case& c : cases) {
    Log().clear();
    FakeKey(c.keysym, true);
    ASSERT_TRUE(Arrived(Message::KeyDown, window)) << c.keysym;
    EXPECT_EQ(Only(Message::KeyDown, window).front().wParam, static_cast<ui::WParam>(c.key)) << c.keysym;
    // Read between press and release, while the key must still count as held.
    EXPECT_EQ(ui::GetKeyState(c.sided), ui::KeyHeld) << c.keysym;
    FakeKey(c.keysym, false);
    ASSERT_TRUE(Arrived(Message::KeyUp, window)) << c.keysym;
    EXPECT_EQ(Only(Message::KeyUp, window).front().wParam, static_cast<ui::WParam>(c.key)) << c.keysym;
    EXPECT_EQ(ui::GetKeyState(c.sided), 0) << c.keysym;
  }
  // With Num Lock the keypad gives its digits.
  Log().clear();
  FakeKey(XK_Num_Lock, true);
  FakeKey(XK_Num_Lock, false);
  // The release of Num Lock is awaited and then cleared away, so that the next KeyUp seen is the
  // keypad key's.
  ASSERT_TRUE(Arrived(Message::KeyUp, window));
  Log().clear();
  FakeKey(XK_KP_Home, true);
  FakeKey(XK_KP_Home, false);
  ASSERT_TRUE(Arrived(Message::KeyUp, window));
  // The same key that gave Home in the table now gives the digit 7.
  EXPECT_EQ(Only(Message::KeyDown, window).front().wParam, static_cast<ui::WParam>(Key::Numpad0 + 7));
  // The lock is a state of the server and would outlast this test, so it is pressed again to turn
  // it off.
  FakeKey(XK_Num_Lock, true);
  FakeKey(XK_Num_Lock, false);
  // Two releases since the last clear: the keypad key's and Num Lock's. The result is not checked,
  // as this only tidies up.
  RunUntil([&] { return Only(Message::KeyUp, window).size() >= 2; });
}

TEST_F(X11Input, TypedTextComesFromTheInputMethod) {
  WindowHandle window;
  const std::uint64_t xwindow = ShowAt("typing", 100, 100, window);
  ASSERT_TRUE(RunUntil([&] { return FocusedXWindow() == xwindow; }));
  Log().clear();
  FakeKey(XK_a, true);
  FakeKey(XK_a, false);
  FakeKey(XK_Shift_L, true);
  FakeKey(XK_a, true);
  FakeKey(XK_a, false);
  FakeKey(XK_Shift_L, false);
  FakeKey(XK_1, true);
  FakeKey(XK_1, false);
  // The keyboard layout need not have this letter, so a free keycode is given to it; 0 means that
  // none could be had.
  const unsigned int spare = MapSpareKeycode(XK_eacute);
  ASSERT_NE(spare, 0u);
  FakeKey(XK_eacute, true);
  FakeKey(XK_eacute, false);
  // Four characters are expected from five different keys pressed, since Shift yields none of its
  // own.
  ASSERT_TRUE(Arrived(Message::Char, window, 4));
  std::vector<ui::WParam> got;
  for (const LoggedMessage& entry : Only(Message::Char, window)) got.push_back(entry.wParam);
  EXPECT_EQ(got, (std::vector<ui::WParam>{'a', 'A', '1', 0xE9}));
}

TEST_F(X11Input, AHeldKeyRepeatsAsKeyDownsWithOneKeyUp) {
  WindowHandle window;
  const std::uint64_t xwindow = ShowAt("repeat", 100, 100, window);
  ASSERT_TRUE(RunUntil([&] { return FocusedXWindow() == xwindow; }));
  // Short repeat times, so that the held key repeats soon.
  SetAutoRepeat(5, 5);
  Log().clear();
  FakeKey(XK_b, true);
  // One press and at least two repeats, all while the key is held.
  ASSERT_TRUE(Arrived(Message::KeyDown, window, 3));
  FakeKey(XK_b, false);
  ASSERT_TRUE(Arrived(Message::KeyUp, window));
  const auto downs = Only(Message::KeyDown, window);
  // WasDown tells a repeat from the first press.
  EXPECT_FALSE(downs.front().lParam & ui::KeyParam::WasDown);
  EXPECT_TRUE(downs.back().lParam & ui::KeyParam::WasDown);
  // X may report each repeat as a release and a new press; those releases must not come through as
  // KeyUps.
  EXPECT_EQ(Only(Message::KeyUp, window).size(), 1u);
  EXPECT_EQ(Only(Message::Char, window).size(), downs.size());
}

TEST_F(X11Input, SettingThePointerWarpsTheServersPointer) {
  WindowHandle window;
  ShowAt("warp", 100, 100, window);
  ui::SetCursorPosition(115, 120);
  // The server's pointer is asked directly and at once; the message that follows is awaited below,
  // at 115 - 100 = 15 and 120 - 100 = 20.
  EXPECT_EQ(PointerPosition(), (ui::Point{115, 120}));
  EXPECT_EQ(ui::GetCursorPosition().x, 115);
  EXPECT_EQ(ui::GetCursorPosition().y, 120);
  EXPECT_TRUE(RunUntil([&] {
    auto moves = Only(Message::MouseMove, window);
    return !moves.empty() && moves.back().lParam == ui::MakePointParam(15, 20);
  }));
}

TEST_F(X11Input, TheCursorUnderThePointerFollowsTheClassCursor) {
  ui::RegisterWindowClass({"Arrow", 0, &RecordingProcedure, ui::LoadCursor(ui::CursorKind::Arrow)});
  ui::RegisterWindowClass({"Beam", 0, &RecordingProcedure, ui::LoadCursor(ui::CursorKind::TextBeam)});
  WindowHandle window;
  ShowAt("cursors", 100, 100, window);
  // The two children split the window at x = 20 and differ in their class cursor alone. The
  // pointer at 105 is then over the arrow's half and at 130 over the beam's.
  MakeWindow(kChild, {0, 0, 20, 30}, window, 0, "Arrow");
  MakeWindow(kChild, {20, 0, 40, 30}, window, 0, "Beam");
  FakeMotion(105, 110);
  ASSERT_TRUE(RunUntil([] { return ui::KindOfCursor(ui::GetCursor()) == ui::CursorKind::Arrow; }));
  // Taken only after the layer has switched its cursor, so that the digest belongs to the arrow.
  const std::uint64_t arrow = CursorImageDigest();
  FakeMotion(130, 110);
  ASSERT_TRUE(RunUntil([] { return ui::KindOfCursor(ui::GetCursor()) == ui::CursorKind::TextBeam; }));
  const std::uint64_t beam = CursorImageDigest();
  EXPECT_NE(arrow, 0u);
  // Differing digests show that the server's cursor image changed, not just the layer's record of
  // it.
  EXPECT_NE(arrow, beam);
}

}  // namespace
