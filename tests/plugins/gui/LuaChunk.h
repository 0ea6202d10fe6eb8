#pragma once
// A Lua chunk run as a test case: what it returned, as Lua's tostring gives
// it, or "error: " and the message it raised without the chunk's position.
#include <lua.hpp>

#include <string>

namespace tavtest {

// With `argument`, the value on top of the stack is handed to the chunk as
// its `...` and consumed.
inline std::string RunLuaCase(lua_State* lua, const char* chunk, bool argument = false) {
  std::string result;
  const bool loaded = luaL_loadbuffer(lua, chunk, std::char_traits<char>::length(chunk), "=case") == LUA_OK;
  if (argument && loaded) lua_rotate(lua, -2, 1);
  if (!loaded || lua_pcall(lua, argument ? 1 : 0, 1, 0) != LUA_OK) {
    if (!loaded && argument) lua_remove(lua, -2);
    std::string message = lua_tostring(lua, -1);
    if (message.rfind("case:", 0) == 0) message.erase(0, message.find(": ") + 2);
    result = "error: " + message;
  } else {
    result = luaL_tolstring(lua, -1, nullptr);
    lua_pop(lua, 1);
  }
  lua_pop(lua, 1);
  return result;
}

}  // namespace tavtest
