// The heap allocations of an entry's call from Lua, on the Root registry: a
// second run of a loop of calls of each kind of entry (the first one found
// what the member access keeps) allocates nothing but the value a result
// needs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/AllocationCount.h"
#include "kit/RootLuaFixture.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"

namespace tavtest {
namespace {

constexpr int kCalls = 100;

class EntryAllocations : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    mProgress = Root::SystemInfo::Get_LoadingProgress();
    for (const char* name : {"StreamMemory", "Timer", "Rect", "RFFilenames"}) {
      Eval("Root." + String(name) + "._New()");
      SetGlobal(name);
    }
    // Two type nodes as the objects a script holds.
    TAV::LuaPushStrongPtr(mLua, Node("Root.Vector3"), Node("Root.APINode"));
    SetGlobal("node");
    TAV::LuaPushStrongPtr(mLua, Node("Root.Vector2"), Node("Root.APINode"));
    SetGlobal("other");
  }
  void TearDown() override {
    Root::SystemInfo::Set_LoadingProgress(mProgress);
    RootCalls::TearDown();
  }

  // The allocations of the second of two runs of the chunk.
  size_t SecondRunAllocations(const String& code) {
    if (luaL_loadstring(mLua, code.c_str()) != LUA_OK) {
      ADD_FAILURE() << lua_tostring(mLua, -1);
      return 0;
    }
    lua_pushvalue(mLua, -1);
    EXPECT_EQ(lua_pcall(mLua, 0, 0, 0), LUA_OK) << lua_tostring(mLua, -1);
    AllocationCount count;
    const int status = lua_pcall(mLua, 0, 0, 0);
    const size_t allocations = count.Count();
    EXPECT_EQ(status, LUA_OK) << lua_tostring(mLua, -1);
    lua_settop(mLua, 0);
    return allocations;
  }

  float mProgress = 0;
};

TEST_F(EntryAllocations, EachKindOfEntryCallsWithoutAllocating) {
  const struct {
    const char* kind;
    const char* loop;  // the body of a loop over i
    size_t perCall;
  } kCases[] = {
      {"member function", "StreamMemory:WriteInt(i)", 0},
      {"function in a local", "write(StreamMemory, i)", 0},
      {"property read and write", "Timer.Limit = Timer.Limit + 1", 0},
      {"setter", "Timer.Limit = i", 0},
      {"structure field setter", "Rect.Width = i", 0},
      {"process-wide setter", "Root.SystemInfo.LoadingProgress = i", 0},
      {"type test", "other:IsA(node)", 0},
      {"virtual function taking a node", "RFFilenames:GetPriority(node, 0)", 0},
      {"range, default taken", "Root.Math.RoundIntInt(i)", 0},
      {"process-wide function over texts", "Root.Text.Replace('banana', 'a', 'b')", 0},
      // The variant the script owns.
      {"constructor and getter", "local n = Root.Variant._New6(i).Int", 1},
  };
  for (const auto& c : kCases) {
    const String code = "StreamMemory.Seek = 0 local write = StreamMemory.WriteInt for i = 1, " +
                        std::to_string(kCalls) + " do " + c.loop + " end";
    EXPECT_EQ(SecondRunAllocations(code), c.perCall * kCalls) << c.kind << ": " << c.loop;
  }
  // The loops did run.
  Eval("Timer.Limit");
  EXPECT_EQ(lua_tointeger(mLua, -1), kCalls);
}

}  // namespace
}  // namespace tavtest
