// The globals every script relies on: the metatable of the globals table
// (globals that are not Lua globals are script variables) and the helper
// functions that the compiler's Lua text calls ("_TAV_ARRAY_MERGE",
// "_TAV_ARRAY_MID", "_TAV_TONUMBER").
#include <lua.hpp>

#include <cstdint>

#include "base/Log.h"
#include "base/Variant.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"

namespace TAV {

void LuaInstallGlobals(lua_State* state) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_newtable(state);
  lua_pushcfunction(state, &LuaGlobalIndex);
  LuaSetField(state, "__index", false, true);
  lua_pushcfunction(state, &LuaGlobalNewIndex);
  LuaSetField(state, "__newindex", false, true);
  lua_setmetatable(state, -2);
  lua_pop(state, 1);
  constexpr struct {
    const char* name;
    lua_CFunction function;
  } kHelpers[] = {
      {"_TAV_ARRAY_MERGE", &LuaArrayMerge},
      {"_TAV_ARRAY_MID", &LuaArrayMid},
      {"_TAV_TONUMBER", &LuaToNumber},
  };
  for (const auto& helper : kHelpers) {
    lua_pushcfunction(state, helper.function);
    LuaSetField(state, helper.name, true, true);
  }
}

int LuaArrayMerge(lua_State* state) {
  const int count = lua_gettop(state);
  LuaNewArray(state);
  const int merged = count + 1;
  lua_Integer next = 1;
  for (int argument = 1; argument <= count; ++argument) {
    if (LuaCheckTable(state, argument)) {
      lua_pushnil(state);
      while (lua_next(state, argument) != 0) lua_rawseti(state, merged, next++);
    } else {
      lua_pushvalue(state, argument);
      lua_rawseti(state, merged, next++);
    }
  }
  return 1;
}

int LuaArrayMid(lua_State* state) {
  if (lua_gettop(state) != 3) LuaRaiseError(state, "Incorrect number of arguments given.");
  if (!LuaCheckTable(state, 1)) LuaRaiseError(state, "Expecting array.");
  if (!lua_isnumber(state, 2) || !lua_isnumber(state, 3)) LuaRaiseError(state, "Invalid array range.");
  const auto start = static_cast<int32_t>(LuaPullInteger(state, 2));
  const auto count = static_cast<int32_t>(LuaPullInteger(state, 3));
  LuaNewArray(state);
  const int result = lua_gettop(state);
  if (count <= 0) return 1;
  // Value k of the source goes to k - start + 1; the walk ends with the
  // value stored at `count`. Wide arithmetic: start may be any int.
  int64_t k = 0;
  lua_pushnil(state);
  while (lua_next(state, 1) != 0) {
    int64_t target = k++ - start + 1;
    if (target < 1) {
      lua_pop(state, 1);
      continue;
    }
    lua_rawseti(state, result, target);
    if (target == count) break;
  }
  lua_settop(state, result);
  return 1;
}

int LuaToNumber(lua_State* state) {
  switch (lua_type(state, 1)) {
    case LUA_TNIL:
      lua_pushnil(state);
      return 1;
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING:
      lua_pushnumber(state, lua_tonumberx(state, 1, nullptr));
      return 1;
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA: {
      String name = LuaGetTypeName(state, 1);
      if (name == kVariantCPtrMetatable || name == kVariantNewCPtrMetatable) {
        lua_pushnumber(state, LuaPullVariantPointer(state, 1, true)->Get_Double());
        return 1;
      }
      Log(0, Level::Error, "Invalid Lua type to convert to number: " + name);
      return 0;
    }
    default:
      Log(0, Level::Error, String("Invalid Lua type to convert to number: ") + luaL_typename(state, 1));
      return 0;
  }
}

}  // namespace TAV
