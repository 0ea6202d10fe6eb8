/*
 * Ends the process on a fatal error once the log holds what is known about it. An exception code
 * or a null pointer first adds its own Fatal line, then both routes meet in Func_Crash, which goes
 * on to the trace, the report, the log's end and the exit. Two globals steer it: one allows the
 * debug break, the other the stack trace.
 */
#include "engine/Crash.h"

#include "base/Log.h"
#include "base/Pointers.h"
#include "base/Strings.h"
#include "engine/Files.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/text/Text.h"
#include "platform/sys/Debug.h"
#include "platform/sys/Process.h"

#ifndef TAV_SOURCE_PREFIX
#define TAV_SOURCE_PREFIX ""
#endif

namespace TAV {

// Read during static initialisation, so a debugger attached later does not bring the debug break.
bool gDebuggerPresent = platform::sys::IsDebuggerAttached();
bool gWriteStackTrace = true;

namespace {
String Megabytes(uint64_t bytes) {
  return Root::Text::Func_FormatUnits(static_cast<int64_t>(bytes), Root::Text::Enum_Units::E_Memory_MB);
}
}  // namespace

void LogMemoryUsage() {
  platform::sys::MemoryCounters counters = platform::sys::ReadMemoryCounters();
  Log(0, Level::Trace,
      "Memory usage: " + Megabytes(counters.workingSetBytes) + " / " + Megabytes(counters.peakWorkingSetBytes));
  Root::Log::FlushFile();
}

void WriteStackTrace() {
  // The executable carries its own symbols: no symbol file, no trace.
  String executable = platform::sys::OwnExecutablePath();
  if (!executable.empty() && FileExists(executable)) {
    String trace = platform::sys::CaptureStackTrace(1);
    // The prefix's first character tells whether the build gave one; only then is it cut from the
    // paths in the trace.
    if (*TAV_SOURCE_PREFIX) trace = ReplaceAll(trace, TAV_SOURCE_PREFIX, "");
    Log(0, Level::Verbose, trace);
    Root::Log::FlushFile();
  }
  LogMemoryUsage();
}

void ExceptionFilter(uint32_t exceptionCode) {
  WriteStackTrace();
  // Cleared before Func_Crash, which would otherwise write a second trace.
  gWriteStackTrace = false;
  Log(0, Level::Fatal, "Exception occurred: " + std::to_string(exceptionCode));
  Root::Func_Crash();
}

void NullPointerStop(const WeakPtr<Root::APINode>* classNode) {
  // A missing pointer and an expired one are reported alike, since neither leads to a node whose
  // URI could be named.
  if (!classNode || classNode->expired()) {
    Log(0, Level::Fatal, "Unexpected null pointer of unknown type.");
  } else {
    Log(0, Level::Fatal, "Unexpected null pointer of type: " + classNode->lock()->Func_GetURI());
  }
  Root::Func_Crash();
}

}  // namespace TAV

namespace Root {

void Func_Crash() {
  if (TAV::gDebuggerPresent) platform::sys::DebugBreak();
  if (TAV::gWriteStackTrace) TAV::WriteStackTrace();
  // A report process runs at lowered priority; its own crash reports nothing.
  if (Root::Log::CrashReportingEnabled() && !platform::sys::IsBelowNormalPriority())
    Root::Log::Func_Report(Root::Log::Timestamp);
  Root::Log::Func_End();
  platform::sys::ExitImmediately(1);
}

}  // namespace Root
