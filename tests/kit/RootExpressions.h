#pragma once
// RootCalls with the reads the binding tests make of Lua expressions: the
// object, integer or text an expression gives, and chunks that must run.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootLuaFixture.h"

namespace tavtest {

class RootExpressions : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    // The chunks keep their values in plain globals: a script's globals are
    // script variables, which live only while a script runs.
    ASSERT_EQ(luaL_dostring(mLua, "getmetatable(_G).__newindex = rawset"), LUA_OK) << lua_tostring(mLua, -1);
  }
  void Run(const String& code) { ASSERT_EQ(Error(code), "") << code; }
  // The object the expression gives; empty for nil and an empty pointer.
  TAV::StrongPtr<TAV::Abstract> ObjectOf(const String& expression) {
    Eval(expression);
    TAV::StrongPtr<TAV::Abstract> object;
    if (TopTypeName().rfind("Class__StrongPtr__", 0) == 0)
      object = *static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(mLua, -1));
    else
      EXPECT_TRUE(lua_isnil(mLua, -1)) << expression << ": " << TopTypeName();
    lua_pop(mLua, 1);
    return object;
  }
  // The API node the expression gives (empty for any other value).
  NodePtr NodeOf(const String& expression) {
    TAV::StrongPtr<TAV::Abstract> object = ObjectOf(expression);
    return dynamic_cast<Root::APINode*>(object.Ptr()) ? TAV::StaticCast<Root::APINode>(object) : NodePtr();
  }
  lua_Integer Integer(const String& expression) {
    Eval(expression);
    EXPECT_TRUE(lua_isinteger(mLua, -1)) << expression;
    const lua_Integer value = lua_tointeger(mLua, -1);
    lua_pop(mLua, 1);
    return value;
  }
  String Text(const String& expression) {
    Eval("tostring(" + expression + ")");
    String text = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    return text;
  }
  // The object as the global of that name, typed by its own class.
  void SetObject(const char* name, const TAV::StrongPtr<TAV::Abstract>& object) {
    TAV::LuaPushObject(mLua, object, object ? object->GetType(false).lock() : NodePtr());
    SetGlobal(name);
  }
};

}  // namespace tavtest
