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

namespace sampling {
// By Root.KeyboardKey value.
extern const uint8_t kScanCodes[116];
// The actions of the three kinds (Sampling.cpp).
void SampleCursor(const Input& input, const platform::input::MouseState& mouse, InputAccumulator& accumulator);
void SampleGamepad(const Input& input, const platform::input::JoystickState& pad, InputAccumulator& accumulator);
}  // namespace sampling

// Adds what the input's actions read from the states. Inline: the
// evaluation runs it for every input of every keybind on every tick.
inline void SampleInput(const Input& in, const DeviceStates& states, InputAccumulator& accumulator) {
  if (in.m_CursorAction != Enum_CursorAction::E_None && states.mouse)
    sampling::SampleCursor(in, *states.mouse, accumulator);
  if (in.m_GamepadAction != Enum_GamepadAction::E_None && states.gamepads && states.validGamepads) {
    // Signed: a negative Device passes here and is reported by the array.
    if (in.m_Device < static_cast<int>(states.gamepads->size()) && states.validGamepads->at(in.m_Device))
      sampling::SampleGamepad(in, (*states.gamepads)[in.m_Device], accumulator);
  }
  if (in.m_KeyboardKey != Root::Enum_KeyboardKey::E_None && states.keyboard) {
    const auto key = static_cast<uint32_t>(in.m_KeyboardKey);
    const uint8_t code = key < 116 ? sampling::kScanCodes[key] : 0;
    if (code != 0) accumulator.Contribute(in.m_Factor, (states.keyboard[code] & 0x80) ? 1.f : 0.f);
  }
}

}  // namespace Game
