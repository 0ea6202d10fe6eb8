#pragma once
// The Root plug-in's lifecycle: its initialisation at start-up and the
// application's quit.

#include "base/APINodeEnums.h"

namespace Root {

class Time;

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
