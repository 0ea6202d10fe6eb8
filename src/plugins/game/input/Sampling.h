#pragma once
// Input sampling: what one input reads from the device states that the game
// state's tick polled (the keyboard's 256 scan-code bytes, the mouse record,
// the gamepads' records with their validity), added into one player's
// accumulator of a keybind. Sampling only reads the buffers in place; it
// allocates nothing and polls nothing.
#include <cstdint>
#include <cstring>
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
// A button byte: bit 7 down.
inline float ButtonReading(uint8_t byte) { return (byte & 0x80) != 0 ? 1.f : 0.f; }
}  // namespace sampling

// Adds what the input's actions read from the states: the evaluation's
// path for inputs that no plan holds (SamplingPlan below).
void SampleInput(const Input& in, const DeviceStates& states, InputAccumulator& accumulator);

// A keybind's inputs compiled for sampling: one step per action that reads
// a control of a kind that may be present (a key with a scan code, a
// mouse axis or button, a gamepad's axis or button), each a byte offset
// into one source's record with how its value turns into a reading. Built
// from a copy of the inputs, and valid only while the inputs are equal to
// that copy byte for byte: whatever way the inputs change (a script's
// setter or array accessor, a clone, a load, native code), the next
// evaluation sees the difference and compiles again.
struct SamplingStep {
  // How the bytes at the offset become a reading: a button byte, or a
  // 32-bit axis of the mouse (unscaled) or of a gamepad (raw / 32768 - 1)
  // of which a P action keeps the part above 0, an N action the part below.
  enum class Kind : uint8_t { Button, MouseP, MouseN, GamepadP, GamepadN };
  // The source: 0 the keyboard, 1 the mouse, 2 + n gamepad n.
  uint8_t source = 0;
  Kind kind = Kind::Button;
  uint16_t offset = 0;
  float factor = 1.f;
};
static_assert(sizeof(SamplingStep) == 8, "a step is small: a keybind's plan sits in few cache lines");

struct SamplingPlan {
  // The gamepads a plan can name; an input of another gamepad (or of a
  // negative one) is sampled input by input.
  static constexpr int kGamepads = 16;
  static constexpr int kSources = 2 + kGamepads;
  // What the plan reads: every input counts for Player (0 to 7), Player is
  // outside 0 to 7 for all of them (nothing is read), or the inputs are
  // sampled one by one (several players, hats, a gamepad beyond the plan).
  enum class Mode : uint8_t { OnePlayer, Nothing, PerInput };
  // The copy of the inputs and the steps are held in the plan itself while
  // they fit, beside the keybind's other members: the evaluation of many
  // keybinds reads a few cache lines for each. Longer ones go to the heap.
  static constexpr int kHeldInputs = 4;
  static constexpr int kHeldSteps = 8;

  Mode mode = Mode::PerInput;
  int player = 0;

  // The inputs are still what the plan was compiled from.
  bool Matches(const TAV::Array<Input>& inputs) const;
  // Compiles `inputs` (Sampling.cpp).
  void Compile(const TAV::Array<Input>& inputs);

  const Input* CompiledFrom() const { return mInputCount <= kHeldInputs ? mHeldInputs : mMoreInputs.data(); }
  const SamplingStep* Steps() const { return mStepCount <= kHeldSteps ? mHeldSteps : mMoreSteps.data(); }
  int StepCount() const { return mStepCount; }

 private:
  int mInputCount = 0;
  int mStepCount = 0;
  Input mHeldInputs[kHeldInputs];
  SamplingStep mHeldSteps[kHeldSteps];
  std::vector<Input> mMoreInputs;
  std::vector<SamplingStep> mMoreSteps;
};

// The sources of the plans' steps in the current device states: null for a
// missing device (and a gamepad that is not valid). `exact` is false when
// the gamepads and their validity disagree in length; inputs are then
// sampled one by one, as the array's report of a bad index requires.
struct SamplingSources {
  const uint8_t* sources[SamplingPlan::kSources] = {};
  bool exact = true;
  explicit SamplingSources(const DeviceStates& states);
};

inline bool SamplingPlan::Matches(const TAV::Array<Input>& inputs) const {
  static_assert(sizeof(Input) == 6 * sizeof(int32_t),
                "an input has no padding: it compares byte for byte");
  if (inputs.size() != mInputCount) return false;
  // The library's compare reads wide words; a loop of 8-byte words costs
  // as much as the sampling it guards.
  return mInputCount == 0 ||
         std::memcmp(inputs.data(), CompiledFrom(), static_cast<size_t>(mInputCount) * sizeof(Input)) == 0;
}

namespace sampling {
// An axis step's reading: raw * scale + bias, kept between low and high.
struct AxisRule {
  float scale, bias, low, high;
};
inline constexpr float kUnbounded = __builtin_huge_valf();
// By SamplingStep::Kind (the button's row is not read).
inline constexpr AxisRule kAxisRules[] = {{1.f, 0.f, 0.f, 0.f},
                                          {1.f, 0.f, 0.f, kUnbounded},
                                          {1.f, 0.f, -kUnbounded, 0.f},
                                          {1.f / 32768.f, -1.f, 0.f, kUnbounded},
                                          {1.f / 32768.f, -1.f, -kUnbounded, 0.f}};
}  // namespace sampling

// Adds what the plan's steps read into one accumulator.
inline void SamplePlan(const SamplingPlan& plan, const SamplingSources& sources, InputAccumulator& accumulator) {
  const SamplingStep* steps = plan.Steps();
  for (int i = 0; i < plan.StepCount(); ++i) {
    const SamplingStep& step = steps[i];
    const uint8_t* record = sources.sources[step.source];
    if (!record) continue;
    float reading;
    if (step.kind == SamplingStep::Kind::Button) {
      reading = sampling::ButtonReading(record[step.offset]);
    } else {
      const sampling::AxisRule& rule = sampling::kAxisRules[static_cast<int>(step.kind)];
      int32_t raw;
      std::memcpy(&raw, record + step.offset, sizeof(raw));
      const float value = static_cast<float>(raw) * rule.scale + rule.bias;
      reading = value < rule.low ? rule.low : value;
      reading = rule.high < reading ? rule.high : reading;
    }
    accumulator.Contribute(step.factor, reading);
  }
}

}  // namespace Game
