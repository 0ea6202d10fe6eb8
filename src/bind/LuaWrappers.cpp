#include "bind/LuaWrappers.h"

#include "base/Log.h"
#include "engine/lua/LuaAPI.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

void LuaReportArgumentCount(lua_State* state, int expected, int given) {
  // Only the Lua values of API functions carry their node as a light
  // userdata; any other caller is named with an empty name.
  String name;
  if (lua_type(state, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    name = static_cast<Root::APINode*>(lua_touserdata(state, lua_upvalueindex(1)))->Func_GetURI();
  }
  Log(0, Level::Error, LuaArgumentCountMessage(name, expected, given));
}

}  // namespace TAV
