#pragma once
// The registry read from the runtime's own Root description file, with the
// Root registration run on it, and a live Lua state whose metatables are
// those of every Root class; what the tests of Root values across Lua do
// with it: set globals, evaluate expressions, run conversions in a
// protected call and read the error they raised.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>

#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaProtect.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {

class RootLua : public RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    TAV::gEngine = new TAV::Engine();
    mScripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    mLua = mScripter->mLuaState;
    mScripter->RegisterType(mAPI->GetRootNode());
  }

  // Pops the value on top of the stack into the global of that name.
  void SetGlobal(const char* name) { TAV::LuaSetField(mLua, name, true, true); }
  // Puts the result of the Lua expression on top of the stack.
  void Eval(const String& expression) {
    ASSERT_EQ(luaL_dostring(mLua, ("return " + expression).c_str()), LUA_OK) << lua_tostring(mLua, -1);
  }
  // Runs body in a protected call over the top `arguments` values; the
  // message of the error it raised, empty when none.
  String Protected(const std::function<int(lua_State*)>& body, int arguments = 0) {
    if (TAV::LuaProtectedCall(mLua, arguments, 0, body)) return String();
    String message = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    return message;
  }
  // The metatable name of the value on top of the stack (it stays there).
  String TopTypeName() { return TAV::LuaGetTypeName(mLua, -1); }

  TAV::ScripterLua* mScripter = nullptr;
  lua_State* mLua = nullptr;
};

// RootLua with native calls enabled, as in a script run: wrappers call the
// bodies they convert the arguments for.
class RootCalls : public RootLua {
 protected:
  void SetUp() override {
    RootLua::SetUp();
    mSuppressed = TAV::gSuppressNativeCalls;
    TAV::gSuppressNativeCalls = false;
  }
  void TearDown() override {
    TAV::gSuppressNativeCalls = mSuppressed;
    RootLua::TearDown();
  }
  // The message the chunk raised, empty when it ran.
  String Error(const String& code) {
    if (luaL_dostring(mLua, code.c_str()) == LUA_OK) return String();
    String message = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    return message;
  }
  // What the chunk returned first, as Lua's tostring writes it (empty when
  // it returned nothing), or "error: " and the message it raised (without
  // the chunk's position that Lua puts in front).
  String Outcome(const String& code) {
    lua_settop(mLua, 0);
    if (luaL_dostring(mLua, code.c_str()) != LUA_OK) {
      String message = lua_tostring(mLua, -1);
      lua_settop(mLua, 0);
      const size_t position = message.starts_with("[string ") ? message.find("\"]:") : String::npos;
      const size_t at = position == String::npos ? String::npos : message.find(": ", position);
      return "error: " + (at == String::npos ? message : message.substr(at + 2));
    }
    String text = lua_gettop(mLua) ? luaL_tolstring(mLua, 1, nullptr) : "";
    lua_settop(mLua, 0);
    return text;
  }
  // The address of the structure userdata on top of the stack (an array
  // element's is resolved).
  void* TopPointer() {
    TAV::LuaStructureBlock* block = TAV::LuaStructureBlockAt(mLua, -1);
    return block ? block->Address() : nullptr;
  }

  bool mSuppressed = false;
};

}  // namespace tavtest
