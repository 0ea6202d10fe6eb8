#pragma once
// A Lua chunk run as a test case: what it returned, as Lua's tostring gives
// it, or "error: " and the message it raised without the chunk's position.
#include <lua.hpp>

#include <string>

namespace tavtest {

inline std::string RunLuaCase(lua_State* lua, const char* chunk) {
  std::string result;
  if (luaL_loadbuffer(lua, chunk, std::char_traits<char>::length(chunk), "=case") != LUA_OK ||
      lua_pcall(lua, 0, 1, 0) != LUA_OK) {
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
