#pragma once
// Where TAV::Log's entries and TAV::FatalError's stop go. The object model
// only hands entries on: the plug-in that keeps the log installs both while
// its static objects are made, so every later entry reaches it.
#include "base/Types.h"

namespace TAV {

// Takes one entry; the message is already cut to kMaxLogMessage.
using LogSink = void (*)(int process, int level, const String& message);
// The fatal stop; never returns.
using FatalStop = void (*)();

// Until a sink is installed entries go nowhere; until a stop is installed
// the fatal stop aborts.
void SetLogSink(LogSink sink);
void SetFatalStop(FatalStop stop);

}  // namespace TAV
