#pragma once
// Values across the Lua boundary. This is the least that the Lua scripter
// needs: the type name of a value, number and text pulls, strong-pointer
// pushes, and variants both ways for scalars, texts, object pointers and
// arrays (as plain tables). Structure userdata, the array functions of
// tables and conversions into typed targets come with the full binding kit.
#include "base/Pointers.h"
#include "base/Types.h"
#include "plugins/root/variant/Variant.h"

struct lua_State;

namespace Root {
class APINode;
}

namespace TAV {

class Abstract;

// Kind prefixes of the metatable names of object userdata.
inline constexpr const char* kStrongPtrPrefix = "Class__StrongPtr__";
inline constexpr const char* kWeakPtrPrefix = "Class__WeakPtr__";
// The metatable of pointers typed with the object base, "null" among them.
inline constexpr const char* kAbstractStrongPtrMetatable = "Class__StrongPtr__Abstract";

// The "__name" of the value's metatable; "void" without a metatable, empty
// when the metatable has no name.
String LuaGetTypeName(lua_State* state, int index);

// A number; a function or a userdata raises a Lua error, other values that
// do not convert give 0.
double LuaPullFloat(lua_State* state, int index);
// A text: numbers with up to six decimals and no trailing zeros, nil and
// booleans empty; a table logs "Array cannot be converted to string." and
// gives the empty text; a function or a userdata raises a Lua error.
String LuaPullString(lua_State* state, int index);

// An 8-byte userdata holding a new strong reference, with the metatable
// "Class__StrongPtr__" + the type's identifier path ("::" as "__"). A null
// type raises "Invalid pointer type to be pushed."; a metatable that is not
// registered raises Lua's argument type error, before any reference is taken.
void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, StrongPtr<Root::APINode> type);
void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, const String& metatableName);

// One Lua value for the variant: nil without a type, 0/1 for Bool, integers
// for the integer and enumeration types, numbers, strings, objects as
// strong-pointer userdata typed with the object's own class (a null pointer
// as a userdata holding nothing), arrays as tables from key 1, structures as
// light userdata of their address.
void LuaPushVariant(lua_State* state, const Root::Variant& value);
// The variant of a Lua value: booleans as Bool, integers as Long, other
// numbers as Double, strings, pointer userdata as pointers, light userdata
// as borrowed addresses, tables as arrays of the kind of their elements
// (objects, else texts, else doubles, else Long, else Bool; objects mixed
// with other values give the empty variant and "Lua table contains pointers
// mixed with regular values."). Functions and threads log "Invalid Lua type
// to convert to Variant: ", userdata of another kind "Unknown Lua type: ";
// both give the empty variant.
Root::Variant LuaPullVariantValue(lua_State* state, int index);
// Writes the value on top of the stack into the target.
void LuaPullIntoVariant(lua_State* state, Root::Variant& target);

}  // namespace TAV
