/*
 * Checks how reserved Lua words are turned into usable names and back, how text is trimmed, how a
 * value is stored under a name, and how single values and the whole stack become text. The plain
 * text helpers are called directly, while the stack tests each run on a fresh Lua state whose
 * globals reject ordinary assignment to new names. The last test goes through the scripter of the
 * shared host fixture instead, to confirm that it gives the same escapes and to describe the
 * global called null.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <utility>

#include "base/Log.h"
#include "base/NumberText.h"
#include "engine/lua/LuaNames.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"

namespace tavtest {
namespace {

TEST(LuaNames, ReservedWordsAreEscapedAndUnescaped) {
  // Matching is exact and case-sensitive: End and ends pass unchanged, and so does goto.
  const std::pair<const char*, const char*> escapes[] = {{"end", "___end"}, {"while", "___while"}, {"nil", "___nil"},
                                                         {"End", "End"},    {"goto", "goto"},      {"x", "x"},
                                                         {"ends", "ends"},  {"functions", "functions"}};
  for (auto [name, escaped] : escapes) {
    EXPECT_EQ(TAV::LuaEscapeKeyword(name), escaped);
    EXPECT_EQ(TAV::LuaUnescapeKeyword(escaped), name);
  }
  int reserved = 0;
  for (const char* word :
       {"and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
        "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"}) {
    // A comparison adds 0 or 1, so the sum reaches 21 only if every listed word gains exactly the
    // prefix of three underscores.
    reserved += TAV::LuaEscapeKeyword(word) == String("___") + word;
  }
  EXPECT_EQ(reserved, 21);
  // Two underscores are not the prefix, so this name stays whole, while the bare prefix is
  // stripped down to an empty text.
  EXPECT_EQ(TAV::LuaUnescapeKeyword("__end"), "__end");
  EXPECT_EQ(TAV::LuaUnescapeKeyword("___"), "");
}

TEST(LuaNames, TrimmingRemovesTrailingWhiteSpaceOnly) {
  String statement = "  x = 1 \t\r\n\v\f";
  TAV::TrimRightInPlace(statement);
  EXPECT_EQ(statement, "  x = 1");
  String blank = " \t";
  TAV::TrimRightInPlace(blank);
  EXPECT_EQ(blank, "");
}

// A Lua state whose globals table refuses new fields, so that only raw
// stores get through.
class LuaState : public testing::Test {
 protected:
  void SetUp() override {
    mLua = luaL_newstate();
    // The libraries go in first: the chunk needs setmetatable, and opening them later would itself
    // store new globals and run into the hook.
    luaL_openlibs(mLua);
    ASSERT_EQ(luaL_dostring(mLua, "setmetatable(_G, {__newindex = function() error('no') end})"), LUA_OK);
  }
  void TearDown() override { lua_close(mLua); }
  lua_State* mLua = nullptr;
};

TEST_F(LuaState, SetFieldStoresRawIntoTheGlobalsOrTheTableBelow) {
  lua_pushinteger(mLua, 4);
  // The first flag picks the globals or the table just below the value, the second whether the
  // value is popped afterwards.
  TAV::LuaSetField(mLua, "g", true, false);
  EXPECT_EQ(lua_gettop(mLua), 1);  // kept
  lua_pop(mLua, 1);
  lua_getglobal(mLua, "g");
  EXPECT_EQ(lua_tointeger(mLua, -1), 4);
  lua_pop(mLua, 1);

  lua_newtable(mLua);
  lua_pushliteral(mLua, "v");
  TAV::LuaSetField(mLua, "f", false, true);
  EXPECT_EQ(lua_gettop(mLua), 1);  // popped
  lua_getfield(mLua, -1, "f");
  EXPECT_STREQ(lua_tostring(mLua, -1), "v");
}

TEST_F(LuaState, TheStackDumpDescribesEverySlot) {
  lua_pushinteger(mLua, 2);
  lua_pushliteral(mLua, "a");
  LogCapture log;
  TAV::LuaDumpStack(mLua, false, 1);
  EXPECT_EQ(log.Count(), 0u);
  // The whole dump is one message, and even the integer 2 is printed with six decimals.
  TAV::LuaDumpStack(mLua, true, 1);
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Lua Stack Dump 2 item(s):\n[1] number:2.000000\n[2] string:a\n"));
}

TEST_F(LuaState, ValuesAreDescribedByType) {
  // The four results land in slots 1 to 4. The name in angle brackets comes from the metatable's
  // __name, or is void for a table without one.
  ASSERT_EQ(luaL_dostring(mLua, "return nil, true, {x = 1}, setmetatable({}, {__name = 'Named'})"), LUA_OK);
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, 1, 0), "nil:nil");
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, 2, 0), "boolean:true");
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, 3, 0), "table:<void>{\n [string:x] number:1.000000\n}");
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, 4, 0), "table:<Named>{\n}");
  lua_getglobal(mLua, "print");
  // The address changes from run to run, so the expected text is built from the live function.
  String address = TAV::Hex(reinterpret_cast<uintptr_t>(lua_topointer(mLua, -1)));
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, -1, 0), "function:" + address);
}

TEST_F(LuaState, DeepAndSelfReferencingTablesEndTheirDescription) {
  // t1 = {t2}, t2 = {t3} ... eleven levels: the values below depth 10 are empty.
  ASSERT_EQ(luaL_dostring(mLua,
                          "local t = {} local top = t for i = 1, 11 do local n = {} t[1] = n t = n end "
                          "local s = {} s[s] = s return top, s"),
            LUA_OK);
  String deep = TAV::LuaDescribeValue(mLua, 1, 0);
  EXPECT_NE(deep.find(String(10, ' ') + "[number:1.000000] \n"), String::npos);
  // The table is its own key and its own value, so without a depth limit the description would not
  // end. Only its opening lines are compared.
  String self = TAV::LuaDescribeValue(mLua, 2, 0);
  EXPECT_TRUE(self.starts_with("table:<void>{\n [table:<void>{\n"));
}

using LuaNamesWithScripter = LuaHost;

TEST_F(LuaNamesWithScripter, TheScripterEscapesNamesAndDescribesNull) {
  EXPECT_EQ(mScripter->EscapeName("repeat"), "___repeat");
  EXPECT_EQ(mScripter->UnescapeName("___repeat"), "repeat");
  lua_getglobal(mLua, "null");
  EXPECT_EQ(TAV::LuaDescribeValue(mLua, -1, 0), "userdata:<Class__StrongPtr__Abstract>");
}

}  // namespace
}  // namespace tavtest
