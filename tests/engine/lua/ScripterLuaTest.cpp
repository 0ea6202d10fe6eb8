/*
 * Runs short lists of Lua lines on a prepared host and checks what each run leaves in its script
 * context, in the log and on the Lua stack. Most tests build a context, hand it with the lines to
 * the fixture's Execute, and then read the result, the failure mark or the line index back from
 * the context. Others call the scripter directly to register, read back and remove globals, or
 * follow an object's reference count through Lua's collector. Tests that touch the Lua state by
 * hand have to balance its stack themselves.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>

#include "base/Log.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/DroppedValues.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::Level::Error;

using Scripter = LuaHost;

TEST_F(Scripter, APreparedStateHasNullAndAnEmptyChunkCache) {
  EXPECT_EQ(mScripter->GetLanguage(), 3);
  ASSERT_EQ(lua_getglobal(mLua, "null"), LUA_TUSERDATA);
  EXPECT_EQ(TAV::LuaGetTypeName(mLua, -1), "Class__StrongPtr__Abstract");
  EXPECT_EQ(static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(mLua, -1))->Ptr(), nullptr);
  ASSERT_EQ(lua_getglobal(mLua, "_TAV_FUNCTIONS"), LUA_TTABLE);
  // The nil key asks lua_next for the first entry. On an empty table it pops the key and pushes
  // nothing, so just the two globals are left to pop.
  lua_pushnil(mLua);
  EXPECT_EQ(lua_next(mLua, -2), 0);
  lua_pop(mLua, 2);
  EXPECT_EQ(lua_gettop(mLua), 0);
}

// One bare line list and what its run gives: the returned value as text
// (null for none) and the Error entries it logs.
struct ExecuteCase {
  const char* name;
  TAV::Array<String> lines;
  const char* returned;
  // In log order. The last entry also decides whether the run is expected to be marked as failed.
  std::vector<std::string> errors;
};
void PrintTo(const ExecuteCase& c, std::ostream* out) { *out << c.name; }

// LuaHost is a fixture already, so only the parameter interface is added to it.
class ExecuteCases : public Scripter, public testing::WithParamInterface<ExecuteCase> {};

TEST_P(ExecuteCases, GiveTheReturnedValueOrTheError) {
  const ExecuteCase& c = GetParam();
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  Execute(context, c.lines);
  EXPECT_EQ(context.mReturn.Get_IsEmpty(), c.returned == nullptr);
  if (c.returned) {
    EXPECT_EQ(context.mReturn.Get_String(), c.returned);
  }
  std::vector<std::string> errors;
  // Entries of other levels are ignored, so a case lists its errors alone.
  for (const Root::LogEntry& entry : log.Entries())
    if (entry.Level == Error) errors.push_back(entry.Message);
  EXPECT_EQ(errors, c.errors);
  // A failed run is told by its last error. "TwoValues" logs "Lua stack error." and is still not
  // marked failed, while "ErrorWithATable" logs a conversion error first and fails through the
  // "Lua error: " after it.
  EXPECT_EQ(context.mFailed, !c.errors.empty() && c.errors.back().starts_with("Lua error: "));
  EXPECT_EQ(lua_gettop(mLua), 0);
}

// "Text" shows that a local of one line is seen by the next. The expected messages carry no chunk
// name or position, though Lua's error normally adds one. In "BinaryLoad" the script's own load
// gives nil and a message, which comes back as an ordinary value, so nothing is logged. The case
// names become test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecuteCases,
    testing::Values(
        ExecuteCase{"Sum", {"return 1 + 1"}, "2", {}},
        ExecuteCase{"Text", {"local a = 'x'", "return a .. 'y'"}, "xy", {}},
        ExecuteCase{"Nothing", {"local a = 1"}, nullptr, {}},
        ExecuteCase{"TwoValues", {"return 1, 2"}, nullptr, {"Lua stack error."}},
        ExecuteCase{"ErrorCall", {"error(\"x\")"}, nullptr, {"Lua error: x"}},
        ExecuteCase{"ErrorInSecondLine", {"local a = 1", "error('bad ' .. a)"}, nullptr, {"Lua error: bad 1"}},
        ExecuteCase{"DoesNotCompile", {"x = = 1"}, nullptr, {"Lua error: unexpected symbol near '='"}},
        ExecuteCase{"ErrorWithATable", {"error({})"}, nullptr, {"Array cannot be converted to string.", "Lua error: "}},
        ExecuteCase{"ErrorWithAFunction", {"error(print)"}, nullptr, {"Lua error: "}},
        ExecuteCase{
            "BinaryLine", {"\x1bLua\x53"}, nullptr, {"Lua error: attempt to load a binary chunk (mode is 't')"}},
        ExecuteCase{"BinaryLoad",
                    {"local f, e = load(string.dump(function() end))", "return e"},
                    "attempt to load a binary chunk (mode is 't')",
                    {}}),
    [](const testing::TestParamInfo<ExecuteCase>& info) { return info.param.name; });

TEST_F(Scripter, AFailedRunKeepsTheFailedLine) {
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local a = 1", "error(a)", "a = 2"});
  EXPECT_TRUE(context.mFailed);
  EXPECT_EQ(context.mFailedLine, "error(a)");
  // Line indexes start at 0, so the second of the three lines is 1. The index does not move past a
  // line that failed.
  EXPECT_EQ(context.mLine, 1);
}

TEST_F(Scripter, AFinishedRunStopsAfterItsLastLine) {
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local a = 1", "return a"});
  // One past the last index: a context that is to run again needs mLine set back to 0.
  EXPECT_EQ(context.mLine, 2);
  // The context points at the fixture's list and holds no copy, so the list must outlive that use.
  EXPECT_EQ(context.mLines, &mLines);
  EXPECT_EQ(TAV::ScripterLua::GetRunningContext(mLua), nullptr);
}

TEST_F(Scripter, AStartLineOutsideTheLinesRunsNothing) {
  TAV::ScriptContext context(TAV::gEngine);
  // The list has one line, so 0 is its only index.
  context.mLine = 3;
  LogCapture log;
  Execute(context, {"return 1"});
  EXPECT_TRUE(log.Has(Error, "Invalid script line number"));
  EXPECT_TRUE(context.mReturn.Get_IsEmpty());
  EXPECT_EQ(lua_gettop(mLua), 0);
}

TEST_F(Scripter, EveryExecutionLetsNativeCallsThrough) {
  // The flag is global and would outlast whoever set it, so a run has to clear it.
  TAV::gSuppressNativeCalls = true;
  TAV::ScriptContext context(TAV::gEngine);
  Execute(context, {"local a = 1"});
  EXPECT_FALSE(TAV::gSuppressNativeCalls);
}

TEST_F(Scripter, AStoppedHostReadsNoReturnedValue) {
  TAV::gEngine->mStopped = true;
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  Execute(context, {"return 5"});
  EXPECT_TRUE(context.mReturn.Get_IsEmpty());
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Scripter, LocalsAreGlobalsForTheRunOnly) {
  TAV::ScriptContext context(TAV::gEngine);
  context.mLocals.mValues["n"] = Variant(5);
  context.mLocals.mValues["s"] = Variant("five");
  // The first line makes n 6, and the second joins it to "five", which gives "five6".
  Execute(context, {"n = n + 1", "return s .. n"});
  EXPECT_EQ(context.mReturn, Variant("five6"));
  EXPECT_EQ(lua_getglobal(mLua, "n"), LUA_TNIL);
  EXPECT_EQ(lua_getglobal(mLua, "s"), LUA_TNIL);
  // A finished run drops what its locals reached.
  EXPECT_EQ(context.mLocals.mValues.at("n"), Variant(5));
}

// The native function "nested" runs a bare line list in a context of its own
// while the outer run's line is running; that run's "setouter" changes the
// outer context's local.
TAV::ScriptContext* gOuter;
// Keeps the inner run's result, since the inner context ends with RunNested.
Variant gSeenInside;
int SetOuter(lua_State*) {
  EXPECT_EQ(gOuter->mLocals.mValues.at("a").Get_Long(), 2);  // saved when the nested run began
  gOuter->mLocals.mValues.at("a") = Variant(7);
  return 0;
}
int RunNested(lua_State* state) {
  TAV::ScriptContext inner(TAV::gEngine);
  TAV::Array<String> lines{"setouter()", "return a"};
  TAV::gEngine->GetScripter(3)->Execute(&inner, &lines);
  gSeenInside = inner.mReturn;
  // The inner run must make the outer context the running one again, because the rest of the outer
  // line still depends on it.
  EXPECT_EQ(TAV::ScripterLua::GetRunningContext(state), gOuter);
  return 0;
}

TEST_F(Scripter, ANestedRunSavesAndRebindsTheOuterLocals) {
  SetGlobal("nested", &RunNested);
  SetGlobal("setouter", &SetOuter);
  TAV::ScriptContext outer(TAV::gEngine);
  gOuter = &outer;
  outer.mLocals.mValues["a"] = Variant(1);
  // The first line makes a 2, which is saved to the outer context when the nested run begins.
  // "setouter" replaces it with 7 there, and the outer locals are bound again afterwards, so the
  // last line returns 7.
  Execute(outer, {"a = a + 1", "nested()", "return a"});
  EXPECT_TRUE(gSeenInside.Get_IsEmpty());  // the outer local is no global of the inner run
  EXPECT_EQ(outer.mReturn.Get_Long(), 7);
}

TEST_F(Scripter, SetVariableReadsTheGlobalBackOnlyWhenKept) {
  Variant value(1);
  mScripter->RegisterVariable("v", 0, &value, false);
  ASSERT_EQ(luaL_dostring(mLua, "v = {1, 2}"), LUA_OK);
  // With true, the global's present value, the table {1, 2}, replaces the 1 in value. The global
  // is removed in both halves of the test, whether it is read back or not.
  mScripter->SetVariable("v", 0, true, &value);
  EXPECT_EQ(value, Variant(TAV::Array<int64_t>{1, 2}));
  EXPECT_TRUE(value.Get_IsArray());
  EXPECT_EQ(lua_getglobal(mLua, "v"), LUA_TNIL);

  Variant unchanged(3);
  mScripter->RegisterVariable("w", 0, &unchanged, false);
  ASSERT_EQ(luaL_dostring(mLua, "w = 4"), LUA_OK);
  mScripter->SetVariable("w", 0, false, &unchanged);
  EXPECT_EQ(unchanged, Variant(3));
  EXPECT_EQ(lua_getglobal(mLua, "w"), LUA_TNIL);
  lua_settop(mLua, 0);
}

TEST_F(Scripter, RegisteringOverAnExistingGlobalWarnsUnlessAskedNotTo) {
  Variant value("x");
  LogCapture log;
  mScripter->RegisterVariable("print", 0, &value, false);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Variable name conflict: print"));
  log.Reset();
  mScripter->RegisterVariable("print", 0, &value, true);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Scripter, ObjectsCrossOnceTheirClassIsRegistered) {
  TAV::StrongPtr<TAV::Abstract> object = TAV::Abstract::Func__New();
  Variant value(object);
  LogCapture log;
  mScripter->RegisterVariable("o", 0, &value, true);  // no metatable yet: refused, no stop
  EXPECT_TRUE(log.Contains("Lua error: "));
  EXPECT_EQ(lua_gettop(mLua), 0);

  TAV::gEngine->RegisterTypeAll(mAPI->GetRootNode());
  TAV::ScriptContext context(TAV::gEngine);
  context.mLocals.mValues["o"] = value;
  Execute(context, {"return o"});
  EXPECT_EQ(context.mReturn.Get_Pointer(), object);
  // The return value, the variant and the local each hold a reference. They must go first, or the
  // count below would say nothing about Lua's own.
  context.mReturn = value = Variant();
  context.mLocals.mValues.clear();
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(object.use_count(), 1);  // Lua let go of its references
}

TEST_F(Scripter, ObjectsMadeAndDroppedInALoopLeaveTheHeapBounded) {
  TAV::gEngine->RegisterTypeAll(mAPI->GetRootNode());  // the object metatables' collectors
  TAV::StrongPtr<TAV::Abstract> object = TAV::Abstract::Func__New();
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  ExpectDroppedValuesCollected(mLua, object);
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(object.use_count(), 1);
}

using ScripterDeathTest = Scripter;

TEST_F(ScripterDeathTest, AnErrorOutsideAnyProtectedCallIsAFatalStop) {
  // The statement runs in a child process, so its exit does not end the test program. No protected
  // call surrounds lua_error, so Lua calls the state's panic function, and the message is matched
  // against the child's error output.
  EXPECT_EXIT(
      {
        lua_pushstring(mLua, "boom");
        lua_error(mLua);
      },
      testing::ExitedWithCode(1), "Lua error outside a protected call: boom");
}

}  // namespace
}  // namespace tavtest
