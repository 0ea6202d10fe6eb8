#include "bind/LuaWrappers.h"

#include <algorithm>
#include <climits>

#include "engine/lua/LuaAPI.h"
#include "model/api/APINode.h"

namespace TAV {

namespace {

// The identifier path of the node being called ("Root::Box::ContainsVector"),
// made only when a message needs it. The node is named by its own name, also
// when the spawn pass made it from another node (a construction form
// "Root::Time::_New2", "Root::_Branches_BranchSwitch", an inherited
// function's copy "Root::Module::FindURI").
String CalledPath() {
  if (!gLuaCalledNode) return String();
  Root::APINode& node = *gLuaCalledNode;
  TAV::StrongPtr<Root::APINode> parent = node.m_Parent.lock();
  if (!parent || parent->Is(Root::Enum_APINodeType::E_root)) return node.Func_GetIdentifierPath(true);
  return parent->Func_GetIdentifierPath(true) + "::" + node.m_Name;
}

// The path of the called node with its last name replaced.
String CalledPathWithName(const String& name) {
  String path = CalledPath();
  const size_t end = path.rfind("::");
  return (end == String::npos ? String() : path.substr(0, end + 2)) + name;
}

}  // namespace

// Lua takes the debt in whole kilobytes; the rest stays noted. A collector
// a script stopped, or one that is running finalizers (it reads as stopped
// then), is left alone and the growth stays noted for later.
void LuaChargeHeldGrowth(lua_State* state) {
  if (lua_gc(state, LUA_GCISRUNNING, 0) == 0) return;
  const std::size_t kilobytes = gHeldGrowth.exchange(0, std::memory_order_relaxed) / 1024;
  lua_gc(state, LUA_GCSTEP, static_cast<int>(std::min<std::size_t>(kilobytes, INT_MAX)));
}

void LuaRaiseArgumentCount(lua_State* state, int expected, int given) {
  LuaRaiseError(state, LuaArgumentCountMessage(CalledPath(), expected, given));
}

void LuaRaiseArgumentRange(lua_State* state, int low, int high, int given) {
  LuaRaiseError(state, LuaArgumentRangeMessage(CalledPath(), low, high, given));
}

void LuaRaiseSetterCount(lua_State* state, int given) {
  // Called through its "_Set_" node, a setter still names its property.
  String name = gLuaCalledNode ? gLuaCalledNode->m_Name : String();
  if (name.starts_with("_Set_")) name.erase(0, 5);
  LuaRaiseError(state, "Setter function '" + CalledPathWithName(name) + "' expected 1 argument, but " +
                           std::to_string(given) + " was provided.");
}

void LuaRaiseCallbackCount(lua_State* state, int expected, int given) {
  const String name = gLuaCalledNode ? gLuaCalledNode->m_Name : String();
  LuaRaiseError(state, LuaArgumentCountMessage(CalledPathWithName("_Callback_" + name), expected, given));
}

void LuaRaiseSenderCount(lua_State* state, int expected, int given) {
  String name = gLuaCalledNode ? gLuaCalledNode->m_Name : String();
  if (!name.starts_with("_Send_")) name = "_Send_" + name;
  LuaRaiseError(state, LuaArgumentCountMessage(CalledPathWithName(name), expected, given));
}

void LuaRaiseNoInstance(lua_State* state) { LuaRaiseError(state, "Function expected instance."); }

void LuaKeepInstanceAlive(lua_State* state) {
  if (lua_type(state, 1) != LUA_TUSERDATA) return;
  lua_pushvalue(state, 1);
  lua_setuservalue(state, -2);
}

}  // namespace TAV
