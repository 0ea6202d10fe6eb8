#pragma once
// Game.Keybinds and Game.KeybindsData: for now the part of them that the
// configuration and the game state use. A keybinds resource is a project
// resource that holds a keybind set (the configuration lists the ones to
// start); a keybind set is what the game state's tick evaluates once per
// frame step (KeybindsData::Func_Tick). The keybinds, their inputs and
// their evaluation extend these classes.
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/ObjectResource.h"

namespace Game {

#define GAME_KEYBINDS_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&Keybinds::Func__New>)

class Keybinds : public TAV::ApiObject<Keybinds, Root::ObjectResource> {};

// clang-format off
#define GAME_KEYBINDS_DATA_MEMBERS(X, C)                          \
  X(C, BIND, _New, TAV::Constructor<&KeybindsData::Func__New>)    \
  X(C, BIND, _Clone, TAV::Clone<KeybindsData>)
// clang-format on

class KeybindsData : public TAV::ApiObject<KeybindsData> {
 public:
  TAV_OBJECT_FIELD_RULE(KeybindsData, TAV::Abstract, GAME_KEYBINDS_DATA_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Evaluates the set's keybinds for this frame step; nothing yet.
  virtual void Func_Tick() {}
};

}  // namespace Game
