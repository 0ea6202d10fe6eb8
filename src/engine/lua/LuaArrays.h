#pragma once
// The push and pull of one element kind, as a trait over the C++ type, and
// the typed array pushes and pulls written once over it. The bindings of
// every plug-in convert their array arguments and results with these.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/Array.h"
#include "base/Pointers.h"
#include "engine/lua/LuaValues.h"

namespace TAV {

// A double as the nearest float; beyond the float range the infinity of its
// sign.
inline float LuaNarrowToFloat(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Push(state, value, element type) and Pull(state, index) of one element kind.
// Integers narrower than 64 bits keep the low bits of what is read.
template <class T> struct LuaValueTraits;

template <class T>
  requires std::is_integral_v<T>
struct LuaValueTraits<T> {
  static void Push(lua_State* state, T value, const LuaNodePtr&) {
    lua_pushinteger(state, static_cast<lua_Integer>(value));
  }
  static T Pull(lua_State* state, int index) {
    int64_t value = LuaPullInteger(state, index);
    if constexpr (std::is_same_v<T, bool>) {
      return value != 0;
    } else {
      return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint64_t>(value)));
    }
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct LuaValueTraits<T> {
  static void Push(lua_State* state, T value, const LuaNodePtr&) { lua_pushnumber(state, static_cast<double>(value)); }
  static T Pull(lua_State* state, int index) {
    double value = LuaPullFloat(state, index);
    if constexpr (std::is_same_v<T, float>) {
      return LuaNarrowToFloat(value);
    } else {
      return value;
    }
  }
};

template <> struct LuaValueTraits<String> {
  static void Push(lua_State* state, const String& value, const LuaNodePtr&) { LuaPushString(state, value); }
  static String Pull(lua_State* state, int index) { return LuaPullString(state, index); }
};

// Pointer elements go to Lua with the array's element type, not the
// objects' own types.
template <> struct LuaValueTraits<StrongPtr<Abstract>> {
  static void Push(lua_State* state, const StrongPtr<Abstract>& value, const LuaNodePtr& type) {
    LuaPushStrongPtr(state, value, type);
  }
  static StrongPtr<Abstract> Pull(lua_State* state, int index);
};

template <> struct LuaValueTraits<WeakPtr<Abstract>> {
  static void Push(lua_State* state, const WeakPtr<Abstract>& value, const LuaNodePtr& type) {
    LuaPushWeakPtr(state, value, type);
  }
  static WeakPtr<Abstract> Pull(lua_State* state, int index);
};

// Structures held by raw pointers: pushed as copies that Lua owns (the array
// may be gone before the script is done with them); pulled as the address a
// structure userdata holds, without type test (null for other values).
template <> struct LuaValueTraits<void*> {
  static void Push(lua_State* state, void* value, const LuaNodePtr& type);
  static void* Pull(lua_State* state, int index);
};

template <> struct LuaValueTraits<Root::Variant> {
  static void Push(lua_State* state, const Root::Variant& value, const LuaNodePtr&) { LuaPushVariant(state, value); }
  static Root::Variant Pull(lua_State* state, int index);
};

// An array table of the elements, each pushed by its kind.
template <class T> void LuaPushArray(lua_State* state, const Array<T>& values, const LuaNodePtr& type = {}) {
  LuaNewArray(state);
  for (int i = 0; i < values.size(); ++i) {
    LuaValueTraits<T>::Push(state, values[i], type);
    lua_rawseti(state, -2, i + 1);
  }
}

// Pushes the array table the value stands for onto the stack: a copy of a
// table, or the table of a variant userdata holding an array. Raises "Array
// expected but non-array was provided." or "Array expected; found: " + the
// type name of a table that is not an array (a namespace or class table).
// For an array of structures of `structureType` the first message names it:
// "Array of type '<type>' expected but non-array was provided.".
void LuaPushArrayTable(lua_State* state, int index, const LuaNodePtr& structureType = {});

// Appends the elements of the array at the index, in traversal order.
template <class T> void LuaPullArray(lua_State* state, int index, Array<T>& values) {
  index = lua_absindex(state, index);
  LuaPushArrayTable(state, index);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    values.push_back(LuaValueTraits<T>::Pull(state, -1));
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
}

}  // namespace TAV
