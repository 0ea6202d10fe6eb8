#include "bind/LuaWrappers.h"

#include "engine/Log.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

String LuaArgumentCountMessage(const String& name, int expected, int given) {
  return "Function '" + name + "' expected " + std::to_string(expected) + " argument(s), but " +
         std::to_string(given) + " was provided.";
}

String LuaArgumentRangeMessage(const String& name, int low, int high, int given) {
  return "Function '" + name + "' expected " + std::to_string(low) + " to " + std::to_string(high) +
         " arguments, but " + std::to_string(given) + " was provided.";
}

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
