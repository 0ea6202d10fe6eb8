#pragma once
// Names between the API and Lua: member names that are Lua reserved words
// are stored with "___" in front, raw field stores that no metamethod sees,
// and a readable dump of the Lua stack for debugging.
#include "base/Types.h"

struct lua_State;

namespace TAV {

// "___" + name for a Lua reserved word ("end" -> "___end"); any other name,
// "goto" included, unchanged.
String LuaEscapeKeyword(const String& name);
// The name without a leading "___"; any other name unchanged.
String LuaUnescapeKeyword(const String& name);
// Removes trailing blanks, tabs, line ends, vertical tabs and form feeds.
void TrimRightInPlace(String& text);

// Stores the value on top of the stack under the name with a raw write: into
// the globals table, or into the table just below the value. The value is
// popped when `pop` is set.
void LuaSetField(lua_State* state, const String& name, bool toGlobals, bool pop);

// "type:" + the value: nil, true/false, "<" + type name + ">" for userdata,
// "%f" for numbers, the text up to its first zero byte for strings, the
// address in hexadecimal for functions and threads, and tables entry by entry
// down to depth 10 (deeper values are empty texts).
String LuaDescribeValue(lua_State* state, int index, int depth);
// When enabled, logs at Debug every stack slot from `first` to the top.
void LuaDumpStack(lua_State* state, bool enabled, int first);

}  // namespace TAV
