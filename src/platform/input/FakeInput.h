#pragma once
// The scripted input backend for tests. While a FakeInput lives it is the
// backend CreateInputSystem uses (its destructor puts back the one before);
// devices made from it keep reading it. The keyboard and the mouse hear only
// the script, not the window system; every device keeps Device's rules
// (Devices.h), so a Foreground device still needs its window in front.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/Devices.h"

namespace platform::input {

class FakeBackend;

class FakeInput {
 public:
  FakeInput();
  ~FakeInput();
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  // The keyboard byte of a scan code: kDown or 0.
  void SetKey(std::uint8_t scanCode, bool down);
  // Mouse motion and wheel turns, summed by every mouse until its next read.
  void MoveMouse(int dx, int dy, int dz = 0);
  // 0 left, 1 right, 2 middle, up to 7: held until released.
  void SetMouseButton(int index, bool down);

  // Controllers, listed in the order they were plugged in. Plugging an
  // instance already plugged replaces its state; unplugging one makes its
  // devices fail every poll and read, also after it is plugged in again.
  void PlugController(const std::string& instance, const JoystickState& state = RestingJoystick());
  void SetControllerState(const std::string& instance, const JoystickState& state);
  void UnplugController(const std::string& instance);

  // Steps that fail while set: making the input object, listing the
  // controllers, making a device, and the reads (Poll and GetState) of the
  // devices made for an id.
  void FailCreateInputSystem(bool fail);
  void FailListControllers(bool fail);
  void FailCreateDevice(const DeviceId& id, bool fail);
  void FailReads(const DeviceId& id, bool fail);

 private:
  std::shared_ptr<FakeBackend> mBackend;
  std::shared_ptr<Backend> mPrevious;
};

}  // namespace platform::input
