#include "plugins/game/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "model/value/Rect.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "plugins/game/config/Config.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/window/Window.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/callback/CallbackBuilder.h"
#include "toolkit/Widget.h"

namespace Game {

TAV_DEFINE_MEMBERS(GameState, GAME_GAME_STATE_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(GameState, TAV::Abstract, GAME_GAME_STATE_MEMBERS)

namespace {

namespace input = platform::input;

// Devices are read at most once per this many seconds of frame time.
constexpr float kPollInterval = 0.01f;

// The object as T, or null: the exact class is tried first (the one the
// tick meets every frame), then the library's walk of the class tree; the
// answer is the same either way.
template <class T, class U> const T* AsClass(const U* object) {
  if (!object) return nullptr;
  if (typeid(*object) == typeid(T)) return static_cast<const T*>(object);
  return dynamic_cast<const T*>(object);
}

TAV::StrongPtr<Root::APINode> GameStateTickNode() {
  return TAV::gAPI ? g_function_Game_GameState_Tick : TAV::StrongPtr<Root::APINode>();
}

// The configuration's hit-test rate; the default without a project or a
// Game configuration in it.
float GameStateHitTestRate() {
  const TAV::StrongPtr<Root::Project>& project = Root::SystemInfo::Get_AppProject();
  if (project && !Config::sType.expired()) {
    // Every tick: the entry that holds the configuration is found in place,
    // as GetPluginConfig's first look finds it, without references; only
    // without one does GetPluginConfig run (which may make it).
    const Root::APINode* type = Config::sType.RawPtr();
    for (const Root::ProjectPlugin& entry : project->m_Plugins) {
      if (!entry.m_Config) continue;
      const TAV::WeakPtr<Root::APINode>& own = entry.m_Config->GetType(false);
      if (own.expired() || own.RawPtr() != type) continue;
      const Config* config = AsClass<Config>(entry.m_Config.Ptr());
      return config ? config->m_CursorHitTestFramerate : Config().m_CursorHitTestFramerate;
    }
  }
  const TAV::StrongPtr<Root::APINode> type = project ? Config::sType.lock() : TAV::StrongPtr<Root::APINode>();
  const TAV::StrongPtr<TAV::Abstract> found = type ? project->Func_GetPluginConfig(type) : TAV::StrongPtr<TAV::Abstract>();
  const Config* config = dynamic_cast<const Config*>(found.Ptr());
  return config ? config->m_CursorHitTestFramerate : Config().m_CursorHitTestFramerate;
}

// The window control of a canvas as GUI::Control::Get_Window finds it (the
// first of the canvas and its live parents whose class is, or derives from,
// GUI.Window, when it is a GUI::Window), kept for the last canvas asked:
// every poll asks it again, and the walk tests the classes of the whole
// chain. The answer holds while the window class, the canvas, each parent
// on the way and the class of each are the objects they were (a class
// node's bases stay as they are while objects of it live), and, when no
// window was found, the chain still ends where it ended. The links and
// classes are held weakly, so that no other object can take one of their
// count blocks while they are kept; the check reads them in place.
class KeptWindow {
 public:
  // The canvas's window control, or null; read in place, as nothing runs
  // between the question and the use of the answer.
  const GUI::Window* Of(const TAV::StrongPtr<GUI::Canvas>& canvas) {
    if (!Holds(canvas)) Find(canvas);
    return mWindow;
  }

 private:
  static constexpr int kDepth = 16;

  bool Holds(const TAV::StrongPtr<GUI::Canvas>& canvas) const {
    if (mCount == 0 || mWindowClass.expired() || mWindowClass.Block() != GUI::Window::sType.Block()) return false;
    const TAV::CountBlock* link = canvas.Block();
    for (int i = 0; i < mCount; ++i) {
      if (i > 0) link = mLinks[i - 1].RawPtr()->m_Parent.Block();
      if (link != mLinks[i].Block() || mLinks[i].expired()) return false;
      if (mLinks[i].RawPtr()->GetType(false).Block() != mTypes[i].Block() || mTypes[i].expired()) return false;
    }
    return mWindow || mLinks[mCount - 1].RawPtr()->m_Parent.expired();
  }

  // The walk of Control::WindowControl, remembered; a chain that cannot be
  // kept is walked again at every question.
  void Find(const TAV::StrongPtr<GUI::Canvas>& canvas) {
    mCount = 0;
    mWindow = nullptr;
    const TAV::StrongPtr<Root::APINode> windowClass = GUI::Window::sType.lock();
    if (!windowClass || !canvas->GetThis()) {
      const TAV::StrongPtr<GUI::Window> window = canvas->Get_Window();
      mWindow = window.Ptr();
      return;
    }
    mWindowClass = windowClass;
    const GUI::Control* control = canvas.Ptr();
    TAV::WeakPtr<GUI::Control> link = canvas;
    for (int i = 0;; ++i) {
      if (i == kDepth) {
        mCount = 0;
        const TAV::StrongPtr<GUI::Window> window = canvas->Get_Window();
        mWindow = window.Ptr();
        return;
      }
      mLinks[i] = link;
      mTypes[i] = control->GetType(false);
      mCount = i + 1;
      if (control->IsA(windowClass)) {
        mWindow = dynamic_cast<const GUI::Window*>(control);
        return;
      }
      if (control->m_Parent.expired()) return;
      link = control->m_Parent;
      control = control->m_Parent.RawPtr();
    }
  }

  TAV::WeakPtr<Root::APINode> mWindowClass;
  TAV::WeakPtr<GUI::Control> mLinks[kDepth];
  TAV::WeakPtr<Root::APINode> mTypes[kDepth];
  int mCount = 0;  // 0: nothing kept
  const GUI::Window* mWindow = nullptr;
};

// The mouse is over the game when the canvas sits in a window that has its
// widget and that window is in front.
bool GameStateMouseOverGame(const TAV::StrongPtr<GUI::Canvas>& canvas) {
  if (canvas->m_Parent.expired()) return false;
  thread_local KeptWindow tKept;
  const GUI::Window* window = tKept.Of(canvas);
  return window && window->GetWidget() && input::IsWindowInFront(window->GetWidget()->get_handle());
}

}  // namespace

GameState::~GameState() {
  if (const TAV::StrongPtr<Root::APINode> node = GameStateTickNode()) Root::SystemInfo::Func_UnregisterTick(node, this);
}

void GameState::PostInit() {
  TAV::Abstract::PostInit();
  if (GameStateTickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

Root::Callback GameState::Func__Callback_Tick(const TAV::StrongPtr<GameState>& This) {
  return Root::BuildCallback<&GameState::Func_Tick>(g_function_Game_GameState_Tick, This);
}

float& GameState::PollAccumulator() {
  static float sAccumulator = 0.f;
  return sAccumulator;
}

void GameState::ResetInputBuffers() {
  m_KeyboardState.resize(input::kKeyboardStateSize);
  m_KeyboardStatePrevious.resize(input::kKeyboardStateSize);
  std::fill(m_KeyboardState.begin(), m_KeyboardState.end(), 0);
  std::fill(m_KeyboardStatePrevious.begin(), m_KeyboardStatePrevious.end(), 0);
  m_MouseState = std::make_shared<input::MouseState>();
  m_MouseStatePrevious = std::make_shared<input::MouseState>();
  m_Gamepads.clear();
  m_GamepadStates = std::make_shared<std::vector<input::JoystickState>>();
  m_GamepadStatesPrevious = std::make_shared<std::vector<input::JoystickState>>();
}

void GameState::AddGamepad(const DevicePtr& device) {
  if (!m_GamepadStates) m_GamepadStates = std::make_shared<std::vector<input::JoystickState>>();
  if (!m_GamepadStatesPrevious) m_GamepadStatesPrevious = std::make_shared<std::vector<input::JoystickState>>();
  m_Gamepads.push_back(device);
  m_GamepadStates->push_back(input::JoystickState());
  m_GamepadStatesPrevious->push_back(input::JoystickState());
}

void GameState::Func_Tick() {
  const float hitTestRate = GameStateHitTestRate();
  const TAV::StrongPtr<GameCanvas> canvas = m_CurrentCanvas.lock();
  if (!canvas) return;
  const TAV::StrongPtr<GUI::Canvas> control = canvas->m_Canvas.lock();
  const float delta = static_cast<float>(Root::SystemInfo::Get_TickInterval());
  float& accumulator = PollAccumulator();
  accumulator += delta;
  if (accumulator >= kPollInterval) {
    accumulator = 0.f;
    Poll(*canvas, control);
  }
  // By index, each cursor held while it is updated: a hover update may
  // change the canvas's cursors. Until then nothing runs that could, so a
  // cursor is read in place.
  for (int i = 0; i < canvas->m_Cursors.size(); ++i) {
    GameCursor* cursor = canvas->m_Cursors[i].Ptr();
    if (!cursor) continue;
    cursor->m_HitTestTimeLast += delta;
    if (cursor->m_Valid && !(cursor->m_Delta == Root::Vector3()) && cursor->m_HitTestTimeLast > 1.f / hitTestRate) {
      const TAV::StrongPtr<GameCursor> held = canvas->m_Cursors[i];
      CursorUpdate(held, {}, 0);
      held->m_HitTestTimeLast = 0.f;
    }
  }
  // By index, each set held while it runs: a set may add or remove sets.
  for (int i = 0; i < m_KeybindsDatas.size(); ++i)
    if (const TAV::StrongPtr<KeybindsData> set = m_KeybindsDatas[i]) set->Func_Tick();
}

void GameState::Poll(GameCanvas& canvas, const TAV::StrongPtr<GUI::Canvas>& control) {
  if (!m_DirectInput) return;
  if (m_Keyboard && m_KeyboardState.size() == static_cast<int>(input::kKeyboardStateSize)) {
    uint8_t* bytes = const_cast<uint8_t*>(m_KeyboardState.data());
    // In place once both hold the 256 bytes: an assignment makes a new copy.
    if (m_KeyboardStatePrevious.size() == static_cast<int>(input::kKeyboardStateSize))
      std::memcpy(m_KeyboardStatePrevious.data(), bytes, input::kKeyboardStateSize);
    else
      m_KeyboardStatePrevious = m_KeyboardState;
    if (!m_Keyboard->AcquirePollAndGetState(input::kKeyboardStateSize, bytes))
      std::memset(bytes, 0, input::kKeyboardStateSize);
  }
  // The mouse drives the first cursor; a canvas without one has no pointer
  // to move.
  GameCursor* cursor = canvas.m_Cursors.empty() ? nullptr : canvas.m_Cursors[0].Ptr();
  if (cursor) cursor->m_Valid = false;
  if (m_Mouse && m_MouseState && m_MouseStatePrevious) PollMouse(cursor, control);
  if (!m_GamepadStates || !m_GamepadStatesPrevious) return;
  std::vector<input::JoystickState>& states = *m_GamepadStates;
  std::vector<input::JoystickState>& previous = *m_GamepadStatesPrevious;
  m_ValidGamepads.clear();
  for (size_t i = 0; i < m_Gamepads.size(); ++i) {
    const DevicePtr& pad = m_Gamepads[i];
    bool read = false;
    if (pad && i < states.size() && i < previous.size()) {
      previous[i] = states[i];
      read = pad->AcquirePollAndGetState(input::kJoystickStateSize, &states[i]);
    }
    m_ValidGamepads.push_back(read);
  }
}

void GameState::PollMouse(GameCursor* cursor, const TAV::StrongPtr<GUI::Canvas>& control) {
  input::MouseState& state = *m_MouseState;
  *m_MouseStatePrevious = state;
  if (!m_Mouse->AcquirePollAndGetState(input::kMouseStateSize, &state)) {
    state = input::MouseState();
    return;
  }
  const auto releaseButtons = [&state] { std::memset(state.buttons, 0, sizeof(state.buttons)); };
  if (!cursor) return releaseButtons();
  cursor->m_Delta = Root::Vector3(static_cast<float>(state.x), static_cast<float>(state.y), static_cast<float>(state.z));
  // The active renderer's canvas size, read at once: no reference needed.
  const auto* renderer = AsClass<OpenGL::Renderer>(GUI::g_ActiveRenderer.Ptr());
  const Root::Vector2 size = renderer ? renderer->m_CurrentCanvasSize : Root::Vector2();
  if (control && GameStateMouseOverGame(control)) {
    const Root::Vector2 point = control->Get_UnprojectCursor().Get_ScaleDpi();
    cursor->m_Position = Root::Vector3(point, 0.f);
    if (Root::Rect(0.f, 0.f, size.m_X, size.m_Y).Func_ContainsVector(point, false))
      cursor->m_Valid = true;
    else
      releaseButtons();
  } else {
    releaseButtons();
  }
  if (size.m_X > 1.f && size.m_Y > 1.f) {
    cursor->m_Position.m_X = std::clamp(cursor->m_Position.m_X, 0.f, std::floor(size.m_X - 1.f));
    cursor->m_Position.m_Y = std::clamp(cursor->m_Position.m_Y, 0.f, std::floor(size.m_Y - 1.f));
  }
}

void AddToGameState(const TAV::StrongPtr<Scene>& scene) {
  if (const TAV::StrongPtr<GameState> state = TAV::DynamicCast<GameState>(AppGameStateValue()))
    state->Func__Add_Scenes(scene);
}

void RemoveFromGameState(const Scene* scene) {
  const TAV::StrongPtr<GameState> state = TAV::DynamicCast<GameState>(AppGameStateValue());
  if (!state) return;
  TAV::Array<TAV::WeakPtr<Scene>>& scenes = state->m_Scenes;
  for (int i = scenes.size() - 1; i >= 0; --i)
    if (scenes[i].RawPtr() == scene) scenes.remove(i);
}

TAV::StrongPtr<TAV::Abstract> AppGameStateValue() {
  if (!TAV::gEngine) return {};
  const auto scope = TAV::gEngine->mScopes.find("App");
  if (scope == TAV::gEngine->mScopes.end()) return {};
  const auto value = scope->second.mValues.find("_GameState");
  if (value == scope->second.mValues.end()) return {};
  return value->second.Get_Pointer();
}

}  // namespace Game
