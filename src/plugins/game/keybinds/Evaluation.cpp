// The evaluation of a keybind set: per keybind and player, the inputs'
// readings combined into the player's value, and the Pressed, Held and
// Released events fired through the GUI's event call.
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/gui/control/ControlEvents.h"

namespace Game {

namespace {

constexpr int kPlayers = 8;
constexpr const char* kKeybindEventNames[] = {"Player", "Value", "Delta"};

// The keybinds a set's evaluation walks: the set's array as it stood when
// the evaluation began. Until a handler is about to run nothing can change
// that array, so the walk reads it in place; the first handler's call
// takes a copy of its strong pointers first, and the walk goes on over the
// copy: a handler that adds or removes keybinds frees nothing the walk
// reads, and an evaluation without handlers costs no copy.
class KeybindWalk {
 public:
  explicit KeybindWalk(const TAV::Array<TAV::StrongPtr<Keybind>>& keybinds) : mSource(keybinds) {}
  int size() const { return mWalked->size(); }
  const TAV::StrongPtr<Keybind>& operator[](int index) const { return (*mWalked)[index]; }
  // Handlers run so far: one may have moved the device records (a gamepad
  // added), so the sources are taken again after one.
  int handlers() const { return mHandlers; }
  void BeforeHandler() {
    ++mHandlers;
    if (mWalked == &mSnapshot) return;
    mSnapshot = mSource;
    mWalked = &mSnapshot;
  }

 private:
  const TAV::Array<TAV::StrongPtr<Keybind>>& mSource;
  TAV::Array<TAV::StrongPtr<Keybind>> mSnapshot;
  const TAV::Array<TAV::StrongPtr<Keybind>>* mWalked = &mSource;
  int mHandlers = 0;
};

// Fires one event of the keybind; the arguments are made only for a
// handler. A keybind has no frozen test of its own: its set's Finish
// unfreezes it, and a set that is not finished is not registered.
void RaiseKeybindEvent(KeybindWalk& walk, int index, const TAV::StrongPtr<Root::Script>& script,
                       const TAV::StrongPtr<Root::APINode>& node, int player, float value, float delta) {
  walk.BeforeHandler();
  const TAV::StrongPtr<Keybind>& keybind = walk[index];
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(player));
  arguments.push_back(Root::Variant(value));
  arguments.push_back(Root::Variant(delta));
  GUI::RaiseInstanceEvent(keybind, script, node, nullptr, kKeybindEventNames, arguments, false);
}

// Inline: most keybinds have no handler for most events.
inline void FireKeybindEvent(KeybindWalk& walk, int index, const TAV::StrongPtr<Root::Script>& script,
                             const TAV::StrongPtr<Root::APINode>& node, int player, float value, float delta) {
  if (script) RaiseKeybindEvent(walk, index, script, node, player, value, delta);
}

// The previous value of a player by the set's switch: as stored while the
// set keeps its state; on a switch by PressHeld or ReleaseHeld.
float PreviousValue(const KeybindsData& set, const Keybind& keybind, int player, float value) {
  if (set.m_Enabled == set.m_LastEnabled) return keybind.m_PlayerValues[player];
  if (set.m_Enabled) return keybind.m_PressHeld ? 0.f : value;
  return keybind.m_ReleaseHeld ? value : 0.f;
}

// The player's new value from its reading (one that read some control),
// and the event that the change from the previous value makes.
inline void UpdatePlayer(const KeybindsData& set, KeybindWalk& walk, int index, Keybind& k, int player,
                         const InputAccumulator& accumulator) {
  float value = accumulator.Combined();
  const float previous = PreviousValue(set, k, player, value);
  if (!set.m_Enabled) value = 0.f;
  k.m_PlayerValues[player] = value;
  const float delta = previous - value;
  // NaN counts as not zero.
  const bool wasZero = previous == 0.f, isZero = value == 0.f;
  if (wasZero && !isZero) {
    if (k.m_PlayerPresses[player]) return;
    k.m_PlayerPresses[player] = true;
    FireKeybindEvent(walk, index, k.evt_Pressed, g_event_Game_Keybind_Pressed, player, value, delta);
  } else if (!wasZero && !isZero) {
    if (k.m_PlayerPresses[player])
      FireKeybindEvent(walk, index, k.evt_Held, g_event_Game_Keybind_Held, player, value, delta);
  } else if (!wasZero && isZero) {
    if (!k.m_PlayerPresses[player]) return;
    k.m_PlayerPresses[player] = false;
    FireKeybindEvent(walk, index, k.evt_Released, g_event_Game_Keybind_Released, player, value, delta);
  }
}

// Exactly one entry per player (new ones 0 and false, extra ones dropped).
inline void KeepEightPlayers(Keybind& k) {
  if (k.m_PlayerValues.size() != kPlayers) k.m_PlayerValues.resize(kPlayers);
  if (k.m_PlayerPresses.size() != kPlayers) k.m_PlayerPresses.resize(kPlayers);
}

void EvaluateKeybind(const KeybindsData& set, KeybindWalk& walk, int index, const DeviceStates& states,
                     const SamplingSources& sources) {
  // Held by the set's array, or by the walk's copy once handlers run.
  Keybind& k = *walk[index];
  KeepEightPlayers(k);
  // All sampling is done before the first event fires, so a handler that
  // changes the inputs changes nothing this evaluation reads. Inputs of
  // players outside 0 to 7 are never read.
  SamplingPlan& plan = k.mSamplingPlan;
  if (!plan.Matches(k.m_Inputs)) plan.Compile(k.m_Inputs);
  if (plan.mode == SamplingPlan::Mode::Nothing) return;
  if (plan.mode == SamplingPlan::Mode::OnePlayer && sources.exact) {
    InputAccumulator accumulator;
    SamplePlan(plan, sources, accumulator);
    if (accumulator.seen) UpdatePlayer(set, walk, index, k, plan.player, accumulator);
    return;
  }
  InputAccumulator accumulators[kPlayers];
  for (const Input& input : k.m_Inputs)
    if (input.m_Player >= 0 && input.m_Player < kPlayers) SampleInput(input, states, accumulators[input.m_Player]);
  for (int player = 0; player < kPlayers; ++player) {
    if (!accumulators[player].seen) continue;
    // A handler of an earlier player may have written the keybind's arrays.
    if (walk.handlers() != 0) KeepEightPlayers(k);
    UpdatePlayer(set, walk, index, k, player, accumulators[player]);
  }
}

}  // namespace

void KeybindsData::Func_Tick() {
  if (!TAV::gEngine || Root::SystemInfo::Get_State() != Root::Enum_SystemState::E_Running) return;
  DeviceStates states;
  // Held while the handlers run: one of them may let the game state go.
  const TAV::StrongPtr<TAV::Abstract> gameState = GameStateDeviceStates(states);
  if (!gameState) return;
  SamplingSources sources(states);
  KeybindWalk walk(m_Keybinds);
  int handlers = 0;
  for (int i = 0; i < walk.size(); ++i) {
    if (!walk[i]) continue;
    if (walk.handlers() != handlers) {
      handlers = walk.handlers();
      sources = SamplingSources(states);
    }
    EvaluateKeybind(*this, walk, i, states, sources);
  }
}

}  // namespace Game
