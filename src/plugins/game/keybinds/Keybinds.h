#pragma once
// Game.KeybindsData and Game.Keybinds. A keybind set (KeybindsData) is the
// root of a small instance tree whose children are its keybinds; it can be
// switched on and off as a whole (Enabled, with LastEnabled the value
// before the last switch). The game state evaluates every set it lists on
// each of its ticks (Func_Tick): per keybind and player the inputs' readings
// become the player's value, and Pressed, Held and Released fire. A set
// starts frozen, enabled and without a script host; its resource's Finish
// unfreezes it and gives it the host its event scripts run on.
//
// A keybinds resource (Keybinds) stores one set in the project: its object
// is the set, its instances the set and the keybinds. Finishing a resource
// that the Game configuration lists hands its set to the game state, once
// that exists ("_GameState" of the App object), and only once.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "plugins/game/input/Sampling.h"
#include "plugins/game/keybinds/Keybind.h"

namespace TAV {
class Engine;
}

namespace Game {

class Keybinds;

// Resource is the resource the set was read from (not stored, not
// compared); ScriptEngine the host its event scripts run on (native only).
// clang-format off
#define GAME_KEYBINDS_DATA_MEMBERS(X, C)                                                      \
  X(C, FIELD, Resource, TAV::WeakPtr<Root::Resource>, , link, field)                          \
  X(C, FIELD, ScriptEngine, TAV::Engine*, nullptr, state, none)                               \
  X(C, FIELD, Frozen, bool, true, state, field)                                               \
  X(C, FIELD, Enabled, bool, true, keptvia, fieldset)                                         \
  X(C, FIELD, LastEnabled, bool, true, kept, field)                                           \
  X(C, FIELD, Keybinds, TAV::Array<TAV::StrongPtr<Keybind>>, , children, field)               \
  X(C, ARRAY, Keybinds, TAV::StrongPtr<Keybind>, member, TAV::kUnlinked)                      \
  X(C, BIND, Tick, TAV::Function<&KeybindsData::Func_Tick>)                                   \
  X(C, BIND, _New, TAV::Constructor<&KeybindsData::Func__New>)                                \
  X(C, BIND, _Clone, TAV::Clone<KeybindsData>)
// clang-format on

class KeybindsData : public TAV::ApiObject<KeybindsData, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(GAME_KEYBINDS_DATA_MEMBERS)
  // Stored: the resource taken from the reader's domain, then the table's
  // rows and the instance's part (the class's own body: Resource is set
  // between the object and the rows).
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const KeybindsData& other) const {
    return Root::Instance::operator==(other) && TAV_FIELDS_EQUAL(GAME_KEYBINDS_DATA_MEMBERS);
  }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // A clone owns clones of the keybinds (an empty entry stays empty).
  void CopyConstructor(const KeybindsData& source);

  bool Get_Enabled() const { return m_Enabled; }
  // A change is evaluated at once while the system runs (with LastEnabled
  // the old value); LastEnabled then follows Enabled.
  void Set_Enabled(bool enabled);

  // Evaluates the set's keybinds (Evaluation.cpp).
  virtual void Func_Tick();
};

#define GAME_KEYBINDS_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&Keybinds::Func__New>)

class Keybinds : public TAV::ApiObject<Keybinds, Root::ObjectResource> {
 public:
  // An empty set, read through the internal format, of class
  // Game.KeybindsData.
  void Func_ApplyDefault() override;
  // The set, then its keybinds in order; empty after the last, for an
  // instance not in the set, and (with "No keybinds specified.") without a
  // set.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;
  // None for the set, the set for anything else.
  InstancePtr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) override;
  // Unfreezes the set, gives it the current script host and, when the Game
  // configuration lists this resource, registers it with the game state.
  void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) override;
  // The object resource's step, then a keybind added under the set joins
  // its Keybinds; any other parent or instance joins nothing.
  bool Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) override;
  // Changes nothing.
  void Func_RemoveInstances(const InstanceList& instances) override {}
  // Each listed keybind of the set, in list order: 0 to the back, 1 one
  // place back, 2 one place forward, 3 to the front; an instance that is
  // not a keybind of the set is skipped. Another kind: "Invalid array
  // movement.".
  void Func_MoveInstances(const InstanceList& instances, int kind) override;
  void Func_PropertyChanged(const TAV::Array<TAV::StrongPtr<Root::APINode>>& nodes, const TAV::Array<int>& indices,
                            const Root::Variant& value, int aspect, bool record, bool notify) override {}
};

// What the sets use of the layers above them (state/KeybindsLinks.cpp):
// the device states of the App object's game state, and that game state
// to hold while they are read (empty when there is none), whether the App object has a game state, adding a set to its
// KeybindsDatas (once), and whether the Game configuration of the
// resource's project lists the resource.
TAV::StrongPtr<TAV::Abstract> GameStateDeviceStates(DeviceStates& states);
bool GameStateExists();
void AddToGameState(const TAV::StrongPtr<KeybindsData>& set);
bool KeybindsListed(const Keybinds& resource);

}  // namespace Game
