#pragma once
// Game controllers through the Linux event devices (/dev/input/event*). Not
// for code outside src/platform/input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Backend.h"

namespace platform::input::detail {

// The event devices of the folder that are game controllers (absolute X and
// Y axes and a joystick or gamepad button) and that this user may open, as
// paths, ordered by their number.
std::vector<std::string> ListEventControllers(const std::string& folder);
// The source of one, or null when it cannot be opened or is none.
std::unique_ptr<DeviceSource> OpenEventController(const std::string& path);

// A reported axis value within the device's range as 0 to 65535 (the middle
// of the range 32768; an empty range reads at rest).
std::int32_t ScaleAxis(int value, int minimum, int maximum);
// A hat's x (negative left) and y (negative up) as hundredths of a degree
// clockwise from straight up; kHatCentred when both are 0.
std::uint32_t HatAngle(int x, int y);

}  // namespace platform::input::detail
