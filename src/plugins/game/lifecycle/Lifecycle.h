#pragma once
// The Game namespace's own members: the plug-in's lifecycle nodes
// ("Game.PluginValidate" to "Game.PluginDone"), the callback makers of the
// two that take the configuration, "Game.State" and the two grid
// conversions (tile/Grid.h). The start makes the
// one game state (the App value "_GameState"), binds the configured GUI
// canvases to game canvases with their cursors and the draw and resize
// handlers, starts the scene and keybinds resources the game needs and
// opens the input devices (Devices.cpp).
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/callback/Callback.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/state/GameState.h"
#include "plugins/game/tile/Grid.h"

namespace GUI {
class Canvas;
class Window;
}  // namespace GUI

namespace Game {

// Whether the canvas settings can start a game; each refusal is logged at
// Error. An empty configuration is reported as the checked dereference
// reports it and answers false.
bool Func_PluginValidate(const TAV::StrongPtr<Config>& config);
// Defers itself (a wait callback on its node, with the configuration) while
// a window resource has not finished; then, once, makes the game state,
// binds the canvases, starts the scenes and keybinds and opens the devices.
// An empty configuration starts with the defaults.
void Func_PluginStart(const TAV::StrongPtr<Config>& config);
// Nothing: the devices live to the end of the process.
void Func_PluginStop();
// True once the App object holds a game state.
bool Func_PluginDone();
// The App object's game state while the system runs; empty otherwise.
TAV::StrongPtr<GameState> Get_State();

// The callback makers: a callback of the function's node with the
// configuration written into its parameter stream, and no object.
Root::Callback Func__Callback_PluginValidate(const TAV::StrongPtr<Config>& config);
Root::Callback Func__Callback_PluginStart(const TAV::StrongPtr<Config>& config);

// clang-format off
#define GAME_PLUGIN_MEMBERS(X, C)                                                      \
  X(C, BIND, PluginValidate, TAV::Invoked<&Func_PluginValidate>)                       \
  X(C, BIND, PluginStart, TAV::Invoked<&Func_PluginStart>)                             \
  X(C, BIND, PluginStop, TAV::Invoked<&Func_PluginStop>)                               \
  X(C, BIND, PluginDone, TAV::Invoked<&Func_PluginDone>)                               \
  X(C, BIND, _Callback_PluginValidate, TAV::CallbackMaker<&Func_PluginValidate>)       \
  X(C, BIND, _Callback_PluginStart, TAV::CallbackMaker<&Func_PluginStart>)             \
  X(C, BIND, State, TAV::Getter<&Get_State>)                                           \
  X(C, BIND, GetGridCoordByVector, TAV::Function<&Func_GetGridCoordByVector>)          \
  X(C, BIND, GetGridVectorByCoord, TAV::Function<&Func_GetGridVectorByCoord>)
// clang-format on

TAV_DECLARE_MEMBERS(GAME_PLUGIN_MEMBERS)

// Binds every not yet bound GUI.Canvas among the window's descendants whose
// Name is a configured ControlName (the first entry that names it wins):
// the handlers, the game state in its Metadata, the OpenGL renderer and
// render context, and a game canvas with one cursor per system cursor, the
// entry's copy and the live scenes of the entry's scene resources, appended
// to the game state's canvases. Answers the last canvas bound; empty when
// none was.
TAV::StrongPtr<GUI::Canvas> BindWindowCanvases(const TAV::StrongPtr<GameState>& state,
                                               const TAV::StrongPtr<GUI::Window>& window, const Config& config);

// Opens the keyboard, the mouse and every attached game controller into the
// game state for the window at the level (Devices.cpp), after the buffers
// are reset; each step is logged.
void OpenInputDevices(GameState& state, platform::ui::WindowHandle window, platform::input::CooperativeLevel level);

}  // namespace Game
