#pragma once
// The instance a Lua value stands for when it is used as the object of a
// member access or a member call: the structure a structure userdata holds,
// or the object a pointer userdata holds (a weak one locked). Private to the
// script host's metamethods and the direct entries of member wrappers
// (LuaMemberEntry.h).
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaValues.h"

struct lua_State;

namespace TAV {

// The member access of a class metatable ("__index" and "__newindex") keeps
// the members it found in a table, its upvalue kMembersUpvalue: the key
// gives the member's function value, or, for a property with wrappers that
// needs an instance or is process-wide, a LuaKeptProperty. Upvalue
// kOwnMetatableUpvalue is the metatable itself. The table holds while the
// registry has not changed since it was filled (TAV::gAPIChanges against
// the LuaMembersStamp of upvalue kMembersStampUpvalue); then it is emptied.
// What it keeps holds its node weakly, so nothing outlives its node.
inline constexpr int kMembersUpvalue = 2;
inline constexpr int kOwnMetatableUpvalue = 3;
inline constexpr int kMembersStampUpvalue = 4;
struct LuaKeptProperty;
struct LuaMembersStamp {
  // The registry's change count when the table was emptied last; a stamp
  // that never matches makes the next access empty it.
  uint64_t mChanges = kStale;
  // The class of the metatable (the node of upvalue 1), beside the stamp so
  // that an access through the kept members reads one upvalue.
  WeakPtr<Root::APINode> mClass;
  static constexpr uint64_t kStale = ~uint64_t{0};

  // The kept properties by the address of their key's text, so that an
  // access by a key kept here needs no lookup in the table: the table keeps
  // the key's string, whose text stays at that address while it is kept
  // (no other string has it meanwhile), and the property's handle. A slot
  // holds the last property noted in it; one pushed out is still found in
  // the table. Emptied with the table.
  struct Slot {
    const char* key = nullptr;
    const LuaKeptProperty* property = nullptr;
  };
  static constexpr size_t kSlots = 16;
  Slot mSlots[kSlots];
  Slot& SlotOf(const char* key) { return mSlots[(reinterpret_cast<uintptr_t>(key) >> 3) % kSlots]; }
};

// A property kept by a member access: its node and the stamp of the table
// that keeps it, so that an access through it reads the table's change
// count and class without an upvalue. The table, and with it the handle,
// is reached only through the closures that hold the stamp.
struct LuaKeptProperty {
  WeakPtr<Root::APINode> mProperty;
  const LuaMembersStamp* mStamp = nullptr;
};
void LuaPushKeptProperty(lua_State* state, const StrongPtr<Root::APINode>& property, const LuaMembersStamp& stamp);

// The node a node handle (LuaPushNodeHandle) holds; null once it is gone.
// Raw: the registry owns its nodes for as long as it keeps them.
[[gnu::always_inline]] inline Root::APINode* LuaHandleNode(const void* handle) {
  const auto* node = static_cast<const WeakPtr<Root::APINode>*>(handle);
  return node && !node->expired() ? node->RawPtr() : nullptr;
}

// The handle of a wrapped member function found through a class metatable
// (upvalue 1 of its function value, a light userdata): the function's node
// first, where every closure keeps its node (LuaClosureNode), then the
// class it was found in, then what a call of the value runs with the handle
// (the wrapper's direct entry, LuaMemberEntry.h).
struct LuaMemberHandle;
using LuaMemberBody = int (*)(lua_State* state, const LuaMemberHandle* handle);
struct LuaMemberHandle {
  WeakPtr<Root::APINode> mFunction;
  WeakPtr<Root::APINode> mClass;
  LuaMemberBody mBody = nullptr;
};
// How many handles at a time reach their body without reading the upvalue
// (LuaPushMemberFunction).
inline constexpr size_t kLuaMemberEntrySlots = 1024;
// Pushes the function value of `function` found through `classNode`, which
// runs `body` with its handle: the state keeps one handle per function,
// class and body until it closes, and the value's C function is an entry
// that reaches the handle without reading the upvalue where one is free
// (LuaCallMember, which reads it, otherwise).
void LuaPushMemberFunction(lua_State* state, const StrongPtr<Root::APINode>& function,
                           const WeakPtr<Root::APINode>& classNode, LuaMemberBody body);

// The instance of the userdata in slot 1 when its block is of kind K and
// its class tag is `owner` (the class the member was found in) or derives
// from it:
// the structure's address, or the object's TAV::Abstract address borrowed
// from the userdata (which slot 1 keeps alive); a weak pointer is locked
// into `locked`. Null for any other value. Read from the block alone, which
// no script can write.
template <LuaInstanceKind K>
[[gnu::always_inline]] inline void* LuaOwnInstance(lua_State* state, const WeakPtr<Root::APINode>& owner,
                                                   StrongPtr<Abstract>& locked) {
  if constexpr (K == LuaInstanceKind::Raw) {
    LuaStructureBlock* block = LuaTaggedStructureAt(state, 1);
    return block && LuaTagIsA(block->mType, owner) ? block->Address() : nullptr;
  } else {
    // The size, then this kind's mark alone.
    LuaPointerBlock* block = LuaSizedBlockAt<LuaPointerBlock>(state, 1);
    constexpr LuaBlockMark kMark = K == LuaInstanceKind::Strong ? LuaBlockMark::Strong : LuaBlockMark::Weak;
    if (!block || block->mTag.mMark != kMark || !LuaTagIsA(block->mTag.mClass, owner)) return nullptr;
    if constexpr (K == LuaInstanceKind::Strong) {
      return static_cast<Abstract*>(block->mObject.Ptr());
    } else {
      locked = reinterpret_cast<LuaWeakPointerBlock*>(block)->mObject.lock();
      return static_cast<Abstract*>(locked.Ptr());
    }
  }
}

struct LuaInstance {
  // The structure's address, or the object's TAV::Abstract address.
  void* mAddress = nullptr;
  // The object, held for the time of the access.
  StrongPtr<Abstract> mObject;
  // The instance's own type: the type a structure was pushed as, the
  // object's type (its application class when it has one).
  StrongPtr<Root::APINode> mType;
};

// The instance of the value at the index when the value is a userdata of a
// kind that `kind` reads (Raw: the structure kinds; Strong and Weak: that
// pointer kind); an empty instance otherwise.
LuaInstance LuaInstanceOf(lua_State* state, int index, LuaInstanceKind kind);
// The same for a value of any of the kinds.
LuaInstance LuaAnyInstanceOf(lua_State* state, int index);
// Raises "Value of type '<class>' expected; found: <type name of the value>"
// unless the instance's type is the member's class or derives from it, so
// that a member taken from one class never runs on an object of another.
void LuaCheckInstanceType(lua_State* state, int index, const LuaInstance& instance,
                          const StrongPtr<Root::APINode>& memberClass);

}  // namespace TAV
