#include "engine/lua/ScripterLua.h"

#include <lua.hpp>

#include <utility>

#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/LineStepper.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaProtect.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/LuaVariant.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

namespace {

constexpr const char* kChunkCache = "_TAV_FUNCTIONS";

// Only the message of a Lua error: `[string "chunk"]:1: message` gives
// `message`.
String TrimErrorPosition(const String& message) {
  if (!message.starts_with("[string ")) return message;
  size_t quote = message.find("\"]:");
  if (quote == String::npos) return message;
  size_t colon = message.find(':', quote + 3);
  if (colon == String::npos) return message;
  return colon + 2 <= message.size() ? message.substr(colon + 2) : String();
}

// Logs the error value on top of the stack as "Lua error: " + its message
// and pops it.
void ReportError(lua_State* state) {
  String message;
  bool read = LuaProtectedCall(state, 1, 0, [&](lua_State* inner) {
    message = LuaPullString(inner, 1);
    return 0;
  });
  if (!read) lua_pop(state, 1);
  Log(0, Level::Error, "Lua error: " + TrimErrorPosition(message));
}

// Lua's own loaders read text only: "load" and "loadfile" get the mode "t"
// at their mode argument whatever they are given, "dofile" loads as text.
int LoadTextOnly(lua_State* state) {
  int modeIndex = static_cast<int>(lua_tointeger(state, lua_upvalueindex(2)));
  if (lua_gettop(state) < modeIndex) lua_settop(state, modeIndex);
  lua_pushliteral(state, "t");
  lua_replace(state, modeIndex);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
  return lua_gettop(state);
}

int DoFileTextOnly(lua_State* state) {
  const char* name = luaL_optstring(state, 1, nullptr);
  lua_settop(state, 1);
  if (luaL_loadfilex(state, name, "t") != LUA_OK) return lua_error(state);
  lua_call(state, 0, LUA_MULTRET);
  return lua_gettop(state) - 1;
}

// Tables nested deeper than this are not looked into: such a value is not kept.
constexpr int kMaxKeptDepth = 32;

// The Lua type name of the value at the index when no variant can hold it:
// a function or a coroutine, or a table that holds one at any depth. Null
// for a value that can be kept.
const char* UnkeptKind(lua_State* state, int index, int depth = 0) {
  index = lua_absindex(state, index);
  switch (lua_type(state, index)) {
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
      return luaL_typename(state, index);
    case LUA_TTABLE:
      break;
    default:
      return nullptr;
  }
  if (depth >= kMaxKeptDepth || !lua_checkstack(state, 3)) return "table";
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    const bool kept = !UnkeptKind(state, -1, depth + 1);
    lua_pop(state, 1);
    if (!kept) {
      lua_pop(state, 1);
      return "table";
    }
  }
  return nullptr;
}

void MakeLoadersTextOnly(lua_State* state) {
  for (auto [name, modeIndex] : {std::pair{"load", 3}, std::pair{"loadfile", 2}}) {
    lua_getglobal(state, name);
    lua_pushinteger(state, modeIndex);
    lua_pushcclosure(state, &LoadTextOnly, 2);
    LuaSetField(state, name, true, true);
  }
  lua_pushcfunction(state, &DoFileTextOnly);
  LuaSetField(state, "dofile", true, true);
}

}  // namespace

int LuaPanic(lua_State* state) {
  const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
  FatalError("Lua error outside a protected call: " + String(message));
}

ScripterLua::ScripterLua() {
  mLuaState = luaL_newstate();
  TAV_ASSERT(mLuaState);
  lua_State* state = mLuaState;
  luaL_openlibs(state);
  // Every object and structure the API hands a script is a userdata with a
  // finalizer, and Lua frees such a value only in the cycle after the one
  // that finalized it. Were each cycle to wait for the heap to double (the
  // default pause), a loop that makes and drops such values would grow the
  // heap without bound, each cycle's finalized values raising the next
  // cycle's threshold; a new cycle starts as soon as one ends instead.
  lua_gc(state, LUA_GCSETPAUSE, 100);
  MakeLoadersTextOnly(state);
  lua_atpanic(state, &LuaPanic);
  luaL_newmetatable(state, kAbstractStrongPtrMetatable);
  lua_pop(state, 1);
  luaL_newmetatable(state, "Class__WeakPtr__Abstract");
  lua_pop(state, 1);
  LuaPushStrongPtr(state, StrongPtr<Abstract>(), kAbstractStrongPtrMetatable);
  LuaSetField(state, "null", true, true);
  lua_newtable(state);
  LuaSetField(state, kChunkCache, true, true);
  LuaInstallGlobals(state);
}

ScripterLua::~ScripterLua() { lua_close(mLuaState); }

ScriptContext* ScripterLua::GetRunningContext(lua_State* state) {
  void* userData = nullptr;
  lua_getallocf(state, &userData);
  return static_cast<ScriptContext*>(userData);
}

void ScripterLua::Execute(ScriptContext* context, Array<String>* lines) {
  gSuppressNativeCalls = false;
  lua_State* state = mLuaState;
  void* userData = nullptr;
  lua_Alloc allocator = lua_getallocf(state, &userData);
  auto* enclosing = static_cast<ScriptContext*>(userData);
  lua_setallocf(state, allocator, context);
  // A run nested in another run's line: the outer locals are saved and
  // unbound for its time.
  if (enclosing) UnbindLocals(enclosing, true);
  context->mLines = lines;
  context->mReturn = Root::Variant();

  const int base = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(state, kChunkCache);
  lua_rawget(state, -2);
  lua_remove(state, -2);
  if (!lua_istable(state, -1)) FailedAssertion("lua_getglobal(mLuaState, \"_TAV_FUNCTIONS\")");
  const int cache = lua_gettop(state);

  // Bare line lists have no script to keep their step state in: theirs is
  // prepared for each run.
  StepState bareLines;
  StepState& steps = context->mScript ? context->mScript->m_StepState : bareLines;
  if (!steps.mPrepared) {
    PrepareLines(steps, *lines);
    for (const String& name : steps.mLocals) {
      context->mLocals.mValues[name] = Root::Variant(String());
      if (context->mScript) context->mScript->m_Variables.mValues[name] = Root::Variant(String());
    }
  }
  const Array<String>* declaredBefore = std::exchange(context->mDeclaredLocals, &steps.mLocals);
  BindLocals(context);
  if (RunLines(state, context, steps)) ReadReturnedValue(context, cache);
  lua_settop(state, base);

  // A paused context keeps the values its locals reached.
  UnbindLocals(context, context->mPaused);
  context->mDeclaredLocals = declaredBefore;
  if (enclosing) {
    BindLocals(enclosing);
  } else {
    Root::SystemInfo::Set_ResetEventTimer(false);
  }
  lua_setallocf(state, allocator, enclosing);
}

// After the lines ran: reports a failed line, or reads the one value a return
// line left into mReturn. A paused run returns nothing.
void ScripterLua::ReadReturnedValue(ScriptContext* context, int cache) {
  lua_State* state = mLuaState;
  if (context->mFailed) {
    ReportError(state);
    return;
  }
  if (context->mPaused) return;
  if (lua_gettop(state) - cache == 1) {
    if (!gEngine || !gEngine->mStopped) {
      lua_pushvalue(state, -1);
      bool converted = LuaProtectedCall(state, 1, 0, [context](lua_State* inner) {
        StrongPtr<Root::APINode> type = context->mFunction ? context->mFunction->Get_Type().lock() : nullptr;
        if (!type || type->Is(Root::Enum_APINodeType::E_unresolved)) {
          context->mReturn = LuaPullVariantValue(inner, 1);
        } else {
          Root::Variant value;
          value.Set_Type(type);
          LuaPullIntoVariant(inner, value);
          context->mReturn = value;
        }
        return 0;
      });
      if (!converted) {
        context->mFailed = true;
        ReportError(state);
        return;
      }
    }
    lua_pop(state, 1);
  }
  if (lua_gettop(state) != cache) Log(0, Level::Error, "Lua stack error.");
}

bool ScripterLua::WaitsAlone(const ScriptContext& context, std::string_view argument, const Root::APINode& delay) {
  const auto& locals = context.mLocals.mValues;
  const bool number = argument[0] >= '0' && argument[0] <= '9';
  if (locals.contains("Root") || (!number && !locals.contains(String(argument)))) return false;
  lua_State* state = mLuaState;
  const int top = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  bool alone = true;
  for (const auto& [name, value] : locals) {
    lua_pushlstring(state, name.data(), name.size());
    alone = lua_rawget(state, -2) == LUA_TNIL;
    lua_pop(state, 1);
    if (!alone) break;
  }
  if (alone) {
    lua_pushliteral(state, "Root");
    alone = lua_rawget(state, -2) == LUA_TTABLE;
  }
  if (alone) {
    lua_pushliteral(state, "Delay");
    const lua_CFunction function = lua_rawget(state, -2) == LUA_TFUNCTION ? lua_tocfunction(state, -1) : nullptr;
    alone = (function == LuaCallEntryOf(delay) || function == &LuaCallStatic || function == &LuaCallFunction) &&
            lua_getupvalue(state, -1, 1) &&
            lua_type(state, -1) == LUA_TLIGHTUSERDATA && LuaHandleNode(lua_touserdata(state, -1)) == &delay;
  }
  lua_settop(state, top);
  return alone;
}

void ScripterLua::BindLocals(ScriptContext* context) {
  for (auto& [name, value] : context->mLocals.mValues) Bind(name, value, false, context);
}

void ScripterLua::UnbindLocals(ScriptContext* context, bool keep) {
  for (auto& [name, value] : context->mLocals.mValues) {
    bool keepThis = keep && name != "this" && name != "owner" && name != "_Delays";
    if (keepThis && !CanKeep(*context, name)) keepThis = false;
    // A local of the script's own "local " lines is read back as the Lua
    // value it holds (a number stays a number, a boolean a boolean, nil
    // nil), not converted to the kind it last had.
    if (keepThis && context->DeclaresLocal(name)) value = Root::Variant();
    SetVariable(name, 0, keepThis, &value);
  }
}

bool ScripterLua::CanKeep(const ScriptContext& context, const String& name) {
  lua_State* state = mLuaState;
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(state, name.data(), name.size());
  lua_rawget(state, -2);
  const char* kind = UnkeptKind(state, -1);
  lua_pop(state, 2);
  if (!kind) return true;
  // The run goes on at this line after the pause, or once the nested run is over.
  Log(0, Level::Error,
      "Local '" + name + "' at line " + std::to_string(context.mLine + 1) + " cannot be kept across " +
          (context.mPaused ? "a pause" : "a scripted call") + ": " + kind);
  return false;
}

void ScripterLua::RegisterVariable(const String& name, int unused, Root::Variant* value, bool skipConflictCheck) {
  Bind(name, *value, skipConflictCheck, nullptr);
}

void ScripterLua::Bind(const String& name, const Root::Variant& value, bool skipConflictCheck,
                       const ScriptContext* context) {
  lua_State* state = mLuaState;
  if (!skipConflictCheck) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    if (lua_rawget(state, -2) != LUA_TNIL) Log(0, Level::Warning, "Variable name conflict: " + name);
    lua_pop(state, 2);
  }
  // A structure variable is not registered. An array variable goes to the
  // script as a table, read back when the variable is unbound: a userdata
  // borrowing the variable itself could outlive the run that owns it. A
  // structure that a script's own local held goes back to Lua as its copy.
  using Flags = Root::Enum_APINodeFlags;
  const Flags flags = value.Get_Flags();
  const bool structure = !Root::HasAny(flags, Flags::E_array) && Root::HasAny(flags, Flags::E_cpointer);
  // Booleans reach scripts as 0 and 1, except the Lua boolean that a
  // script's own local held.
  bool boolean = flags == Flags{} && gAPI && gAPI->mTypeBool && value.Get_Type().lock() == gAPI->mTypeBool;
  if (structure || boolean) {
    const bool declared = context && context->DeclaresLocal(name);
    if (structure && !declared) return;
    boolean = boolean && declared;
  }
  bool stored = LuaProtectedCall(state, 0, 0, [&](lua_State* inner) {
    if (boolean) {
      lua_pushboolean(inner, value.Get_Bool());
    } else {
      LuaPushVariant(inner, value);
    }
    LuaSetField(inner, name, true, true);
    return 0;
  });
  if (!stored) ReportError(state);
}

void ScripterLua::SetVariable(const String& name, int unused, bool keep, Root::Variant* value) {
  lua_State* state = mLuaState;
  if (keep) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, -2);
    lua_remove(state, -2);
    bool read = LuaProtectedCall(state, 1, 0, [&](lua_State* inner) {
      // An array or structure variable that still holds its userdata was
      // changed in place; a table the script put there replaces the value.
      bool inPlace =
          Root::HasAny(value->Get_Flags(), Root::Enum_APINodeFlags::E_array | Root::Enum_APINodeFlags::E_cpointer);
      // A local of Lua lines starts as an empty text; one that the script
      // gave an object (or a table) keeps that value, whatever kind it is.
      StrongPtr<Root::APINode> type = value->Get_Type().lock();
      bool text = !type || type->Get_IsString();
      bool object = lua_type(inner, 1) == LUA_TUSERDATA && text && !inPlace;
      if ((lua_istable(inner, 1) && !value->Get_IsArray()) || object) {
        *value = LuaPullVariantValue(inner, 1);
      } else if (lua_istable(inner, 1) || !inPlace) {
        LuaPullIntoVariant(inner, *value);
      }
      return 0;
    });
    if (!read) ReportError(state);
  }
  lua_pushnil(state);
  LuaSetField(state, name, true, true);
}

String ScripterLua::EscapeName(const String& name) const { return LuaEscapeKeyword(name); }

String ScripterLua::UnescapeName(const String& name) const { return LuaUnescapeKeyword(name); }

}  // namespace TAV
