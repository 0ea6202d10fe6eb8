#pragma once
// Game.Keybind: a named game action (a jump, a movement) that collects
// input bindings (Game.Input) and turns them, for each of eight players,
// into a value (PlayerValues) and into the events Pressed, Held and
// Released (PlayerPresses: true from a player's Pressed to its Released).
// Both arrays change only through the evaluation of the keybind's set
// (KeybindsData::Func_Tick), which keeps them at eight entries, or through
// scripts. The keybind's owner instance is its set; it answers the instance
// queries from it (its resource, its script host, whether it is frozen),
// and without one: no resource, no host, not frozen.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/Instance.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/input/Sampling.h"

namespace Game {

class KeybindsData;

// clang-format off
#define GAME_KEYBIND_MEMBERS(X, C)                                              \
  X(C, BIND, OwnerResource, TAV::Getter<&Keybind::Get_OwnerResource>)          \
  X(C, FIELD, PlayerValues, TAV::Array<float>, , state, field)                  \
  X(C, ARRAY, PlayerValues, float, member, TAV::kUnlinked)                      \
  X(C, FIELD, PlayerPresses, TAV::Array<bool>, , state, field)                  \
  X(C, ARRAY, PlayerPresses, bool, member, TAV::kUnlinked)                      \
  X(C, FIELD, Inputs, TAV::Array<Input>, , kept, field)                         \
  X(C, ARRAY, Inputs, Input, member, TAV::kUnlinked)                            \
  X(C, FIELD, PressHeld, bool, false, kept, field)                              \
  X(C, FIELD, ReleaseHeld, bool, true, kept, field)                             \
  X(C, EVENT, Pressed, g_event_Game_Keybind_Pressed)                            \
  X(C, EVENT, Held, g_event_Game_Keybind_Held)                                  \
  X(C, EVENT, Released, g_event_Game_Keybind_Released)                          \
  X(C, BIND, FindInput, TAV::Function<&Keybind::Func_FindInput>)                \
  X(C, BIND, IsHeld, TAV::Function<&Keybind::Func_IsHeld>)                      \
  X(C, BIND, GetValue, TAV::Function<&Keybind::Func_GetValue>)                  \
  X(C, BIND, _New, TAV::Constructor<&Keybind::Func__New>)                       \
  X(C, BIND, _Clone, TAV::Clone<Keybind>)
// clang-format on

class Keybind : public TAV::ApiObject<Keybind, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(GAME_KEYBIND_MEMBERS)
  TAV_OBJECT_SCHEME(Keybind, Root::Instance, GAME_KEYBIND_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The owning set's resource; none without a set (a keybind a script added
  // to a set's array keeps the owner it had).
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override;
  TAV::Engine* GetEngine() const override;
  bool IsFrozen() const override;

  // The index of the first input equal to `input` (all six fields), or -1.
  int32_t Func_FindInput(const Input& input) const;
  // The player's value; 0 for a player outside PlayerValues.
  float Func_GetValue(int32_t player) const;
  // The player's value is not 0 (NaN counts as held).
  bool Func_IsHeld(int32_t player) const { return Func_GetValue(player) != 0.f; }

  // The set that owns the keybind, if any.
  TAV::StrongPtr<KeybindsData> OwnerSet() const;

  // Inputs compiled by the evaluation; it compiles again whenever Inputs
  // differ from what this was compiled from, so it is never stale (and a
  // copy of it is as good as a fresh one).
  SamplingPlan mSamplingPlan;
};

}  // namespace Game
