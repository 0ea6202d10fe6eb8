#pragma once
// The instance a Lua value stands for when it is used as the object of a
// member access or a member call: the structure a structure userdata holds,
// or the object a pointer userdata holds (a weak one locked). Private to the
// script host's metamethods.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/lua/LuaAPI.h"

struct lua_State;

namespace TAV {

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
