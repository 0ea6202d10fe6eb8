#pragma once
// TAV::Engine: the script host, the one object through which the rest of the
// system runs scripts. It keeps one interpreter per script language and the
// context whose lines run now. This is the part that calls of API functions
// need; the Lua interpreter, scopes and tweens come with the script host.
#include <unordered_map>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class Script;
}

namespace TAV {

class ScriptContext;

// An interpreter of one script language.
class Scripter {
 public:
  virtual ~Scripter() = default;
  virtual int GetLanguage() const = 0;
  // Runs the lines in the context from its current line.
  virtual void Execute(ScriptContext* context, Array<String>* lines) = 0;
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
  // Runs the script in the context when the system state allows it.
  void RunScript(StrongPtr<Root::Script> script, ScriptContext* context);

  // The context whose lines run now; null when no script runs.
  ScriptContext* mContext = nullptr;
  // Interpreters by language; the host owns the one under Lua (3).
  std::unordered_map<int, Scripter*> mScripters;

  // Until the Lua interpreter exists, what a new host puts under Lua (3);
  // null leaves the host without one.
  static inline Scripter* (*sMakeLuaScripter)() = nullptr;
};

// The current script host; null while none exists.
extern Engine* gEngine;

}  // namespace TAV
