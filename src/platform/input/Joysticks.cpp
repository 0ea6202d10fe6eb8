#include "platform/input/Joysticks.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform::input::detail {

namespace {

constexpr int kHats = 4;
constexpr int kButtons = static_cast<int>(sizeof(JoystickState::buttons));

// SDL's joystick part alone, started once and kept for the process. The hints go before the start and
// win over the environment's:
// - no signal handlers: SDL's events part would take SIGINT and SIGTERM, which are the runtime's own;
// - background events: SDL would drop a controller's changes while none of its own windows has the
//   focus, and it has none; Foreground devices are our Device's rule, by our window system;
// - no HIDAPI drivers: they open controllers as raw HID devices and write to them (player lights,
//   report modes), changing them for every other program; the kernel's event devices are only read.
// Its events are ignored: nothing here takes them from SDL's queue, the states are asked for.
bool Started() {
  static const bool started = [] {
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_HIDAPI, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
  }();
  return started;
}

// Holds SDL's list of controllers still while it is walked.
class JoystickListLock {
 public:
  JoystickListLock() { SDL_LockJoysticks(); }
  ~JoystickListLock() { SDL_UnlockJoysticks(); }
  JoystickListLock(const JoystickListLock&) = delete;
  JoystickListLock& operator=(const JoystickListLock&) = delete;
};

class JoystickSource : public DeviceSource {
 public:
  explicit JoystickSource(SDL_Joystick* joystick) : mJoystick(joystick) {}
  ~JoystickSource() override { SDL_JoystickClose(mJoystick); }
  JoystickSource(const JoystickSource&) = delete;
  JoystickSource& operator=(const JoystickSource&) = delete;

  bool Poll() override { return Present(); }

  // The state is asked for at each read, as SDL has it after taking what the device reported.
  bool Read(void* state) override {
    if (!Present()) return false;
    JoystickReading reading;
    const int axes = std::min(SDL_JoystickNumAxes(mJoystick), kAxesPerGroup);
    for (int i = 0; i < axes; ++i) reading.axes[i] = SDL_JoystickGetAxis(mJoystick, i);
    const int hats = std::min(SDL_JoystickNumHats(mJoystick), kHats);
    for (int i = 0; i < hats; ++i) reading.hats[i] = SDL_JoystickGetHat(mJoystick, i);
    const int buttons = std::min(SDL_JoystickNumButtons(mJoystick), kButtons);
    for (int i = 0; i < buttons; ++i) reading.buttons[i] = SDL_JoystickGetButton(mJoystick, i) != 0;
    const JoystickState mapped = MapReading(reading);
    std::memcpy(state, &mapped, sizeof mapped);
    return true;
  }

 private:
  // Takes what the devices reported; a controller once unplugged stays gone (plugged in again it is
  // another instance).
  bool Present() {
    if (!mGone) {
      SDL_JoystickUpdate();
      mGone = !SDL_JoystickGetAttached(mJoystick);
    }
    return !mGone;
  }

  SDL_Joystick* mJoystick;
  bool mGone = false;
};

}  // namespace

bool ListJoysticks(std::vector<std::string>& instances) {
  if (!Started()) return false;
  SDL_JoystickUpdate();  // finds what was plugged in or unplugged since
  std::vector<SDL_JoystickID> ids;
  {
    const JoystickListLock lock;
    for (int i = 0, count = SDL_NumJoysticks(); i < count; ++i) {
      if (const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i); id >= 0) ids.push_back(id);
    }
  }
  // SDL numbers controllers as they come and its device order groups them by driver: the numbers give
  // the order they were plugged in, which no later plug or unplug changes.
  std::ranges::sort(ids);
  instances.clear();
  for (SDL_JoystickID id : ids) instances.push_back(InstanceText(id));
  return true;
}

std::unique_ptr<DeviceSource> OpenJoystick(const std::string& instance) {
  std::int32_t id = -1;
  if (!ParseInstance(instance, id) || !Started()) return nullptr;
  SDL_JoystickUpdate();
  SDL_Joystick* joystick = nullptr;
  {
    const JoystickListLock lock;
    for (int i = 0, count = SDL_NumJoysticks(); i < count && !joystick; ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) joystick = SDL_JoystickOpen(i);
    }
  }
  return joystick ? std::make_unique<JoystickSource>(joystick) : nullptr;
}

std::string InstanceText(std::int32_t id) { return std::to_string(id); }

bool ParseInstance(const std::string& text, std::int32_t& id) {
  std::int32_t value = -1;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || at != end || value < 0 || InstanceText(value) != text) return false;
  id = value;
  return true;
}

JoystickState MapReading(const JoystickReading& reading) {
  JoystickState state = RestingJoystick();
  std::int32_t* positions[kAxesPerGroup] = {&state.position.x,         &state.position.y,        &state.position.z,
                                            &state.position.rx,        &state.position.ry,       &state.position.rz,
                                            &state.position.slider[0], &state.position.slider[1]};
  for (int i = 0; i < kAxesPerGroup; ++i) *positions[i] = AxisFromSdl(reading.axes[i]);
  for (int i = 0; i < kHats; ++i) state.hats[i] = HatFromSdl(reading.hats[i]);
  for (int i = 0; i < kButtons; ++i) state.buttons[i] = reading.buttons[i] ? kDown : 0;
  return state;
}

std::int32_t AxisFromSdl(std::int16_t value) { return std::int32_t{value} + 32768; }

std::uint32_t HatFromSdl(std::uint8_t bits) {
  const int right = ((bits & SDL_HAT_RIGHT) != 0) - ((bits & SDL_HAT_LEFT) != 0);
  const int down = ((bits & SDL_HAT_DOWN) != 0) - ((bits & SDL_HAT_UP) != 0);
  // By row (up, level, down) and column (left, middle, right).
  static constexpr std::uint32_t kAngles[3][3] = {{31500, 0, 4500}, {27000, kHatCentred, 9000}, {22500, 18000, 13500}};
  return kAngles[down + 1][right + 1];
}

}  // namespace platform::input::detail
