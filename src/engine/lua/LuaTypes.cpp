// The type registration of the Lua scripter. So far the least that object
// and structure values need: each class gets its four metatables with the
// collectors that release what Lua holds. Namespace tables, member
// access, calls and construction come with the API's mirror in Lua.
#include <lua.hpp>

#include "bind/LuaValues.h"
#include "engine/Log.h"
#include "engine/Utilities.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/ScripterLua.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

namespace {

// "__gc" of a pointer userdata: releases the pointer the block holds.
template <class Pointer> int CollectPointer(lua_State* state) {
  void* block = lua_touserdata(state, -1);
  if (!block || lua_rawlen(state, -1) != sizeof(Pointer)) {
    Log(0, Level::Error, "Invalid instance destruction.");
    return 0;
  }
  static_cast<Pointer*>(block)->reset();
  return 0;
}

void AddPointerMetatable(lua_State* state, const String& name, lua_CFunction collector) {
  if (luaL_newmetatable(state, name.c_str())) {
    lua_pushcfunction(state, collector);
    LuaSetField(state, "__gc", false, true);
  }
  lua_pop(state, 1);
}

}  // namespace

void ScripterLua::RegisterType(StrongPtr<Root::APINode> node) {
  if (!node) return;
  if (node->Is(Root::Enum_APINodeType::E_class)) {
    String path = ReplaceAll(node->Func_GetIdentifierPath(true), "::", "__");
    // Structure blocks of both kinds are released by their collector: an
    // owned copy is freed, a borrowed value lets its owner go.
    AddPointerMetatable(mLuaState, kCPtrPrefix + path, &LuaCollectStructure);
    AddPointerMetatable(mLuaState, kNewCPtrPrefix + path, &LuaCollectStructure);
    AddPointerMetatable(mLuaState, kStrongPtrPrefix + path, &CollectPointer<StrongPtr<Abstract>>);
    AddPointerMetatable(mLuaState, kWeakPtrPrefix + path, &CollectPointer<WeakPtr<Abstract>>);
  }
  for (const StrongPtr<Root::APINode>& child : node->Get_Children()) RegisterType(child);
}

}  // namespace TAV
