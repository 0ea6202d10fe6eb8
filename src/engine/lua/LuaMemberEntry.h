#pragma once
// The direct entry of a wrapped member function: the Lua value of the
// function, found through a class metatable of kind K, runs the wrapper's
// own body in its one frame (no call of the shared LuaCallMember and then
// of the wrapper through the node). The bind kit notes each member
// wrapper's entry where the wrapper is made (bind/LuaWrappers.h), and the
// member access gives a function value the entry of its node's wrapper
// when there is one (LuaMemberEntryOf). It decides as LuaCallMember does:
// an instance of the class the function was found through runs the
// wrapper at once, anything else takes LuaCallFunction's road with its
// test and message.
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/NativeCallGuard.h"
#include "model/api/APINode.h"

namespace TAV {

using LuaMemberWrapper = int (*)(lua_State* state, void* instance);

// A member wrapper's direct entry for the blocks of kind `kind`, linked into
// one list before the program starts.
struct LuaMemberEntryRow {
  LuaMemberEntryRow(LuaMemberWrapper wrapper, LuaInstanceKind kind, LuaCallEntry entry);
  LuaMemberWrapper mWrapper;
  LuaInstanceKind mKind;
  LuaCallEntry mEntry;
  const LuaMemberEntryRow* mNext;
};

// The direct entry of the wrapper for blocks of kind K; null when it has
// none.
LuaCallEntry LuaMemberEntryOf(LuaMemberWrapper wrapper, LuaInstanceKind kind);

// Whether W stands for no wrapper of its own (a wrapper's address is not a
// constant the compiler compares with null).
template <LuaMemberWrapper W> constexpr bool kLuaSharedMemberEntry = false;
template <> constexpr bool kLuaSharedMemberEntry<nullptr> = true;

// With W null, the shared entry (LuaCallMember): it runs whatever wrapper
// the node has.
template <LuaMemberWrapper W, LuaInstanceKind K> [[gnu::flatten]] int LuaCallMemberDirect(lua_State* state) {
  StrongPtr<Abstract> locked;
  auto* handle = static_cast<LuaMemberHandle*>(lua_touserdata(state, lua_upvalueindex(1)));
  void* instance = LuaOwnInstance<K>(state, handle->mClass, locked);
  Root::APINode* node = instance ? LuaHandleNode(&handle->mFunction) : nullptr;
  LuaMemberWrapper wrapper = node ? node->m_ScripterFunction : nullptr;
  if constexpr (!kLuaSharedMemberEntry<W>) {
    if (wrapper != W) wrapper = nullptr;
  }
  if (!wrapper) [[unlikely]]
    return LuaCallFunction(state);
  gLuaCalledNode = node;
  if constexpr (kLuaSharedMemberEntry<W>)
    return wrapper(state, instance);
  else
    return W(state, instance);
}

// Notes the direct entry of W, made once for the program.
template <LuaMemberWrapper W, LuaInstanceKind K> struct LuaMemberEntryNote {
  static inline const LuaMemberEntryRow kRow{W, K, &LuaCallMemberDirect<W, K>};
};

}  // namespace TAV
