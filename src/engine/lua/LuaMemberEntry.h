#pragma once
// The direct entry of a wrapped member function: the Lua value of the
// function, found through a class metatable of kind K, runs the wrapper's
// own body in its one frame with the value's handle (no call of the shared
// body and then of the wrapper through the node). The bind kit notes each
// member wrapper's entry where the wrapper is made (bind/LuaWrappers.h),
// and the member access gives a function value the entry of its node's
// wrapper when there is one (LuaMemberEntryOf). It decides as the shared
// body does: an instance of the class the function was found through runs
// the wrapper at once, anything else takes LuaCallFunction's road with its
// test and message. A wrapper that needs no instance has a direct entry
// too (LuaCallStaticDirect), which the Lua value of its function node runs
// (LuaCallEntryOf, through LuaStaticEntryOf).
#include <cstddef>
#include <cstdint>

#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/NativeCallGuard.h"
#include "model/api/APINode.h"

namespace TAV {

using LuaMemberWrapper = int (*)(lua_State* state, void* instance);

// A member wrapper's direct entry for the blocks of kind mKind, or (mStatic)
// the direct entry of a wrapper that needs no instance. Each direct entry
// writes its own row as constant data into the section
// "tav_lua_member_entries" (LuaEntryRowData), which the lookup reads between
// the bounds the linker gives that section: no code runs for the thousands
// of rows as the program starts. A row holds its two functions as distances
// from the row's own fields, which the linker settles: with addresses, the
// loader would fix up, and so copy, each page of rows at every start. A
// unit that emits an entry emits its row, so a wrapper whose entry several
// units make has as many rows, all equal.
struct LuaMemberEntryRow {
  int32_t mWrapperOffset;
  int32_t mEntryOffset;
  LuaInstanceKind mKind;
  bool mStatic;

  LuaMemberWrapper Wrapper() const { return At<LuaMemberWrapper>(&mWrapperOffset); }
  LuaMemberBody Body() const { return At<LuaMemberBody>(&mEntryOffset); }
  LuaCallEntry Entry() const { return At<LuaCallEntry>(&mEntryOffset); }

 private:
  template <class F> static F At(const int32_t* offset) {
    return reinterpret_cast<F>(reinterpret_cast<uintptr_t>(offset) + static_cast<intptr_t>(*offset));
  }
};
static_assert(sizeof(LuaMemberEntryRow) == 16 && alignof(LuaMemberEntryRow) == 4 &&
                  offsetof(LuaMemberEntryRow, mEntryOffset) == 4 && offsetof(LuaMemberEntryRow, mKind) == 8 &&
                  offsetof(LuaMemberEntryRow, mStatic) == 12 && sizeof(LuaInstanceKind) == 4,
              "LuaEntryRowData writes this layout");

// The row of wrapper W with direct entry E, in LuaMemberEntryRow's layout.
// GCC places no variable of a template in a named section, so the row is
// data the assembler writes; it costs the function that holds it no code.
template <LuaMemberWrapper W, auto E, LuaInstanceKind K, bool Static>
[[gnu::always_inline]] inline void LuaEntryRowData() {
  asm(".pushsection tav_lua_member_entries,\"a\",@progbits\n\t"
      ".balign 4\n\t.long %c0 - .\n\t.long %c1 - .\n\t.long %c2\n\t.byte %c3\n\t.balign 4\n\t.popsection" ::"i"(W),
      "i"(E), "i"(static_cast<int>(K)), "i"(Static ? 1 : 0));
}

// The direct entry of the wrapper for blocks of kind K; null when it has
// none.
LuaMemberBody LuaMemberEntryOf(LuaMemberWrapper wrapper, LuaInstanceKind kind);
// The direct entry of a wrapper that needs no instance; null when it has
// none.
LuaCallEntry LuaStaticEntryOf(LuaMemberWrapper wrapper);

// Whether W stands for no wrapper of its own (a wrapper's address is not a
// constant the compiler compares with null). The specialisation is a
// variable of its own, not a template: inline, so that every unit that
// includes this shares one definition.
template <LuaMemberWrapper W> inline constexpr bool kLuaSharedMemberEntry = false;
template <> inline constexpr bool kLuaSharedMemberEntry<nullptr> = true;

// With W null, the shared body: it runs whatever wrapper the node has.
template <LuaMemberWrapper W, LuaInstanceKind K>
[[gnu::flatten]] int LuaCallMemberDirect(lua_State* state, const LuaMemberHandle* handle) {
  if constexpr (!kLuaSharedMemberEntry<W>) LuaEntryRowData<W, &LuaCallMemberDirect<W, K>, K, false>();
  StrongPtr<Abstract> locked;
  void* instance = LuaOwnInstance<K>(state, handle->mClass, locked);
  if (!instance || handle->mFunction.expired()) [[unlikely]]
    return LuaCallFunction(state);
  // A handle is made over a node, so its address is there while it lives.
  Root::APINode* node = handle->mFunction.RawPtr();
  LuaMemberWrapper wrapper = node->m_ScripterFunction;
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

// Notes the direct entry of W: the program holds the entry, and so its row,
// without calling it here.
template <LuaMemberWrapper W, LuaInstanceKind K> [[gnu::always_inline]] inline void LuaMemberEntryNote() {
  asm("" ::"i"(&LuaCallMemberDirect<W, K>));
}

// The direct entry of W, a wrapper that needs no instance (a process-wide or
// plug-in function): the Lua value of a function node whose wrapper is W
// runs W's body in its own frame, as LuaCallStatic would run it; a node that
// is gone or no longer has W takes LuaCallStatic's road.
template <LuaMemberWrapper W> [[gnu::flatten]] int LuaCallStaticDirect(lua_State* state) {
  LuaEntryRowData<W, &LuaCallStaticDirect<W>, LuaInstanceKind::Raw, true>();
  Root::APINode* node = LuaHandleNode(lua_touserdata(state, lua_upvalueindex(1)));
  if (!node || node->m_ScripterFunction != W) [[unlikely]]
    return LuaCallStatic(state);
  gLuaCalledNode = node;
  return W(state, nullptr);
}

// Notes the direct entry of W, a wrapper that needs no instance.
template <LuaMemberWrapper W> [[gnu::always_inline]] inline void LuaStaticEntryNote() {
  asm("" ::"i"(&LuaCallStaticDirect<W>));
}

}  // namespace TAV
