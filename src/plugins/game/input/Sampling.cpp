#include "plugins/game/input/Sampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Game {

namespace input = platform::input;

namespace sampling {
namespace {

// The positive or the negative part of a reading, by the direction's parity
// (P actions are odd, N actions even, in every axis group).
float Directed(float value, int action) {
  return action % 2 == 1 ? (value < 0.f ? 0.f : value) : (0.f < value ? 0.f : value);
}
// The 32-bit field `index` of a record made of them (the mouse's x, y, z;
// an axis group's eight axes).
int32_t FieldAt(const void* record, int index) {
  int32_t raw;
  std::memcpy(&raw, static_cast<const char*>(record) + sizeof(int32_t) * static_cast<size_t>(index), sizeof(raw));
  return raw;
}

// By Root.KeyboardKey value, from None; Shift, Alt and Control are the
// left-hand keys.
// clang-format off
const uint8_t kScanCodes[116] = {
    0x00,
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // A-O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                          // P-Z
    0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                          // Grave, 1-0
    0x0C, 0x0D, 0x1B, 0x1A, 0x2B, 0x27, 0x28, 0x33, 0x34, 0x35,                                // Minus-Slash
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66,  // F1-F15
    0x00, 0x00, 0x00, 0x00, 0x00,                                                              // F16-F20
    0x1C, 0x0F, 0x39, 0x0E, 0xD3, 0x01, 0x00,                                                  // Return-Command
    0x2A, 0x3A, 0x38, 0x1D, 0x36, 0xB8, 0x9D, 0x00,                                            // Shift-Function
    0xB5, 0x9C, 0x4A, 0x8D,                                                                    // NumpadDivide-Equals
    0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49,                                // Numpad0-9
    0x53, 0x37, 0x4E, 0x00, 0x93, 0xB3, 0x45,                                                  // NumpadDecimal-NumLock
    0xD2, 0xC7, 0xC9, 0xD1, 0xCF, 0xCB, 0xCD, 0xC8, 0xD0,                                      // Insert-Down
    0x7D, 0x00, 0x70,                                                                          // Yen, Eisu, Kana
};
// clang-format on
static_assert(static_cast<int>(Root::Enum_KeyboardKey::E_Kana) == 115, "one scan code per Root.KeyboardKey value");

void SampleCursor(const Input& in, const input::MouseState& mouse, InputAccumulator& accumulator) {
  const int action = static_cast<int>(in.m_CursorAction);
  if (action >= 1 && action < CursorGroups::kButtons) {
    accumulator.Contribute(in.m_Factor, Directed(static_cast<float>(FieldAt(&mouse, (action - 1) / 2)), action));
  } else if (action >= CursorGroups::kButtons && action < CursorGroups::kCount) {
    accumulator.Contribute(in.m_Factor, ButtonReading(mouse.buttons[action - CursorGroups::kButtons]));
  }
}

// A hat's direction: x and y of its angle (0 straight up, 9000 right),
// both 0 when centred.
void HatDirection(uint32_t value, float& x, float& y) {
  x = y = 0.f;
  if ((value & 0xFFFF) == 0xFFFF) return;
  const float angle = static_cast<float>(value) / 18000.f * 3.1415927f + 4.712389f;
  x = static_cast<float>(std::cos(static_cast<double>(angle)));
  y = static_cast<float>(-std::sin(static_cast<double>(angle)));
}

void SampleGamepad(const Input& in, const input::JoystickState& pad, InputAccumulator& accumulator) {
  const int action = static_cast<int>(in.m_GamepadAction);
  using namespace GamepadGroups;
  const auto axis = [&](const input::AxisGroup& group, int first) {
    const int32_t raw = FieldAt(&group, (action - first) / 2);
    const float value = static_cast<float>(raw) * (1.f / 32768.f) - 1.f;
    accumulator.Contribute(in.m_Factor, Directed(value, action - first + 1));
  };
  if (action >= kAxes && action < kHats) {
    axis(pad.position, kAxes);
  } else if (action >= kHats && action < kVelocity) {
    float x, y;
    HatDirection(pad.hats[(action - kHats) / 4], x, y);
    // XP, XN, YP, YN.
    const int direction = (action - kHats) % 4;
    const float component = direction < 2 ? x : y;
    const float reading = direction % 2 == 0 ? (component > 0.f ? component : 0.f) : (component < 0.f ? component : 0.f);
    accumulator.Contribute(in.m_Factor, reading);
  } else if (action >= kVelocity && action < kAcceleration) {
    axis(pad.velocity, kVelocity);
  } else if (action >= kAcceleration && action < kForce) {
    axis(pad.acceleration, kAcceleration);
  } else if (action >= kForce && action < kButtons) {
    axis(pad.force, kForce);
  } else if (action >= kButtons && action < kCount) {
    accumulator.Contribute(in.m_Factor, ButtonReading(pad.buttons[action - kButtons]));
  }
}

}  // namespace
}  // namespace sampling

void SampleInput(const Input& in, const DeviceStates& states, InputAccumulator& accumulator) {
  if (in.m_CursorAction != Enum_CursorAction::E_None && states.mouse)
    sampling::SampleCursor(in, *states.mouse, accumulator);
  if (in.m_GamepadAction != Enum_GamepadAction::E_None && states.gamepads && states.validGamepads) {
    // Signed: a negative Device passes here and is reported by the array.
    if (in.m_Device < static_cast<int>(states.gamepads->size()) && states.validGamepads->at(in.m_Device))
      sampling::SampleGamepad(in, (*states.gamepads)[in.m_Device], accumulator);
  }
  if (in.m_KeyboardKey != Root::Enum_KeyboardKey::E_None && states.keyboard) {
    const uint8_t code = ScanCodeOf(in.m_KeyboardKey);
    if (code != 0) accumulator.Contribute(in.m_Factor, sampling::ButtonReading(states.keyboard[code]));
  }
}

namespace {

// The step of an axis: the group's field `index` (counted in 32-bit
// fields from `offset`), P actions odd from the group's first.
SamplingStep AxisStep(int source, size_t offset, int index, int directed, bool gamepad, float factor) {
  using Kind = SamplingStep::Kind;
  SamplingStep step;
  step.source = static_cast<uint8_t>(source);
  step.offset = static_cast<uint16_t>(offset + sizeof(int32_t) * static_cast<size_t>(index));
  const bool positive = directed % 2 == 1;
  step.kind = gamepad ? (positive ? Kind::GamepadP : Kind::GamepadN) : (positive ? Kind::MouseP : Kind::MouseN);
  step.factor = factor;
  return step;
}

SamplingStep ButtonStep(int source, size_t offset, float factor) {
  SamplingStep step;
  step.source = static_cast<uint8_t>(source);
  step.kind = SamplingStep::Kind::Button;
  step.offset = static_cast<uint16_t>(offset);
  step.factor = factor;
  return step;
}

// Adds the steps of one input; false for an input the plan cannot hold.
bool CompileInput(const Input& in, std::vector<SamplingStep>& steps) {
  const int cursor = static_cast<int>(in.m_CursorAction);
  if (cursor >= 1 && cursor < CursorGroups::kButtons)
    steps.push_back(AxisStep(1, 0, (cursor - 1) / 2, cursor, false, in.m_Factor));
  else if (cursor >= CursorGroups::kButtons && cursor < CursorGroups::kCount)
    steps.push_back(ButtonStep(1, offsetof(input::MouseState, buttons) + (cursor - CursorGroups::kButtons), in.m_Factor));
  if (in.m_GamepadAction != Enum_GamepadAction::E_None) {
    if (in.m_Device < 0 || in.m_Device >= SamplingPlan::kGamepads) return false;
    const int source = 2 + in.m_Device;
    const int action = static_cast<int>(in.m_GamepadAction);
    using namespace GamepadGroups;
    struct Group {
      int first;
      size_t offset;
    };
    static constexpr Group kAxisGroups[] = {{kAxes, offsetof(input::JoystickState, position)},
                                            {kVelocity, offsetof(input::JoystickState, velocity)},
                                            {kAcceleration, offsetof(input::JoystickState, acceleration)},
                                            {kForce, offsetof(input::JoystickState, force)}};
    if (action >= kHats && action < kVelocity) return false;
    for (const Group& group : kAxisGroups)
      if (action >= group.first && action < group.first + 2 * input::kAxesPerGroup)
        steps.push_back(AxisStep(source, group.offset, (action - group.first) / 2, action - group.first + 1, true,
                                 in.m_Factor));
    if (action >= kButtons && action < kCount)
      steps.push_back(ButtonStep(source, offsetof(input::JoystickState, buttons) + (action - kButtons), in.m_Factor));
  }
  const uint8_t code = ScanCodeOf(in.m_KeyboardKey);
  if (code != 0) steps.push_back(ButtonStep(0, code, in.m_Factor));
  return true;
}

// The mode and steps of `inputs` (none unless every input counts for one
// player in 0 to 7 and each one can be held).
SamplingPlan::Mode CompileSteps(const TAV::Array<Input>& inputs, int& player, std::vector<SamplingStep>& steps) {
  using Mode = SamplingPlan::Mode;
  if (inputs.empty()) return Mode::Nothing;
  player = inputs[0].m_Player;
  for (const Input& in : inputs)
    if (in.m_Player != player) return Mode::PerInput;
  if (player < 0 || player >= 8) return Mode::Nothing;
  for (const Input& in : inputs)
    if (!CompileInput(in, steps)) {
      steps.clear();
      return Mode::PerInput;
    }
  return Mode::OnePlayer;
}

}  // namespace

void SamplingPlan::Compile(const TAV::Array<Input>& inputs) {
  mInputCount = inputs.size();
  mMoreInputs.clear();
  if (mInputCount <= kHeldInputs)
    std::copy(inputs.begin(), inputs.end(), mHeldInputs);
  else
    mMoreInputs.assign(inputs.begin(), inputs.end());
  std::vector<SamplingStep> steps;
  mode = CompileSteps(inputs, player, steps);
  mStepCount = static_cast<int>(steps.size());
  mMoreSteps.clear();
  if (mStepCount <= kHeldSteps)
    std::copy(steps.begin(), steps.end(), mHeldSteps);
  else
    mMoreSteps = std::move(steps);
}

SamplingSources::SamplingSources(const DeviceStates& states) {
  sources[0] = states.keyboard;
  sources[1] = reinterpret_cast<const uint8_t*>(states.mouse);
  if (!states.gamepads || !states.validGamepads) return;
  const int count = static_cast<int>(states.gamepads->size());
  // A shorter validity array reports the index that the gamepad's inputs
  // read: those go input by input.
  exact = states.validGamepads->size() >= count;
  for (int pad = 0; pad < count && pad < SamplingPlan::kGamepads && pad < states.validGamepads->size(); ++pad)
    if ((*states.validGamepads)[pad]) sources[2 + pad] = reinterpret_cast<const uint8_t*>(&(*states.gamepads)[pad]);
}

uint8_t ScanCodeOf(Root::Enum_KeyboardKey key) {
  const auto value = static_cast<uint32_t>(key);
  return value < std::size(sampling::kScanCodes) ? sampling::kScanCodes[value] : 0;
}

}  // namespace Game
