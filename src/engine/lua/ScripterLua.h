#pragma once
// TAV::ScripterLua: the Lua interpreter of the script host. It owns a Lua 5.3
// state prepared with what every script relies on ("null", the chunk cache),
// runs a script's lines in a context through the line stepper with the
// context's locals bound as Lua globals for the run, reads the returned value
// back and reports Lua errors. While a run is active the Lua allocator's user
// data names its context, so that native functions called from Lua find it.
//
// Lua is linked as its C++ build: a Lua error unwinds as a C++ exception.
// Errors raised inside chunks end at the stepper's protected calls; every
// conversion and push that native code makes outside a chunk runs in a
// protected call of its own. An error outside any protected call reaches
// the panic handler, which is a fatal stop.
#include <string_view>

#include "base/Types.h"
#include "engine/lua/Engine.h"

struct lua_State;

namespace TAV {

class ScripterLua : public Scripter {
 public:
  ScripterLua();
  ~ScripterLua() override;
  ScripterLua(const ScripterLua&) = delete;
  ScripterLua& operator=(const ScripterLua&) = delete;

  int GetLanguage() const override { return 3; }
  // Runs the lines from the context's mLine; the outcome is in the context
  // (mReturn, mLine, mPaused, mFailed).
  void Execute(ScriptContext* context, Array<String>* lines) override;
  void RegisterType(StrongPtr<Root::APINode> node) override;
  void RegisterVariable(const String& name, int unused, Root::Variant* value, bool skipConflictCheck) override;
  void SetVariable(const String& name, int unused, bool keep, Root::Variant* value) override;
  String EscapeName(const String& name) const override;
  String UnescapeName(const String& name) const override;

  // Removes every local of the context from the globals; with `keep` their
  // Lua values are copied back first ("this", "owner" and "_Delays" never,
  // nor values that no variant can hold).
  void UnbindLocals(ScriptContext* context, bool keep);
  // The context whose lines run on the state, or null.
  static ScriptContext* GetRunningContext(lua_State* state);
  // Whether a run of the paused context's line "Root.Delay(<argument>)",
  // the argument a number or a local of the context, would read the same
  // values as its previous run and call the function node `delay` and
  // nothing else: "Root" is a global table (no local) whose field "Delay"
  // is the Lua value of `delay`, and no local's name is a Lua global (its
  // binding would warn of the conflict).
  bool WaitsAlone(const ScriptContext& context, std::string_view argument, const Root::APINode& delay);

  lua_State* mLuaState = nullptr;

 private:
  void BindLocals(ScriptContext* context);
  // Binds the value as the raw global `name` (RegisterVariable). A local
  // that the context's lines declare goes to Lua as the value it held: a
  // Bool as a boolean rather than 0 or 1, a structure as its copy.
  void Bind(const String& name, const Root::Variant& value, bool skipConflictCheck, const ScriptContext* context);
  // Whether the Lua value of the local can be copied back into its variant;
  // a value that cannot (a function, a coroutine, a table holding one) is
  // reported with the local's name and the context's line.
  bool CanKeep(const ScriptContext& context, const String& name);
  void ReadReturnedValue(ScriptContext* context, int cache);
};

// The panic handler: a Lua error raised outside any protected call is logged
// at Fatal and stops the program.
int LuaPanic(lua_State* state);

}  // namespace TAV
