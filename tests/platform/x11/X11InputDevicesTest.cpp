// The system's keyboard and mouse devices on the X backend: keys and motion
// that a device gives the focused window (XTest) reach their states.
#include <gtest/gtest.h>

#include <array>

#include "platform/input/Devices.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"

// Xlib last: its macros (None, Bool ...) would meet our names.
#include <X11/keysym.h>

namespace {

using namespace tavtest::window_test;
using namespace platform::input;

class X11InputDevices : public tavtest::X11Fixture {
 protected:
  // The observer is set through a free function and would otherwise stay for the next test. It is
  // cleared first, while the fixture is still up.
  void TearDown() override {
    ui::SetInputObserver(nullptr);
    X11Fixture::TearDown();
  }
};

TEST_F(X11InputDevices, AKeyPressedOnTheFocusedWindowReachesTheKeyboardBytes) {
  WindowHandle window = MakeWindow(ui::Style::Popup, {100, 100, 180, 160});
  ui::SetWindowText(window, "input devices");
  ui::ShowWindow(window, ui::ShowCommand::Show);
  const std::uint64_t xwindow = MappedXWindow("input devices");
  ASSERT_NE(xwindow, 0u);
  // The keyboard is acquired at foreground level and the keys go to the X focus, so both the
  // layer's activation and the server's focus must be in place first.
  ASSERT_TRUE(RunUntil([&] { return FocusedXWindow() == xwindow && ui::GetActiveWindow() == window; }));

  std::shared_ptr<InputSystem> system;
  ASSERT_TRUE(CreateInputSystem(system));
  std::shared_ptr<Device> keyboard;
  ASSERT_TRUE(system->CreateDevice(DeviceId::SystemKeyboard(), keyboard));
  ASSERT_TRUE(keyboard->SetDataFormat(DataFormat::Keyboard));
  ASSERT_TRUE(keyboard->SetCooperativeLevel(window, CooperativeLevel::Foreground));
  ASSERT_TRUE(keyboard->Acquire());
  std::array<std::uint8_t, kKeyboardStateSize> keys{};
  // Each call fetches the whole keyboard state anew, so a polling wait sees changes, and answers
  // the byte of one key.
  auto byte = [&](int code) {
    EXPECT_TRUE(keyboard->GetState(keys.size(), keys.data()));
    return keys[code];
  };
  struct Case {
    std::uint64_t keysym;
    int code;
  };
  // The codes index the state by scan code. Up and the right Control are extended keys, with 0x80
  // added: 0x48 + 0x80 = 0xC8 and 0x1D + 0x80 = 0x9D.
  for (const Case& c : {Case{XK_a, 0x1E}, Case{XK_Up, 0xC8}, Case{XK_Control_R, 0x9D}}) {
    FakeKey(c.keysym, true);
    EXPECT_TRUE(RunUntil([&] { return byte(c.code) == kDown; })) << c.keysym;
    FakeKey(c.keysym, false);
    // Waiting for the release lets the next key start with this one up.
    EXPECT_TRUE(RunUntil([&] { return byte(c.code) == 0; })) << c.keysym;
  }
}

TEST_F(X11InputDevices, PointerMotionOverTheWindowReachesTheMouse) {
  WindowHandle window = MakeWindow(ui::Style::Popup, {100, 100, 300, 250});
  ui::SetWindowText(window, "input mouse");
  ui::ShowWindow(window, ui::ShowCommand::Show);
  ASSERT_NE(MappedXWindow("input mouse"), 0u);
  std::shared_ptr<InputSystem> system;
  ASSERT_TRUE(CreateInputSystem(system));
  std::shared_ptr<Device> mouse;
  ASSERT_TRUE(system->CreateDevice(DeviceId::SystemMouse(), mouse));
  ASSERT_TRUE(mouse->SetDataFormat(DataFormat::Mouse));
  // Background level does not depend on the focus, so this test waits only for the window to be
  // mapped.
  ASSERT_TRUE(mouse->SetCooperativeLevel(window, CooperativeLevel::Background));
  ASSERT_TRUE(mouse->Acquire());
  MouseState state;
  FakeMotion(150, 150);
  // Brings the pointer to a known start: (150, 150) on the screen is (50, 50) in the client.
  ASSERT_TRUE(RunUntil([&] {
    const auto moves = Only(Message::MouseMove, window);
    return !moves.empty() && moves.back().lParam == ui::MakePointParam(50, 50);
  }));
  // This read takes up the motion so far. The state gives movement since the last read, so the
  // sums below start from zero.
  ASSERT_TRUE(mouse->GetState(sizeof state, &state));
  int x = 0;
  int y = 0;
  FakeMotion(170, 140);
  // The motion may come in parts, so the steps are added up over the polls: 170 - 150 = 20 across
  // and 140 - 150 = -10 down.
  EXPECT_TRUE(RunUntil([&] {
    EXPECT_TRUE(mouse->GetState(sizeof state, &state));
    x += state.x;
    y += state.y;
    return x == 20 && y == -10;
  })) << x << ", " << y;
}

}  // namespace
