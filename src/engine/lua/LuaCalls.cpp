// Calls from Lua into the API: the Lua value of every API function and the
// construction of objects by calling a class table. A function with a
// registered Lua wrapper goes straight to it; one implemented as a script
// runs in a child context of the calling script, with its arguments bound
// as locals. A child that pauses stays linked below its caller, whose line
// stepper resumes it later and delivers its value.
#include <lua.hpp>

#include <memory>

#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaInstance.h"
#include "engine/lua/LuaMemberEntry.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/LuaVariant.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

namespace {

using Kind = Root::Enum_APINodeType;
using Generated = Root::Enum_APINodeGeneratedFlags;
using NodePtr = StrongPtr<Root::APINode>;

// The node whose definition a call uses: the node it was copied from, while
// that lives.
NodePtr DefiningNode(const NodePtr& node) {
  NodePtr source = node->m_CloneSource.lock();
  return source ? source : node;
}

// The argument counts a function accepts: all its children, and the
// argument children before the first one with a default.
struct ArgumentCounts {
  int required = 0;
  int total = 0;
};
ArgumentCounts CountArguments(const Root::APINode& function) {
  ArgumentCounts counts;
  counts.total = function.m_Children.size();
  for (const NodePtr& child : function.m_Children) {
    if (!child || !child->Is(Kind::E_arg)) continue;
    if (!child->m_Default.empty()) break;
    ++counts.required;
  }
  return counts;
}

bool ExpectsValue(const Root::APINode& function) {
  return !function.m_Type.expired() || function.m_Flags != Root::Enum_APINodeFlags{};
}

bool HoldsValue(const Root::Variant& value) {
  return !value.Get_Type().expired() || value.Get_Flags() != Root::Enum_APINodeFlags{};
}

// What a call on an instance of an object resource's tree runs with: the
// instance's owner resource, that resource's class node and the instance
// that owns it. Empty for any other object.
struct OwnerData {
  NodePtr classNode;
  StrongPtr<Root::ObjectResource> resource;
  StrongPtr<Abstract> instance;
};
OwnerData OwnerDataOf(const StrongPtr<Abstract>& object) {
  OwnerData owner;
  NodePtr instanceType = Root::Instance::sType.lock();
  NodePtr type = object ? object->GetType(false).lock() : NodePtr();
  if (!instanceType || !type || !type->Func_IsA(instanceType)) return owner;
  auto* instance = dynamic_cast<Root::Instance*>(object.Ptr());
  if (!instance) return owner;
  owner.resource = instance->Get_OwnerResource();
  if (owner.resource) owner.classNode = owner.resource->Get_ClassNode();
  owner.instance = instance->m_OwnerInstance.lock();
  return owner;
}

// Binds the call's arguments as the child's locals, from the last child of
// the function to the first: each argument child gets its default, and the
// value on top of the stack when one was given for its position.
void BindArguments(lua_State* state, const Root::APINode& function, ScriptContext& child, int given) {
  const auto& children = function.m_Children;
  for (int i = children.size() - 1; i >= 0; --i) {
    const NodePtr& argument = children[i];
    if (!argument || !argument->Is(Kind::E_arg)) continue;
    Root::Variant& local = child.mLocals.mValues[argument->m_Name];
    local = Root::Variant(argument->m_Default, argument->m_Type.lock(), static_cast<int>(argument->m_Flags));
    if (i < given) {
      LuaPullIntoVariant(state, local);
      lua_pop(state, 1);
    }
  }
}

// Runs the child of the caller for the defining node. Gives the number of
// results pushed by the rows that push themselves, or -1 when the run's
// return value decides.
int RunChild(lua_State* state, ScriptContext& caller, const NodePtr& definition, const LuaInstance& instance) {
  ScriptContext* child = caller.mChildContext;
  Engine* engine = caller.mEngine;
  if (definition->Is(Kind::E_event)) {
    if (!instance.mObject) FailedAssertion("instance");
    child->mScript = Root::SystemInfo::Func_GetObjectEventScript(instance.mObject, {definition}, {-1});
    engine->RunScript(child->mScript, child);
  } else if (definition->m_Script) {
    child->mScript = definition->m_Script;
    engine->RunScript(child->mScript, child);
  } else if (definition->Has(Generated::E_cloner)) {
    if (!instance.mObject) FailedAssertion("instance");
    LuaPushObject(state, instance.mObject->AbstractClone(), {});
    if (caller.mChildContext) FailedAssertion("!context->mChildContext");
    return 1;
  } else if (definition->Has(Generated::E_constructor)) {
    if (!definition->m_Children.empty()) {
      Log(0, Level::Error, "Custom constructor does not have a script: " + definition->Func_GetURI());
      return 0;
    }
    NodePtr classNode = definition->m_Parent.lock();
    LuaPushStrongPtr(state, classNode ? classNode->Func_New() : StrongPtr<Abstract>(), classNode);
    if (caller.mChildContext) FailedAssertion("!context->mChildContext");
    return 1;
  }
  return -1;
}

}  // namespace

String LuaArgumentCountMessage(const String& name, int expected, int given) {
  return "Function '" + name + "' expected " + std::to_string(expected) + " argument(s), but " + std::to_string(given) +
         " was provided.";
}

String LuaArgumentRangeMessage(const String& name, int low, int high, int given) {
  return "Function '" + name + "' expected " + std::to_string(low) + " to " + std::to_string(high) +
         " arguments, but " + std::to_string(given) + " was provided.";
}

int LuaCallFunction(lua_State* state) {
  NodePtr node = LuaClosureNode(state);
  if (!node) return 0;
  LuaInstance instance;
  const bool hasInstance = node->Get_HasInstanceParameter();
  if (hasInstance) {
    instance = LuaAnyInstanceOf(state, 1);
    if (!instance.mAddress) {
      Log(0, Level::Error, "Function expected instance: " + node->Func_GetURI());
      return 0;
    }
    // A function taken from one class and called on an object of another
    // would read that object as the wrong type.
    LuaCheckInstanceType(state, 1, instance, node->m_Parent.lock());
  }
  if (node->m_ScripterFunction) {
    gLuaCalledNode = node.Ptr();
    return node->m_ScripterFunction(state, instance.mAddress);
  }

  NodePtr definition = DefiningNode(node);
  if (definition->m_Parent.expired()) FailedAssertion("originalFunc->Get_Parent()");
  if (definition->Is(Kind::E_property) && definition->Has(Generated::E_user))
    return LuaAccessVariable(state, definition, instance.mObject, static_cast<int>(node->m_GeneratedFlags), String());

  ScriptContext* caller = ScripterLua::GetRunningContext(state);
  if (!caller) FailedAssertion("context");
  const bool makesChild =
      !(definition->Has(Generated::E_constructor) || definition->Has(Generated::E_cloner)) || definition->m_Script;
  if (makesChild && !caller->mChildContext) {
    const OwnerData owner = OwnerDataOf(instance.mObject);
    auto child = std::make_unique<ScriptContext>(caller->mEngine, owner.classNode, owner.resource, owner.instance,
                                                 instance.mObject, definition, definition->m_Script);
    child->mReportCompileErrors = caller->mReportCompileErrors;
    if (child->mPluginProject.lock().Ptr() != caller->mPluginProject.lock().Ptr())
      FailedAssertion("newContext->mPluginProject == context->mPluginProject");
    ArgumentCounts counts = CountArguments(*definition);
    const int given = lua_gettop(state) - (hasInstance ? 1 : 0);
    if (given < counts.required || given > counts.total) {
      if (counts.required == counts.total) {
        Log(0, Level::Error, LuaArgumentCountMessage(node->Func_GetURI(), counts.total, given));
      } else {
        Log(0, Level::Error, LuaArgumentRangeMessage(node->Func_GetURI(), counts.required, counts.total, given));
        return 0;
      }
    }
    BindArguments(state, *definition, *child, given);
    child->mParentContext = caller;
    caller->mChildContext = child.release();
  }

  int pushed = RunChild(state, *caller, definition, instance);
  if (pushed >= 0) return pushed;
  ScriptContext* child = caller->mChildContext;
  if (!child) return 0;
  if (child->mPaused) {
    // The queued resume carries a copy of the whole chain on; this child is
    // spent, and the caller deletes it when it goes.
    caller->mPaused = true;
    caller->mOwnsChild = true;
    return 0;
  }
  Root::Variant result = child->mReturn;
  StrongPtr<Root::Script> script = child->mScript;
  delete child;
  caller->mChildContext = nullptr;
  caller->mOwnsChild = false;

  const String name = node->Func_GetURI();
  if (ExpectsValue(*node) && !HoldsValue(result)) {
    if (!caller->mEngine || !caller->mEngine->mStopped)
      Log(0, Level::Error, "Function expected a return value: " + name);
    return 0;
  }
  if (!ExpectsValue(*node) && HoldsValue(result)) {
    Log(0, Level::Error, "Function did not expect a return value: " + name);
    return 0;
  }
  if (!HoldsValue(result)) return 0;
  auto language = script ? script->m_Language : Root::Enum_ScriptLanguage::E_None;
  if (language != Root::Enum_ScriptLanguage::E_Lua && language != Root::Enum_ScriptLanguage::E_Flow)
    Log(0, Level::Error, "Unexpected scripting language returned a value from: " + name);
  LuaPushVariant(state, result);
  return 1;
}

int LuaCallStatic(lua_State* state) {
  Root::APINode* node = LuaHandleNode(lua_touserdata(state, lua_upvalueindex(1)));
  if (!node || !node->m_ScripterFunction) return LuaCallFunction(state);
  gLuaCalledNode = node;
  return node->m_ScripterFunction(state, nullptr);
}

LuaCallEntry LuaCallEntryOf(const Root::APINode& function) {
  if (!function.m_ScripterFunction || function.Get_HasInstanceParameter()) return &LuaCallFunction;
  const LuaCallEntry direct = LuaStaticEntryOf(function.m_ScripterFunction);
  return direct ? direct : &LuaCallStatic;
}

int LuaConstruct(lua_State* state) {
  NodePtr classNode = LuaClosureNode(state);
  if (!classNode) return 0;
  lua_remove(state, 1);
  const int given = lua_gettop(state);
  NodePtr constructor = classNode->Func_GetDefaultConstructor(given);
  // Called with no values, a declared form whose first argument has no
  // default is no match (it is only the longest form there is): the
  // class's own form without arguments is.
  if (given == 0 && constructor && !constructor->m_Children.empty() && constructor->m_Children[0] &&
      constructor->m_Children[0]->m_Default.empty())
    constructor = {};
  NodePtr factory;
  if (constructor) factory = constructor->GeneratedFunction(0);
  if (!factory) factory = classNode->GeneratedFunction(0);
  if (!factory) {
    Log(0, Level::Error, "Constructor has not been generated: " + classNode->Func_GetURI());
    return 0;
  }
  if (factory->m_ScripterFunction) {
    gLuaCalledNode = factory.Ptr();
    return factory->m_ScripterFunction(state, nullptr);
  }
  if (given == 0) {
    LuaPushStrongPtr(state, classNode->Func_New(), classNode);
    return 1;
  }
  StrongPtr<Abstract> object = LuaPullStrongPtr(state, -1, classNode);
  LuaPushStrongPtr(state, object, classNode);
  return 1;
}

}  // namespace TAV
