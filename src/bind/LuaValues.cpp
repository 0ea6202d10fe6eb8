/*
 * Converts values between the Lua stack and Root::Variant, text and numbers. Pulling chooses by
 * the Lua type: a table turns into one typed array, and a userdata is recognised by its metatable
 * name and block size. Pushing chooses by the variant's flags first and then by its type, compared
 * with the type nodes held by gAPI. Objects cross as userdata blocks holding a strong pointer,
 * whose metatable must already be registered under the name built here. Variant pulls log what
 * they cannot convert and give an empty variant, while the float and string pulls raise a Lua
 * error for userdata and functions.
 */
#include "bind/LuaValues.h"

#include <lua.hpp>

#include <algorithm>
#include <new>

#include "base/Abstract.h"
#include "engine/API.h"
#include "engine/Log.h"
#include "engine/Utilities.h"
#include "plugins/root/api/APINode.h"

namespace TAV {

namespace {

using Root::Variant;
using ObjectPtr = StrongPtr<Abstract>;

// Raises a Lua error whose text is never read as a format.
[[noreturn]] void RaiseError(lua_State* state, const String& message) {
  luaL_error(state, "%s", message.c_str());
  // luaL_error is declared to return int but never does; this upholds [[noreturn]], on which the
  // case labels that end in RaiseError without a break rely.
  __builtin_unreachable();
}

// The object pointer a userdata block holds, when the block is of a pointer
// kind by its metatable name and by its size; `found` says whether it was.
ObjectPtr ReadPointerBlock(lua_State* state, int index, const String& typeName, bool& found) {
  size_t size = lua_rawlen(state, index);
  found = true;
  if (typeName.starts_with(kStrongPtrPrefix) && size == sizeof(ObjectPtr)) {
    return *static_cast<ObjectPtr*>(lua_touserdata(state, index));
  }
  if (typeName.starts_with(kWeakPtrPrefix) && size == sizeof(WeakPtr<Abstract>)) {
    // An expired link gives an empty object with `found` still true, so the caller sees an empty
    // pointer and not an unknown type.
    return static_cast<WeakPtr<Abstract>*>(lua_touserdata(state, index))->lock();
  }
  found = false;
  return {};
}

// The categories of table elements, in the order in which the first one
// present chooses the array a table becomes.
enum ElementCategory { kPointerElement, kStringElement, kDoubleElement, kLongElement, kBoolElement, kCategories };

// The array of the elements read as T.
template <class T> Variant ArrayOf(const Array<Variant>& elements, T (Variant::*read)() const) {
  // One getter serves the whole table: {true, 2, 3.5} marks bool, long and double, double is
  // tested first, and all three elements are read with Get_Double.
  Array<T> values;
  for (const Variant& element : elements) values.push_back((element.*read)());
  return Variant(values);
}

Variant PullValue(lua_State* state, int index);

// A table becomes an array of the kind of its elements 1..n: any object
// gives an object array, else any text a text array, any non-integral number
// a double array, integers an int64 array, booleans a bool array.
Variant PullTable(lua_State* state, int index) {
  Array<Variant> elements;
  bool present[kCategories] = {};
  bool classifying = true;
  // Raw length and raw reads bypass __len and __index, and keys outside 1..count are not looked
  // at.
  lua_Integer count = static_cast<lua_Integer>(lua_rawlen(state, index));
  for (lua_Integer key = 1; key <= count; ++key) {
    lua_rawgeti(state, index, key);
    // A nested table is not descended into; it stands as an empty variant, which keeps the later
    // elements at their positions.
    Variant element = lua_istable(state, -1) ? Variant() : PullValue(state, -1);
    if (classifying) {
      int type = lua_type(state, -1);
      int category = element.Get_IsPointer()                                   ? kPointerElement
                     : type == LUA_TSTRING                                     ? kStringElement
                     : type == LUA_TNUMBER && !lua_isinteger(state, -1)        ? kDoubleElement
                     : type == LUA_TNUMBER                                     ? kLongElement
                     : type == LUA_TBOOLEAN                                    ? kBoolElement
                                                                               : kCategories;
      // The first invalid element ends the classification but not the reading. {1, {}, "a"} has
      // only marked long by then, so its three elements are read with Get_Long.
      if (category == kCategories) {
        Log(0, Level::Error, "Lua table contains an invalid value.");
        classifying = false;
      } else {
        present[category] = true;
      }
    }
    elements.push_back(std::move(element));
    lua_pop(state, 1);
  }
  // The count starts one past kPointerElement, which is 0, and so covers the other categories:
  // {object, 5} is refused as a whole.
  if (present[kPointerElement] && std::count(present + 1, present + kCategories, true) > 0) {
    Log(0, Level::Error, "Lua table contains pointers mixed with regular values.");
    return Variant();
  }
  if (present[kPointerElement]) return ArrayOf(elements, &Variant::Get_Pointer);
  if (present[kStringElement]) return ArrayOf(elements, &Variant::Get_String);
  if (present[kDoubleElement]) return ArrayOf(elements, &Variant::Get_Double);
  if (present[kLongElement]) return ArrayOf(elements, &Variant::Get_Long);
  if (present[kBoolElement]) return ArrayOf(elements, &Variant::Get_Bool);
  // An empty table ends here too, as an empty variant and not as an array of length 0.
  return Variant();
}

Variant PullValue(lua_State* state, int index) {
  index = lua_absindex(state, index);
  switch (lua_type(state, index)) {
    case LUA_TNIL:
      return Variant();
    case LUA_TBOOLEAN:
      return Variant(lua_toboolean(state, index) != 0);
    case LUA_TNUMBER:
      // Lua's number subtype decides, not the value: 3 becomes an int64, 3.0 a double.
      if (lua_isinteger(state, index)) return Variant(static_cast<int64_t>(lua_tointeger(state, index)));
      return Variant(static_cast<double>(lua_tonumber(state, index)));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return Variant(String(text, length));
    }
    case LUA_TLIGHTUSERDATA:
      return Variant::Borrowed(lua_touserdata(state, index));
    case LUA_TUSERDATA: {
      String typeName = LuaGetTypeName(state, index);
      bool found = false;
      ObjectPtr object = ReadPointerBlock(state, index, typeName, found);
      if (found) return Variant(object);
      Log(0, Level::Error, "Unknown Lua type: " + typeName);
      return Variant();
    }
    case LUA_TTABLE:
      return PullTable(state, index);
    default:
      Log(0, Level::Error, String("Invalid Lua type to convert to Variant: ") + luaL_typename(state, index));
      return Variant();
  }
}

// The metatable name of an object userdata of that kind and type.
String MetatableName(const char* prefix, const Root::APINode& type) {
  return prefix + ReplaceAll(type.Func_GetIdentifierPath(true), "::", "__");
}

}  // namespace

String LuaGetTypeName(lua_State* state, int index) {
  index = lua_absindex(state, index);
  // Without a metatable nothing was pushed, so this return leaves the stack level; the path below
  // pops both the metatable and the name.
  if (!lua_getmetatable(state, index)) return "void";
  lua_pushliteral(state, "__name");
  lua_rawget(state, -2);
  String name = LuaPullString(state, -1);
  lua_pop(state, 2);
  return name;
}

double LuaPullFloat(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TUSERDATA:
      RaiseError(state, "Floating-point value expected; found: " + LuaGetTypeName(state, index));
    case LUA_TFUNCTION:
      RaiseError(state, "Value cannot be converted to a number.");
    default:
      // What does not convert counts as 0 without an error: the text "2.5" gives 2.5, while "abc",
      // nil, booleans and tables give 0.
      return static_cast<double>(lua_tonumberx(state, index, nullptr));
  }
}

String LuaPullString(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TUSERDATA:
      RaiseError(state, "Value of type 'Root.Variant' expected; found: " + LuaGetTypeName(state, index));
    case LUA_TNUMBER:
      // Formatting from the number leaves the stack slot as it is; lua_tolstring would turn it
      // into a string in place.
      return FormatFloat(LuaPullFloat(state, index), 6, false);
    case LUA_TTABLE:
      Log(0, Level::Error, "Array cannot be converted to string.");
      return String();
    case LUA_TFUNCTION:
      RaiseError(state, "Value cannot be converted to a string.");
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return String(text, length);
    }
    default:
      // Nil, booleans, light userdata and threads read as empty text, with no log.
      return String();
  }
}

void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, StrongPtr<Root::APINode> type) {
  if (!type) RaiseError(state, "Invalid pointer type to be pushed.");
  LuaPushStrongPtr(state, std::move(object), MetatableName(kStrongPtrPrefix, *type));
}

void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, const String& metatableName) {
  // The block holds nothing until the metatable (and with it the collector
  // that releases the reference) is known to be there.
  auto* block = new (lua_newuserdata(state, sizeof(ObjectPtr))) ObjectPtr();
  luaL_setmetatable(state, metatableName.c_str());
  // luaL_setmetatable accepts an unregistered name and leaves the block without a metatable; this
  // check then raises while the block is still empty.
  luaL_checkudata(state, -1, metatableName.c_str());
  *block = std::move(object);
}

void LuaPushVariant(lua_State* state, const Variant& value) {
  using Flags = Root::Enum_APINodeFlags;
  StrongPtr<Root::APINode> type = value.Get_Type().lock();
  Flags flags = value.Get_Flags();
  // Tested before the pointer flags, so a value flagged both array and pointer becomes a table.
  // Each call leaves exactly one value on the stack, which lua_rawseti below relies on.
  if (Root::HasAny(flags, Flags::E_array)) {
    Array<Variant> elements = value.Get_Array();
    lua_createtable(state, elements.size(), 0);
    for (int i = 0; i < elements.size(); ++i) {
      LuaPushVariant(state, elements[i]);
      lua_rawseti(state, -2, i + 1);
    }
    return;
  }
  if (Root::HasAny(flags, Flags::E_weak) || Root::HasAny(flags, Flags::E_pointer)) {
    // A weak link is pushed as a strong pointer, so the object stays alive as long as the script's
    // block holds it.
    ObjectPtr object = Root::HasAny(flags, Flags::E_weak) ? value.Get_Weak().lock() : value.Get_Pointer();
    if (object) {
      // A present object goes by its own class, not by the type the variant declares; the declared
      // type serves only for an empty pointer.
      LuaPushStrongPtr(state, object, object->GetType(false).lock());
    } else if (type) {
      // An empty pointer is pushed as a userdata and not as nil, so it keeps its type name and
      // PullValue reads it back as an empty object.
      LuaPushStrongPtr(state, object, type);
    } else {
      LuaPushStrongPtr(state, object, kAbstractStrongPtrMetatable);
    }
    return;
  }
  API* api = gAPI;
  if (!type || !api) {
    lua_pushnil(state);
  } else if (type->Get_IsString()) {
    String text = value.Get_String();
    lua_pushlstring(state, text.data(), text.size());
  } else if (type == api->mTypeBool) {
    // Booleans go out as 1 or 0 and come back from PullValue as int64. Lua treats 0 as true, so a
    // script has to compare the number.
    lua_pushinteger(state, value.Get_Bool() ? 1 : 0);
  } else if (type == api->mTypeFloat || type == api->mTypeDouble) {
    lua_pushnumber(state, value.Get_Double());
  } else if (type == api->mTypeByte || type == api->mTypeShort || type == api->mTypeInt || type == api->mTypeLong ||
             type->Get_IsEnumInt()) {
    lua_pushinteger(state, value.Get_Long());
  } else {
    // Light userdata is a bare address that Lua neither owns nor collects; it is usable only while
    // the storage behind it lasts.
    lua_pushlightuserdata(state, value.Get_VoidPointer());
  }
}

Variant LuaPullVariantValue(lua_State* state, int index) { return PullValue(state, index); }

// Reads the top of the stack without popping it; a value that cannot be converted overwrites the
// target with an empty variant.
void LuaPullIntoVariant(lua_State* state, Variant& target) { target = LuaPullVariantValue(state, -1); }

}  // namespace TAV
