// Root.TestScript: the script host's twelve one-line checks on a host of its
// own, run directly, through the node's invoker and from a script; in any
// launch mode but Client the host cannot be made, so the bound forms do
// nothing there while the test itself stops.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "plugins/root/selftest/SelfTests.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"

namespace tavtest {
namespace {

using Mode = Root::Enum_SystemLaunchMode;

class ScriptSelfTest : public RootCalls {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_LaunchMode(Mode::E_Client);
    RootCalls::TearDown();
  }
  // Whether the Lua state of the process's host has a global of that name.
  bool HasGlobal(const char* name) {
    lua_rawgeti(mLua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(mLua, name);
    const bool has = lua_rawget(mLua, -2) != LUA_TNIL;
    lua_pop(mLua, 2);
    return has;
  }
};

TEST_F(ScriptSelfTest, PassesItsChecksAndLeavesNoVariableBehind) {
  LogCapture log;
  TAV::Engine* host = TAV::gEngine;
  Root::Func_TestScript();
  Root::StreamMemory record;
  Node("Root.TestScript")->Func_Call(record, {});
  EXPECT_EQ(Error("Root.TestScript()"), "");
  EXPECT_EQ(log.Count(), 0u);
  // The process's host is untouched: none of the test's variables is there.
  EXPECT_EQ(TAV::gEngine, host);
  for (const char* name : {"global1", "global_array", "local1"}) {
    EXPECT_FALSE(HasGlobal(name)) << name;
    EXPECT_EQ(host->mScopes["App"].mValues.count(name), 0u) << name;
  }
}

TEST_F(ScriptSelfTest, OutsideTheClientModeTheBoundFormsDoNothing) {
  for (Mode mode : {Mode::E_Server, Mode::E_Process}) {
    Root::SystemInfo::Set_LaunchMode(mode);
    LogCapture log;
    Root::StreamMemory record;
    Node("Root.TestScript")->Func_Call(record, {});
    EXPECT_EQ(Error("Root.TestScript()"), "");
    EXPECT_EQ(log.Count(), 0u);
  }
}

using ScriptSelfTestDeathTest = ScriptSelfTest;

TEST_F(ScriptSelfTestDeathTest, InTheServerModeTheHostStopsTheProgram) {
  Root::SystemInfo::Set_LaunchMode(Mode::E_Server);
  EXPECT_DEATH(Root::Func_TestScript(), "Failed assertion: .*E_Client");
}

}  // namespace
}  // namespace tavtest
