#pragma once
// What a backend of the input devices implements: the sources of the device
// states and the list of controllers. The rules every device keeps (formats,
// levels, acquisition, sizes) are Device's (Devices.h), written once for all
// backends. The system's backend (SystemBackend.cpp) and the tests' scripted
// one (FakeInput.h) implement it.
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Devices.h"

namespace platform::input {

// The state of one opened device.
class DeviceSource {
 public:
  virtual ~DeviceSource() = default;
  // Brings the state up to date; false once the device is gone.
  virtual bool Poll() { return true; }
  // Writes the state in the layout of the device's kind (kKeyboardStateSize,
  // a MouseState or a JoystickState) to `state`; false when it cannot be
  // read, and then `state` is left as it was. A mouse's motion counts from
  // the previous successful read.
  virtual bool Read(void* state) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Making the input object.
  virtual bool Open() { return true; }
  // The instance texts of the attached controllers, in a stable order.
  virtual bool ListControllers(std::vector<std::string>& instances) = 0;
  // The source of a device; null when it cannot be made.
  virtual std::unique_ptr<DeviceSource> OpenDevice(const DeviceId& id) = 0;
};

// The backend that CreateInputSystem uses from now on; null installs the
// system's again. Answers the one installed before.
std::shared_ptr<Backend> InstallBackend(std::shared_ptr<Backend> backend);
// The system's backend: keyboard and mouse from the window system's input
// observer, controllers from SDL's joystick API.
std::shared_ptr<Backend> SystemBackend();

}  // namespace platform::input
