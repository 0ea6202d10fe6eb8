#pragma once
// The game's input devices: the system keyboard, the system mouse and the
// attached game controllers, read as fixed byte layouts. An input system
// lists the controllers and makes devices; a device takes its data format and
// cooperative level, is acquired and polled, and reads its state into the
// caller's buffer. Every operation answers true on success, false on failure.
//
// The keyboard and the mouse hear only the key and mouse messages that this
// application's windows receive (platform/ui/Input.h's observer), never the
// global keyboard: a script cannot learn what is typed into other programs.
// Controllers come from SDL's joystick API. Tests install the scripted
// backend of FakeInput.h in place of both.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace platform::input {

enum class DeviceKind { Keyboard, Mouse, Controller };

// What a device is made for: the system keyboard, the system mouse, or one
// attached controller by the instance text that ListControllers gave.
struct DeviceId {
  DeviceKind kind = DeviceKind::Keyboard;
  std::string instance;  // controllers only

  static DeviceId SystemKeyboard() { return {DeviceKind::Keyboard, {}}; }
  static DeviceId SystemMouse() { return {DeviceKind::Mouse, {}}; }
  static DeviceId Controller(std::string instance) { return {DeviceKind::Controller, std::move(instance)}; }
  friend bool operator==(const DeviceId&, const DeviceId&) = default;
};

// The three state layouts. A device reads only the one that matches its kind.
enum class DataFormat { Keyboard, Mouse, Joystick };

// Always non-exclusive. With Foreground a read fails while the window given
// with the level is not in front (IsWindowInFront); with Background reads
// work whichever window is active. A device whose level was never set reads
// as Background.
enum class CooperativeLevel { Foreground, Background };

// The keyboard: one byte per scan code (the table in the folder's README),
// bit 7 set while the key is down.
inline constexpr std::size_t kKeyboardStateSize = 256;
inline constexpr std::uint8_t kDown = 0x80;

// The mouse: the motion since the previous read (x and y in pixels, z the
// wheel in turns of 120 a notch, away from the user positive), then eight
// button bytes (left, right, middle, then five never pressed), bit 7 down.
struct MouseState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::uint8_t buttons[8] = {};
};
static_assert(sizeof(MouseState) == 20);
inline constexpr std::size_t kMouseStateSize = sizeof(MouseState);

// Six axes and two sliders. Positions run from 0 to 65535 with 32768 at rest
// (and for an axis the device lacks); velocity, acceleration and force are 0
// on a device without them.
struct AxisGroup {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t rx = 0;
  std::int32_t ry = 0;
  std::int32_t rz = 0;
  std::int32_t slider[2] = {};
};
static_assert(sizeof(AxisGroup) == 32);
// The group's values by index: x, y, z, rx, ry, rz, slider 0, slider 1.
inline constexpr int kAxesPerGroup = 8;
std::int32_t AxisAt(const AxisGroup& group, int index);
inline constexpr std::int32_t kAxisRest = 32768;

// A controller: positions, four hats (hundredths of a degree clockwise from
// straight up; low word 0xFFFF when centred, also for a hat it lacks), 128
// button bytes (bit 7 down), then velocity, acceleration and force.
struct JoystickState {
  AxisGroup position;
  std::uint32_t hats[4] = {};
  std::uint8_t buttons[128] = {};
  AxisGroup velocity;
  AxisGroup acceleration;
  AxisGroup force;
};
static_assert(sizeof(JoystickState) == 272);
inline constexpr std::size_t kJoystickStateSize = sizeof(JoystickState);
inline constexpr std::uint32_t kHatCentred = 0xFFFFFFFF;
// A controller at rest: positions at 32768, hats centred, nothing pressed.
JoystickState RestingJoystick();

// The size of a format's state.
std::size_t StateSize(DataFormat format);

class DeviceSource;

// One opened device. Reads fail until a data format is set and the device is
// acquired, when the buffer's size is not the format's, while a Foreground
// device's window is not in front (which also gives up the acquisition), and
// once its controller has been unplugged.
class Device {
 public:
  Device(DeviceId id, std::unique_ptr<DeviceSource> source);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceId& Id() const { return mId; }

  // The format must be the device kind's (Keyboard, Mouse, Joystick).
  bool SetDataFormat(DataFormat format);
  // The window must exist (a message-only window does).
  bool SetCooperativeLevel(ui::WindowHandle window, CooperativeLevel level);
  // Needs the data format; a Foreground device needs its window in front.
  bool Acquire();
  // Brings a controller's state up to date; fails when not acquired or gone.
  bool Poll();
  // Fills `size` bytes at `buffer` with the state; on failure the buffer is
  // left as it was.
  bool GetState(std::size_t size, void* buffer);
  // Acquire, Poll and GetState in one step, as a game reads its devices
  // every frame: the same answers and effects, with the window's place in
  // front asked once.
  bool AcquirePollAndGetState(std::size_t size, void* buffer);

 private:
  bool CanRead();

  DeviceId mId;
  std::unique_ptr<DeviceSource> mSource;
  bool mFormatSet = false;
  bool mAcquired = false;
  ui::WindowHandle mWindow = ui::kNoWindow;
  CooperativeLevel mLevel = CooperativeLevel::Background;
};

class Backend;

// The input object: lists controllers and makes devices, through the backend
// that was installed when it was made.
class InputSystem {
 public:
  explicit InputSystem(std::shared_ptr<Backend> backend);
  ~InputSystem();

  // The attached game controllers, in a stable order (the order of the
  // gamepads everywhere in the game).
  bool ListControllers(std::vector<DeviceId>& controllers);
  // The system keyboard, the system mouse, or a listed controller.
  bool CreateDevice(const DeviceId& id, std::shared_ptr<Device>& device);

 private:
  std::shared_ptr<Backend> mBackend;
};

// Makes the input object of the installed backend (the system's, or a
// FakeInput's while one lives).
bool CreateInputSystem(std::shared_ptr<InputSystem>& system);

// Whether the window's top-level window is the window system's active window:
// "is the game's window in front". False for none, an unknown or a
// message-only window.
bool IsWindowInFront(ui::WindowHandle window);

}  // namespace platform::input
