#pragma once
// Native functions that test scripts call: "pause" pauses the running
// context while pauses are left (raising an error to stop its line),
// "record" keeps a text; and the frame step's firing of queued resumes.
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/lua/LuaValues.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/system/SystemInfo.h"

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

// Fires the queued wait callbacks as the frame step does: each leaves the
// list before its action runs.
inline void FireWaitCallbacks() {
  TAV::Array<Root::WaitCallback> due = Root::SystemInfo::s_WaitCallbacks;
  Root::SystemInfo::s_WaitCallbacks.clear();
  for (Root::WaitCallback& callback : due) callback.m_Action.Func_CallVoid();
}

}  // namespace tavtest
