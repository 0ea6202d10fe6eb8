/*
 * Reads game controllers from Linux event device files and turns them into the fixed JoystickState
 * layout. ListEventControllers finds the files that belong to controllers, and OpenEventController
 * opens one of them. The capabilities read at opening fix a ControllerMap for the device's life,
 * so button and axis numbers do not shift between reads. Each Read asks the kernel for the current
 * keys and axis values and passes them through that map, while Poll only empties the event queue
 * to learn whether the device is still there.
 */
#include "platform/input/EventDevices.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string_view>
#include <utility>

namespace platform::input::detail {

// The key and axis codes of the kernel index the capability sets directly, so the sizes must agree
// with the kernel headers this is built with.
static_assert(kEventKeyCodes == KEY_CNT && kEventAxisCodes == ABS_CNT);

namespace {

// The absolute axes that fill the positions: x, y, z, rx, ry, rz, then the
// first two of the slider-like controls the device has.
constexpr unsigned kAxisCodes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
constexpr unsigned kSliderCodes[] = {ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL, ABS_GAS, ABS_BRAKE};
constexpr int kHats = 4;

// The kernel's bit arrays are of longs.
constexpr std::size_t kBitsPerLong = sizeof(unsigned long) * 8;
// The word count is rounded up to whole longs: with 64-bit longs, the 768 key codes take 12 words
// and the 64 axis codes take one. Code i is bit i % 64 of word i / 64.
template <std::size_t Bits>
struct KernelBits {
  unsigned long words[(Bits + kBitsPerLong - 1) / kBitsPerLong] = {};
  std::bitset<Bits> ToBitset() const {
    std::bitset<Bits> bits;
    for (std::size_t i = 0; i < Bits; ++i) bits[i] = (words[i / kBitsPerLong] >> (i % kBitsPerLong)) & 1;
    return bits;
  }
};

// Owns one file descriptor and cannot be copied, so it is closed once. A failed open leaves -1,
// which Capabilities reports; Keys, Value and Drain are used only after Capabilities has
// succeeded.
class EventFile {
 public:
  // Drain relies on O_NONBLOCK: without it, the read on an empty queue would wait for the next
  // event instead of answering EAGAIN.
  explicit EventFile(const std::string& path) : mFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~EventFile() {
    if (mFd >= 0) ::close(mFd);
  }
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  // False when the file answers no event device's requests.
  bool Capabilities(EventCapabilities& device) const {
    KernelBits<KEY_CNT> keys;
    KernelBits<ABS_CNT> axes;
    if (mFd < 0 || ::ioctl(mFd, EVIOCGBIT(EV_KEY, sizeof keys.words), keys.words) < 0 ||
        ::ioctl(mFd, EVIOCGBIT(EV_ABS, sizeof axes.words), axes.words) < 0) {
      return false;
    }
    device.keys = keys.ToBitset();
    device.axes = axes.ToBitset();
    for (unsigned code = 0; code < ABS_CNT; ++code) {
      input_absinfo info{};
      // Only axes the device has are asked for their range; a request that fails leaves that
      // axis's range untouched.
      if (device.axes[code] && ::ioctl(mFd, EVIOCGABS(code), &info) == 0) {
        device.minimum[code] = info.minimum;
        device.maximum[code] = info.maximum;
      }
    }
    return true;
  }

  bool Keys(EventKeys& down) const {
    KernelBits<KEY_CNT> keys;
    if (::ioctl(mFd, EVIOCGKEY(sizeof keys.words), keys.words) < 0) return false;
    down = keys.ToBitset();
    return true;
  }

  bool Value(unsigned code, int& value) const {
    input_absinfo info{};
    if (::ioctl(mFd, EVIOCGABS(code), &info) < 0) return false;
    value = info.value;
    return true;
  }

  // Reads what is queued: true while the device is there.
  bool Drain() const {
    input_event events[32];
    for (;;) {
      const ssize_t n = ::read(mFd, events, sizeof events);
      // The events themselves are dropped. The loop goes on until the queue is empty, which is the
      // one ending that means the device is present; end of file and other errors answer false.
      if (n > 0 || (n < 0 && errno == EINTR)) continue;
      return n < 0 && errno == EAGAIN;  // ENODEV after an unplug
    }
  }

 private:
  int mFd;
};

class EventControllerSource : public DeviceSource {
 public:
  EventControllerSource(std::unique_ptr<EventFile> file, const EventCapabilities& device)
      : mFile(std::move(file)), mMap(device) {}

  // The state is asked for at each read; the queued events only tell whether the device is still there.
  bool Poll() override {
    // Once set, mGone keeps the file from being asked again.
    if (!mGone && !mFile->Drain()) mGone = true;
    return !mGone;
  }

  bool Read(void* state) override {
    if (mGone) return false;
    EventKeys down;
    EventAxisValues values{};
    bool read = mFile->Keys(down);
    // The short circuit stops at the first failing request, so errno below still belongs to that
    // request.
    for (unsigned code : mMap.AxesRead()) read = read && mFile->Value(code, values[code]);
    if (!read) {
      // A device that is gone stays gone; another failure may pass.
      mGone = errno == ENODEV;
      return false;
    }
    const JoystickState mapped = mMap.Map(down, values);
    // Copied only after every request has succeeded, so a failed read leaves the caller's state as
    // it was.
    std::memcpy(state, &mapped, sizeof mapped);
    return true;
  }

 private:
  std::unique_ptr<EventFile> mFile;
  ControllerMap mMap;
  bool mGone = false;
};

// The number of "eventN", or -1.
int EventNumber(std::string_view name) {
  constexpr std::string_view prefix = "event";
  // At least one and at most six digits are taken, so the number stays below 1000000 and cannot
  // overflow an int.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 || !name.starts_with(prefix)) return -1;
  int number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

// Absolute x and y alone are not enough, as touchpads and tablets report them too; a button in the
// joystick and gamepad range has to be there as well.
bool IsGameController(const EventCapabilities& device) {
  if (!device.axes[ABS_X] || !device.axes[ABS_Y]) return false;
  // Joystick buttons run from BTN_JOYSTICK, gamepad buttons from BTN_GAMEPAD, up to the tablets' BTN_DIGI.
  for (unsigned code = BTN_JOYSTICK; code < BTN_DIGI; ++code) {
    if (device.keys[code]) return true;
  }
  return false;
}

ControllerMap::ControllerMap(const EventCapabilities& device) {
  // Records each axis the device has in mAxesRead, so that a read asks the kernel for just the
  // axes the map uses.
  auto axis = [&](unsigned code) {
    if (!device.axes[code]) return Axis{};
    mAxesRead.push_back(code);
    return Axis{static_cast<int>(code), device.minimum[code], device.maximum[code]};
  };
  for (int i = 0; i < 6; ++i) mPositions[i] = axis(kAxisCodes[i]);
  int slider = 6;
  for (unsigned code : kSliderCodes) {
    // The order of kSliderCodes is the priority: a device with a throttle, a wheel and a gas pedal
    // gets the throttle as slider 0 and the wheel as slider 1, and the gas pedal is not read.
    if (slider < kAxesPerGroup && device.axes[code]) mPositions[slider++] = axis(code);
  }
  for (int hat = 0; hat < kHats; ++hat) {
    // The kernel numbers the hat axes in x, y pairs, so hat 1 lies two codes after hat 0.
    mHats[hat][0] = axis(ABS_HAT0X + 2 * hat);
    mHats[hat][1] = axis(ABS_HAT0Y + 2 * hat);
  }
  // Buttons in code order from the joystick buttons up, then the miscellaneous ones below them.
  auto add = [&](unsigned from, unsigned to) {
    // The place in mButtons is the button's number in the state, and the size test keeps it within
    // the 128 button bytes.
    for (unsigned code = from; code < to && mButtons.size() < sizeof(JoystickState::buttons); ++code) {
      if (device.keys[code]) mButtons.push_back(code);
    }
  };
  add(BTN_JOYSTICK, KEY_CNT);
  add(BTN_MISC, BTN_JOYSTICK);
}

JoystickState ControllerMap::Map(const EventKeys& down, const EventAxisValues& values) const {
  // Starting from rest leaves whatever the device lacks at 32768 for positions, centred for hats
  // and up for buttons.
  JoystickState state = RestingJoystick();
  for (std::size_t i = 0; i < mButtons.size(); ++i) state.buttons[i] = down[mButtons[i]] ? kDown : 0;
  std::int32_t* positions[kAxesPerGroup] = {&state.position.x,  &state.position.y,         &state.position.z,
                                            &state.position.rx, &state.position.ry,        &state.position.rz,
                                            &state.position.slider[0], &state.position.slider[1]};
  for (int i = 0; i < kAxesPerGroup; ++i) {
    const Axis& a = mPositions[i];
    if (a.code >= 0) *positions[i] = ScaleAxis(values[a.code], a.minimum, a.maximum);
  }
  for (int hat = 0; hat < kHats; ++hat) {
    const Axis& x = mHats[hat][0];
    const Axis& y = mHats[hat][1];
    // A hat with only one of its axes still works; the other counts as 0.
    if (x.code >= 0 || y.code >= 0) {
      state.hats[hat] = HatAngle(x.code >= 0 ? values[x.code] : 0, y.code >= 0 ? values[y.code] : 0);
    }
  }
  return state;
}

std::vector<std::string> ListEventControllers(const std::string& folder) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  // A folder that cannot be opened sets the error and gives an empty list instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const int number = EventNumber(entry.path().filename().string());
    if (number < 0) continue;
    EventCapabilities device;
    if (EventFile(entry.path().string()).Capabilities(device) && IsGameController(device)) {
      found.emplace_back(number, entry.path().string());
    }
  }
  // Sorts by number rather than by text, so event2 comes before event10.
  std::ranges::sort(found);
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

std::unique_ptr<DeviceSource> OpenEventController(const std::string& path) {
  auto file = std::make_unique<EventFile>(path);
  EventCapabilities device;
  // Checked here too, because the path comes from the caller: one that cannot be opened or is no
  // controller gives null.
  if (!file->Capabilities(device) || !IsGameController(device)) return nullptr;
  return std::make_unique<EventControllerSource>(std::move(file), device);
}

// Maps the range onto 0 to 65535, rounding to the nearest. For -1 to 1, value 0 has offset 1 and
// span 2: (131070 + 2) / 4 = 32768, exactly the rest position. Values outside the range are
// clamped, and an empty range reads as rest. The 64-bit steps hold even the full int range.
std::int32_t ScaleAxis(int value, int minimum, int maximum) {
  if (maximum <= minimum) return kAxisRest;
  const std::int64_t span = std::int64_t{maximum} - minimum;
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{value} - minimum, 0, span);
  return static_cast<std::int32_t>((offset * 65535 * 2 + span) / (span * 2));
}

std::uint32_t HatAngle(int x, int y) {
  if (x == 0 && y == 0) return kHatCentred;
  // Only the sign of each half counts: the eight directions of a hat.
  const int right = (x > 0) - (x < 0);
  // The kernel's hat y grows downwards, so up is negative y.
  const int up = (y < 0) - (y > 0);
  // Taking right before up measures clockwise from straight up: x = 1, y = 0 gives 9000, while x =
  // -1, y = -1 gives -45 degrees, which becomes 315 and so 31500.
  const double degrees = std::atan2(static_cast<double>(right), static_cast<double>(up)) * 180.0 / std::numbers::pi;
  const long hundredths = std::lround((degrees < 0 ? degrees + 360.0 : degrees) * 100.0);
  return static_cast<std::uint32_t>(hundredths % 36000);
}

}  // namespace platform::input::detail
