// The script faces of inputs, keybinds, keybind sets and keybinds
// resources, driven from Lua on the live script host.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/object/Object.h"

namespace tavtest {
namespace keybinds_binding {

using Game::Keybind;
using Game::Keybinds;
using Game::KeybindsData;
using TAV::StrongPtr;

struct LuaCase {
  const char* code;
  // The error the chunk raises, empty when it runs through.
  const char* error;
};

// A set that counts its evaluations and sees LastEnabled as each one does.
class CountingSet : public KeybindsData {
 public:
  void Func_Tick() override {
    ++mTicks;
    mLastEnabledSeen = m_LastEnabled;
  }
  int mTicks = 0;
  bool mLastEnabledSeen = true;
};

class GameKeybindsLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mKeybind = Keybind::Func__New();
    mProbe = Keybind::Func__New();
    mResource = Keybinds::Func__New();
    mResource->Func_ApplyDefault();
    mSet = TAV::DynamicCast<KeybindsData>(mResource->Get_Object());
    ASSERT_TRUE(mSet);
    Global("k", mKeybind);
    Global("probe", mProbe);
    Global("r", mResource);
    Global("d", mSet);
    mState = Root::SystemInfo::Get_State();
  }
  void TearDown() override {
    Root::SystemInfo::Set_State(mState);
    mKeybind = nullptr;
    mProbe = nullptr;
    mSet = nullptr;
    mResource = nullptr;
    GameLuaHost::TearDown();
  }
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }
  void Expect(std::initializer_list<LuaCase> cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }
  // The instance the expression gives, read back through a weak property
  // that held another one before (an empty object leaves it empty).
  StrongPtr<Root::Instance> InstanceOf(const std::string& expression) {
    mProbe->m_OwnerInstance = mProbe;
    EXPECT_EQ(Try("probe.OwnerInstance = " + expression), "") << expression;
    return mProbe->m_OwnerInstance.lock();
  }

  StrongPtr<Keybind> mKeybind;
  StrongPtr<Keybind> mProbe;
  StrongPtr<Keybinds> mResource;
  StrongPtr<KeybindsData> mSet;
  Root::Enum_SystemState mState{};
};

TEST_F(GameKeybindsLua, CreateInputReadsTheNameInAnyCaseAndNeverFails) {
  Expect({
      {"for _, n in ipairs({'CursorButton1', 'cursorbutton1'}) do local i = Game.Input.CreateInput(n) "
       "assert(i.CursorAction == 7 and i.KeyboardKey == 0 and i.GamepadAction == 0) "
       "assert(i.Factor == 1 and i.Valid == 1 and i.Device == 0 and i.Player == 0) end",
       ""},
      {"local i = Game.Input.CreateInput('GamepadButton1') "
       "assert(i.GamepadAction == 81 and i.CursorAction == 0 and i.KeyboardKey == 0 and i.Valid == 1)",
       ""},
      // None names the keyboard's first key, which is no key at all.
      {"local i = Game.Input.CreateInput('None') assert(i.Valid == 0 and i:_Branch_Valid() == 0)", ""},
      {"local i = Game.Input.CreateInput('NoSuchControl') assert(i.Valid == 0 and i.Factor == 1)", ""},
      {"Game.Input.CreateInput()",
       "Function 'Game::Input::CreateInput' expected 1 argument(s), but 0 was provided."},
      {"Game.Input.CreateInput('a', 'b')",
       "Function 'Game::Input::CreateInput' expected 1 argument(s), but 2 was provided."},
      // A structure, not an object: no clone.
      {"assert(Game.Input._New ~= nil and Game.Input._Clone == nil)", ""},
      // Enumerations are stored without a test that they name a member.
      {"local i = Game.Input._New() i.GamepadAction = 500 assert(i.GamepadAction == 500 and i.Valid == 1)", ""},
  });
}

TEST_F(GameKeybindsLua, PlayersOutsideTheValuesReadAsZeroWithoutAnError) {
  mKeybind->m_PlayerValues = TAV::Array<float>{0.5f, 0.f, -1.f};
  LogCapture log;
  Expect({
      {"assert(k:GetValue(0) == 0.5 and k:IsHeld(0) == 1)", ""},
      {"assert(k:GetValue(1) == 0 and k:IsHeld(1) == 0)", ""},
      // A negative value is held.
      {"assert(k:GetValue(2) == -1 and k:IsHeld(2) == 1)", ""},
      {"assert(k:GetValue(3) == 0 and k:IsHeld(3) == 0)", ""},
      {"assert(k:GetValue(-1) == 0 and k:IsHeld(-1) == 0)", ""},
      {"assert(k:GetValue(1000000) == 0 and k:IsHeld(1000000) == 0)", ""},
      {"k:GetValue()", "Function 'Game::Keybind::GetValue' expected 1 argument(s), but 0 was provided."},
      {"k:IsHeld(0, 1)", "Function 'Game::Keybind::IsHeld' expected 1 argument(s), but 2 was provided."},
  });
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GameKeybindsLua, FindInputComparesAllSixMembers) {
  Expect({
      {"local i = Game.Input.CreateInput('Space') k:_Add_Inputs(i) "
       "local j = Game.Input.CreateInput('Space') assert(k:FindInput(j) == 0) "
       "j.Factor = 2 assert(k:FindInput(j) == -1) "
       "j.Factor = 1 j.Player = 1 assert(k:FindInput(j) == -1)",
       ""},
      // The array lends its elements: a write through one changes the keybind.
      {"k.Inputs[1].Factor = 3 assert(k:_GetAt_Inputs(0).Factor == 3) "
       "local j = Game.Input.CreateInput('Space') j.Factor = 3 assert(k:FindInput(j) == 0)",
       ""},
  });
  // An object where the structure goes is refused by the strict conversion.
  EXPECT_NE(Try("k:FindInput(Game.Object._New())"), "");
  ASSERT_EQ(mKeybind->m_Inputs.size(), 1);
  EXPECT_EQ(mKeybind->m_Inputs[0].m_Factor, 3.f);
}

TEST_F(GameKeybindsLua, PlayerPressesTravelAsZeroAndOne) {
  Expect({
      {"k.PlayerPresses = {0, 1, 7} local t = k:_Branch_PlayerPresses() "
       "assert(#t == 3 and t[1] == 0 and t[2] == 1 and t[3] == 1) "
       "assert(k:_GetAt_PlayerPresses(1) == 1 and k:_Size_PlayerPresses() == 3) "
       "k:_SetAt_PlayerPresses(0, 1) k:_Add_PlayerPresses(0) assert(k:_GetBackAt_PlayerPresses(0) == 0)",
       ""},
      {"assert(k._Get_PlayerPresses == nil)", ""},
      {"k.PressHeld = 5 assert(k.PressHeld == 1 and k:_Branch_PressHeld() == 1)", ""},
  });
  EXPECT_EQ(mKeybind->m_PlayerPresses, (TAV::Array<bool>{true, true, true, false}));
}

TEST_F(GameKeybindsLua, AnUnownedKeybindHasNoOwnerResource) {
  mSet->m_Resource = mResource;
  ASSERT_EQ(Try("d.Resource = k.OwnerResource"), "");
  EXPECT_FALSE(mSet->m_Resource.lock());
  // One the set owns answers with the set's resource.
  mSet->m_Resource = mResource;
  mSet->Func__Add_Keybinds(mKeybind);
  mKeybind->m_OwnerInstance = mSet;
  ASSERT_EQ(Try("assert(k.OwnerResource == r)"), "");
}

TEST_F(GameKeybindsLua, EnabledTicksOnceOnAChangeWhileRunning) {
  const StrongPtr<CountingSet> set = TAV::NewObject<CountingSet>();
  SetGlobal("c", set, mAPI->Find("Game.KeybindsData"));
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  ASSERT_EQ(Try("c.Enabled = 1"), "");
  EXPECT_EQ(set->mTicks, 0);
  ASSERT_EQ(Try("c.Enabled = 0"), "");
  EXPECT_EQ(set->mTicks, 1);
  // The tick saw the old value; afterwards the two agree again.
  EXPECT_TRUE(set->mLastEnabledSeen);
  EXPECT_FALSE(set->m_LastEnabled);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  ASSERT_EQ(Try("c.Enabled = 1 assert(c.Enabled == 1 and c.LastEnabled == 1)"), "");
  EXPECT_EQ(set->mTicks, 1);
}

// The set's own properties are plain stores: its keybinds array is taken
// as given (the keybinds keep their owner), its resource held weakly, and a
// LastEnabled that a script stores stays until Enabled changes.
TEST_F(GameKeybindsLua, TheSetsPropertiesStoreWhatTheyAreGiven) {
  const StrongPtr<KeybindsData> other = KeybindsData::Func__New();
  Global("other", other);
  mKeybind->m_OwnerInstance = other;
  ASSERT_EQ(Try("d.Keybinds = {k, k} assert(d:_Size_Keybinds() == 2 and d.Keybinds[2] == k)"), "");
  EXPECT_EQ(mKeybind->m_OwnerInstance.lock().Ptr(), other.Ptr());
  ASSERT_EQ(Try("other.Resource = Game.Keybinds._New() assert(other.Resource ~= r) collectgarbage()"), "");
  EXPECT_FALSE(other->m_Resource.lock());
  ASSERT_EQ(Try("other.Resource = r assert(other.Resource == r)"), "");
  EXPECT_EQ(other->m_Resource.lock().Ptr(), mResource.Ptr());
  const StrongPtr<CountingSet> set = TAV::NewObject<CountingSet>();
  SetGlobal("c", set, mAPI->Find("Game.KeybindsData"));
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  Expect({
      {"c.LastEnabled = 0 c.Enabled = 1 assert(c.Enabled == 1 and c.LastEnabled == 0)", ""},
      {"c.Frozen = 0 assert(c.Frozen == 0 and c:_Branch_Frozen() == 0)", ""},
  });
  EXPECT_EQ(set->mTicks, 0);
  // A change ticks with the old value and leaves the two equal.
  ASSERT_EQ(Try("c.Enabled = 0 assert(c.LastEnabled == 0)"), "");
  EXPECT_EQ(set->mTicks, 1);
  EXPECT_TRUE(set->mLastEnabledSeen);
}

TEST_F(GameKeybindsLua, ResourceOperationsCountTheirArguments) {
  Expect({
      {"r:ResourceChanged(r)", ""},
      {"r:ResourceChanged(r, 1)", ""},
      {"r:ResourceChanged()", "Function 'Game::Keybinds::ResourceChanged' expected 1 to 2 arguments, but 0 was provided."},
      {"Game.Keybinds.FindURI()", "Function 'Game::Keybinds::FindURI' expected 1 to 3 arguments, but 0 was provided."},
      {"Game.Keybinds.FindURI('x', nil, nil, nil)",
       "Function 'Game::Keybinds::FindURI' expected 1 to 3 arguments, but 4 was provided."},
  });
}

TEST_F(GameKeybindsLua, TheSetIsWalkedFromLua) {
  mSet->Func__Add_Keybinds(mKeybind);
  EXPECT_EQ(InstanceOf("r:GetNextInstance(d, Game.Keybind._New().OwnerInstance)").Ptr(), mSet.Ptr());
  EXPECT_EQ(InstanceOf("r:GetNextInstance(d, d)").Ptr(), mKeybind.Ptr());
  EXPECT_EQ(InstanceOf("r:GetInstanceParent(d, k)").Ptr(), mSet.Ptr());
  EXPECT_FALSE(InstanceOf("r:GetInstanceParent(d, d)"));
}

// A script can hand the operations any object: an empty one or one of
// another class is refused with an error and the empty answer.
TEST_F(GameKeybindsLua, OperationsRefuseAnEmptyOrForeignObject) {
  const struct {
    const char* object;
    const char* message;
  } objects[] = {
      {"k.OwnerResource", "No keybinds specified."},
      {"Game.Object._New()", "The object given is not a Game.KeybindsData."},
      {"k", "The object given is not a Game.KeybindsData."},
  };
  for (const auto& o : objects) {
    SCOPED_TRACE(o.object);
    const std::string object = o.object;
    {
      LogCapture log;
      EXPECT_FALSE(InstanceOf("r:GetNextInstance(" + object + ", k)"));
      EXPECT_TRUE(log.Has(5, o.message));
    }
    {
      LogCapture log;
      EXPECT_FALSE(InstanceOf("r:GetInstanceParent(" + object + ", k)"));
      EXPECT_TRUE(log.Has(5, o.message));
    }
    {
      LogCapture log;
      mSet->m_Frozen = true;
      EXPECT_EQ(Try("r:Finish(" + object + ")"), "");
      EXPECT_TRUE(log.Has(5, o.message));
      EXPECT_TRUE(mSet->m_Frozen);
    }
  }
}

}  // namespace keybinds_binding
}  // namespace tavtest
