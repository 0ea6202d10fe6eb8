#pragma once
// The input devices on the headless window system: one visible top-level
// window (active) as the input window, and helpers to make a device ready to
// read.
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/Devices.h"
#include "platform/kit/WindowFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Windows.h"

namespace tavtest {

class InputFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    mWindow = MakeWindow(platform::ui::Style::Popup | platform::ui::Style::Visible, {100, 100, 300, 250});
    ASSERT_EQ(platform::ui::GetActiveWindow(), mWindow);
  }

  // A device of the input system with its kind's format and the level on the input window, acquired.
  std::shared_ptr<platform::input::Device> Ready(
      platform::input::InputSystem& system, const platform::input::DeviceId& id,
      platform::input::CooperativeLevel level = platform::input::CooperativeLevel::Foreground) {
    using namespace platform::input;
    std::shared_ptr<Device> device;
    EXPECT_TRUE(system.CreateDevice(id, device));
    if (!device) return nullptr;
    EXPECT_TRUE(device->SetDataFormat(FormatFor(id)));
    EXPECT_TRUE(device->SetCooperativeLevel(mWindow, level));
    EXPECT_TRUE(device->Acquire());
    return device;
  }

  static platform::input::DataFormat FormatFor(const platform::input::DeviceId& id) {
    using platform::input::DataFormat;
    using platform::input::DeviceKind;
    return id.kind == DeviceKind::Keyboard ? DataFormat::Keyboard
           : id.kind == DeviceKind::Mouse  ? DataFormat::Mouse
                                           : DataFormat::Joystick;
  }

  // Lets the application lose the activation to another program, or get it back.
  void Deactivate() {
    platform::ui::InjectActivation(platform::ui::kNoWindow);
    Drain();
  }
  void Activate() {
    platform::ui::InjectActivation(mWindow);
    Drain();
  }

  platform::ui::WindowHandle mWindow{};
};

}  // namespace tavtest
