#include "engine/lua/Engine.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Defer.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

Engine* gEngine = nullptr;

namespace {

constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);

// The scripter that runs a script of `language` (Flow and Expression
// scripts are transcribed to Lua); -1 for the languages that run nothing.
int ScripterLanguage(Root::Enum_ScriptLanguage language) {
  switch (language) {
    case Root::Enum_ScriptLanguage::E_None:
    case Root::Enum_ScriptLanguage::E_Internal:
      return -1;
    case Root::Enum_ScriptLanguage::E_Flow:
    case Root::Enum_ScriptLanguage::E_Expression:
      return kLua;
    default:
      return static_cast<int>(language);
  }
}

bool StateRunsScripts(Root::Enum_SystemState state) {
  return state == Root::Enum_SystemState::E_Running || state == Root::Enum_SystemState::E_Hybrid;
}

// The compiled lines stand for the script: they were made, and for the
// test instance launched last.
bool CompiledLinesCurrent(const Root::Script& script) {
  return !script.m_CompiledLines.empty() &&
         script.m_CachedTestInstanceCounter == Root::SystemInfo::Get_TestInstanceLaunchedCounter();
}

// The copied chain of a paused run, owned by its queued resume: released
// with the resume unless the resume took it.
struct PausedChain {
  explicit PausedChain(ScriptContext* innermost) : mInnermost(innermost) {}
  PausedChain(const PausedChain&) = delete;
  PausedChain& operator=(const PausedChain&) = delete;
  ~PausedChain() { ScriptContext::DeleteChain(mInnermost); }
  ScriptContext* Take() { return std::exchange(mInnermost, nullptr); }
  ScriptContext* mInnermost;
  // The wait callback's place: the paused function's dotted name (or
  // "(Script)"), the line and its text.
  String mFile;
  int mLine = 0;
  String mInfo;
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
  // The scope values go first, out of the map: an object they release may
  // look a value up while it goes, and then finds none.
  { const auto scopes = std::move(mScopes); mScopes.clear(); }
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
  if (!StateRunsScripts(state)) {
    Log(0, Level::Warning, "Suppressed script due to system state: " + context->Describe());
    return;
  }
  if (!script || !script->Func_Valid()) return;
  const int language = ScripterLanguage(script->m_Language);
  if (language < 0) return;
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
  // A paused line run again alone in its chain: whether it only waited.
  const bool rerun = context->mResuming && !context->mParentContext && !context->mChildContext;
  const int line = context->mLine;
  const int64_t logged = Root::Log::AddedCount();
  if (logging) Log(0, Level::Debug, "Lua script: " + context->Describe());
  if (!context->mResuming && script->m_API) DeclareScriptLocals(*script, *context);
  if (!CompiledLinesCurrent(*script)) {
    Compile(script, context, scripter->GetLanguage());
  } else if (!context->mResuming) {
    for (const auto& [name, value] : script->m_Variables.mValues) context->mLocals.mValues[name] = value;
  }
  context->mPaused = false;
  scripter->Execute(context, &script->m_CompiledLines);
  if (mContext != context) Log(0, Level::Warning, "Unexpected change of script context.");
  mContext = savedContext;
  if (context->mPaused && !context->mChildContext) {
    QueueResume(context, rerun && context->mLine == line && context->mLineWaiting && context->mLineWaitsDone == 0 &&
                             Root::Log::AddedCount() == logged);
  }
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

namespace {

// Queues the resume of a paused chain for the next frame, as a wait callback
// named by the paused line. A resume whose host is gone does nothing.
void DeferResume(Engine* engine, std::weak_ptr<const int> lifetime, std::shared_ptr<PausedChain> chain,
                 bool rerunWaits) {
  Defer(chain->mFile, chain->mLine, chain->mInfo, [engine, lifetime, chain, rerunWaits]() {
    if (lifetime.expired()) return;
    // The line waits on: the wait callback goes to the back of the list,
    // where the rerun would have queued it.
    if (rerunWaits && engine->CountsDownWait(*chain->mInnermost)) {
      DeferResume(engine, lifetime, chain, true);
      return;
    }
    ResumeScript(engine, chain->Take());
  });
}

// "Root.Delay(step)" gives "step", "Root.Delay(0.5);" gives "0.5": the
// argument of a line that is one call of Root.Delay with one name or
// unsigned number; empty for any other line.
std::string_view LoneDelayArgument(std::string_view chunk) {
  constexpr std::string_view kCall = "Root.Delay(", kSpace = " \t\n\v\f\r";
  auto trimRight = [&](std::string_view text) {
    const size_t end = text.find_last_not_of(kSpace);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  };
  chunk = trimRight(chunk);
  if (chunk.ends_with(';')) chunk = trimRight(chunk.substr(0, chunk.size() - 1));
  if (!chunk.starts_with(kCall) || !chunk.ends_with(')')) return {};
  std::string_view argument = chunk.substr(kCall.size(), chunk.size() - kCall.size() - 1);
  const size_t start = argument.find_first_not_of(kSpace);
  argument = start == std::string_view::npos ? std::string_view() : trimRight(argument.substr(start));
  if (argument.empty()) return {};
  auto is = [&](auto test) { return std::all_of(argument.begin(), argument.end(), test); };
  const bool digitFirst = argument[0] >= '0' && argument[0] <= '9';
  if (digitFirst) {
    const size_t dot = argument.find('.');
    const bool number = is([](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
                        (dot == std::string_view::npos || argument.find('.', dot + 1) == std::string_view::npos);
    return number ? argument : std::string_view();
  }
  return is([](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) ? argument
                                                                                               : std::string_view();
}

}  // namespace

// The innermost context of a paused run queues the resume of a copy of its
// chain, which runs the paused line again at the next frame.
void Engine::QueueResume(ScriptContext* context, bool rerunWaits) {
  if (Root::gSystemLogOptions.m_LogScriptExecution) Log(0, Level::Debug, "Pausing Lua.");
  auto chain = std::make_shared<PausedChain>(new ScriptContext(*context));
  chain->mFile = context->mFunction ? context->mFunction->Func_GetURI() : "(Script)";
  chain->mLine = context->mLine;
  Array<String>* lines = context->mLines;
  if (lines && context->mLine >= 0 && context->mLine < lines->size()) chain->mInfo = (*lines)[context->mLine];
  DeferResume(this, mLifetime, std::move(chain), rerunWaits);
}

// A rerun of the line would start as the previous one did (RunScript's
// gates, the compiled lines, no run going on that it would nest in, no
// logging) and only call Root.Delay, whose wait goes on: the call's count
// down is made here. Whatever else a rerun touches (the locals bound to Lua
// and read back) comes out as it was, as the previous rerun showed.
bool Engine::CountsDownWait(ScriptContext& paused) {
  if (paused.mParentContext || paused.mChildContext || paused.mTerminated || mContext) return false;
  if (Root::gSystemLogOptions.m_LogScriptExecution) return false;
  if (!StateRunsScripts(Root::SystemInfo::Get_State())) return false;
  Root::Script* script = paused.mScript.Ptr();
  if (!script || !script->Func_Valid() || paused.mLines != &script->m_CompiledLines) return false;
  if (ScripterLanguage(script->m_Language) != kLua || !CompiledLinesCurrent(*script)) return false;
  const StepState& steps = script->m_StepState;
  const int line = paused.mLine;
  if (!steps.mPrepared || line < 0 || line >= steps.mChunks.size() || steps.mKinds[line] != LineKind::Statement)
    return false;
  auto found = mScripters.find(kLua);
  auto* lua = found == mScripters.end() ? nullptr : dynamic_cast<ScripterLua*>(found->second);
  if (!lua || ScripterLua::GetRunningContext(lua->mLuaState)) return false;
  StrongPtr<Root::APINode> delay = mDelayNode.lock();
  if (!delay && gAPI) {
    delay = gAPI->Find("Root.Delay");
    if (delay && delay->Is(Root::Enum_APINodeType::E_unresolved)) delay = nullptr;
    mDelayNode = delay;
  }
  const std::string_view argument = LoneDelayArgument(steps.mChunks[line]);
  if (!delay || argument.empty() || !lua->WaitsAlone(paused, argument, *delay)) return false;
  auto slot = paused.mLocals.mValues.find("_Delays");
  if (slot == paused.mLocals.mValues.end()) return false;
  Array<float> delays = slot->second.Get_ValueArrayFloat();
  if (line >= delays.size() || !CountDownLineWait(delays[line])) return false;
  slot->second.Set_ValueArrayFloat(delays);
  // As the end of a run outside any other does.
  Root::SystemInfo::Set_ResetEventTimer(false);
  return true;
}

}  // namespace TAV
