#pragma once
// The Root plug-in's lifecycle: its initialisation at start-up and the
// application's quit.

#include "base/APINodeEnums.h"
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/script/Branches.h"

namespace Root {

class Cursor;
class Plugin;
class Time;

// The fatal stop, bound as Root.Crash (the engine defines it: engine/Crash.h).
[[noreturn]] void Func_Crash();

// The arrays of the Root namespace itself: Root.Plugins (Plugin.h) and
// Root.Cursors (Cursor.h), read and written whole or through their
// accessors; Root.null; the entry point, the functions of the run, and the
// labels of the branching script nodes (script/Branches.h).
#define ROOT_NAMESPACE_MEMBERS(X, C)                                                     \
  X(C, ARRAY, Plugins, TAV::StrongPtr<Plugin>, global, TAV::kUnlinked)                   \
  X(C, ARRAY, Cursors, Cursor, global, TAV::kUnlinked)                                   \
  X(C, BIND, Plugins, TAV::Field<&g_Plugins>)                                            \
  X(C, BIND, Cursors, TAV::Field<&g_Cursors>)                                            \
  X(C, BIND, null, TAV::Field<&g_null>)                                                  \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)                                 \
  X(C, BIND, Delay, TAV::Function<&Func_Delay>)                                          \
  X(C, BIND, Quit, TAV::Function<&Func_Quit>)                                            \
  X(C, BIND, Crash, TAV::Function<&Func_Crash>)                                          \
  X(C, BIND, _Branches_BranchSwitch, TAV::Invoked<&Func__Branches_BranchSwitch>)         \
  X(C, BIND, _Branches_BranchOnce, TAV::Invoked<&Func__Branches_BranchOnce>)             \
  X(C, BIND, _Branches_BranchTimes, TAV::Invoked<&Func__Branches_BranchTimes>)           \
  X(C, BIND, _Branches_BranchDifference, TAV::Invoked<&Func__Branches_BranchDifference>) \
  X(C, BIND, _Branches_BranchRange, TAV::Invoked<&Func__Branches_BranchRange>)
TAV_DECLARE_MEMBERS(ROOT_NAMESPACE_MEMBERS)

// Root.null: the object scripts compare with and pass for "no object",
// empty until a script assigns one.
extern TAV::StrongPtr<TAV::Abstract> g_null;

// Calls every function node of that visibility ("test_boot", "test"), in the
// registry's order, with no arguments and no object.
void RunTests(Enum_APINodeVisibility visibility);

// Seeds the random engine and, in the Client and Process launch modes, runs
// the boot self-tests (function nodes of visibility "test_boot").
void Func_PluginInit();
// Logs "Quitting application.", calls every listed plug-in's
// ".PluginTerminate" node and empties Root.Plugins.
void Func_Quit();
// Called by a running script: pauses it on this line until the delay has
// passed, counted down by the frame time on each resumed run. Several calls
// in one run of a line wait one after the other, each once for its own
// time; a negative delay does not wait.
void Func_Delay(const Time& delay);

}  // namespace Root
