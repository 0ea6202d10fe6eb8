// The game state's tick on the fake clock, with the scripted input devices
// (platform/input/FakeInput.h) and an OpenGL canvas in a shown window on the
// headless window system: the polling rhythm, the mouse turned into the
// first cursor, the gamepads, the hover pacing, the skipped devices and
// cursors, and copies that share the devices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "platform/input/Devices.h"
#include "platform/input/FakeInput.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/state/GameState.h"
#include "plugins/opengl/OpenGLFixture.h"
#include "plugins/root/system/Cursor.h"

namespace tavtest {
namespace {

namespace input = platform::input;
using Game::GameCanvas;
using Game::GameCursor;
using Game::GameState;
using Root::Vector3;
using TAV::StrongPtr;

// Steps a game state's tick by hand and checks what each poll leaves in the cursor, the input
// buffers and the keybind sets. NewState opens the scripted devices and ties the state to a game
// canvas over a shown GUI canvas; a test then moves the pointer or the devices and calls Tick with
// a frame length. Controllers have to be plugged in before NewState, which opens those it finds at
// that moment. The renderer, cursor back-end and application project are global, so teardown
// resets them for the next test.
class GameTicks : public OpenGLCanvasesOver<GameAPI> {
 protected:
  void SetUp() override {
    OpenGLCanvasesOver<GameAPI>::SetUp();
    mRenderer = OpenGL::Renderer::Func__New();
    GUI::g_ActiveRenderer = mRenderer;
    mCanvas = ShowCanvases({{320, 240}})[0];
    // Deliberately larger than the shown 320 x 240 canvas: the cursor test clamps 700 to 639,
    // which shows that this size sets the limit.
    mRenderer->m_CurrentCanvasSize = Root::Vector2(640, 480);
    // Tick uses the entry at index 0, so the list must hold at least one cursor.
    if (Root::g_Cursors.empty()) Root::g_Cursors.push_back(Root::Cursor());
    // The back-end reads mPointer on each call, so PointAt takes effect without an event. Requests
    // to move the pointer are ignored, which leaves its position to the test alone.
    platform::ui::SetCursorBackend([this] { return mPointer; }, [](int, int) {});
    Activate(true);
  }
  void TearDown() override {
    mStates.clear();
    mGameCanvas = {};
    Root::SystemInfo::s_AppProject = {};
    // The installed back-end captures this fixture and must not outlive it.
    platform::ui::SetCursorBackend({}, {});
    GUI::g_ActiveRenderer = {};
    mRenderer = {};
    OpenGLCanvasesOver<GameAPI>::TearDown();
  }

  void Activate(bool active) {
    platform::ui::InjectActivation(active ? mCanvas->Get_Window()->GetWidget()->get_handle() : platform::ui::kNoWindow);
    Pump();
  }
  // The pointer at (x, y) of the canvas (API units are pixels at 96 DPI).
  void PointAt(float x, float y) {
    // The canvas position is asked anew each time, because the pointer is in screen coordinates.
    // After the canvas moves, PointAt has to be called again.
    const Root::Vector2 origin = mCanvas->Func_GetAbsolutePosition({}, false);
    mPointer = {static_cast<int>(origin.m_X + x), static_cast<int>(origin.m_Y + y)};
  }

  // A game state with the devices the start of the plug-in opens (at the
  // background level), drawing into a game canvas of the canvas with
  // `cursors` cursors.
  StrongPtr<GameState> NewState(bool keyboard = true, bool mouse = true, int cursors = 1) {
    StrongPtr<GameState> state = GameState::Func__New();
    // Comes before the devices are opened. A state made without this call still has an empty
    // keyboard buffer after a tick, as the bare state in a later test shows.
    state->ResetInputBuffers();
    EXPECT_TRUE(input::CreateInputSystem(state->m_DirectInput));
    const platform::ui::WindowHandle window = mCanvas->Get_Window()->GetWidget()->get_handle();
    const auto open = [&](const input::DeviceId& id, input::DataFormat format) {
      std::shared_ptr<input::Device> device;
      EXPECT_TRUE(state->m_DirectInput->CreateDevice(id, device));
      EXPECT_TRUE(device->SetDataFormat(format));
      // At the background level movement still arrives while the window is inactive, which the
      // third mouse case relies on.
      EXPECT_TRUE(device->SetCooperativeLevel(window, input::CooperativeLevel::Background));
      return device;
    };
    if (keyboard) state->m_Keyboard = open(input::DeviceId::SystemKeyboard(), input::DataFormat::Keyboard);
    if (mouse) state->m_Mouse = open(input::DeviceId::SystemMouse(), input::DataFormat::Mouse);
    std::vector<input::DeviceId> pads;
    EXPECT_TRUE(state->m_DirectInput->ListControllers(pads));
    for (const input::DeviceId& pad : pads) state->AddGamepad(open(pad, input::DataFormat::Joystick));
    // Each call replaces the fixture's game canvas, so Cursor() refers to the state made last.
    mGameCanvas = GameCanvas::Func__New();
    mGameCanvas->m_Canvas = mCanvas;
    for (int i = 0; i < cursors; ++i) mGameCanvas->m_Cursors.push_back(GameCursor::Func__New());
    state->m_Canvases.push_back(mGameCanvas);
    state->m_CurrentCanvas = mGameCanvas;
    // The fixture keeps a strong reference to the state; a test about releasing states must clear
    // this list first.
    mStates.push_back(state);
    return state;
  }
  // Needs a NewState call before it, with at least one cursor.
  GameCursor& Cursor() { return *mGameCanvas->m_Cursors[0]; }
  // One frame step of `seconds` for the game state.
  static void Tick(GameState& state, double seconds) {
    // The interval is global and is set before the tick that reads it, so states can be stepped
    // with different frame lengths in one test.
    Root::SystemInfo::Set_TickInterval(seconds);
    Root::g_Cursors.at(0).Set_Polled(0);
    state.Func_Tick();
  }

  input::FakeInput mInput;
  RecordingGL mGL;
  FakeGLLayer mLayer;
  StrongPtr<OpenGL::Renderer> mRenderer;
  StrongPtr<GUI::Canvas> mCanvas;
  StrongPtr<GameCanvas> mGameCanvas;
  std::vector<StrongPtr<GameState>> mStates;
  platform::ui::CursorPoint mPointer;
};

// A keybind set that counts its evaluations.
class CountingSet : public TAV::ApiObject<CountingSet, Game::KeybindsData> {
 public:
  // Replaces the real evaluation, so the count tells whether the state's tick reached this set
  // without needing any keybinds.
  void Func_Tick() override { ++mTicks; }
  int mTicks = 0;
};

// Two ticks gather 8 ms and do not poll; the third reaches 12 ms and does. That poll reads the
// movement summed since the last one: 1+2+3 = 6, then 4+5+6 = 15, then 7+8+9 = 24. Between polls
// the old delta stays, and the accumulator restarts at exactly zero with no remainder carried
// over.
TEST_F(GameTicks, TicksOfFourMillisecondsPollOnEveryThirdAndRestartAtZero) {
  const StrongPtr<GameState> state = NewState();
  PointAt(10, 10);
  std::vector<float> deltas;
  for (int i = 1; i <= 9; ++i) {
    mInput.MoveMouse(i, 0);
    Tick(*state, 0.004);
    deltas.push_back(Cursor().m_Delta.m_X);
    if (i % 3 == 0) {
      EXPECT_EQ(GameState::PollAccumulator(), 0.f) << i;
    }
  }
  EXPECT_EQ(deltas, std::vector<float>({0, 0, 6, 6, 6, 15, 15, 15, 24}));
}

TEST_F(GameTicks, WithoutACurrentCanvasNothingIsPolledAndNoSetRuns) {
  const StrongPtr<GameState> state = NewState();
  const StrongPtr<CountingSet> set = TAV::NewObject<CountingSet>();
  state->m_KeybindsDatas.push_back(set);
  // An empty entry in the list must be passed over without harm.
  state->m_KeybindsDatas.push_back({});
  mInput.SetKey(0x1E, true);
  Tick(*state, 0.02);
  EXPECT_EQ(state->m_KeyboardState[0x1E], 0x80);
  EXPECT_EQ(set->mTicks, 1);
  mInput.SetKey(0x1E, false);
  // The key has been released by now, so the 0x80 still found after the next tick can only be the
  // old reading. The set's count staying at 1 shows that the sets were not run either.
  state->m_CurrentCanvas = {};
  Tick(*state, 0.02);
  EXPECT_EQ(state->m_KeyboardState[0x1E], 0x80);
  EXPECT_EQ(set->mTicks, 1);
}

TEST_F(GameTicks, TheMouseBecomesTheFirstCursor) {
  struct Case {
    const char* what;
    bool active;
    float x, y;
    Vector3 position;
    bool valid;
    uint8_t button;
  };
  // The order matters, since all cases share one state: the position expected in the last case is
  // the one the second case left behind.
  const Case cases[] = {
      {"inside, window active", true, 100, 50, {100, 50, 0}, true, 0x80},
      // Outside: clamped into the 640 x 480 canvas, not valid, released.
      {"outside, window active", true, 700, -5, {639, 0, 0}, false, 0},
      // In the background: the position kept, released.
      {"window not active", false, 20, 20, {639, 0, 0}, false, 0},
  };
  const StrongPtr<GameState> state = NewState();
  // The button is held for the whole test, so a 0 in the buffer comes from the state's own
  // handling and not from the device. The delta is expected in every case, even with the cursor
  // not valid.
  mInput.SetMouseButton(0, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Activate(c.active);
    PointAt(c.x, c.y);
    mInput.MoveMouse(3, -2, 120);
    Tick(*state, 0.01);
    EXPECT_EQ(Cursor().m_Delta, Vector3(3, -2, 120));
    EXPECT_EQ(Cursor().m_Position, c.position);
    EXPECT_EQ(Cursor().m_Valid, c.valid);
    EXPECT_EQ(state->m_MouseState->buttons[0], c.button);
  }
}

// The window whose place in front counts is the canvas's window of the
// moment: a canvas moved into a window behind reads as not over the game,
// and as over it again once back, however often the poll asked before.
TEST_F(GameTicks, TheMouseFollowsItsCanvasIntoAnotherWindowAndBack) {
  const StrongPtr<GameState> state = NewState();
  const StrongPtr<GUI::Control> home = mCanvas->m_Parent.lock();
  const StrongPtr<GUI::Control> behind = ShowCanvases({{100, 100}})[0]->m_Parent.lock();
  // Puts the first window back in front after the second one has been shown.
  Activate(true);
  mInput.SetMouseButton(0, true);
  const struct {
    const char* what;
    // A reference, so the two controls must be declared before the table and outlive it.
    const StrongPtr<GUI::Control>& parent;
    bool valid;
  } cases[] = {
      {"in the window in front", home, true},
      {"moved into the window behind", behind, false},
      {"back in the window in front", home, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The canvas is already in place for the first case, so no move is made there.
    if (mCanvas->m_Parent.RawPtr() != c.parent.Ptr()) mCanvas->Func_ChangeParent(c.parent, -1);
    Pump();
    // The second poll would reveal an answer kept from an earlier window.
    for (int poll = 0; poll < 2; ++poll) {
      PointAt(10, 10);
      mInput.MoveMouse(1, 1);
      Tick(*state, 0.01);
      EXPECT_EQ(Cursor().m_Valid, c.valid);
      EXPECT_EQ(state->m_MouseState->buttons[0], c.valid ? 0x80 : 0);
    }
  }
}

TEST_F(GameTicks, AnUnpluggedGamepadIsNotValidAndKeepsItsLastState) {
  input::JoystickState moved = input::RestingJoystick();
  moved.position.x = 1000;
  mInput.PlugController("pad1");
  mInput.PlugController("pad2", moved);
  const StrongPtr<GameState> state = NewState();
  ASSERT_EQ(state->m_Gamepads.size(), 2u);
  Tick(*state, 0.01);
  EXPECT_EQ(state->m_ValidGamepads, TAV::Array<bool>({true, true}));
  EXPECT_EQ((*state->m_GamepadStates)[1].position.x, 1000);
  input::JoystickState later = moved;
  later.position.x = 2000;
  mInput.SetControllerState("pad2", later);
  // The change to 2000 was never polled before the unplugging, so the state must keep the 1000 it
  // read last. The pad also keeps its place in the list and only its flag turns false.
  mInput.UnplugController("pad2");
  Tick(*state, 0.01);
  EXPECT_EQ(state->m_ValidGamepads, TAV::Array<bool>({true, false}));
  EXPECT_EQ((*state->m_GamepadStates)[1].position.x, 1000);
}

TEST_F(GameTicks, OnlyAMovingCursorIsUpdatedAtTheConfiguredRate) {
  StrongPtr<Game::Config> config = Game::Config::Func__New();
  // Twenty updates a second means an interval of 1/20 = 0.05 s.
  config->m_CursorHitTestFramerate = 20;
  Root::ProjectPlugin entry;
  entry.Set_Config(config);
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  project->m_Plugins.push_back(entry);
  // The rate is found through the application project's plugin entries, so the configuration has
  // to be in place before the ticks.
  Root::SystemInfo::s_AppProject = project;
  const StrongPtr<GameState> state = NewState();
  PointAt(10, 10);
  // Still: no update, however long.
  for (int i = 0; i < 10; ++i) Tick(*state, 0.02);
  EXPECT_FLOAT_EQ(Cursor().m_HitTestTimeLast, 0.2f);
  // Moving: updated once more than 0.05 s has gathered (after the third
  // 0.02 s tick), and the time starts again.
  Cursor().m_HitTestTimeLast = 0;
  std::vector<float> times;
  for (int i = 0; i < 4; ++i) {
    // The pointer stays at (10, 10) throughout, so it is the device's movement that makes the
    // cursor count as moving.
    mInput.MoveMouse(1, 0);
    Tick(*state, 0.02);
    times.push_back(Cursor().m_HitTestTimeLast);
  }
  EXPECT_FLOAT_EQ(times[0], 0.02f);
  EXPECT_FLOAT_EQ(times[1], 0.04f);
  EXPECT_EQ(times[2], 0.f);
  EXPECT_FLOAT_EQ(times[3], 0.02f);
}

TEST_F(GameTicks, AMissingKeyboardAndACanvasWithoutCursorsAreSkipped) {
  // No keyboard is opened, while the mouse is there but has no cursor to drive. The pressed button
  // must then stay out of the buffer, and the keybind set still runs.
  const StrongPtr<GameState> state = NewState(false, true, 0);
  const StrongPtr<CountingSet> set = TAV::NewObject<CountingSet>();
  state->m_KeybindsDatas.push_back(set);
  mInput.SetKey(0x1E, true);
  mInput.SetMouseButton(0, true);
  PointAt(10, 10);
  Tick(*state, 0.02);
  EXPECT_EQ(state->m_KeyboardState[0x1E], 0);
  EXPECT_EQ(state->m_MouseState->buttons[0], 0);
  EXPECT_EQ(set->mTicks, 1);
  // No input object at all: nothing is read.
  const StrongPtr<GameState> bare = GameState::Func__New();
  // Given a canvas so that the tick is not cut short for want of one, and the absent input object
  // is what gets tested.
  bare->m_CurrentCanvas = mGameCanvas;
  Tick(*bare, 0.02);
  EXPECT_TRUE(bare->m_KeyboardState.empty());
}

TEST_F(GameTicks, CopiesShareTheDevicesAndReleaseThemOnceInEitherOrder) {
  mInput.PlugController("pad");
  for (bool copyFirst : {true, false}) {
    SCOPED_TRACE(copyFirst);
    StrongPtr<GameState> source = NewState();
    // Leaves the local variable as the last strong reference to the source; otherwise clearing it
    // below would release nothing.
    mStates.clear();
    StrongPtr<GameState> clone = source->Func__Clone();
    StrongPtr<GameState> copied = GameState::Func__New();
    copied->Overwrite(source);
    auto constructed = std::make_unique<GameState>(*source);
    EXPECT_EQ(clone->m_Mouse, source->m_Mouse);
    EXPECT_EQ(copied->m_GamepadStates, source->m_GamepadStates);
    EXPECT_TRUE(*clone == *source);
    // One tick of the clone shows what is shared: the previous gamepad states fill up for the
    // source as well, while the list of valid gamepads belongs to each state and stays empty
    // there.
    Tick(*clone, 0.01);
    EXPECT_EQ(source->m_ValidGamepads.size(), 0);
    EXPECT_EQ(source->m_GamepadStatesPrevious->size(), 1u);
    if (copyFirst) {
      clone = {};
      copied = {};
      constructed.reset();
      source = {};
    } else {
      source = {};
      constructed.reset();
      copied = {};
      // With the source and the other copies gone, the clone must still be able to poll the
      // devices it shares.
      Tick(*clone, 0.01);
      clone = {};
    }
  }
}

TEST_F(GameTicks, ACloneRegistersItsOwnTick) {
  const StrongPtr<GameState> state = NewState();
  const auto registered = [] {
    int count = 0;
    for (const Root::Callback& tick : Root::SystemInfo::s_Ticks)
      if (tick.m_Function.lock().Ptr() == Game::g_function_Game_GameState_Tick.Ptr()) ++count;
    return count;
  };
  // An absolute count, so this relies on no state from another test being alive.
  EXPECT_EQ(registered(), 1);
  StrongPtr<GameState> clone = state->Func__Clone();
  EXPECT_EQ(registered(), 2);
  // Releasing the clone takes away its own callback and leaves the original's in the list.
  clone = {};
  EXPECT_EQ(registered(), 1);
}

}  // namespace
}  // namespace tavtest
