#pragma once
// Game.GameState: the Game plug-in's one run-time object. It owns the input
// devices and their state buffers, lists the game canvases, the live scenes
// and the keybind sets, remembers the canvas drawn last and carries the
// branding splash's progress. Its tick, registered on "Game.GameState.Tick"
// for every frame step, polls the keyboard, the mouse and the gamepads at
// most once per 0.01 s of frame time (one rhythm for the whole process:
// every game state shares the accumulator), turns the mouse into the first
// cursor of the current canvas, paces the cursors' hover updates by the
// configuration's CursorHitTestFramerate and evaluates every keybind set.
// Until a canvas has been drawn (CurrentCanvas) the tick does nothing.
//
// Copies (the copy constructor, Overwrite, _Clone) share the input object,
// the devices and the mouse and gamepad buffers with their source, held
// with shared ownership so that the last owner releases them; the keyboard
// buffers are copied. A game state whose devices were not made skips them
// and keeps their state at zero. Only the splash members are stored.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "platform/input/Devices.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameCanvas.h"
#include "model/callback/Callback.h"

namespace Game {

// The devices and buffers: native only, compared (the shared ones by
// object), never stored.
using InputSystemPtr = std::shared_ptr<platform::input::InputSystem>;
using DevicePtr = std::shared_ptr<platform::input::Device>;
using MouseBuffer = std::shared_ptr<platform::input::MouseState>;
using GamepadBuffers = std::shared_ptr<std::vector<platform::input::JoystickState>>;

// clang-format off
#define GAME_GAME_STATE_MEMBERS(X, C)                                                              \
  X(C, FIELD, CurrentCanvas, TAV::WeakPtr<GameCanvas>, , state, field)                             \
  X(C, FIELD, BrandingSplashTime, float, 5.f, kept, none)                                          \
  X(C, FIELD, BrandingSplashProgress, float, 0.f, kept, field)                                     \
  X(C, FIELD, BrandingSplashDone, bool, false, kept, field)                                        \
  X(C, FIELD, Scenes, TAV::Array<TAV::WeakPtr<Scene>>, , state, field)                             \
  X(C, ARRAY, Scenes, TAV::WeakPtr<Scene>, member, TAV::kUnlinked)                                 \
  X(C, FIELD, Canvases, TAV::Array<TAV::StrongPtr<GameCanvas>>, , state, field)                    \
  X(C, ARRAY, Canvases, TAV::StrongPtr<GameCanvas>, member, TAV::kUnlinked)                        \
  X(C, FIELD, KeybindsDatas, TAV::Array<TAV::StrongPtr<KeybindsData>>, , state, field)             \
  X(C, ARRAY, KeybindsDatas, TAV::StrongPtr<KeybindsData>, member, TAV::kUnlinked)                 \
  X(C, FIELD, DirectInput, InputSystemPtr, , state, none)                                          \
  X(C, FIELD, Keyboard, DevicePtr, , state, none)                                                  \
  X(C, FIELD, Mouse, DevicePtr, , state, none)                                                     \
  X(C, FIELD, Gamepads, std::vector<DevicePtr>, , state, none)                                     \
  X(C, FIELD, KeyboardState, TAV::Array<uint8_t>, , state, none)                                   \
  X(C, FIELD, KeyboardStatePrevious, TAV::Array<uint8_t>, , state, none)                           \
  X(C, FIELD, MouseState, MouseBuffer, , state, none)                                              \
  X(C, FIELD, MouseStatePrevious, MouseBuffer, , state, none)                                      \
  X(C, FIELD, GamepadStates, GamepadBuffers, , state, none)                                        \
  X(C, FIELD, GamepadStatesPrevious, GamepadBuffers, , state, none)                                \
  X(C, FIELD, ValidGamepads, TAV::Array<bool>, , state, field)                                     \
  X(C, ARRAY, ValidGamepads, bool, member, TAV::kUnlinked)                                         \
  X(C, BIND, Tick, TAV::Invoked<&GameState::Func_Tick>)                                            \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&GameState::Func_Tick>)                            \
  X(C, BIND, _New, TAV::Constructor<&GameState::Func__New>)                                        \
  X(C, BIND, _Clone, TAV::Clone<GameState>)
// clang-format on

class GameState : public TAV::ApiObject<GameState> {
 public:
  GameState() = default;
  GameState(const GameState&) = default;
  GameState& operator=(const GameState&) = default;
  // Unregisters the tick while the registry still exists.
  ~GameState() override;

  TAV_DECLARE_MEMBERS(GAME_GAME_STATE_MEMBERS)
  TAV_OBJECT_FIELD_RULE(GameState, TAV::Abstract, GAME_GAME_STATE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The Abstract step, then the tick registered on "Game.GameState.Tick"
  // (the factory's and every clone's).
  void PostInit();
  // One frame step (the frame time is the per-frame step's interval).
  void Func_Tick();
  static Root::Callback Func__Callback_Tick(const TAV::StrongPtr<GameState>& This);

  // The buffers as the start of the plug-in sets them: the keyboard's 256
  // bytes, the mouse's, no gamepads; all zero.
  void ResetInputBuffers();
  // Adds a gamepad device with its two zeroed buffers (one index for all
  // three).
  void AddGamepad(const DevicePtr& device);

  // The process-wide polling accumulator (seconds of frame time since the
  // last poll); tests set it back.
  static float& PollAccumulator();

 private:
  void Poll(GameCanvas& canvas, const TAV::StrongPtr<GUI::Canvas>& control);
  void PollMouse(GameCursor* cursor, const TAV::StrongPtr<GUI::Canvas>& control);
};

// The game state the application keeps: the App object's "_GameState"
// value (whatever it holds); empty without one.
TAV::StrongPtr<TAV::Abstract> AppGameStateValue();

// The cursor update (state/CursorUpdate.cpp): the hit test of the active
// renderer at the cursor's Position on the current canvas, where an object
// that is no Game.Object or is not Selectable counts as no hit. Direction 0
// is the hover update: on a change of object MouseLeft on the old one and
// MouseEntered on the new one, then MouseMoved on the hit object while the
// cursor moves (Delta not zero); HoveringObject becomes the hit object.
// Direction 1 fires MousePressed, -1 MouseReleased on the hit object, with
// the keybind, leaving HoveringObject. Every event gets "Device", the
// cursor's place in the current canvas's Cursors (-1 when it is not
// there). Nothing without an active OpenGL renderer, a game state, a
// current canvas or its GUI canvas.
void CursorUpdate(const TAV::StrongPtr<GameCursor>& cursor, const TAV::StrongPtr<Keybind>& keybind,
                  int32_t direction);

}  // namespace Game
