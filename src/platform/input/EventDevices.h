#pragma once
// Game controllers through the Linux event devices (/dev/input/event*). Not
// for code outside src/platform/input.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Backend.h"

namespace platform::input::detail {

// The event devices of the folder that are game controllers and that this
// user may open, as paths, ordered by their number.
std::vector<std::string> ListEventControllers(const std::string& folder);
// The source of one, or null when it cannot be opened or is none.
std::unique_ptr<DeviceSource> OpenEventController(const std::string& path);

// The counts of key and absolute-axis codes of the event interface.
inline constexpr std::size_t kEventKeyCodes = 0x300;
inline constexpr std::size_t kEventAxisCodes = 0x40;
using EventKeys = std::bitset<kEventKeyCodes>;
using EventAxisValues = std::array<int, kEventAxisCodes>;

// What an event device has: its key codes and its absolute axes with their ranges.
struct EventCapabilities {
  EventKeys keys;
  std::bitset<kEventAxisCodes> axes;
  EventAxisValues minimum{};
  EventAxisValues maximum{};
};
// Absolute X and Y axes and a joystick or gamepad button.
bool IsGameController(const EventCapabilities& device);

// Where a controller's keys and axes go in its state.
class ControllerMap {
 public:
  explicit ControllerMap(const EventCapabilities& device);
  // The axis codes whose values Map reads.
  const std::vector<unsigned>& AxesRead() const { return mAxesRead; }
  // The state of the keys down and the axes' values (indexed by code).
  JoystickState Map(const EventKeys& down, const EventAxisValues& values) const;

 private:
  struct Axis {
    int code = -1;  // none
    int minimum = 0;
    int maximum = 0;
  };
  Axis mPositions[kAxesPerGroup];
  Axis mHats[4][2];
  std::vector<unsigned> mButtons;
  std::vector<unsigned> mAxesRead;
};

// A reported axis value within the device's range as 0 to 65535 (the middle
// of the range 32768; an empty range reads at rest).
std::int32_t ScaleAxis(int value, int minimum, int maximum);
// A hat's x (negative left) and y (negative up) as hundredths of a degree
// clockwise from straight up; kHatCentred when both are 0.
std::uint32_t HatAngle(int x, int y);

}  // namespace platform::input::detail
