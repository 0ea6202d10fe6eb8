/*
 * Stands between the game and a backend's sources and keeps the rules of format, acquisition and
 * buffer size in one place. CreateInputSystem takes the installed backend, or the system's when
 * none is installed, and the InputSystem made from it hands each Device a source of its own. A
 * Device needs its data format first, then an acquisition, and only then do Poll and GetState
 * reach the source. Foreground devices also ask IsWindowInFront, whose last answer is kept per
 * thread.
 */
#include "platform/input/Devices.h"

#include <cstring>

#include "platform/input/Backend.h"
#include "platform/ui/Windows.h"

namespace platform::input {

namespace {

DataFormat FormatOf(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Keyboard:
      return DataFormat::Keyboard;
    case DeviceKind::Mouse:
      return DataFormat::Mouse;
    case DeviceKind::Controller:
      break;
  }
  return DataFormat::Joystick;
}

// Handed out by reference so that InstallBackend can replace the pointer in place; null stands for
// the system's backend.
std::shared_ptr<Backend>& Installed() {
  static std::shared_ptr<Backend> installed;
  return installed;
}

}  // namespace

std::int32_t AxisAt(const AxisGroup& group, int index) {
  const std::int32_t values[kAxesPerGroup] = {group.x,  group.y,  group.z,         group.rx,
                                              group.ry, group.rz, group.slider[0], group.slider[1]};
  // An index outside 0 to 7 gives 0, not the rest position 32768.
  return index >= 0 && index < kAxesPerGroup ? values[index] : 0;
}

JoystickState RestingJoystick() {
  JoystickState state;
  state.position = {kAxisRest, kAxisRest, kAxisRest, kAxisRest, kAxisRest, kAxisRest, {kAxisRest, kAxisRest}};
  for (auto& hat : state.hats) hat = kHatCentred;
  return state;
}

std::size_t StateSize(DataFormat format) {
  switch (format) {
    case DataFormat::Keyboard:
      return kKeyboardStateSize;
    case DataFormat::Mouse:
      return kMouseStateSize;
    case DataFormat::Joystick:
      break;
  }
  return kJoystickStateSize;
}

namespace {

bool WorkOutInFront(ui::WindowHandle window) {
  // A message-only window exists for IsWindow, so it has to be turned away separately.
  if (window == ui::kNoWindow || !ui::IsWindow(window) || ui::IsMessageOnly(window)) return false;
  ui::WindowHandle top = window;
  // Climbs to the root, because only top-level windows are compared with the active one: a child
  // counts as in front when its root is active.
  for (ui::WindowHandle parent = ui::GetParent(top); parent != ui::kNoWindow; parent = ui::GetParent(top)) top = parent;
  // A child of a message-only window has a message-only root.
  if (ui::IsMessageOnly(top)) return false;
  return ui::GetActiveWindow() == top;
}

}  // namespace

bool IsWindowInFront(ui::WindowHandle window) {
  // Every device reads several times a frame, nearly always for one window:
  // the last answer is kept until the window tree or the activation changes.
  thread_local struct {
    ui::WindowHandle window = ui::kNoWindow;
    // These starting values are already right for a first call with kNoWindow at generation 0: not
    // in front.
    std::uint64_t generation = 0;
    bool inFront = false;
  } tKept;
  // Read before the answer is worked out: a change in between leaves an older number in tKept, and
  // the next call works it out again.
  const std::uint64_t generation = ui::WindowTreeGeneration();
  if (tKept.generation != generation || tKept.window != window) {
    tKept.window = window;
    tKept.inFront = WorkOutInFront(window);
    tKept.generation = generation;
  }
  return tKept.inFront;
}

// The source must not be null, since Poll and GetState use it unchecked; CreateDevice sees to
// that.
Device::Device(DeviceId id, std::unique_ptr<DeviceSource> source) : mId(std::move(id)), mSource(std::move(source)) {}
Device::~Device() = default;

bool Device::SetDataFormat(DataFormat format) {
  // The kind alone decides the format, so only a flag is kept. A refused format does not undo one
  // accepted earlier.
  if (format != FormatOf(mId.kind)) return false;
  mFormatSet = true;
  return true;
}

bool Device::SetCooperativeLevel(ui::WindowHandle window, CooperativeLevel level) {
  if (window == ui::kNoWindow || !ui::IsWindow(window)) return false;
  mWindow = window;
  mLevel = level;
  return true;
}

bool Device::Acquire() {
  if (!mFormatSet) return false;
  if (mLevel == CooperativeLevel::Foreground && !IsWindowInFront(mWindow)) return false;
  mAcquired = true;
  return true;
}

// Coming back to the front does not restore a lost acquisition; Acquire has to be called again.
bool Device::CanRead() {
  // A foreground device loses its acquisition when its window leaves the front.
  if (mAcquired && mLevel == CooperativeLevel::Foreground && !IsWindowInFront(mWindow)) mAcquired = false;
  return mAcquired;
}

bool Device::Poll() { return CanRead() && mSource->Poll(); }

bool Device::GetState(std::size_t size, void* buffer) {
  // CanRead comes last, so a call with a wrong buffer or size leaves the acquisition as it is.
  if (buffer == nullptr || !mFormatSet || size != StateSize(FormatOf(mId.kind)) || !CanRead()) return false;
  return mSource->Read(buffer);
}

bool Device::AcquirePollAndGetState(std::size_t size, void* buffer) {
  // Acquire needs the format; without an acquisition Poll and GetState fail.
  if (!mFormatSet) return false;
  // A Foreground device out of front fails to acquire and loses an earlier
  // acquisition in Poll.
  if (mLevel == CooperativeLevel::Foreground && !IsWindowInFront(mWindow)) {
    mAcquired = false;
    return false;
  }
  mAcquired = true;
  // The answer is ignored, as Read reports a failure itself.
  mSource->Poll();
  // Checked only here so that a bad buffer still acquires and polls, as the three separate calls
  // would.
  if (buffer == nullptr || size != StateSize(FormatOf(mId.kind))) return false;
  return mSource->Read(buffer);
}

InputSystem::InputSystem(std::shared_ptr<Backend> backend) : mBackend(std::move(backend)) {}
InputSystem::~InputSystem() = default;

bool InputSystem::ListControllers(std::vector<DeviceId>& controllers) {
  std::vector<std::string> instances;
  // The caller's list is cleared only after the backend has answered, so a failure leaves it
  // whole.
  if (!mBackend->ListControllers(instances)) return false;
  controllers.clear();
  for (auto& instance : instances) controllers.push_back(DeviceId::Controller(std::move(instance)));
  return true;
}

bool InputSystem::CreateDevice(const DeviceId& id, std::shared_ptr<Device>& device) {
  if (id.kind == DeviceKind::Controller && id.instance.empty()) return false;
  std::unique_ptr<DeviceSource> source = mBackend->OpenDevice(id);
  if (!source) return false;
  device = std::make_shared<Device>(id, std::move(source));
  return true;
}

bool CreateInputSystem(std::shared_ptr<InputSystem>& system) {
  std::shared_ptr<Backend> backend = Installed() ? Installed() : SystemBackend();
  if (!backend->Open()) return false;
  system = std::make_shared<InputSystem>(std::move(backend));
  return true;
}

std::shared_ptr<Backend> InstallBackend(std::shared_ptr<Backend> backend) {
  // An InputSystem already made shares ownership of its backend and keeps using it after this
  // exchange.
  std::shared_ptr<Backend> previous = std::move(Installed());
  Installed() = std::move(backend);
  return previous;
}

}  // namespace platform::input
