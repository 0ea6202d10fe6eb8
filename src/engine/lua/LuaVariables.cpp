// Script variables from Lua: the locals of the running script, the
// variables of the object it runs for, user and instance properties of
// objects, and the variables of a scope ("App" or a plug-in project's).
// Each access finds the variant that holds the variable and applies the
// accessor code to it (get, set or one of the array operations).
#include <lua.hpp>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "base/UserMembers.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/LuaVariant.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"

namespace TAV {

namespace {

using Generated = Root::Enum_APINodeGeneratedFlags;
using Flags = Root::Enum_APINodeFlags;
using NodePtr = StrongPtr<Root::APINode>;
using Root::Variant;

bool Modifies(int code) {
  constexpr Generated kModifying[] = {
      Generated::E_setter,         Generated::E_arrayer_add,       Generated::E_arrayer_insertat,
      Generated::E_arrayer_insert, Generated::E_arrayer_removeat,  Generated::E_arrayer_remove,
      Generated::E_arrayer_setat,  Generated::E_arrayer_setbackat, Generated::E_arrayer_clear};
  for (Generated modifying : kModifying)
    if (code == static_cast<int>(modifying)) return true;
  return false;
}

bool IsLocal(ScriptContext* context, const Variant* variable) {
  if (!context) return false;
  for (const auto& [name, local] : context->mLocals.mValues)
    if (&local == variable) return true;
  return false;
}

Engine* EngineOf(ScriptContext* context) { return context && context->mEngine ? context->mEngine : gEngine; }

// The scope of the running code: its plug-in project's, else "App".
String ScopeOf(ScriptContext* context) {
  StrongPtr<Root::Project> project = context ? context->mPluginProject.lock() : StrongPtr<Root::Project>();
  return project && project->m_AppNode ? project->m_AppNode->m_Name : String("App");
}

// A variable whose value is computed by the holder (read-only, scripted or
// transparent properties): read and written through the meta record.
int AccessComputed(lua_State* state, const NodePtr& node, const StrongPtr<Abstract>& instance, AbstractMeta& holder,
                   int code) {
  if (code == static_cast<int>(Generated::E_setter) || code == static_cast<int>(Generated::E_arrayer_clear)) {
    Variant fresh(String(), node->m_Type.lock(), static_cast<int>(node->m_Flags));
    int results = LuaVariantArrayAccessor(state, code, fresh);
    holder.SetScriptedProperty(instance, node, fresh);
    return results;
  }
  if (!Modifies(code) && node->Has(Flags::E_array)) {
    String entry = instance ? node->m_Name : UserMemberKey(*node);
    Variant& cache = holder.mValues[entry];
    cache = holder.GetScriptedProperty(instance, node);
    return LuaVariantArrayAccessor(state, code, cache);
  }
  Variant value = holder.GetScriptedProperty(instance, node);
  int results = LuaVariantArrayAccessor(state, code, value);
  if (Modifies(code)) holder.SetScriptedProperty(instance, node, value);
  return results;
}

Variant* FindVariable(lua_State* state, const String& scope, const String& name, bool searchLocals, bool report,
                      bool& exists);

// A variable that refers to a resource object not yet loaded: outside the
// running states nothing; in the Hybrid state, with the object made, a
// copy of it. Otherwise the resource is started (primed only, in the Hybrid
// state without an object) and the running script waits: it is paused and
// the line is broken off with "Waiting on resource.", so that the line runs
// again once the start has put the object into the variable. While the
// resource's object is being read, the read gives nothing without waiting.
Variant* ResolveUnloaded(lua_State* state, Engine* engine, const String& scope, const String& name, Variant& variable) {
  NodePtr type = variable.Get_Type().lock();
  NodePtr unloadedType = Root::UnloadedResource::sType.lock();
  if (!variable.Get_IsPointer() || !type || !unloadedType || !type->Func_IsA(unloadedType)) return &variable;
  Root::Enum_SystemState systemState = Root::SystemInfo::Get_State();
  const bool hybrid = systemState == Root::Enum_SystemState::E_Hybrid;
  if (systemState != Root::Enum_SystemState::E_Running && !hybrid) {
    Log(0, Level::Warning, "Cannot load resource object on-demand while not running: " + name);
    return nullptr;
  }
  StrongPtr<Abstract> held = variable.Get_Pointer();
  auto* placeholder = held ? dynamic_cast<Root::UnloadedResource*>(held.Ptr()) : nullptr;
  StrongPtr<Root::Resource> resource = placeholder ? placeholder->m_Resource.lock() : StrongPtr<Root::Resource>();
  auto* objectResource = resource ? dynamic_cast<Root::ObjectResource*>(resource.Ptr()) : nullptr;
  if (!objectResource) {
    Log(0, Level::Error, "Invalid unloaded resource: " + name);
    return nullptr;
  }
  if (Root::ObjectResource::s_PrimingResource.lock().Ptr() == objectResource) return nullptr;
  if (objectResource->m_Object && hybrid) {
    variable.Set_Pointer(objectResource->m_Object->AbstractClone());
    if (scope == "App") engine->RegisterVariableAll(name, 1, &variable, true);
    return &variable;
  }
  // Held: starting may replace the variable's placeholder, its last owner.
  StrongPtr<Root::Resource> keep = resource;
  if (!hybrid || objectResource->m_Object)
    objectResource->Func_Start();
  else
    objectResource->Func_PrimeObject(false);
  ScriptContext* context = ScripterLua::GetRunningContext(state);
  if (!context) return nullptr;
  context->mPaused = true;
  keep.reset();
  held.reset();
  lua_pushliteral(state, "Waiting on resource.");
  lua_error(state);
  return nullptr;
}

}  // namespace

int LuaAccessVariable(lua_State* state, const NodePtr& node, const StrongPtr<Abstract>& instance, int code,
                      const String& global) {
  if (node) {
    if (!global.empty()) FailedAssertion("global.empty()");
    if (!node->Has(Generated::E_instance | Generated::E_user | Generated::E_resource)) {
      constexpr const char* kNotAVariable =
          "node->Get_GeneratedFlags()&(Root::Enum_APINodeGeneratedFlags::E_instance|Root::Enum_"
          "APINodeGeneratedFlags::E_user|Root::Enum_APINodeGeneratedFlags::E_resource)";
      // A native property without a value here: only its wrappers reach it.
      // A script reaches one without them when it assigns a read-only one,
      // or when a description declares a member its plug-in binds nothing
      // to: a script's reach never stops the program, so the text is logged
      // at Error, a read gives nil and a write changes nothing.
      Log(0, Level::Error, String("Failed assertion: ") + kNotAVariable);
      if (Modifies(code)) return 0;
      lua_pushnil(state);
      return 1;
    }
  } else if (instance) {
    FailedAssertion("!instance");
  }
  ScriptContext* context = ScripterLua::GetRunningContext(state);

  if (!node) {
    bool exists = false;
    Variant* variable = FindVariable(state, ScopeOf(context), global, true, false, exists);
    if (!variable && exists) return 0;
    // A local that the running lines declare is bound as a raw global for
    // the run, so reaching it here means that it holds nil: it reads nil,
    // and what it is given is bound as the Lua value it is.
    if (variable && IsLocal(context, variable) && context->DeclaresLocal(global)) {
      if (code == static_cast<int>(Generated::E_setter)) {
        lua_pushvalue(state, -1);
        LuaSetField(state, global, true, true);
        return 0;
      }
      if (code == static_cast<int>(Generated::E_getter)) {
        lua_pushnil(state);
        return 1;
      }
    }
    if (variable) {
      int results = LuaVariantArrayAccessor(state, code, *variable);
      // A local of the run is bound as a raw global while the run lasts: an
      // assignment to one that held nil lands in the binding too, which is
      // what the run reads and what is read back when it pauses.
      if (code == static_cast<int>(Generated::E_setter) && IsLocal(context, variable)) {
        LuaPushVariant(state, *variable);
        LuaSetField(state, global, true, true);
      }
      return results;
    }
    // Not a script variable: what the globals table holds itself.
    if (context && context->mPaused) {
      lua_pushnil(state);
      return 1;
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    LuaPushString(state, global);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (lua_isnil(state, -1)) Log(0, Level::Error, "Variable does not exist: " + global);
    return 1;
  }

  AbstractMeta* holder = nullptr;
  Variant* variable = nullptr;
  StrongPtr<Abstract> owner;
  const bool computed = node->Has(Flags::E_readonly | Flags::E_scripted | Flags::E_transparent);
  if (instance) {
    holder = &instance->GetMeta();
    owner = instance;
    if (!computed) variable = &holder->mValues[node->m_Name];
  } else {
    String scope = node->Get_PluginIdentifier();
    Engine* engine = EngineOf(context);
    if (engine) holder = &engine->mScopes[scope];
    if (!computed) {
      variable = LuaFindVariable(state, scope, UserMemberKey(*node), false);
    }
  }
  if (computed) {
    if (!holder) FailedAssertion("meta");
    return AccessComputed(state, node, instance, *holder, code);
  }
  if (!variable) return 0;
  return LuaVariantArrayAccessor(state, code, *variable, owner);
}

Variant* LuaFindVariable(lua_State* state, const String& scope, const String& name, bool searchLocals, bool report) {
  bool exists = false;
  return FindVariable(state, scope, name, searchLocals, report, exists);
}

namespace {

// LuaFindVariable; `exists` tells a variable that gives nothing (an object
// resource that is not loaded) from one that is not there.
Variant* FindVariable(lua_State* state, const String& scope, const String& name, bool searchLocals, bool report,
                      bool& exists) {
  exists = true;
  ScriptContext* context = ScripterLua::GetRunningContext(state);
  if (searchLocals && context) {
    auto local = context->mLocals.mValues.find(name);
    if (local != context->mLocals.mValues.end()) return &local->second;
    if (context->mThis && context->mThis->mMeta) {
      auto& values = context->mThis->mMeta->mValues;
      auto member = values.find(name);
      if (member != values.end()) return &member->second;
    }
  }
  Engine* engine = EngineOf(context);
  auto* values = engine ? &engine->mScopes[scope].mValues : nullptr;
  auto found = values ? values->find(name) : decltype(values->find(name))();
  if (!values || found == values->end()) {
    exists = false;
    if (report) Log(0, Level::Error, "Variable does not exist: " + name);
    return nullptr;
  }
  return ResolveUnloaded(state, engine, scope, name, found->second);
}

}  // namespace

}  // namespace TAV
