#pragma once
// Native functions that test scripts call: "pause" pauses the running
// context while pauses are left (raising an error to stop its line),
// "record" keeps a text.
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/lua/LuaValues.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"

namespace tavtest {

inline int gPausesLeft = 0;
inline std::vector<std::string> gRecorded;

inline int NativePause(lua_State* state) {
  if (gPausesLeft == 0) return 0;
  --gPausesLeft;
  TAV::ScripterLua::GetRunningContext(state)->mPaused = true;
  return luaL_error(state, "%s", "Waiting.");
}

inline int NativeRecord(lua_State* state) {
  gRecorded.push_back(TAV::LuaPullString(state, 1));
  return 0;
}

}  // namespace tavtest
