/*
 * Sets up what a keybind test needs and takes it down again. One game state sits in the script
 * host's App scope and is also held by mState, so a key written through Press lands in the same
 * buffers that the evaluation reads through the scope. AddKeybind gives a keybind three recording
 * handlers, and their calls go into one static list. Tests compare that list with expected events,
 * so it is emptied before and after a test.
 */
#pragma once
// Keybind sets over a game state that the App object holds ("_GameState"),
// with the device buffers written directly, a script host of their own,
// the system Running, and handlers that record the keybind events.
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {

// One fired keybind event.
struct KeybindEvent {
  std::string event;
  std::string keybind;
  int player;
  // Delta is the old value minus the new one: a press from 0 to 1 records value 1 and delta -1,
  // the release records 0 and 1.
  float value, delta;
  bool operator==(const KeybindEvent& other) const {
    return event == other.event && keybind == other.keybind && player == other.player && value == other.value &&
           delta == other.delta;
  }
};

// GoogleTest finds this operator through the argument's namespace, so it must stay beside
// KeybindEvent for failed comparisons to print readable events.
inline std::ostream& operator<<(std::ostream& out, const KeybindEvent& e) {
  return out << e.event << "(" << e.keybind << ", " << e.player << ", " << e.value << ", " << e.delta << ")";
}

class GameKeybinds : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    TAV::gEngine = new TAV::Engine();
    mState = Game::GameState::Func__New();
    mState->ResetInputBuffers();
    // The record and its valid flag are pushed together, so that one index means the same gamepad
    // in both arrays.
    mState->m_GamepadStates->push_back(platform::input::RestingJoystick());
    mState->m_ValidGamepads.push_back(true);
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(mState));
    Events().clear();
  }
  void TearDown() override {
    Events().clear();
    // Lets the fixture's own reference go before the base class takes its part down.
    mState = {};
    GameAPI::TearDown();
  }

  // Static because the handlers are plain functions with no fixture object to reach.
  static std::vector<KeybindEvent>& Events() {
    static std::vector<KeybindEvent> events;
    return events;
  }
  // Kind is a template parameter, not an argument, so that Record<0>, Record<1> and Record<2> are
  // three functions of the plain handler signature. It indexes kNames, so it must be 0 to 2. An
  // object that is no keybind is recorded with an empty name.
  template <int Kind>
  static void Record(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                     const TAV::Array<Root::Variant>& arguments) {
    static const char* const kNames[] = {"Pressed", "Held", "Released"};
    const auto* keybind = dynamic_cast<const Game::Keybind*>(object.Ptr());
    Events().push_back({kNames[Kind], keybind ? keybind->m_Name : "", arguments[0].Get_SafeInt(),
                        arguments[1].Get_SafeFloat(), arguments[2].Get_SafeFloat()});
  }
  static TAV::StrongPtr<Root::Script> Internal(Root::Script::InternalFunction function) {
    return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, function, "");
  }
  // A keybind of the set with recording handlers and the given inputs.
  static TAV::StrongPtr<Game::Keybind> AddKeybind(const TAV::StrongPtr<Game::KeybindsData>& set, const String& name,
                                                  const std::vector<Game::Input>& inputs) {
    TAV::StrongPtr<Game::Keybind> keybind = Game::Keybind::Func__New();
    keybind->m_Name = name;
    for (const Game::Input& in : inputs) keybind->m_Inputs.push_back(in);
    keybind->evt_Pressed = Internal(&Record<0>);
    keybind->evt_Held = Internal(&Record<1>);
    keybind->evt_Released = Internal(&Record<2>);
    // The owner is a weak reference; the test must keep the set alive itself.
    keybind->m_OwnerInstance = set;
    set->m_Keybinds.push_back(keybind);
    return keybind;
  }
  TAV::StrongPtr<Game::KeybindsData> NewSet(const String& name = "Controls") {
    TAV::StrongPtr<Game::KeybindsData> set = Game::KeybindsData::Func__New();
    set->m_Name = name;
    // A set made by a resource's default is frozen; this one starts unfrozen, as after finishing.
    set->m_Frozen = false;
    set->m_ScriptEngine = TAV::gEngine;
    return set;
  }
  static Game::Input Key(Root::Enum_KeyboardKey key, float factor = 1.f, int player = 0) {
    Game::Input in;
    in.m_KeyboardKey = key;
    in.m_Factor = factor;
    in.m_Player = player;
    return in;
  }
  // The byte stays as written over later evaluations, so one call holds the key until Press(key,
  // false).
  void Press(Root::Enum_KeyboardKey key, bool down = true) {
    mState->m_KeyboardState[Game::ScanCodeOf(key)] = down ? 0x80 : 0;
  }

  TAV::StrongPtr<Game::GameState> mState;
};

}  // namespace tavtest
