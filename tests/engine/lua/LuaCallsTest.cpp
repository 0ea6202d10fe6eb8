// Calls from Lua into the API: scripted functions with defaults and the
// count messages, return values, construction, a scripted call that pauses,
// and user properties reached through members and generated accessors.
#include "engine/lua/LuaMemberEntry.h"
#include "engine/lua/MirrorFixture.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScriptNatives.h"
#include "model/system/SystemInfo.h"

namespace tavtest {
namespace {

using Root::Variant;

// "rebuild()": clears the App namespace's children, as the project does when
// it rebuilds the App node; nothing else holds them, so they are freed.
Root::APINode* gAppToRebuild = nullptr;
int RebuildApp(lua_State*) {
  gAppToRebuild->Func__Clear_Children();
  TAV::gAPI->ClearCaches();
  return 0;
}

class Calls : public Mirror {
 protected:
  void SetUp() override {
    Mirror::SetUp();
    gPausesLeft = 0;
    gRecorded.clear();
    SetGlobal("pause", &NativePause);
    SetGlobal("record", &NativeRecord);
  }
  // A line's returned value as text ("nil" for none) and the Error
  // messages it logged.
  std::pair<String, std::vector<std::string>> Returned(const String& line) {
    LogCapture log;
    Variant value = RunLines({"return " + line});
    return {value.Get_IsEmpty() ? String("nil") : value.Get_String(), log.Messages()};
  }
};

TEST_F(Calls, ArgumentCountsDefaultsAndReturnValues) {
  const struct {
    const char* call;
    const char* result;
    std::vector<std::string> errors;
  } cases[] = {
      {"App.Add(1)", "11", {}},
      {"Add(1, 2)", "3", {}},
      {"App.Add(1, 2, 3)", "nil", {"Function 'App.Add' expected 1 to 2 arguments, but 3 was provided."}},
      {"App.Add()", "nil", {"Function 'App.Add' expected 1 to 2 arguments, but 0 was provided."}},
      {"App.Pair(1)", "10", {"Function 'App.Pair' expected 2 argument(s), but 1 was provided."}},
      {"App.Pair(1, 2, 3)", "23", {"Function 'App.Pair' expected 2 argument(s), but 3 was provided."}},
      {"App.Pair('4', 2)", "42", {}},  // arguments take their declared types
      {"App.Quiet()", "nil", {"Function did not expect a return value: App.Quiet"}},
      {"App.Silent()", "nil", {"Function expected a return value: App.Silent"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    auto [result, errors] = Returned(c.call);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(Calls, ClassTablesConstruct) {
  auto [bare, bareErrors] = Returned("App.Bare()");
  EXPECT_EQ(bare, "nil");
  EXPECT_EQ(bareErrors, std::vector<std::string>{"Constructor has not been generated: App.Bare"});

  TAV::ScriptContext context(TAV::gEngine);
  Execute(context,
          {"local t = App.Thing()", "local same = App.Thing(t)", "t.Health = 4", "t:Heal(3)", "return same.Health"});
  EXPECT_FALSE(context.mFailed) << context.mFailedLine;
  EXPECT_EQ(context.mReturn.Get_Int(), 7);
  TAV::StrongPtr<TAV::Abstract> thing = context.mLocals.mValues["t"].Get_Pointer();
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->GetType().lock(), mThing);
  EXPECT_EQ(context.mLocals.mValues["same"].Get_Pointer(), thing);
  EXPECT_EQ(thing->GetMeta().mValues.at("Health").Get_Int(), 7);  // made on first access
}

TEST_F(Calls, GeneratedAccessorsOfAScriptedArrayPropertyWorkOnACopy) {
  TAV::StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  TAV::LuaPushStrongPtr(mLua, thing, mThing);
  TAV::LuaSetField(mLua, "thing", true, true);
  LogCapture log;
  EXPECT_EQ(RunLines({"thing:Tags_Add(3)", "thing:Tags_Add(5)", "return thing:Tags_Size()"}).Get_Int(), 2);
  EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
  EXPECT_EQ(thing->GetMeta().mValues.at("Tags"), Variant(TAV::Array<int>{3, 5}));
}

TEST_F(Calls, AScriptedCallThatPausesHandsItsValueToTheCallerWhenResumed) {
  gPausesLeft = 1;
  auto caller = std::make_unique<TAV::ScriptContext>(TAV::gEngine, nullptr, nullptr,
                                                     LuaScript("local x = 0\nx = App.Slow()\nrecord(x)"), nullptr);
  TAV::gEngine->RunScript(caller->mScript, caller.get());
  EXPECT_TRUE(caller->mPaused);
  EXPECT_EQ(caller->mLine, 1);
  ASSERT_NE(caller->mChildContext, nullptr);
  EXPECT_EQ(caller->mChildContext->mFunction, Node("App.Slow"));
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 1);
  caller.reset();  // takes its spent child with it; the queued copy resumes
  EXPECT_TRUE(gRecorded.empty());

  TAV::Array<Root::WaitCallback> due = Root::SystemInfo::s_WaitCallbacks;
  Root::SystemInfo::s_WaitCallbacks.clear();
  for (Root::WaitCallback& callback : due) callback.m_Action.Func_CallVoid();
  EXPECT_EQ(gRecorded, std::vector<std::string>{"7"});
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

TEST_F(Calls, AnEventRunsTheObjectsOwnScriptForIt) {
  NodePtr hit = AddNode(mThing, Kind::E_event, "Hit", "", Flag{}, Generated::E_user);
  AddNode(hit, Kind::E_arg, "damage", "int");
  mScripter->RegisterType(mAPI->GetRootNode());
  TAV::StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  TAV::StrongPtr<Root::Script> script = Root::SystemInfo::Func_GetObjectEventScript(thing, {hit}, {-1}, true);
  ASSERT_TRUE(script);
  script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  script->m_Code = "record(damage)";
  TAV::LuaPushStrongPtr(mLua, thing, mThing);
  TAV::LuaSetField(mLua, "thing", true, true);
  RunLines({"thing:Hit(12)"});
  EXPECT_EQ(gRecorded, std::vector<std::string>{"12"});
}

// A function value a script keeps past a rebuild of the App node finds its
// node gone (under AddressSanitizer a read of the freed node would stop the
// run) and gives nothing.
TEST_F(Calls, AFunctionValueKeptPastItsNodeGivesNothing) {
  gAppToRebuild = mApp.Ptr();
  SetGlobal("rebuild", &RebuildApp);
  mThing = nullptr;
  LogCapture log;
  Variant value = RunLines({"local add = App.Add", "local global = Add", "rebuild()", "return add(1) or global(1)"});
  EXPECT_TRUE(value.Get_IsEmpty());
  const std::string gone = "The API member this script value stands for no longer exists.";
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{gone, gone}));
}

// A structure with a wrapped member: its wrapper's direct entry is for
// blocks that hold structures.
struct Pair {
  int Sum() const { return first + second; }
  int first = 0;
  int second = 0;
};
// A function of a wrapper's form made by no wrapper: it has no direct entry.
int NoWrapper(lua_State*, void*) { return 0; }

TEST(MemberEntries, EachWrapperFindsTheDirectEntryItWasMadeWithAndOfItsKindOnly) {
  using TAV::LuaInstanceKind;
  using TAV::LuaWrapper;
  struct Case {
    const char* name;
    TAV::LuaMemberWrapper wrapper;
    TAV::LuaMemberBody strong;
    TAV::LuaMemberBody raw;
    TAV::LuaCallEntry entry;
  };
  const Case cases[] = {
      {"object member", &LuaWrapper<&Robot::Boost>,
       &TAV::LuaCallMemberDirect<&LuaWrapper<&Robot::Boost>, LuaInstanceKind::Strong>, nullptr, nullptr},
      {"structure member", &LuaWrapper<&Pair::Sum>, nullptr,
       &TAV::LuaCallMemberDirect<&LuaWrapper<&Pair::Sum>, LuaInstanceKind::Raw>, nullptr},
      {"process-wide function", &LuaWrapper<&Twice>, nullptr, nullptr, &TAV::LuaCallStaticDirect<&LuaWrapper<&Twice>>},
      {"no wrapper", &NoWrapper, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TAV::LuaMemberEntryOf(c.wrapper, LuaInstanceKind::Strong), c.strong) << c.name;
    EXPECT_EQ(TAV::LuaMemberEntryOf(c.wrapper, LuaInstanceKind::Raw), c.raw) << c.name;
    EXPECT_EQ(TAV::LuaMemberEntryOf(c.wrapper, LuaInstanceKind::Weak), nullptr) << c.name;
    EXPECT_EQ(TAV::LuaStaticEntryOf(c.wrapper), c.entry) << c.name;
  }
}

// A wrapped function that needs no instance is a value of its wrapper's
// direct entry, which follows its node: a value kept while the node takes
// another wrapper runs that one, and one kept past its node gives nothing.
TEST_F(Calls, AWrappedProcessWideFunctionValueFollowsItsNode) {
  for (auto [name, path] : {std::pair{"shout", "return Game.Shout"}, std::pair{"hello", "return Game.Sub.Hello"}}) {
    ASSERT_EQ(luaL_dostring(mLua, path), LUA_OK);
    EXPECT_EQ(lua_tocfunction(mLua, -1), TAV::LuaStaticEntryOf(&TAV::LuaWrapper<&Shout>)) << name;
    TAV::LuaSetField(mLua, name, true, true);
  }
  EXPECT_NE(TAV::LuaStaticEntryOf(&TAV::LuaWrapper<&Shout>), nullptr);
  EXPECT_EQ(RunLines({"return shout(4) * 10 + hello()"}).Get_Int(), 33);

  Node("Game.Shout")->m_ScripterFunction = &TAV::LuaWrapper<&Twice>;
  EXPECT_EQ(RunLines({"return shout(4)"}).Get_Int(), 8);

  Node("Game.Sub")->Func__Clear_Children();
  TAV::gAPI->ClearCaches();
  LogCapture log;
  EXPECT_TRUE(RunLines({"return hello()"}).Get_IsEmpty());
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"The API member this script value stands for no longer exists."});
}

// Function values over one node share its handle, and a node made anew
// under the same name (after a rebuild, possibly where the old one was) has
// a handle of its own: a value kept from before still finds its node gone
// while the name calls the new node.
TEST_F(Calls, AValueKeptPastARebuildFindsItsNodeGoneWhileTheNewNodeRuns) {
  EXPECT_EQ(Returned("debug.getupvalue(App.Add, 1) == debug.getupvalue(Add, 1) and 'shared' or 'apart'").first,
            "shared");
  lua_getglobal(mLua, "Add");
  TAV::LuaSetField(mLua, "old", true, true);
  mThing = nullptr;
  mApp->Func__Clear_Children();
  mAPI->ClearCaches();
  AddNode(AddScripted(mApp, "Add", "int", "return a * 100"), Kind::E_arg, "a", "int");
  mScripter->RegisterType(mAPI->GetRootNode());
  auto [result, errors] = Returned("tostring((old(1))) .. ' ' .. Add(2) .. ' ' .. App.Add(3)");
  EXPECT_EQ(result, "nil 200 300");
  EXPECT_EQ(errors, (std::vector<std::string>{"The API member this script value stands for no longer exists."}));
}

}  // namespace
}  // namespace tavtest
