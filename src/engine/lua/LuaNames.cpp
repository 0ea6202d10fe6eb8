/*
 * Translates names between the API and Lua, stores values in tables without running metamethods,
 * and renders Lua values as text. Escaping and unescaping are plain text operations that share one
 * prefix and touch no Lua state. The describing function calls itself for the keys and values of a
 * table, passing the depth along as both its limit and its indentation; the stack dump calls it at
 * depth 0 for each slot and logs one combined text.
 */
#include "engine/lua/LuaNames.h"

#include <lua.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/Log.h"
#include "base/NumberText.h"
#include "engine/lua/LuaValues.h"

namespace TAV {

namespace {

constexpr std::array<std::string_view, 21> kLuaKeywords = {
    "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
    "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};
constexpr bool KeywordsAreShortLowerCase() {
  for (std::string_view keyword : kLuaKeywords)
    if (keyword.size() < 2 || keyword.size() > 8 || keyword[0] < 'a' || keyword[0] > 'z') return false;
  return true;
}
static_assert(KeywordsAreShortLowerCase(), "LuaEscapeKeyword tests the length and first letter first");
constexpr std::string_view kEscapePrefix = "___";
// Deeper table levels describe as empty texts.
constexpr int kMaxDescribeDepth = 10;

}  // namespace

String LuaEscapeKeyword(const String& name) {
  // Every reserved word is two to eight lower-case letters: most API names
  // (capitalised) are told apart at the first letter.
  if (name.size() >= 2 && name.size() <= 8 && name[0] >= 'a' && name[0] <= 'z') {
    for (std::string_view keyword : kLuaKeywords) {
      if (name == keyword) return String(kEscapePrefix) + name;
    }
  }
  return name;
}

// Removes one prefix only, and does so whether or not a reserved word follows: "___end" gives
// "end", "___x" gives "x", and "______end" gives "___end".
String LuaUnescapeKeyword(const String& name) {
  return name.starts_with(kEscapePrefix) ? name.substr(kEscapePrefix.size()) : name;
}

void TrimRightInPlace(String& text) {
  // An empty or wholly blank text has no last character to keep, so npos becomes an erase from 0.
  size_t end = text.find_last_not_of(" \t\n\v\f\r");
  text.erase(end == String::npos ? 0 : end + 1);
}

void LuaSetField(lua_State* state, const String& name, bool toGlobals, bool pop) {
  if (toGlobals) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    // The stack is now value, globals, key, so the value is at -3; once its copy is pushed, the
    // globals table is at -3.
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 1);
  } else {
    lua_pushlstring(state, name.data(), name.size());
    lua_pushvalue(state, -2);
    // Table, value, key, copy: the table is at -4. The raw write takes the key and the copy,
    // leaving the original value on top for `pop` to decide.
    lua_rawset(state, -4);
  }
  if (pop) lua_pop(state, 1);
}

String LuaDescribeValue(lua_State* state, int index, int depth) {
  if (depth > kMaxDescribeDepth) return String();
  lua_checkstack(state, 10);
  // The pushes below would shift what a relative index such as -1 refers to.
  index = lua_absindex(state, index);
  int type = lua_type(state, index);
  String text = String(lua_typename(state, type)) + ":";
  switch (type) {
    case LUA_TNIL:
      return text + "nil";
    case LUA_TBOOLEAN:
      return text + (lua_toboolean(state, index) ? "true" : "false");
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
      return text + "<" + LuaGetTypeName(state, index) + ">";
    case LUA_TNUMBER: {
      // The longest "%f" text of a double has a sign, 309 digits, a point and six decimals: 317
      // characters, which fits.
      char buffer[512];
      std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(lua_tonumber(state, index)));
      return text + buffer;
    }
    case LUA_TSTRING:
      return text + lua_tostring(state, index);  // up to the first zero byte
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
      return text + Hex(reinterpret_cast<uintptr_t>(lua_topointer(state, index)));
    case LUA_TTABLE:
      break;
    default:
      return text;
  }
    // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  text += "<" + LuaGetTypeName(state, index) + ">{\n";
#pragma GCC diagnostic pop
  lua_pushvalue(state, index);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    // A table key is described one level deeper, so that a table that is
    // its own key cannot be described without end.
    int keyDepth = lua_type(state, -2) == LUA_TTABLE ? depth + 1 : 0;
    text += String(depth + 1, ' ') + "[" + LuaDescribeValue(state, -2, keyDepth) + "] " +
            LuaDescribeValue(state, -1, depth + 1) + "\n";
    // Drops the value but leaves the key, from which lua_next finds the following entry.
    lua_pop(state, 1);
  }
  // The last lua_next has already popped the key, so only the table's copy remains.
  lua_pop(state, 1);
  return text + String(depth, ' ') + "}";
}

void LuaDumpStack(lua_State* state, bool enabled, int first) {
  if (!enabled) return;
  int top = lua_gettop(state);
  String text = "Lua Stack Dump " + std::to_string(top) + " item(s):\n";
  // The header counts the whole stack, even when `first` skips slots; a `first` above the top logs
  // the header alone.
  for (int index = first; index <= top; ++index) {
    text += '[';
    text += std::to_string(index);
    text += "] " + LuaDescribeValue(state, index, 0) + "\n";
  }
  Log(0, Level::Debug, text);
}

}  // namespace TAV
