// The game state's tick as a running game has it: the input devices on the
// scripted backend (one keyboard, one mouse, four gamepads), a shown OpenGL
// canvas in front with one cursor, the project's Game configuration, and
// frames of 0.01 s, so that every tick polls. Beside it a bare loop that
// copies the same state buffers (each device's state into the current
// buffer, the current into the previous) and clamps one position. Prints
// "Game state tick vs bare state copies: N.Nx" (goal: at most 2x).
//
// Keybind evaluation: one set of 64 keybinds, each with four inputs (a key,
// a mouse axis, a gamepad axis and a gamepad button, over four gamepads),
// without event scripts, evaluated over a game state's buffers (held by the
// App object, as the plug-in's start holds it), beside a loop that reads
// the same bytes and axes from the same buffers. Prints "Keybind
// evaluation, 64 keybinds of 4 inputs vs bare state reads: N.Nx" (goal: at
// most 3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchOpenGL.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/project/Project.h"
#include "platform/input/Devices.h"
#include "platform/input/FakeInput.h"
#include "platform/ui/Input.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/state/GameState.h"
#include "toolkit/Widget.h"

namespace {

namespace input = platform::input;
using tavbench::Measure;

struct Game {
  input::FakeInput fake;
  tavbench::Canvases canvases{1};
  TAV::StrongPtr<::Game::GameState> state;
  TAV::StrongPtr<Root::Project> project;

  Game() {
    for (const char* pad : {"pad1", "pad2", "pad3", "pad4"}) fake.PlugController(pad);
    project = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    entry.Set_Config(::Game::Config::Func__New());
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::s_AppProject = project;
    const platform::ui::WindowHandle window = canvases.window->GetWidget()->get_handle();
    platform::ui::InjectActivation(window);
    tavbench::DrainMessages();
    state = ::Game::GameState::Func__New();
    state->ResetInputBuffers();
    input::CreateInputSystem(state->m_DirectInput);
    const auto open = [&](const input::DeviceId& id, input::DataFormat format) {
      std::shared_ptr<input::Device> device;
      state->m_DirectInput->CreateDevice(id, device);
      device->SetDataFormat(format);
      device->SetCooperativeLevel(window, input::CooperativeLevel::Foreground);
      return device;
    };
    state->m_Keyboard = open(input::DeviceId::SystemKeyboard(), input::DataFormat::Keyboard);
    state->m_Mouse = open(input::DeviceId::SystemMouse(), input::DataFormat::Mouse);
    std::vector<input::DeviceId> pads;
    state->m_DirectInput->ListControllers(pads);
    for (const input::DeviceId& pad : pads) state->AddGamepad(open(pad, input::DataFormat::Joystick));
    const TAV::StrongPtr<::Game::GameCanvas> canvas = ::Game::GameCanvas::Func__New();
    canvas->m_Canvas = TAV::StaticCast<GUI::Canvas>(canvases.window->m_Children[0]->m_Children[0]);
    canvas->m_Cursors.push_back(::Game::GameCursor::Func__New());
    state->m_Canvases.push_back(canvas);
    state->m_CurrentCanvas = canvas;
    Root::SystemInfo::Set_TickInterval(0.01);
  }
};

Game& Current() {
  static Game game;
  return game;
}

void GameStateTick(benchmark::State& state) {
  ::Game::GameState& game = *Current().state;
  Measure(state, "tick", [&game] {
    Current().fake.MoveMouse(1, 1);
    game.Func_Tick();
  });
}

// The same bytes moved by hand: the current buffers into the previous ones
// and each device's state into the current one, then one clamp.
struct Buffers {
  uint8_t keyboard[2][input::kKeyboardStateSize] = {};
  input::MouseState mouse[2];
  input::JoystickState pads[2][4];
  input::MouseState mouseSource;
  uint8_t keyboardSource[input::kKeyboardStateSize] = {};
  input::JoystickState padSource[4];
  float position[2] = {700, -5};
};

void BareCopies(benchmark::State& state) {
  static Buffers b;
  Measure(state, "bare", [] {
    std::memcpy(b.keyboard[1], b.keyboard[0], sizeof(b.keyboard[0]));
    std::memcpy(b.keyboard[0], b.keyboardSource, sizeof(b.keyboardSource));
    b.mouse[1] = b.mouse[0];
    b.mouseSource.x += 1;
    b.mouse[0] = b.mouseSource;
    for (int i = 0; i < 4; ++i) {
      b.pads[1][i] = b.pads[0][i];
      b.pads[0][i] = b.padSource[i];
    }
    b.position[0] = std::clamp(b.position[0] + static_cast<float>(b.mouse[0].x), 0.f, std::floor(640.f - 1.f));
    b.position[1] = std::clamp(b.position[1], 0.f, std::floor(480.f - 1.f));
    benchmark::DoNotOptimize(b);
  });
}

constexpr int kKeybinds = 64;
constexpr int kGamepads = 4;

// The key of keybind i.
Root::Enum_KeyboardKey KeyOf(int i) { return static_cast<Root::Enum_KeyboardKey>(1 + i % 100); }

// A game state of its own in the App object, with a quarter of the keys
// down, the mouse moved and the gamepads' axes off centre, and the set.
struct Keybinding {
  TAV::StrongPtr<::Game::GameState> state;
  TAV::StrongPtr<::Game::KeybindsData> set;

  Keybinding() {
    if (!TAV::gEngine) TAV::gEngine = new TAV::Engine();
    state = ::Game::GameState::Func__New();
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
    set = ::Game::KeybindsData::Func__New();
    for (int i = 0; i < kKeybinds; ++i) {
      if (i % 4 == 0) state->m_KeyboardState[::Game::ScanCodeOf(KeyOf(i))] = 0x80;
      ::Game::Input key, mouse, axis, button;
      key.m_KeyboardKey = KeyOf(i);
      mouse.m_CursorAction = i % 2 ? ::Game::Enum_CursorAction::E_XP : ::Game::Enum_CursorAction::E_XN;
      axis.m_GamepadAction = i % 2 ? ::Game::Enum_GamepadAction::E_XP : ::Game::Enum_GamepadAction::E_XN;
      axis.m_Device = i % kGamepads;
      button.m_GamepadAction = static_cast<::Game::Enum_GamepadAction>(::Game::GamepadGroups::kButtons + i % 8);
      button.m_Device = i % kGamepads;
      TAV::StrongPtr<::Game::Keybind> keybind = ::Game::Keybind::Func__New();
      keybind->m_Inputs = {key, mouse, axis, button};
      keybind->m_OwnerInstance = set;
      set->m_Keybinds.push_back(keybind);
    }
  }
};

Keybinding& CurrentKeybinding() {
  static Keybinding keybinding;
  return keybinding;
}

void KeybindEvaluation(benchmark::State& state) {
  ::Game::KeybindsData& set = *CurrentKeybinding().set;
  Measure(state, "keybind evaluation", [&set] { set.Func_Tick(); });
}

// The same reads: per keybind its key's byte, the mouse's x, its gamepad's
// x axis and button, each added in.
void BareStateReads(benchmark::State& state) {
  Keybinding& k = CurrentKeybinding();
  std::vector<uint8_t> codes;
  for (int i = 0; i < kKeybinds; ++i) codes.push_back(::Game::ScanCodeOf(KeyOf(i)));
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

BENCHMARK(GameStateTick)->Unit(benchmark::kNanosecond)->Repetitions(3);
BENCHMARK(BareCopies)->Unit(benchmark::kNanosecond)->Repetitions(3);
BENCHMARK(KeybindEvaluation)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareStateReads)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("Game state tick vs bare state copies", "tick", "bare", "at most 2x");
    tavbench::PrintRatio("Keybind evaluation, 64 keybinds of 4 inputs vs bare state reads", "keybind evaluation",
                         "bare state reads", "at most 3x");
  });
}
