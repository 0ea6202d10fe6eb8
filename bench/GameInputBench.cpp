// The Game plug-in's input work against bare reads of the same buffers.
// Keybind evaluation: one set of 64 keybinds, each with four inputs (a key,
// a mouse axis, a gamepad axis and a gamepad button, over four gamepads),
// without event scripts, evaluated over the game state's buffers, beside a
// loop that reads the same bytes and axes from the same buffers (goal: at
// most 3x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace {

namespace input = platform::input;
using tavbench::Measure;

constexpr int kKeybinds = 64;
constexpr int kGamepads = 4;

// The registry of Root, GUI, OpenGL and Game, a script host, the system
// running, a game state in the App object with a quarter of the keys
// down, the mouse moved and the gamepads' axes off centre, and the set.
struct Keybinding {
  TAV::StrongPtr<Game::GameState> state;
  TAV::StrongPtr<Game::KeybindsData> set;

  Keybinding() {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml", TAV_API_DIR "/OpenGL.xml",
                                TAV_API_DIR "/Game.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    OpenGL::Preregister();
    OpenGL::Register();
    Game::Preregister();
    Game::Register();
    TAV::gEngine = new TAV::Engine();
    state = Game::GameState::Func__New();
    state->ResetInputBuffers();
    for (int pad = 0; pad < kGamepads; ++pad) {
      input::JoystickState joystick = input::RestingJoystick();
      joystick.position.x = 20000 + pad * 10000;
      joystick.buttons[pad] = 0x80;
      state->m_GamepadStates->push_back(joystick);
      state->m_ValidGamepads.push_back(true);
    }
    state->m_MouseState->x = 7;
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(state));
    set = Game::KeybindsData::Func__New();
    for (int i = 0; i < kKeybinds; ++i) {
      const auto key = static_cast<Root::Enum_KeyboardKey>(1 + i % 100);
      if (i % 4 == 0) state->m_KeyboardState[Game::ScanCodeOf(key)] = 0x80;
      Game::Input keyInput, mouse, axis, button;
      keyInput.m_KeyboardKey = key;
      mouse.m_CursorAction = i % 2 ? Game::Enum_CursorAction::E_XP : Game::Enum_CursorAction::E_XN;
      axis.m_GamepadAction = i % 2 ? Game::Enum_GamepadAction::E_XP : Game::Enum_GamepadAction::E_XN;
      axis.m_Device = i % kGamepads;
      button.m_GamepadAction = static_cast<Game::Enum_GamepadAction>(81 + i % 8);
      button.m_Device = i % kGamepads;
      TAV::StrongPtr<Game::Keybind> keybind = Game::Keybind::Func__New();
      keybind->m_Inputs = {keyInput, mouse, axis, button};
      keybind->m_OwnerInstance = set;
      set->m_Keybinds.push_back(keybind);
    }
  }
};

Keybinding& Current() {
  static Keybinding keybinding;
  return keybinding;
}

void KeybindEvaluation(benchmark::State& state) {
  Game::KeybindsData& set = *Current().set;
  Measure(state, "keybind evaluation", [&set] { set.Func_Tick(); });
}

// The same reads: per keybind its key's byte, the mouse's x, its gamepad's
// x axis and button, each added in.
void BareStateReads(benchmark::State& state) {
  Keybinding& k = Current();
  std::vector<uint8_t> codes;
  for (int i = 0; i < kKeybinds; ++i) codes.push_back(Game::ScanCodeOf(static_cast<Root::Enum_KeyboardKey>(1 + i % 100)));
  Measure(state, "bare state reads", [&k, &codes] {
    const uint8_t* keyboard = k.state->m_KeyboardState.data();
    const input::MouseState& mouse = *k.state->m_MouseState;
    const std::vector<input::JoystickState>& pads = *k.state->m_GamepadStates;
    float sum = 0.f;
    for (int i = 0; i < kKeybinds; ++i) {
      const input::JoystickState& pad = pads[i % kGamepads];
      sum += (keyboard[codes[i]] & 0x80 ? 1.f : 0.f) + static_cast<float>(mouse.x) +
             (static_cast<float>(pad.position.x) * (1.f / 32768.f) - 1.f) + (pad.buttons[i % 8] & 0x80 ? 1.f : 0.f);
    }
    benchmark::DoNotOptimize(sum);
  });
}

}  // namespace

BENCHMARK(KeybindEvaluation)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareStateReads)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Keybind evaluation, 64 keybinds of 4 inputs vs bare state reads", "keybind evaluation",
                       "bare state reads", "at most 3x");
  return 0;
}
