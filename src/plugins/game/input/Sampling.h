#pragma once
// Input sampling: what one input reads from the device states that the game
// state's tick polled (the keyboard's 256 scan-code bytes, the mouse record,
// the gamepads' records with their validity), added into one player's
// accumulator of a keybind. Sampling only reads the buffers in place; it
// allocates nothing and polls nothing.
#include <cstdint>
#include <vector>

#include "base/Array.h"
#include "platform/input/Devices.h"
#include "plugins/game/input/Input.h"

namespace Game {

// The device states as the game state holds them; any of them may be
// missing (nothing is read from a missing one).
struct DeviceStates {
  const uint8_t* keyboard = nullptr;  // 256 bytes, or null
  const platform::input::MouseState* mouse = nullptr;
  const std::vector<platform::input::JoystickState>* gamepads = nullptr;
  const TAV::Array<bool>* validGamepads = nullptr;
};

// One player's reading of a keybind: the lowest and highest contribution
// (each starting at 0) and whether any input read a control its action
// names, whatever that control's state.
struct InputAccumulator {
  float minimum = 0.f;
  float maximum = 0.f;
  bool seen = false;

  // Marks the control seen; a reading beyond the dead zone of 0.01 widens
  // the range by reading times factor.
  void Contribute(float factor, float reading) {
    seen = true;
    if (!(reading > 0.01f || reading < -0.01f)) return;
    const float value = factor * reading;
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
  }
  // The mean of the two extremes when they have opposite signs, else the
  // one away from 0.
  float Combined() const {
    if (minimum < 0.f) return maximum > 0.f ? (maximum + minimum) * 0.5f : minimum;
    return maximum;
  }
};

// The keyboard scan code of each Root.KeyboardKey value, 0 for a key that
// has none (and for None).
uint8_t ScanCodeOf(Root::Enum_KeyboardKey key);

// Adds what the input's actions read from the states.
void SampleInput(const Input& input, const DeviceStates& states, InputAccumulator& accumulator);

}  // namespace Game
