#pragma once
// The fatal stop and what it writes: stack trace, memory usage, crash report.
#include <cstdint>

namespace TAV {

// Set once at process start: a debugger is attached.
extern bool gDebuggerPresent;
// Cleared by the exception filter once it has written its own trace.
extern bool gWriteStackTrace;

// Writes the current thread's stack to the log (when the program's symbols
// are at hand), then the memory usage.
void WriteStackTrace();
// "Memory usage: <working set> / <peak working set>" at Trace.
void LogMemoryUsage();

// The fatal-signal path: trace, "Exception occurred: " + code, fatal stop.
[[noreturn]] void ExceptionFilter(uint32_t exceptionCode);

}  // namespace TAV

namespace Root {
// The fatal stop: debug break when traced, stack trace, crash report (unless
// this process already runs at lowered priority), log end, exit code 1.
[[noreturn]] void Func_Crash();
}  // namespace Root
