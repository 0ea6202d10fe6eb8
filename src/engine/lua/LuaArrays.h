#pragma once
// The push and pull of one element kind, as a trait over the C++ type, and
// the typed array pushes and pulls written once over it. The bindings of
// every plug-in convert their array arguments and results with these.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/Abstract.h"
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

// Reads the structure userdata at the index as an object of the expected
// class node: strict as LuaPullCPtr, and the structure must have been pushed
// as an object class (not a plain structure), so that its address is an
// object's. Raises "Value of type '<type>' expected; found: <name>".
Abstract* LuaPullObjectCPtr(lua_State* state, int index, const LuaNodePtr& type);
// Raises "Value of type '<type>' expected; found: " + the value's type name.
[[noreturn]] void LuaRaiseExpected(lua_State* state, int index, const LuaNodePtr& type);

// Structure elements: pulled strictly (each element a structure userdata of
// the type or a derived one) and copied; pushed as copies Lua owns. A class
// of objects kept by value may share its class node with others (a node of
// its own is not required of it), so its elements are checked by their own
// dynamic class as well: nothing of another class is ever copied as one.
template <class T> struct LuaStructureTraits {
  static LuaNodePtr Type() { return T::sType.lock(); }
  static void Push(lua_State* state, const T& value, const LuaNodePtr& type) {
    LuaPushNewCPtr(state, new T(value), type ? type : Type());
  }
  static T Pull(lua_State* state, int index) {
    if constexpr (std::is_base_of_v<Abstract, T>) {
      const LuaNodePtr type = Type();
      auto* object = dynamic_cast<T*>(LuaPullObjectCPtr(state, index, type));
      if (!object) LuaRaiseExpected(state, index, type);
      return *object;
    } else {
      return *static_cast<T*>(LuaPullCPtr(state, index, Type(), true));
    }
  }
};

// Push(state, value, element type) and Pull(state, index) of one element kind;
// every class type without a trait of its own is a structure. Integers
// narrower than 64 bits keep the low bits of what is read.
template <class T> struct LuaValueTraits : LuaStructureTraits<T> {};

template <class T>
  requires std::is_integral_v<T>
struct LuaValueTraits<T> {
  static void Push(lua_State* state, T value, const LuaNodePtr&) {
    lua_pushinteger(state, static_cast<lua_Integer>(value));
  }
  static T Pull(lua_State* state, int index) {
    int64_t value = LuaPullIntegerAtOnce(state, index);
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
  static void Push(lua_State* state, const String& value, const LuaNodePtr&) {
    lua_pushlstring(state, value.data(), value.size());
  }
  // A Lua string, what a text argument most often is, read in place.
  static String Pull(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TSTRING) return LuaPullString(state, index);
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return String(text, length);
  }
};

// Structures held by raw pointers: pushed as copies that Lua owns (the array
// may be gone before the script is done with them); pulled as the address a
// structure userdata holds, without type test (null for every other value,
// so nothing is read through a block that is not there).
template <> struct LuaValueTraits<void*> {
  static void Push(lua_State* state, void* value, const LuaNodePtr& type);
  static void* Pull(lua_State* state, int index);
};

// A structure that a script holds, taken as a copy of its own for native
// code that keeps it: the value of a structure userdata copied by the type
// it was pushed as, held by a variant that owns the copy (cpointer, that
// type). Anything else raises the structure pull's error ("Value of type
// 'void' expected; found: <name>"; a null structure "Structure of type
// '<type>' is null.").
struct LuaStructureCopy {
  Root::Variant value;
};
template <> struct LuaValueTraits<LuaStructureCopy> {
  static LuaStructureCopy Pull(lua_State* state, int index);
};

// Variants by the lenient rule: any Lua value becomes a variant of it.
template <> struct LuaValueTraits<Root::Variant> {
  static void Push(lua_State* state, const Root::Variant& value, const LuaNodePtr&) { LuaPushVariant(state, value); }
  static Root::Variant Pull(lua_State* state, int index);
};
// Variants by the strict rule of a structure array: every element must be a
// variant userdata ("Value of type 'Root.Variant' expected; found: ...").
using LuaStrictVariants = LuaStructureTraits<Root::Variant>;

// An array argument whose elements are pulled by a policy other than their
// kind's own; in every other respect the array it derives from.
template <class T, class Policy> struct LuaArrayArgument : Array<T> {};
// The variant arrays of the members that take structure arrays of variants.
using LuaStrictVariantArray = LuaArrayArgument<Root::Variant, LuaStrictVariants>;

// Enumerations and flag sets: their 32-bit value.
template <class T>
  requires std::is_enum_v<T>
struct LuaValueTraits<T> {
  static void Push(lua_State* state, T value, const LuaNodePtr&) {
    lua_pushinteger(state, static_cast<lua_Integer>(static_cast<uint32_t>(value)));
  }
  static T Pull(lua_State* state, int index) {
    return static_cast<T>(static_cast<uint32_t>(LuaPullInteger(state, index)));
  }
};

// Pointers of a class: the full pointer pull (objects of the class or a
// derived one, type names for API nodes, variants holding such objects).
// Pointer elements go to Lua with the array's element type (the class's
// when none is given), not the objects' own types.
template <class T> struct LuaValueTraits<StrongPtr<T>> {
  static void Push(lua_State* state, const StrongPtr<T>& value, const LuaNodePtr& type) {
    LuaPushStrongPtr(state, StrongPtr<Abstract>(value), type ? type : LuaTypeOf<T>());
  }
  static StrongPtr<T> Pull(lua_State* state, int index) {
    StrongPtr<T> pointer;
    LuaPullPointer(state, index, pointer);
    return pointer;
  }
};
template <class T> struct LuaValueTraits<WeakPtr<T>> {
  static void Push(lua_State* state, const WeakPtr<T>& value, const LuaNodePtr& type) {
    LuaPushStrongPtr(state, StrongPtr<Abstract>(value.lock()), type ? type : LuaTypeOf<T>());
  }
  static WeakPtr<T> Pull(lua_State* state, int index) {
    WeakPtr<T> pointer;
    LuaPullPointer(state, index, pointer);
    return pointer;
  }
};

// An array table of the elements, each pushed by its kind.
template <class T> void LuaPushArray(lua_State* state, const Array<T>& values, const LuaNodePtr& type = {}) {
  LuaNewArray(state, values.size());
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

// Appends the elements of the array at the index, in traversal order, each
// pulled by the element policy (by default the element kind's traits). A
// failed element stops the pull with its error; the elements before it stay
// appended. An array of structures names its type in the non-array message.
template <class T, class Policy = LuaValueTraits<T>> void LuaPullArray(lua_State* state, int index, Array<T>& values) {
  index = lua_absindex(state, index);
  LuaNodePtr structureType;
  if constexpr (std::is_base_of_v<LuaStructureTraits<T>, Policy>) structureType = Policy::Type();
  LuaPushArrayTable(state, index, structureType);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    values.push_back(Policy::Pull(state, -1));
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
}

}  // namespace TAV
