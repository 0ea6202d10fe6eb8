#include "engine/lua/ScriptContext.h"

#include <algorithm>
#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "base/UserMembers.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

ScriptContext::ScriptContext(Engine* engine) : mEngine(engine), mSavedState(Root::Enum_SystemState::E_Running) {}

ScriptContext::ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode, StrongPtr<Root::APINode> function,
                             StrongPtr<Root::Script> script, StrongPtr<Abstract> thisObject)
    : mEngine(engine),
      mClassNode(std::move(classNode)),
      mFunction(std::move(function)),
      mScript(std::move(script)),
      mThis(std::move(thisObject)),
      mSavedState(Root::Enum_SystemState::E_Running) {}

ScriptContext::ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode,
                             StrongPtr<Root::ObjectResource> objectResource, StrongPtr<Abstract> owner,
                             StrongPtr<Abstract> thisObject, StrongPtr<Root::APINode> function,
                             StrongPtr<Root::Script> script)
    : ScriptContext(engine, std::move(classNode), std::move(function), std::move(script), std::move(thisObject)) {
  mObjectResource = std::move(objectResource);
  mSavedEngine = gEngine;
  mSavedState = Root::SystemInfo::Get_State();
  if (!engine) {
    if (!gEngine) {
      Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Hybrid);
      gEngine = new Engine();
      // The temporary host knows the application's names as the real one
      // does, without starting anything.
      if (StrongPtr<Root::Project> project = Root::gCurrentProject.lock()) project->Func_Register(false);
    }
    mEngine = gEngine;
  }
  const StrongPtr<Root::Project>& appProject = Root::SystemInfo::Get_AppProject();
  if (mScript && !(mScript->m_Project == appProject)) {
    mPluginProject = mScript->m_Project;
  } else if (mObjectResource && mObjectResource->m_ParentProject.lock().Ptr() != appProject.Ptr()) {
    mPluginProject = mObjectResource->m_ParentProject;
  }
  if (owner) mLocals.mValues["owner"] = Root::Variant(owner);
  if (mThis) mLocals.mValues["this"] = Root::Variant(mThis);
}

ScriptContext::ScriptContext(ScriptContext& source)
    : mEngine(source.mEngine),
      mContinuation(source.mContinuation),
      mClassNode(source.mClassNode),
      mFunction(source.mFunction),
      mScript(source.mScript),
      mThis(source.mThis),
      mPluginProject(source.mPluginProject),
      mLines(source.mLines),
      mNamePath(source.mNamePath),
      mLocals(source.mLocals),
      mSavedEngine(source.mSavedEngine),
      mSavedState(source.mSavedState),
      mLine(source.mLine),
      mLineWaitCalls(source.mLineWaitCalls),
      mLineWaitsDone(source.mLineWaitsDone),
      mLineWaiting(source.mLineWaiting),
      mTerminated(source.mTerminated),
      mReportCompileErrors(source.mReportCompileErrors),
      mCompileErrorsAsError(source.mCompileErrorsAsError),
      // Only the copy that goes on holds the wait: an older copy kept alive
      // (a held chain) must not reach the waiter's frame once it has returned.
      mWait(std::exchange(source.mWait, nullptr)) {
  source.mContinuation = this;
  if (mWait) mWait->current = this;
  if (source.mParentContext) {
    mParentContext = new ScriptContext(*source.mParentContext);
    mParentContext->mChildContext = this;
  }
}

ScriptContext::~ScriptContext() {
  // The copy a wait is on goes: the run has ended (a copy that paused again
  // has handed the wait on to its own copy).
  if (mWait && mWait->current == this) {
    mWait->done = true;
    mWait->result = mReturn;
  }
  // A chain being released unlinks the child first; only a child still
  // linked to this context is its own.
  if (mOwnsChild && mChildContext && mChildContext->mParentContext == this) delete mChildContext;
}

void ScriptContext::Finish() {
  if (gEngine != mEngine) FailedAssertion("gEngine == context.mEngine");
  delete mEngine;
  mEngine = nullptr;
  gEngine = mSavedEngine;
  Root::SystemInfo::Set_State(mSavedState);
}

int ScriptContext::Depth() const {
  int depth = 0;
  for (const ScriptContext* parent = mParentContext; parent; parent = parent->mParentContext) ++depth;
  return depth;
}

bool ScriptContext::DeclaresLocal(const String& name) const {
  return mDeclaredLocals && std::find(mDeclaredLocals->begin(), mDeclaredLocals->end(), name) != mDeclaredLocals->end();
}

String ScriptContext::Describe() const {
  String name = mFunction ? mFunction->Func_GetURI() : mNamePath ? Join(*mNamePath, ".") : String();
  String note = mResuming ? " resuming line " + std::to_string(mLine + 1) : String();
  // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  return "[" + std::to_string(Depth()) + "] " + name + note;
#pragma GCC diagnostic pop
}

void ScriptContext::ReleaseChain(ScriptContext* outermost) {
  ScriptContext* context = outermost;
  while (context && context->mChildContext) {
    ScriptContext* child = context->mChildContext;
    if (context->mHeld && context->mContinuation) context->mContinuation->mHeld = true;
    if (context->mHeld) {
      context->mChildContext = child->mContinuation;
    } else {
      child->mParentContext = nullptr;
      if (context->mParentContext) context->mParentContext->mChildContext = nullptr;
      delete context;
    }
    context = child;
  }
  if (context && !context->mHeld) delete context;
}

void ScriptContext::DeleteChain(ScriptContext* innermost) {
  while (innermost) {
    ScriptContext* parent = innermost->mParentContext;
    delete innermost;
    innermost = parent;
  }
}

bool CountDownLineWait(float& remaining) {
  remaining -= static_cast<float>(Root::SystemInfo::Get_TickInterval());
  return remaining > 0;
}

namespace {
ScriptWaitPump gScriptWaitPump = nullptr;
}  // namespace

void SetScriptWaitPump(ScriptWaitPump pump) { gScriptWaitPump = pump; }

ScriptWaitPump GetScriptWaitPump() { return gScriptWaitPump; }

void WaitForScript(ScriptContext& context) {
  if (!context.mPaused || !context.mContinuation || !gScriptWaitPump) return;
  ScriptWait wait;
  wait.current = context.mContinuation;
  wait.current->mWait = &wait;
  Engine* const engine = gEngine;
  gEngine = nullptr;
  // The pump may be removed while it runs (the plug-in terminating).
  while (!wait.done && gScriptWaitPump && gScriptWaitPump()) {
  }
  gEngine = engine;
  if (wait.done) {
    context.mReturn = wait.result;
  } else {
    wait.current->mWait = nullptr;
  }
}

namespace {

// The runs of user-member scripts that the object model asks for: each in a
// context of its own on the current host, or on a temporary host that is
// finished afterwards.
class HostUserMemberScripts final : public UserMemberScripts {
 public:
  void RunAccessor(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& property,
                   const StrongPtr<Root::Script>& script, const Root::Variant* value, Root::Variant* result) override {
    const bool makesEngine = !gEngine;
    StrongPtr<Root::APINode> classNode = object ? object->GetType(false).lock() : StrongPtr<Root::APINode>();
    ScriptContext context(gEngine, classNode, nullptr, object, StrongPtr<Abstract>(), property, script);
    if (value) context.mLocals.mValues["Value"] = *value;
    context.mEngine->RunScript(script, &context);
    WaitForScript(context);
    if (result) *result = context.mReturn;
    if (makesEngine) context.Finish();
  }

  void InitializeWithScripts(const StrongPtr<Abstract>& object, AbstractMeta& meta,
                             const StrongPtr<Root::APINode>& classNode) override {
    const bool makesEngine = !gEngine;
    ScriptContext context(gEngine, StrongPtr<Root::APINode>(), nullptr, StrongPtr<Abstract>(), StrongPtr<Abstract>(),
                          StrongPtr<Root::APINode>(), StrongPtr<Root::Script>());
    InitMembers(object, meta, classNode, true, &context);
    if (makesEngine) context.Finish();
  }

  Root::Variant RunPropertyScript(Abstract& object, const StrongPtr<Root::Script>& script,
                                  ScriptContext& context) override {
    Engine* engine = context.mEngine ? context.mEngine : gEngine;
    if (engine && script) {
      context.mScript = script;
      context.mLine = 0;
      context.mReturn = Root::Variant();
      if (StrongPtr<Abstract> self = object.GetThisStrong()) context.mLocals.mValues["owner"] = Root::Variant(self);
      Root::Variant weakThis;
      weakThis.Set_Weak(object.mWeakThis);
      context.mLocals.mValues["this"] = weakThis;
      engine->RunScript(script, &context);
      WaitForScript(context);
    }
    return context.mReturn;
  }
};

HostUserMemberScripts gHostUserMemberScripts;
// Installed while static objects are made: any program that can make a
// script context has the runner before its first object is read.
[[maybe_unused]] const bool kUserMemberScriptsInstalled = (SetUserMemberScripts(&gHostUserMemberScripts), true);

}  // namespace

void ResumeScript(Engine* engine, ScriptContext* paused) {
  if (!paused) return;
  if (Root::gSystemLogOptions.m_LogScriptExecution) Log(0, Level::Debug, "Resuming Lua.");
  // A terminated run goes no further; its chain is released unrun.
  if (paused->mTerminated) {
    ScriptContext::DeleteChain(paused);
    return;
  }
  ScriptContext* outermost = paused;
  for (ScriptContext* context = paused; context; context = context->mParentContext) {
    context->mResuming = true;
    outermost = context;
  }
  engine->RunScript(outermost->mScript, outermost);
  ScriptContext::ReleaseChain(outermost);
}

}  // namespace TAV
