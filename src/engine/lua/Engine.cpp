#include "engine/lua/Engine.h"

#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Defer.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

Engine* gEngine = nullptr;

namespace {

constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);

// The copied chain of a paused run, owned by its queued resume: released
// with the resume unless the resume took it.
struct PausedChain {
  explicit PausedChain(ScriptContext* innermost) : mInnermost(innermost) {}
  PausedChain(const PausedChain&) = delete;
  PausedChain& operator=(const PausedChain&) = delete;
  ~PausedChain() { ScriptContext::DeleteChain(mInnermost); }
  ScriptContext* Take() { return std::exchange(mInnermost, nullptr); }
  ScriptContext* mInnermost;
};

// Both maps start with 8 buckets and grow past one entry per bucket.
template <class Map> void ShapeMap(Map& map) {
  map.max_load_factor(1.0f);
  map.rehash(8);
}

// While a plug-in project's code runs, "App" is that project's application.
bool RunningPluginApp(String& name) {
  if (!gEngine || !gEngine->mContext) return false;
  StrongPtr<Root::Project> project = gEngine->mContext->mPluginProject.lock();
  if (!project || !project->m_AppNode) return false;
  name = project->m_AppNode->m_Name;
  return true;
}

}  // namespace

Engine::Engine() {
  SetRunningAppHook(&RunningPluginApp);
  ShapeMap(mScopes);
  ShapeMap(mScripters);
  TAV_ASSERT(Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client);
  mScripters[kLua] = new ScripterLua();
}

Engine::~Engine() {
  auto lua = mScripters.find(kLua);
  if (lua != mScripters.end()) delete lua->second;
}

Scripter* Engine::GetScripter(int language) {
  auto found = mScripters.find(language);
  if (found == mScripters.end() || !found->second) FatalError("No scripter: " + std::to_string(language));
  return found->second;
}

void Engine::RegisterTypeAll(StrongPtr<Root::APINode> node) {
  for (auto& [language, scripter] : mScripters) scripter->RegisterType(node);
}

void Engine::RegisterVariableAll(const String& name, int unused, Root::Variant* value, bool skipConflictCheck) {
  for (auto& [language, scripter] : mScripters) scripter->RegisterVariable(name, unused, value, skipConflictCheck);
}

void Engine::SetVariableAll(const String& name, int unused, bool keep, Root::Variant* value) {
  for (auto& [language, scripter] : mScripters) scripter->SetVariable(name, unused, keep, value);
}

void Engine::RunScript(StrongPtr<Root::Script> script, ScriptContext* context) {
  Root::Enum_SystemState state = Root::SystemInfo::Get_State();
  if (state == Root::Enum_SystemState::E_Paused) return;
  if (state != Root::Enum_SystemState::E_Running && state != Root::Enum_SystemState::E_Hybrid) {
    Log(0, Level::Warning, "Suppressed script due to system state: " + context->Describe());
    return;
  }
  if (!script || !script->Func_Valid()) return;
  int language = static_cast<int>(script->m_Language);
  switch (script->m_Language) {
    case Root::Enum_ScriptLanguage::E_None:
    case Root::Enum_ScriptLanguage::E_Internal:
      return;
    case Root::Enum_ScriptLanguage::E_Flow:
    case Root::Enum_ScriptLanguage::E_Expression:
      language = kLua;
      break;
    default:
      break;
  }
  // The language comes from the script, which may have been stored with one
  // that no scripter runs here: the script does nothing.
  auto found = mScripters.find(language);
  if (found == mScripters.end() || !found->second) {
    Log(0, Level::Error, "No scripter: " + std::to_string(language));
    return;
  }
  Scripter* scripter = found->second;

  Engine* savedEngine = gEngine;
  gEngine = this;
  ScriptContext* savedContext = mContext;
  mContext = context;
  const bool logging = Root::gSystemLogOptions.m_LogScriptExecution;
  if (logging) Log(0, Level::Debug, "Lua script: " + context->Describe());
  if (!context->mResuming && script->m_API) DeclareScriptLocals(*script, *context);
  if (script->m_CompiledLines.empty() ||
      script->m_CachedTestInstanceCounter != Root::SystemInfo::Get_TestInstanceLaunchedCounter()) {
    Compile(script, context, scripter->GetLanguage());
  } else if (!context->mResuming) {
    for (const auto& [name, value] : script->m_Variables.mValues) context->mLocals.mValues[name] = value;
  }
  context->mPaused = false;
  scripter->Execute(context, &script->m_CompiledLines);
  if (mContext != context) Log(0, Level::Warning, "Unexpected change of script context.");
  mContext = savedContext;
  if (context->mPaused && !context->mChildContext) QueueResume(context);
  if (!mContext) Root::SystemInfo::Set_ResetEventTimer(false);
  if (logging) {
    Log(0, Level::Debug,
        "Lua [" + std::to_string(context->Depth()) +
            "] done script: " + (context->mFunction ? context->mFunction->Func_GetURI() : ""));
  }
  gEngine = savedEngine;
}

// Each child of the script's API node declares a local of its name, empty
// and of its type.
void Engine::DeclareScriptLocals(Root::Script& script, ScriptContext& context) {
  for (const StrongPtr<Root::APINode>& declaration : script.m_API->Get_Children()) {
    if (!declaration) continue;
    StrongPtr<Root::APINode> type = declaration->Get_Type().lock();
    if (!type) Log(0, Level::Warning, "Local variable does not have a type: " + declaration->m_Name);
    Root::Variant local;
    local.Set_Type(type);
    context.mLocals.mValues[declaration->m_Name] = local;
  }
}

// The innermost context of a paused run queues the resume of a copy of its
// chain, which runs the paused line again at the next frame.
void Engine::QueueResume(ScriptContext* context) {
  if (Root::gSystemLogOptions.m_LogScriptExecution) Log(0, Level::Debug, "Pausing Lua.");
  auto chain = std::make_shared<PausedChain>(new ScriptContext(*context));
  String file = context->mFunction ? context->mFunction->Func_GetURI() : "(Script)";
  Array<String>* lines = context->mLines;
  String info = lines && context->mLine >= 0 && context->mLine < lines->size() ? (*lines)[context->mLine] : String();
  Defer(file, context->mLine, info, [chain, lifetime = std::weak_ptr<const int>(mLifetime), engine = this]() {
    if (!lifetime.expired()) ResumeScript(engine, chain->Take());
  });
}

}  // namespace TAV
