// The start's opening of the input devices: the input object, the keyboard,
// the mouse, then every attached game controller numbered from 1 in list
// order (a controller that cannot be made keeps its number). A device whose
// data format or cooperative level is refused is kept and used anyway.
#include <string>
#include <vector>

#include "base/Log.h"
#include "plugins/game/lifecycle/Lifecycle.h"

namespace Game {

namespace {

namespace input = platform::input;

// Sets the device up, logging each refusal as "Could not set " + what + ...
void DevicesSetUp(input::Device& device, input::DataFormat format, const std::string& what,
                  platform::ui::WindowHandle window, input::CooperativeLevel level) {
  if (!device.SetDataFormat(format)) TAV::Log(0, TAV::Level::Error, "Could not set " + what + " data format.");
  if (!device.SetCooperativeLevel(window, level))
    TAV::Log(0, TAV::Level::Error, "Could not set " + what + " cooperative level.");
}

// The keyboard or the mouse; empty (and the Error) when it cannot be made.
DevicePtr DevicesOpenSystem(input::InputSystem& system, const input::DeviceId& id, input::DataFormat format,
                            const std::string& what, platform::ui::WindowHandle window, input::CooperativeLevel level) {
  DevicePtr device;
  if (!system.CreateDevice(id, device) || !device) {
    TAV::Log(0, TAV::Level::Error, "Could not create " + what + " device.");
    return {};
  }
  DevicesSetUp(*device, format, what, window, level);
  TAV::Log(0, TAV::Level::Verbose, "Created " + what + " device.");
  return device;
}

}  // namespace

void OpenInputDevices(GameState& state, platform::ui::WindowHandle window, input::CooperativeLevel level) {
  state.ResetInputBuffers();
  if (!input::CreateInputSystem(state.m_DirectInput) || !state.m_DirectInput) {
    state.m_DirectInput = {};
    TAV::Log(0, TAV::Level::Error, "Could not setup DirectInput.");
    return;
  }
  input::InputSystem& system = *state.m_DirectInput;
  state.m_Keyboard = DevicesOpenSystem(system, input::DeviceId::SystemKeyboard(), input::DataFormat::Keyboard,
                                       "keyboard", window, level);
  state.m_Mouse =
      DevicesOpenSystem(system, input::DeviceId::SystemMouse(), input::DataFormat::Mouse, "mouse", window, level);
  std::vector<input::DeviceId> controllers;
  if (!system.ListControllers(controllers)) controllers.clear();
  TAV::Log(0, TAV::Level::Verbose, "Found " + std::to_string(controllers.size()) + " gamepad(s).");
  for (size_t i = 0; i < controllers.size(); ++i) {
    const std::string what = "gamepad " + std::to_string(i + 1);
    DevicePtr device;
    if (!system.CreateDevice(controllers[i], device) || !device) {
      TAV::Log(0, TAV::Level::Warning, "Could not create " + what + " device.");
      continue;
    }
    DevicesSetUp(*device, input::DataFormat::Joystick, what, window, level);
    state.AddGamepad(device);
    TAV::Log(0, TAV::Level::Verbose, "Created " + what + " device.");
  }
}

}  // namespace Game
