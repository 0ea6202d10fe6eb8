#pragma once
// What a binding benchmark does in the script host's Lua state: objects
// made globals, reading loops and other chunks compiled once and kept in
// the registry, and their calls (an error ends the run with its message).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/API.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"

namespace tavbench {

struct LuaChunks {
  void Global(const char* name, const TAV::StrongPtr<TAV::Abstract>& object, const char* type) {
    TAV::LuaPushStrongPtr(lua, object, TAV::gAPI->Find(type));
    TAV::LuaSetField(lua, name, true, true);
  }

  // A function summing the expression over `reads` reads, kept in the
  // registry.
  int Loop(const char* read, int reads) {
    const std::string code = "return function() local sum = 0 for i = 1, " + std::to_string(reads) +
                             " do sum = sum + " + read + " end return sum end";
    return Chunk(code.c_str());
  }

  // The function the chunk returns, kept in the registry.
  int Chunk(const char* code) {
    if (luaL_dostring(lua, code) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
      std::exit(1);
    }
    return luaL_ref(lua, LUA_REGISTRYINDEX);
  }

  // Calls the registry's function `loop`, with the integer arguments given.
  template <class... Args> void Run(int loop, Args... args) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, loop);
    (lua_pushinteger(lua, args), ...);
    Call(sizeof...(Args));
  }

  // Calls the function below its `arguments` on the stack; its one result
  // is dropped.
  void Call(int arguments) {
    if (lua_pcall(lua, arguments, 1, 0) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
      std::exit(1);
    }
    benchmark::DoNotOptimize(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
  }

  lua_State* lua = nullptr;
};

}  // namespace tavbench
