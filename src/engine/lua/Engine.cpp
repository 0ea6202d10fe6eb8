#include "engine/lua/Engine.h"

#include "base/Abstract.h"
#include "engine/Log.h"
#include "engine/Utilities.h"
#include "engine/lua/ScriptContext.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/script/Script.h"

namespace TAV {

Engine* gEngine = nullptr;

namespace {
constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);
}

Engine::Engine() {
  TAV_ASSERT(Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client);
  if (sMakeLuaScripter) mScripters[kLua] = sMakeLuaScripter();
}

Engine::~Engine() {
  auto lua = mScripters.find(kLua);
  if (lua != mScripters.end()) delete lua->second;
}

Scripter* Engine::GetScripter(int language) {
  auto found = mScripters.find(language);
  if (found == mScripters.end() || !found->second) {
    FatalError("No scripter: " + std::to_string(language));
  }
  return found->second;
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
  Scripter* scripter = GetScripter(language);

  Engine* savedEngine = gEngine;
  gEngine = this;
  ScriptContext* savedContext = mContext;
  mContext = context;
  // No compilation yet: the code's lines run as they are.
  Array<String> lines = Split(script->m_Code, "\n");
  context->mPaused = false;
  scripter->Execute(context, &lines);
  if (mContext != context) Log(0, Level::Warning, "Unexpected change of script context.");
  mContext = savedContext;
  gEngine = savedEngine;
}

ScriptContext::ScriptContext(Engine* engine) : mEngine(engine) {}

ScriptContext::ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode, StrongPtr<Abstract> owner,
                             StrongPtr<Abstract> thisObject, StrongPtr<Root::APINode> function,
                             StrongPtr<Root::Script> script)
    : mEngine(engine),
      mClassNode(std::move(classNode)),
      mFunction(std::move(function)),
      mScript(std::move(script)),
      mThis(std::move(thisObject)),
      mSavedEngine(gEngine),
      mSavedState(Root::SystemInfo::Get_State()) {
  if (!engine) {
    if (!gEngine) {
      Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Hybrid);
      gEngine = new Engine();
    }
    mEngine = gEngine;
  }
  if (owner) mLocals.mValues["owner"] = Root::Variant(owner);
  if (mThis) mLocals.mValues["this"] = Root::Variant(mThis);
}

void ScriptContext::Finish() {
  if (gEngine != mEngine) FailedAssertion("gEngine == context.mEngine");
  delete mEngine;
  mEngine = nullptr;
  gEngine = mSavedEngine;
  Root::SystemInfo::Set_State(mSavedState);
}

String ScriptContext::Describe() const {
  int depth = 0;
  for (ScriptContext* parent = mParentContext; parent; parent = parent->mParentContext) ++depth;
  return "[" + std::to_string(depth) + "] " + (mFunction ? mFunction->Func_GetURI() : String());
}

}  // namespace TAV
