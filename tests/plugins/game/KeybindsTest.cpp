// Keybinds and keybind sets: their queries, switching a set on and off,
// clones, and the evaluation of a set over the game state's device
// buffers with the events it fires.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KeybindsFixture.h"
#include "kit/LogCapture.h"
#include "kit/StoredCopy.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "model/log/SystemLogOptions.h"

namespace tavtest {
namespace {

using Game::Keybind;
using Game::KeybindsData;
using K = Root::Enum_KeyboardKey;
using TAV::StrongPtr;

TEST_F(GameKeybinds, ANeverEvaluatedKeybindAnswersZeroAndNotHeld) {
  const StrongPtr<Keybind> keybind = Keybind::Func__New();
  for (int player : {-1, 8, 0}) {
    EXPECT_EQ(keybind->Func_GetValue(player), 0.f) << player;
    EXPECT_FALSE(keybind->Func_IsHeld(player)) << player;
  }
  // Without a set it has no resource, no host, and is not frozen.
  EXPECT_FALSE(keybind->Get_OwnerResource());
  EXPECT_EQ(keybind->GetEngine(), nullptr);
  EXPECT_FALSE(keybind->IsFrozen());
}

TEST_F(GameKeybinds, FindInputGivesTheFirstEqualInputAndTellsPlayersApart) {
  const StrongPtr<Keybind> keybind = Keybind::Func__New();
  keybind->m_Inputs = {Key(K::E_A), Key(K::E_Space), Key(K::E_Space)};
  EXPECT_EQ(keybind->Func_FindInput(Key(K::E_Space)), 1);
  EXPECT_EQ(keybind->Func_FindInput(Key(K::E_Space, 1.f, 1)), -1);
  EXPECT_EQ(keybind->Func_FindInput(Key(K::E_Space, 0.5f)), -1);
}

// A set that counts its evaluations.
class CountedSet : public TAV::ApiObject<CountedSet, KeybindsData> {
 public:
  void Func_Tick() override {
    ++mTicks;
    mSeen.push_back({m_Enabled, m_LastEnabled});
  }
  int mTicks = 0;
  std::vector<std::pair<bool, bool>> mSeen;
};

TEST_F(GameKeybinds, SwitchingASetEvaluatesItOnceWhileRunning) {
  const StrongPtr<CountedSet> set = TAV::NewPtr<CountedSet>();
  set->Set_Enabled(true);
  EXPECT_EQ(set->mTicks, 0);
  set->Set_Enabled(false);
  ASSERT_EQ(set->mTicks, 1);
  // Evaluated with the old value as LastEnabled; then LastEnabled follows.
  EXPECT_EQ(set->mSeen[0], std::make_pair(false, true));
  EXPECT_FALSE(set->m_LastEnabled);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  set->Set_Enabled(true);
  EXPECT_EQ(set->mTicks, 1);
  EXPECT_TRUE(set->m_Enabled);
  EXPECT_TRUE(set->m_LastEnabled);
}

TEST_F(GameKeybinds, ACloneOwnsClonesOfTheKeybinds) {
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
  const StrongPtr<KeybindsData> clone = set->Func__Clone();
  ASSERT_EQ(clone->m_Keybinds.size(), 1);
  const StrongPtr<Keybind> cloned = clone->m_Keybinds[0];
  ASSERT_TRUE(cloned);
  EXPECT_NE(cloned.Ptr(), jump.Ptr());
  EXPECT_EQ(cloned->m_Name, "Jump");
  EXPECT_EQ(cloned->m_OwnerInstance.lock().Ptr(), clone.Ptr());
  cloned->m_Inputs[0].m_KeyboardKey = K::E_A;
  EXPECT_EQ(jump->m_Inputs[0].m_KeyboardKey, K::E_Space);
  // The set itself compares its keybinds by object.
  EXPECT_FALSE(*clone == *set);
}

TEST_F(GameKeybinds, APlayersValueIsTheMeanOfItsExtremes) {
  const struct {
    float first, second, value;
  } cases[] = {{-1.f, 1.f, 0.f}, {1.f, 0.5f, 1.f}, {-1.f, -0.5f, -1.f}, {-1.f, 0.5f, -0.25f}};
  for (const auto& c : cases) {
    const StrongPtr<KeybindsData> set = NewSet();
    const StrongPtr<Keybind> move = AddKeybind(set, "Move", {Key(K::E_A, c.first), Key(K::E_D, c.second)});
    Press(K::E_A);
    Press(K::E_D);
    set->Func_Tick();
    EXPECT_FLOAT_EQ(move->Func_GetValue(0), c.value) << c.first << " " << c.second;
  }
}

// A plan keeps up to four inputs and eight steps in place and longer ones
// elsewhere: every input of a longer keybind is read, and a change of its
// last input in place is read by the next evaluation.
TEST_F(GameKeybinds, EveryInputOfAKeybindLongerThanAPlanHoldsInPlaceIsRead) {
  // Each input of the second keybind reads three controls: nine steps.
  const auto threeActions = [](K key, float factor) {
    Game::Input in = Key(key, factor);
    in.m_CursorAction = Game::Enum_CursorAction::E_Button8;
    in.m_GamepadAction = static_cast<Game::Enum_GamepadAction>(Game::GamepadGroups::kButtons + 100);
    return in;
  };
  const struct {
    const char* what;
    std::vector<Game::Input> inputs;
  } cases[] = {
      {"six inputs", {Key(K::E_A, 0.1f), Key(K::E_B, 0.2f), Key(K::E_C, 0.3f), Key(K::E_D, 0.4f), Key(K::E_E, 0.5f),
                      Key(K::E_F, 0.6f)}},
      {"nine steps", {threeActions(K::E_A, 0.2f), threeActions(K::E_B, 0.4f), threeActions(K::E_F, 0.6f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<KeybindsData> set = NewSet();
    const StrongPtr<Keybind> move = AddKeybind(set, "Move", c.inputs);
    Press(K::E_F);
    set->Func_Tick();
    EXPECT_FLOAT_EQ(move->Func_GetValue(0), 0.6f);
    Press(K::E_B);
    set->Func_Tick();
    EXPECT_FLOAT_EQ(move->Func_GetValue(0), 0.6f);
    move->m_Inputs[move->m_Inputs.size() - 1].m_KeyboardKey = K::E_G;
    set->Func_Tick();
    EXPECT_FLOAT_EQ(move->Func_GetValue(0), c.inputs.size() == 6 ? 0.2f : 0.4f);
    Press(K::E_F, false);
    Press(K::E_B, false);
  }
}

TEST_F(GameKeybinds, AKeyHeldForThreeEvaluationsThenReleased) {
  const StrongPtr<KeybindsData> set = NewSet();
  AddKeybind(set, "Jump", {Key(K::E_Space)});
  Press(K::E_Space);
  for (int i = 0; i < 3; ++i) set->Func_Tick();
  Press(K::E_Space, false);
  set->Func_Tick();
  set->Func_Tick();
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Jump", 0, 1.f, -1.f},
                                                 {"Held", "Jump", 0, 1.f, 0.f},
                                                 {"Held", "Jump", 0, 1.f, 0.f},
                                                 {"Released", "Jump", 0, 0.f, 1.f}}));
}

TEST_F(GameKeybinds, PlayersWithoutInputsKeepTheirStateAndFireNothing) {
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump =
      AddKeybind(set, "Jump", {Key(K::E_Space), Key(K::E_Space, 1.f, 8), Key(K::E_Space, 1.f, -1)});
  jump->m_PlayerValues.resize(12);
  jump->m_PlayerValues[3] = 0.5f;
  jump->m_PlayerPresses.resize(8);
  jump->m_PlayerPresses[3] = true;
  Press(K::E_Space);
  set->Func_Tick();
  // Cut to eight; player 3 as it was; inputs of players 8 and -1 unread.
  ASSERT_EQ(jump->m_PlayerValues.size(), 8);
  ASSERT_EQ(jump->m_PlayerPresses.size(), 8);
  EXPECT_EQ(jump->m_PlayerValues[3], 0.5f);
  EXPECT_TRUE(jump->m_PlayerPresses[3]);
  for (int player : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(jump->m_PlayerValues[player], 0.f) << player;
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Jump", 0, 1.f, -1.f}}));
  // The player's last input removed while its key is held: nothing changes.
  jump->m_Inputs.remove(0);
  set->Func_Tick();
  EXPECT_EQ(jump->m_PlayerValues[0], 1.f);
  EXPECT_TRUE(jump->m_PlayerPresses[0]);
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(GameKeybinds, SwitchingWhileRunningFollowsPressHeldAndReleaseHeld) {
  const struct {
    const char* what;
    bool pressHeld, releaseHeld;
    // Switched off with the key held, then on again, then one more tick.
    std::vector<KeybindEvent> off, on, after;
    float valueOff;
    bool pressOff;
  } cases[] = {
      {"release held", false, true, {{"Released", "Jump", 0, 0.f, 1.f}}, {}, {}, 0.f, false},
      {"release not held: held resumes", false, false, {}, {{"Held", "Jump", 0, 1.f, 0.f}},
       {{"Held", "Jump", 0, 1.f, 0.f}}, 0.f, true},
      {"press held after a release", true, true, {{"Released", "Jump", 0, 0.f, 1.f}},
       {{"Pressed", "Jump", 0, 1.f, -1.f}}, {{"Held", "Jump", 0, 1.f, 0.f}}, 0.f, false},
      {"press pending", true, false, {}, {}, {{"Held", "Jump", 0, 1.f, 0.f}}, 0.f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<KeybindsData> set = NewSet();
    const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
    jump->m_PressHeld = c.pressHeld;
    jump->m_ReleaseHeld = c.releaseHeld;
    Press(K::E_Space);
    set->Func_Tick();
    Events().clear();
    set->Set_Enabled(false);
    EXPECT_EQ(Events(), c.off);
    EXPECT_EQ(jump->m_PlayerValues[0], c.valueOff);
    EXPECT_EQ(jump->m_PlayerPresses[0], c.pressOff);
    Events().clear();
    set->Set_Enabled(true);
    EXPECT_EQ(Events(), c.on);
    Events().clear();
    set->Func_Tick();
    EXPECT_EQ(Events(), c.after);
  }
}

TEST_F(GameKeybinds, SwitchingOnWithAKeyHeldAndNoPressPending) {
  for (const bool pressHeld : {true, false}) {
    SCOPED_TRACE(pressHeld);
    Events().clear();
    const StrongPtr<KeybindsData> set = NewSet();
    const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
    jump->m_PressHeld = pressHeld;
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
    set->Set_Enabled(false);
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Press(K::E_Space);
    set->Func_Tick();
    EXPECT_TRUE(Events().empty());
    set->Set_Enabled(true);
    if (pressHeld)
      EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Jump", 0, 1.f, -1.f}}));
    else
      EXPECT_TRUE(Events().empty());
  }
}

TEST_F(GameKeybinds, SwitchingOffWhileNotRunningReleasesOnTheNextEvaluation) {
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
  jump->m_ReleaseHeld = false;
  Press(K::E_Space);
  set->Func_Tick();
  Events().clear();
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Paused);
  set->Set_Enabled(false);
  // Nothing evaluated: the value stays, and a tick while not Running does
  // nothing either.
  set->Func_Tick();
  EXPECT_EQ(jump->m_PlayerValues[0], 1.f);
  EXPECT_FALSE(set->m_LastEnabled);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  set->Func_Tick();
  EXPECT_EQ(jump->m_PlayerValues[0], 0.f);
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Released", "Jump", 0, 0.f, 1.f}}));
}

TEST_F(GameKeybinds, NothingIsEvaluatedWithoutAGameStateOrAHost) {
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
  Press(K::E_Space);
  TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
  set->Func_Tick();
  EXPECT_EQ(jump->m_PlayerValues.size(), 0);
  TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(mState));
  TAV::Engine* engine = TAV::gEngine;
  TAV::gEngine = nullptr;
  set->Func_Tick();
  TAV::gEngine = engine;
  EXPECT_EQ(jump->m_PlayerValues.size(), 0);
  EXPECT_TRUE(Events().empty());
}

TEST_F(GameKeybinds, EventsAreTracedWithTheSetAndKeybindNames) {
  Root::gSystemLogOptions.m_LogEvents = true;
  const StrongPtr<KeybindsData> set = NewSet("Controls");
  AddKeybind(set, "Jump", {Key(K::E_Space)});
  const StrongPtr<Keybind> loose = AddKeybind(set, "Jump", {Key(K::E_Space)});
  loose->m_OwnerInstance = {};
  Press(K::E_Space);
  LogCapture log;
  set->Func_Tick();
  Root::gSystemLogOptions = Root::SystemLogOptions();
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Trace), "Pressed: Controls.Jump")) << log.Messages().size();
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Trace), "Pressed: ???.Jump"));
  EXPECT_EQ(Events().size(), 2u);
}

// The evaluation keeps each keybind's inputs compiled; a change of the
// inputs by any path is read by the next evaluation. Space is held
// throughout: once the keybind reads A instead, its value is 0.
TEST_F(GameKeybinds, AChangeOfInputsByAnyPathIsReadByTheNextEvaluation) {
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;
  const Game::Input a = Key(K::E_A);
  // Each path changes `jump` (of `set`) and gives the set to evaluate next.
  using Change = std::function<StrongPtr<KeybindsData>(const StrongPtr<KeybindsData>&, const StrongPtr<Keybind>&)>;
  const auto lua = [](const char* chunk) {
    return Change([chunk](const StrongPtr<KeybindsData>& set, const StrongPtr<Keybind>& jump) {
      jump->evt_Held = Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Lua, nullptr, chunk);
      set->Func_Tick();
      return set;
    });
  };
  const struct {
    const char* path;
    Change change;
  } cases[] = {
      {"script array accessor", lua("this:_SetAt_Inputs(0, Game.Input.CreateInput('A'))")},
      {"script clear and add", lua("this:_Clear_Inputs() this:_Add_Inputs(Game.Input.CreateInput('A'))")},
      {"script field of a lent element", lua("this:_GetAt_Inputs(0).KeyboardKey = Root.KeyboardKey.A")},
      {"native setter", [&](const StrongPtr<KeybindsData>& set, const StrongPtr<Keybind>& jump) {
         jump->m_Inputs = {a};
         return set;
       }},
      {"native element in place", [&](const StrongPtr<KeybindsData>& set, const StrongPtr<Keybind>& jump) {
         jump->m_Inputs[0].m_KeyboardKey = K::E_A;
         return set;
       }},
      {"clone", [&](const StrongPtr<KeybindsData>& set, const StrongPtr<Keybind>&) {
         const StrongPtr<KeybindsData> clone = set->Func__Clone();
         clone->m_Keybinds[0]->m_Inputs[0] = a;
         return clone;
       }},
      {"load", [&](const StrongPtr<KeybindsData>& set, const StrongPtr<Keybind>& jump) {
         const StrongPtr<Keybind> stored = Keybind::Func__New();
         stored->m_Name = "Jump";
         stored->m_Inputs = {a};
         jump->Overwrite(BinaryRoundTrip(stored));
         return set;
       }},
  };
  for (const auto& c : cases) {
    Events().clear();
    const StrongPtr<KeybindsData> set = NewSet();
    const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
    Press(K::E_Space);
    set->Func_Tick();
    const StrongPtr<KeybindsData> next = c.change(set, jump);
    next->Func_Tick();
    EXPECT_EQ(next->m_Keybinds[0]->Func_GetValue(0), 0.f) << c.path;
  }
  TAV::gSuppressNativeCalls = suppressed;
}

// A handler that adds gamepads moves their records; the keybinds after it
// read the records where they are now.
void AddGamepads(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  const auto state = TAV::DynamicCast<Game::GameState>(TAV::gEngine->mScopes["App"].mValues["_GameState"].Get_Pointer());
  for (int i = 0; i < 64; ++i) {
    state->m_GamepadStates->push_back(platform::input::RestingJoystick());
    state->m_ValidGamepads.push_back(true);
  }
}

TEST_F(GameKeybinds, AHandlerThatAddsGamepadsLeavesTheirRecordsReadable) {
  const StrongPtr<KeybindsData> set = NewSet();
  AddKeybind(set, "First", {Key(K::E_Space)})->evt_Pressed = Internal(&AddGamepads);
  Game::Input button;
  button.m_GamepadAction = static_cast<Game::Enum_GamepadAction>(Game::GamepadGroups::kButtons);
  AddKeybind(set, "Fire", {button});
  Press(K::E_Space);
  (*mState->m_GamepadStates)[0].buttons[0] = 0x80;
  set->Func_Tick();
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Fire", 0, 1.f, -1.f}}));
}

// A keybind answers from its set; its native handler runs (frozen or not:
// keybind events have no frozen test) with the set's host as the current
// one, and the host before it is current again after.
TEST_F(GameKeybinds, ANativeHandlerRunsOnItsSetsHost) {
  static TAV::Engine* sHandlerEngine = nullptr;
  TAV::Engine* const current = TAV::gEngine;
  TAV::Engine own;
  const StrongPtr<Game::Keybinds> resource = Game::Keybinds::Func__New();
  const StrongPtr<KeybindsData> set = NewSet();
  set->m_ScriptEngine = &own;
  set->m_Resource = resource;
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space)});
  EXPECT_EQ(jump->Get_OwnerResource().Ptr(), resource.Ptr());
  EXPECT_EQ(jump->GetEngine(), &own);
  EXPECT_FALSE(jump->IsFrozen());
  set->m_Frozen = true;
  EXPECT_TRUE(jump->IsFrozen());
  jump->evt_Pressed = Internal([](StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
    sHandlerEngine = TAV::gEngine;
  });
  Press(K::E_Space);
  set->Func_Tick();
  EXPECT_EQ(sHandlerEngine, &own);
  EXPECT_EQ(TAV::gEngine, current);
}

// A Lua handler reads the event's arguments as its locals.
TEST_F(GameKeybinds, ALuaHandlerReadsPlayerValueAndDelta) {
  static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(mAPI->GetRootNode());
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space, 0.5f, 2)});
  jump->evt_Pressed = Root::Script::NewScript(
      Root::Enum_ScriptLanguage::E_Lua, nullptr,
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, string.format('Jump %d %g %g', Player, "
      "Value, Delta)))");
  Press(K::E_Space);
  LogCapture log;
  set->Func_Tick();
  TAV::gSuppressNativeCalls = suppressed;
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Info), "Jump 2 0.5 -0.5")) << ::testing::PrintToString(log.Messages());
}

// A handler that empties its own set while the set is evaluated.
void ClearOwnSet(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract> owner, const TAV::Array<Root::Variant>&) {
  if (auto* set = dynamic_cast<KeybindsData*>(owner.Ptr())) set->m_Keybinds.clear();
}

TEST_F(GameKeybinds, AHandlerThatRemovesKeybindsOfItsSetFreesNothingTheEvaluationReads) {
  const StrongPtr<KeybindsData> set = NewSet();
  AddKeybind(set, "First", {Key(K::E_Space)})->evt_Pressed = Internal(&ClearOwnSet);
  set->m_Keybinds.push_back(StrongPtr<Keybind>());
  AddKeybind(set, "Second", {Key(K::E_Space)});
  Press(K::E_Space);
  set->Func_Tick();
  EXPECT_EQ(set->m_Keybinds.size(), 0);
  // The walk went on over the keybinds as they stood, skipping the empty
  // entry.
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Second", 0, 1.f, -1.f}}));
}

TEST_F(GameKeybinds, AHandlerThatEmptiesItsKeybindsPlayerArraysLeavesTheNextPlayersReadable) {
  const StrongPtr<KeybindsData> set = NewSet();
  const StrongPtr<Keybind> jump = AddKeybind(set, "Jump", {Key(K::E_Space), Key(K::E_Space, 1.f, 1)});
  // Player 0's Pressed handler empties the keybind's per-player arrays, as
  // a script writing them may.
  jump->evt_Pressed = Internal([](StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract> owner,
                                  const TAV::Array<Root::Variant>& arguments) {
    Record<0>(object, owner, arguments);
    auto* keybind = dynamic_cast<Keybind*>(object.Ptr());
    if (arguments[0].Get_SafeInt() != 0) return;
    keybind->m_PlayerValues.clear();
    keybind->m_PlayerPresses.clear();
  });
  Press(K::E_Space);
  set->Func_Tick();
  // The arrays have their eight entries again before the next player's
  // value is read and stored.
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Jump", 0, 1.f, -1.f}, {"Pressed", "Jump", 1, 1.f, -1.f}}));
  ASSERT_EQ(jump->m_PlayerValues.size(), 8);
  ASSERT_EQ(jump->m_PlayerPresses.size(), 8);
  EXPECT_EQ(jump->m_PlayerValues[0], 0.f);
  EXPECT_EQ(jump->m_PlayerValues[1], 1.f);
  EXPECT_TRUE(jump->m_PlayerPresses[1]);
}

// A handler that lets the App object's game state go.
void DropGameState(StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
}

TEST_F(GameKeybinds, AHandlerThatLetsTheGameStateGoLeavesTheBuffersReadable) {
  const StrongPtr<KeybindsData> set = NewSet();
  AddKeybind(set, "First", {Key(K::E_Space)})->evt_Pressed = Internal(&DropGameState);
  AddKeybind(set, "Second", {Key(K::E_Space)});
  Press(K::E_Space);
  // The App object holds the only reference.
  mState = {};
  set->Func_Tick();
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Second", 0, 1.f, -1.f}}));
}

TEST_F(GameKeybinds, TheGameStatesTickEvaluatesItsSets) {
  const StrongPtr<KeybindsData> set = NewSet();
  AddKeybind(set, "Jump", {Key(K::E_Space)});
  mState->m_KeybindsDatas.push_back(set);
  const StrongPtr<Game::GameCanvas> canvas = Game::GameCanvas::Func__New();
  mState->m_CurrentCanvas = canvas;
  Press(K::E_Space);
  mState->Func_Tick();
  EXPECT_EQ(Events(), (std::vector<KeybindEvent>{{"Pressed", "Jump", 0, 1.f, -1.f}}));
}

}  // namespace
}  // namespace tavtest
