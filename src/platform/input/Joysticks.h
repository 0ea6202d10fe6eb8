#pragma once
// Game controllers through SDL's joystick API (its joystick part alone: no
// video, no signal handlers). Not for code outside src/platform/input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Backend.h"

namespace platform::input::detail {

// The instance texts of the attached controllers, in the order they were
// plugged in; false when SDL's joystick part cannot start.
bool ListJoysticks(std::vector<std::string>& instances);
// The source of an attached controller by its instance text, or null.
std::unique_ptr<DeviceSource> OpenJoystick(const std::string& instance);

// A controller's instance text: the decimal number SDL gives it while it is
// plugged in (never given again in the process). Parsing takes only the text
// that InstanceText makes.
std::string InstanceText(std::int32_t id);
bool ParseInstance(const std::string& text, std::int32_t& id);

// What SDL reports of a controller, as far as the state holds it: its first
// eight axes (-32768 to 32767), four hats (SDL's direction bits: up 1, right
// 2, down 4, left 8) and 128 buttons. What a device lacks stays zero, which
// reads as at rest, centred and released.
struct JoystickReading {
  std::int16_t axes[kAxesPerGroup] = {};
  std::uint8_t hats[4] = {};
  bool buttons[128] = {};
};
// Axis i goes to position i (x, y, z, rx, ry, rz, slider 0, slider 1), hat i
// to hat i, button i to button i; velocity, acceleration and force read 0.
JoystickState MapReading(const JoystickReading& reading);

// An axis of -32768 to 32767 as 0 to 65535, 0 (at rest) as 32768.
std::int32_t AxisFromSdl(std::int16_t value);
// A hat's direction bits as hundredths of a degree clockwise from straight
// up; kHatCentred when no direction is left after opposite ones cancel.
std::uint32_t HatFromSdl(std::uint8_t bits);

}  // namespace platform::input::detail
