#pragma once
// TAV::Engine: the script host, the one object through which the rest of the
// system runs scripts. It keeps one interpreter per script language (the Lua
// scripter under Lua), the variable scopes of the application and of each
// plug-in project, and the context whose lines run now. It runs no
// background job and takes no lock: everything here runs on the GUI thread.
#include <list>
#include <memory>
#include <unordered_map>

#include "base/AbstractMeta.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "engine/lua/PropertyTween.h"

namespace Root {
class APINode;
class Script;
class Variant;
}  // namespace Root

namespace TAV {

class ScriptContext;

// An interpreter of one script language.
class Scripter {
 public:
  virtual ~Scripter() = default;
  virtual int GetLanguage() const = 0;
  // Runs the lines in the context from its current line.
  virtual void Execute(ScriptContext* context, Array<String>* lines) = 0;
  // Makes the node and its subtree reachable from scripts.
  virtual void RegisterType(StrongPtr<Root::APINode> node) = 0;
  // Stores the value as a global of the interpreter; `skipConflictCheck`
  // skips the warning about an existing global of that name.
  virtual void RegisterVariable(const String& name, int unused, Root::Variant* value, bool skipConflictCheck) = 0;
  // Removes the global; with `keep` its value is copied back into `value`
  // first.
  virtual void SetVariable(const String& name, int unused, bool keep, Root::Variant* value) = 0;
  // The name under which a node name is stored in the interpreter, and back.
  virtual String EscapeName(const String& name) const = 0;
  virtual String UnescapeName(const String& name) const = 0;
};

class Engine {
 public:
  // Stops fatally unless the launch mode is Client.
  Engine();
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The interpreter of a language; a language without one is a fatal stop.
  Scripter* GetScripter(int language);
  // The same call on every scripter.
  void RegisterTypeAll(StrongPtr<Root::APINode> node);
  void RegisterVariableAll(const String& name, int unused, Root::Variant* value, bool skipConflictCheck);
  void SetVariableAll(const String& name, int unused, bool keep, Root::Variant* value);
  // Runs or resumes the script in the context when the system state allows
  // it: compiles it when needed, executes it and, when its innermost context
  // paused, queues the resume of a copy for the next frame. A script of a
  // language without scripter (as stored, CSS, GLSL or CPP) logs the
  // language at Error and does nothing.
  void RunScript(StrongPtr<Root::Script> script, ScriptContext* context);
  // The script host's self-check on this host: one-line scripts over
  // numbers, a native function, enumeration constants, registered globals,
  // a shared native array and a bound local, each compared with its
  // expected value. A failed check is the fatal stop; the variables it
  // registers are gone again when it returns.
  void RunSelfTests();
  // Expires when the host is deleted; holders of a plain pointer to the host
  // (callbacks) test it before they use the host.
  std::weak_ptr<const int> Lifetime() const { return mLifetime; }
  // Counts the frame's time off the wait of a copy queued after a rerun that only waited
  // instead of running its line again, where that run would do nothing
  // else: the line is a lone call of Root.Delay (WaitsAlone) whose wait
  // still has time left after this frame, and the run would start as the
  // previous one did. False when the line is to run.
  bool CountsDownWait(ScriptContext& paused);

  // Variables by scope: "App", or the name of a plug-in project's API node.
  std::unordered_map<String, AbstractMeta> mScopes;
  // The context whose lines run now; null when no script runs.
  ScriptContext* mContext = nullptr;
  // Set by the project's start before the application's start function runs.
  bool mStarted = false;
  // Set when a log callback failed; a finished run then reads no return
  // value.
  bool mStopped = false;
  // Interpreters by language; the host owns the one under Lua (3).
  std::unordered_map<int, Scripter*> mScripters;
  // Property tweens that the per-frame step advances, in the order added; a
  // list, so a tween's script may add tweens while one runs.
  std::list<PropertyTween> mTweens;

 private:
  void DeclareScriptLocals(Root::Script& script, ScriptContext& context);
  void LendArray(const String& name, Root::Variant* variable);
  void Compile(const StrongPtr<Root::Script>& script, ScriptContext* context, int language);
  // `rerunWaits`: the run was the rerun of a paused line alone in its chain,
  // and paused again at that line on a running wait of Root.Delay having
  // logged nothing.
  void QueueResume(ScriptContext* context, bool rerunWaits);

  // Resumes queued by this host see through this token whether the host
  // still exists; one queued by a host that is gone does nothing.
  std::shared_ptr<const int> mLifetime = std::make_shared<const int>(0);
  // The node of Root.Delay, found once.
  WeakPtr<Root::APINode> mDelayNode;
};

// The current script host; null while none exists.
extern Engine* gEngine;

}  // namespace TAV
