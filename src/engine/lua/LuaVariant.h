#pragma once
// Lua values as variants, and the array accessors that scripts reach arrays
// through: the variant accessor (script variables, properties held as
// variants, variant userdata) and the accessor of plain array tables.
#include <lua.hpp>

#include "base/APINodeEnums.h"
#include "base/Pointers.h"
#include "base/Variant.h"
#include "engine/lua/LuaValues.h"

namespace TAV {

// The accessor codes are the generated-flag bits that name them.
using LuaAccessor = Root::Enum_APINodeGeneratedFlags;

// The variant of a Lua value, its kind inferred from the value: booleans as
// Bool, integers as Long, other numbers as Double, texts, structure
// userdata as owned copies, object userdata as pointers, tables as arrays
// of the kind of their elements.
Root::Variant LuaPullVariantValue(lua_State* state, int index);
// A heap variant of the value that Lua owns (valid until Lua's next
// collection); the stack is unchanged.
Root::Variant* LuaPullVariant(lua_State* state, int index);
// Writes the value on top of the stack into the target, converted to the
// target's declared type and kind.
void LuaPullIntoVariant(lua_State* state, Root::Variant& target);

// Pushes an array variant as an array table; a scalar of one of the
// intrinsic or enumeration types as a number (false for other types).
void LuaPushVariantArray(lua_State* state, const Root::Variant& value);
bool LuaPushVariantScalar(lua_State* state, const Root::Variant& value, const LuaNodePtr& type);

// Applies the accessor to the variant with the arguments at index 2 and up
// (index 1 holds the array itself); gives the number of results pushed.
// The variant itself and the elements of a structure array are lent to
// Lua only with `owner`, the holder of the variant, which the borrowed
// values keep alive; without an owner Lua gets copies.
int LuaVariantArrayAccessor(lua_State* state, int code, Root::Variant& target, StrongPtr<Abstract> owner = {});
// Get at and insert at on the plain array table at index 1.
int LuaTableAccessor(lua_State* state, int code);
// The accessor code of an array function name ("Add" ... "Size"), 0 for none.
int LuaArrayFunctionCode(const String& name);

}  // namespace TAV
