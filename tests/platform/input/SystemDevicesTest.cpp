// The system's keyboard and mouse, fed by the messages that the headless
// window system delivers to the application's windows.
#include <gtest/gtest.h>

#include <optional>

#include "platform/input/InputFixture.h"
#include "platform/ui/Key.h"

namespace {

using namespace platform::input;
namespace ui = platform::ui;
namespace Key = ui::Key;

class SystemDevices : public tavtest::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    ASSERT_TRUE(CreateInputSystem(mSystem));
    mKeyboard = Ready(*mSystem, DeviceId::SystemKeyboard(), CooperativeLevel::Background);
    mMouse = Ready(*mSystem, DeviceId::SystemMouse(), CooperativeLevel::Background);
    ASSERT_TRUE(mKeyboard && mMouse);
    Keys();
    Mouse();
  }
  void TearDown() override {
    ui::SetInputObserver(nullptr);
    InputFixture::TearDown();
  }

  // The keyboard's bytes now.
  std::array<std::uint8_t, kKeyboardStateSize> Keys() {
    std::array<std::uint8_t, kKeyboardStateSize> keys{};
    EXPECT_TRUE(mKeyboard->GetState(keys.size(), keys.data()));
    return keys;
  }
  // The scan codes down now.
  std::vector<int> Down() {
    std::vector<int> down;
    const auto keys = Keys();
    for (int code = 0; code < 256; ++code) {
      if (keys[code] == kDown) down.push_back(code);
      EXPECT_TRUE(keys[code] == 0 || keys[code] == kDown) << code;
    }
    return down;
  }
  MouseState Mouse() {
    MouseState state;
    EXPECT_TRUE(mMouse->GetState(sizeof state, &state));
    return state;
  }

  std::shared_ptr<InputSystem> mSystem;
  std::shared_ptr<Device> mKeyboard;
  std::shared_ptr<Device> mMouse;
};

// Keys delivered to the application's window reach the keyboard's bytes at their scan codes, with the left and
// right modifiers apart; a key without a scan code is not reported.
TEST_F(SystemDevices, InjectedKeysReachTheirScanCodes) {
  struct Case {
    const char* name;
    int key;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"A", Key::A, 0x1E},
      {"Up", Key::Up, 0xC8},
      {"right Control", Key::RightControl, 0x9D},
      {"left Control", Key::LeftControl, 0x1D},
      {"Control", Key::Control, 0x1D},
      {"right Shift", Key::RightShift, 0x36},
      {"left Shift", Key::LeftShift, 0x2A},
      {"right Alt", Key::RightAlt, 0xB8},
      {"left Alt", Key::LeftAlt, 0x38},
      {"Z", Key::Letter('Z'), 0x2C},
      {"1", Key::Digit(1), 0x02},
      {"0", Key::Digit(0), 0x0B},
      {"F1", Key::F1, 0x3B},
      {"F10", Key::F10, 0x44},
      {"F11", Key::Function(11), 0x57},
      {"F15", Key::Function(15), 0x66},
      {"keypad 7", Key::Numpad0 + 7, 0x47},
      {"keypad divide", Key::Divide, 0xB5},
      {"Delete", Key::Delete, 0xD3},
      {"Escape", Key::Escape, 0x01},
      {"backslash", Key::Backslash, 0x2B},
      {"F16", Key::Function(16), std::nullopt},
      {"F20", Key::F20, std::nullopt},
      {"Windows", Key::LeftWindows, std::nullopt},
  };
  for (const Case& c : cases) {
    ui::InjectKey(c.key, true);
    Drain();
    EXPECT_EQ(Down(), c.code ? std::vector<int>{*c.code} : std::vector<int>{}) << c.name;
    ui::InjectKey(c.key, false);
    Drain();
    EXPECT_EQ(Down(), std::vector<int>{}) << c.name << " released";
  }
}

TEST_F(SystemDevices, BothShiftKeysAreApartWhileHeldTogether) {
  ui::InjectKey(Key::LeftShift, true);
  ui::InjectKey(Key::RightShift, true);
  Drain();
  EXPECT_EQ(Down(), (std::vector<int>{0x2A, 0x36}));
  ui::InjectKey(Key::LeftShift, false);
  Drain();
  EXPECT_EQ(Down(), (std::vector<int>{0x36}));
  ui::InjectKey(Key::RightShift, false);
  Drain();
  EXPECT_EQ(Down(), std::vector<int>{});
}

// Keys typed while no window of the application is active go to another program: they never reach the bytes. A
// key held when the application loses the activation is let go.
TEST_F(SystemDevices, KeysWhileTheApplicationIsNotActiveDoNotReachTheBytes) {
  Deactivate();
  ASSERT_FALSE(ui::IsApplicationActive());
  for (int key : {Key::A, Key::Up, Key::RightControl}) {
    ui::InjectKey(key, true);
    Drain();
    EXPECT_EQ(Down(), std::vector<int>{}) << key;
  }
  Activate();
  EXPECT_EQ(Down(), std::vector<int>{});
  ui::InjectKey(Key::Letter('W'), true);
  Drain();
  EXPECT_EQ(Down(), std::vector<int>{0x11});
  Deactivate();
  EXPECT_EQ(Down(), std::vector<int>{});
  Activate();
  EXPECT_EQ(Down(), std::vector<int>{});
}

// Motion and wheel turns over the application's windows are summed until the next read; buttons are held bits.
TEST_F(SystemDevices, MouseMotionAndWheelAreSummedBetweenReadsAndButtonsHeld) {
  ui::InjectPointerMove({150, 150});
  Drain();
  Mouse();
  ui::InjectPointerMove({160, 145});
  ui::InjectPointerMove({170, 170});
  ui::InjectWheel(120, false);
  ui::InjectWheel(-360, false);
  ui::InjectWheel(120, true);  // a horizontal turn is none of the three
  ui::InjectButton(ui::MouseButton::Right, true);
  Drain();
  MouseState state = Mouse();
  EXPECT_EQ(state.x, 20);
  EXPECT_EQ(state.y, 20);
  EXPECT_EQ(state.z, -240);
  const std::uint8_t rightHeld[8] = {0, 0x80, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(state.buttons, rightHeld, 8), 0);
  state = Mouse();
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
  EXPECT_EQ(state.z, 0);
  EXPECT_EQ(state.buttons[1], 0x80);
  ui::InjectButton(ui::MouseButton::Left, true);
  ui::InjectButton(ui::MouseButton::Middle, true);
  ui::InjectButton(ui::MouseButton::Right, false);
  ui::InjectPointerMove({165, 172});
  Drain();
  state = Mouse();
  EXPECT_EQ(state.x, -5);
  EXPECT_EQ(state.y, 2);
  const std::uint8_t leftAndMiddle[8] = {0x80, 0, 0x80, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(state.buttons, leftAndMiddle, 8), 0);
}

}  // namespace
