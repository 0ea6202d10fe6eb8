// What the keybind sets and their resources use of the game state and the
// configuration, which sit above them.
#include "base/Log.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/state/GameState.h"

namespace Game {

bool GameStateExists() { return static_cast<bool>(AppGameStateValue()); }

TAV::StrongPtr<TAV::Abstract> GameStateDeviceStates(DeviceStates& states) {
  const TAV::StrongPtr<GameState> state = TAV::DynamicCast<GameState>(AppGameStateValue());
  if (!state) return {};
  // The array is lent only when its length is exactly the platform's keyboard state size, so a
  // reader may index that whole range; otherwise states.keyboard keeps the value the caller gave
  // it.
  if (state->m_KeyboardState.size() == static_cast<int>(platform::input::kKeyboardStateSize))
    states.keyboard = state->m_KeyboardState.data();
  states.mouse = state->m_MouseState.get();
  states.gamepads = state->m_GamepadStates.get();
  states.validGamepads = &state->m_ValidGamepads;
  // The pointers filled in above lead into the game state, so the caller has to hold this
  // reference for as long as it reads through them.
  return state;
}

void AddToGameState(const TAV::StrongPtr<KeybindsData>& set) {
  const TAV::StrongPtr<GameState> gamestate = TAV::DynamicCast<GameState>(AppGameStateValue());
  TAV_ASSERT(gamestate);
  // Sets are compared by identity, so adding the same one twice leaves a single entry.
  for (const TAV::StrongPtr<KeybindsData>& registered : gamestate->m_KeybindsDatas)
    if (registered.Ptr() == set.Ptr()) return;
  gamestate->m_KeybindsDatas.push_back(set);
}

bool KeybindsListed(const Keybinds& resource) {
  const TAV::StrongPtr<Config> config = ConfigOf(&resource);
  if (!config) return false;
  for (const TAV::WeakPtr<Keybinds>& listed : config->m_Keybinds)
    if (listed.lock().Ptr() == &resource) return true;
  return false;
}

}  // namespace Game
