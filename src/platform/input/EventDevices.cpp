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
#include <optional>
#include <string_view>
#include <utility>

namespace platform::input::detail {

namespace {

constexpr std::size_t kBitsPerLong = sizeof(unsigned long) * 8;
template <std::size_t Bits>
using BitSet = unsigned long[(Bits + kBitsPerLong - 1) / kBitsPerLong];

template <std::size_t Bits>
bool Has(const BitSet<Bits>& bits, unsigned code) {
  return code < Bits && (bits[code / kBitsPerLong] >> (code % kBitsPerLong)) & 1;
}

// The absolute axes that fill the positions: x, y, z, rx, ry, rz, then the
// first two of the slider-like controls the device has.
constexpr unsigned kAxisCodes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
constexpr unsigned kSliderCodes[] = {ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL, ABS_GAS, ABS_BRAKE};
constexpr int kHats = 4;

class EventFile {
 public:
  explicit EventFile(const std::string& path) : mFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~EventFile() {
    if (mFd >= 0) ::close(mFd);
  }
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;
  int fd() const { return mFd; }

  bool IsController(BitSet<KEY_CNT>& keys, BitSet<ABS_CNT>& axes) const {
    std::memset(keys, 0, sizeof keys);
    std::memset(axes, 0, sizeof axes);
    if (mFd < 0 || ::ioctl(mFd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0 ||
        ::ioctl(mFd, EVIOCGBIT(EV_ABS, sizeof axes), axes) < 0) {
      return false;
    }
    if (!Has<ABS_CNT>(axes, ABS_X) || !Has<ABS_CNT>(axes, ABS_Y)) return false;
    // Joystick buttons run from BTN_JOYSTICK, gamepad buttons from BTN_GAMEPAD, to BTN_DIGI.
    for (unsigned code = BTN_JOYSTICK; code < BTN_DIGI; ++code) {
      if (Has<KEY_CNT>(keys, code)) return true;
    }
    return false;
  }

 private:
  int mFd;
};

struct Axis {
  unsigned code = 0;
  int minimum = 0;
  int maximum = 0;
};

class EventControllerSource : public DeviceSource {
 public:
  EventControllerSource(std::unique_ptr<EventFile> file, const BitSet<KEY_CNT>& keys, const BitSet<ABS_CNT>& axes)
      : mFile(std::move(file)) {
    auto range = [this](unsigned code) {
      input_absinfo info{};
      if (::ioctl(mFile->fd(), EVIOCGABS(code), &info) < 0) return Axis{code, 0, 0};
      return Axis{code, info.minimum, info.maximum};
    };
    for (int i = 0; i < 6; ++i) {
      if (Has<ABS_CNT>(axes, kAxisCodes[i])) mAxes[i] = range(kAxisCodes[i]);
    }
    int slider = 6;
    for (unsigned code : kSliderCodes) {
      if (slider < kAxesPerGroup && Has<ABS_CNT>(axes, code)) mAxes[slider++] = range(code);
    }
    for (int hat = 0; hat < kHats; ++hat) {
      const unsigned x = ABS_HAT0X + 2 * hat;
      if (Has<ABS_CNT>(axes, x) || Has<ABS_CNT>(axes, x + 1)) mHats[hat] = {range(x), range(x + 1)};
    }
    // Buttons in code order from the joystick buttons up, then the miscellaneous ones below them.
    auto add = [&](unsigned from, unsigned to) {
      for (unsigned code = from; code < to && mButtons.size() < sizeof(JoystickState::buttons); ++code) {
        if (Has<KEY_CNT>(keys, code)) mButtons.push_back(code);
      }
    };
    add(BTN_JOYSTICK, KEY_CNT);
    add(BTN_MISC, BTN_JOYSTICK);
  }

  bool Poll() override {
    // The state is asked for at each read; the queued events only tell whether the device is still there.
    input_event events[32];
    for (;;) {
      const ssize_t n = ::read(mFile->fd(), events, sizeof events);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return !mGone;
      mGone = true;  // ENODEV after an unplug, or end of file
      return false;
    }
  }

  bool Read(void* state) override {
    if (mGone) return false;
    JoystickState read = RestingJoystick();
    BitSet<KEY_CNT> keys{};
    if (::ioctl(mFile->fd(), EVIOCGKEY(sizeof keys), keys) < 0) return Lost();
    for (std::size_t i = 0; i < mButtons.size(); ++i) read.buttons[i] = Has<KEY_CNT>(keys, mButtons[i]) ? kDown : 0;
    std::int32_t* positions[kAxesPerGroup] = {&read.position.x,  &read.position.y,  &read.position.z,
                                              &read.position.rx, &read.position.ry, &read.position.rz,
                                              &read.position.slider[0], &read.position.slider[1]};
    for (int i = 0; i < kAxesPerGroup; ++i) {
      if (!mAxes[i]) continue;
      int value = 0;
      if (!Value(mAxes[i]->code, value)) return Lost();
      *positions[i] = ScaleAxis(value, mAxes[i]->minimum, mAxes[i]->maximum);
    }
    for (int hat = 0; hat < kHats; ++hat) {
      if (!mHats[hat]) continue;
      int x = 0;
      int y = 0;
      if (!Value(mHats[hat]->first.code, x) || !Value(mHats[hat]->second.code, y)) return Lost();
      read.hats[hat] = HatAngle(x, y);
    }
    std::memcpy(state, &read, sizeof read);
    return true;
  }

 private:
  bool Value(unsigned code, int& value) const {
    input_absinfo info{};
    if (::ioctl(mFile->fd(), EVIOCGABS(code), &info) < 0) return false;
    value = info.value;
    return true;
  }
  bool Lost() {
    mGone = errno == ENODEV || mGone;
    return false;
  }

  std::unique_ptr<EventFile> mFile;
  std::optional<Axis> mAxes[kAxesPerGroup];
  std::optional<std::pair<Axis, Axis>> mHats[kHats];
  std::vector<unsigned> mButtons;
  bool mGone = false;
};

// The number of "eventN", or -1.
int EventNumber(const std::string& name) {
  constexpr std::string_view prefix = "event";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int number = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || number > 1000000) return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

}  // namespace

std::vector<std::string> ListEventControllers(const std::string& folder) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const int number = EventNumber(entry.path().filename().string());
    if (number < 0) continue;
    EventFile file(entry.path().string());
    BitSet<KEY_CNT> keys;
    BitSet<ABS_CNT> axes;
    if (file.IsController(keys, axes)) found.emplace_back(number, entry.path().string());
  }
  std::ranges::sort(found);
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

std::unique_ptr<DeviceSource> OpenEventController(const std::string& path) {
  auto file = std::make_unique<EventFile>(path);
  BitSet<KEY_CNT> keys;
  BitSet<ABS_CNT> axes;
  if (!file->IsController(keys, axes)) return nullptr;
  return std::make_unique<EventControllerSource>(std::move(file), keys, axes);
}

std::int32_t ScaleAxis(int value, int minimum, int maximum) {
  if (maximum <= minimum) return kAxisRest;
  const std::int64_t span = std::int64_t{maximum} - minimum;
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{value} - minimum, 0, span);
  return static_cast<std::int32_t>((offset * 65535 * 2 + span) / (span * 2));
}

std::uint32_t HatAngle(int x, int y) {
  if (x == 0 && y == 0) return kHatCentred;
  const double degrees = std::atan2(static_cast<double>(x > 0) - (x < 0), static_cast<double>(y < 0) - (y > 0)) *
                         180.0 / std::numbers::pi;
  const long hundredths = std::lround((degrees < 0 ? degrees + 360.0 : degrees) * 100.0);
  return static_cast<std::uint32_t>(hundredths % 36000);
}

}  // namespace platform::input::detail
