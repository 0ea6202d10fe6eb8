#pragma once
// TAV::ScriptContext: the context of one script run: the engine it runs on,
// the object and function it runs for, the script, its locals, the line it is
// on, what it returned, whether it failed, and whether it waits to be
// resumed. A context that pauses is copied, with every calling context above
// it, and the copy resumes later; the calling contexts of a nested call form
// a chain through mParentContext and mChildContext.
#include "base/AbstractMeta.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "base/Variant.h"

namespace Root {
enum class Enum_SystemState : int32_t;
class APINode;
class ObjectResource;
class Project;
class Script;
}  // namespace Root

namespace TAV {

class Abstract;
class Engine;
class ScriptContext;

// The wait of WaitForScript on a paused run: the copy that goes on with the
// run (each copy made of it takes its place), and, once the run has ended,
// what it returned. A copy that goes without having run (its host gone)
// ends the wait too.
struct ScriptWait {
  ScriptContext* current = nullptr;
  bool done = false;
  Root::Variant result;
};

class ScriptContext {
 public:
  // A context on the engine with nothing to run for (self-tests, bare line
  // lists).
  explicit ScriptContext(Engine* engine);
  ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode, StrongPtr<Root::APINode> function,
                StrongPtr<Root::Script> script, StrongPtr<Abstract> thisObject);
  // The context of one call. Without an engine, and while no script host
  // exists, it makes a temporary host (state Hybrid) that Finish deletes.
  // The owner and the this object become the locals "owner" and "this"; the
  // object resource (the owner resource of an instance) lends its project
  // when that is not the application's.
  ScriptContext(Engine* engine, StrongPtr<Root::APINode> classNode, StrongPtr<Root::ObjectResource> objectResource,
                StrongPtr<Abstract> owner, StrongPtr<Abstract> thisObject, StrongPtr<Root::APINode> function,
                StrongPtr<Root::Script> script);
  // The copy of a paused context: what it needs to go on (engine, pointers,
  // line list, locals, line, compile flags, saved engine and state), with
  // its run flags clear. Every context above the source is copied too, into
  // a chain of the same shape. The source's mContinuation becomes the copy.
  ScriptContext(ScriptContext& source);
  ScriptContext& operator=(const ScriptContext&) = delete;
  // Deletes a child it owns that is still linked below it.
  ~ScriptContext();

  // Ends a call whose host was made for it: deletes the host and restores
  // the previous host and system state.
  void Finish();
  // "[" + depth + "] " + the function's dotted name (or the name path), and
  // " resuming line " + (mLine + 1) while resuming.
  String Describe() const;
  // The number of calling contexts above this one.
  int Depth() const;
  // Whether a "local " line of the lines running in this context declares
  // the local: such a local holds whatever Lua value the script gives it
  // (the empty text it starts with decides nothing).
  bool DeclaresLocal(const String& name) const;

  // Releases a chain after its resumed run, from the outermost context
  // down: contexts that are not held are deleted, a held one keeps the
  // continuation of its child.
  static void ReleaseChain(ScriptContext* outermost);
  // Deletes a chain of copies that was never resumed: the context and every
  // context above it.
  static void DeleteChain(ScriptContext* innermost);

  Engine* mEngine = nullptr;
  ScriptContext* mParentContext = nullptr;
  ScriptContext* mChildContext = nullptr;
  ScriptContext* mContinuation = nullptr;
  StrongPtr<Root::APINode> mClassNode;
  StrongPtr<Root::APINode> mFunction;
  StrongPtr<Root::Script> mScript;
  StrongPtr<Abstract> mThis;
  // The object resource the call's instance belongs to.
  StrongPtr<Root::ObjectResource> mObjectResource;
  // The plug-in project whose code runs; names resolve relative to it.
  WeakPtr<Root::Project> mPluginProject;
  Array<String>* mLines = nullptr;
  // The name path of a property script; names the code when mFunction is
  // not set.
  Array<String>* mNamePath = nullptr;
  AbstractMeta mLocals;
  // While the context's lines run: the names their "local " lines declare
  // (the step state's list), else null.
  const Array<String>* mDeclaredLocals = nullptr;
  Root::Variant mReturn;
  Engine* mSavedEngine = nullptr;
  // The system state to put back when the context goes (Running unless the
  // context made a temporary host).
  Root::Enum_SystemState mSavedState;
  int mLine = 0;
  // The waits on the current line (Root.Delay), told apart by their order
  // in a run of the line, as one line may wait more than once (two calls,
  // a loop within the line): mLineWaitCalls counts the calls of this run
  // (the stepper starts it at 0 for each run of a line), mLineWaitsDone
  // those that have finished their wait, which pass through when the paused
  // line runs again, and mLineWaiting is set while a wait runs. A line run
  // afresh (not the rerun of a paused line) starts with none done.
  int mLineWaitCalls = 0;
  int mLineWaitsDone = 0;
  bool mLineWaiting = false;
  bool mPaused = false;
  // The code that made the context keeps and deletes it.
  bool mHeld = false;
  // Set when mChildContext is the original of a scripted call that paused
  // (its copy resumes instead); the context deletes it when it goes.
  bool mOwnsChild = false;
  bool mResuming = false;
  bool mTerminated = false;
  bool mFailed = false;
  String mFailedLine;
  bool mReportCompileErrors = true;
  bool mCompileErrorsAsError = true;
  // Set on the copy a WaitForScript waits for.
  ScriptWait* mWait = nullptr;
};

// Waits until a paused getter, setter or property script has finished, by
// calling the pump that the widget toolkit's plug-in installs (its message
// pump, whose idle step runs the frames that resume the script), with no
// current engine while it pumps; the context then holds what the run
// returned. Without a pump, or once the pump answers that the loop has
// ended, the run is not waited for and the context's return value is taken
// as it stands.
void WaitForScript(ScriptContext& context);

// The pump WaitForScript calls: one turn of the message loop; false when the
// loop can take no more turns. Null (the default) waits for nothing.
using ScriptWaitPump = bool (*)();
void SetScriptWaitPump(ScriptWaitPump pump);
ScriptWaitPump GetScriptWaitPump();

// Continues the run that paused in the copy `paused` (the innermost context
// of its chain), then releases the chain.
void ResumeScript(Engine* engine, ScriptContext* paused);

// A running wait of Root.Delay ("_Delays") counts the frame's time
// (TickInterval) off the seconds it has left: true while some are left.
bool CountDownLineWait(float& remaining);

}  // namespace TAV
