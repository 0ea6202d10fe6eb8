#pragma once
// TAV::ScriptContext: the context of one script run: its engine, the
// function and object it runs for, its locals and what it returned. This is
// the part that calls of API functions need; pausing, copying and resuming
// come with the script host.
#include "base/AbstractMeta.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/variant/Variant.h"

namespace Root {
class APINode;
class Project;
class Script;
}  // namespace Root

namespace TAV {

class Abstract;
class Engine;

class ScriptContext {
 public:
  explicit ScriptContext(Engine* engine);
  // The context of one call. Without an engine, and while no script host
  // exists, it makes a temporary host (state Hybrid) that Finish deletes.
  // The owner and the this object become the locals "owner" and "this".
  ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode, StrongPtr<Abstract> owner,
                StrongPtr<Abstract> thisObject, StrongPtr<Root::APINode> function, StrongPtr<Root::Script> script);
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Ends a call whose host was made for it: deletes the host and restores
  // the previous host and system state.
  void Finish();
  // "[" + depth + "] " + the function's dotted name.
  String Describe() const;

  Engine* mEngine = nullptr;
  ScriptContext* mParentContext = nullptr;
  StrongPtr<Root::APINode> mClassNode;
  StrongPtr<Root::APINode> mFunction;
  StrongPtr<Root::Script> mScript;
  StrongPtr<Abstract> mThis;
  // The plug-in project whose code runs; names resolve relative to it.
  WeakPtr<Root::Project> mPluginProject;
  AbstractMeta mLocals;
  Root::Variant mReturn;
  Engine* mSavedEngine = nullptr;
  Root::Enum_SystemState mSavedState = Root::Enum_SystemState::E_Running;
  int mLine = 0;
  bool mPaused = false;
};

}  // namespace TAV
