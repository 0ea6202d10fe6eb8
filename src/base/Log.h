#pragma once
// The one logging entry of the runtime and the failed-assertion stop.
#include "base/Types.h"

namespace TAV {

// Root.LogLevel values.
namespace Level {
constexpr int Debug = 0;
constexpr int Trace = 1;
constexpr int Verbose = 2;
constexpr int Info = 3;
constexpr int Warning = 4;
constexpr int Error = 5;
constexpr int Fatal = 6;
constexpr int Internal = 7;
}  // namespace Level

// Longest message kept whole; longer ones are cut and followed by a Warning.
constexpr size_t kMaxLogMessage = 65536;

// Turns (process, level, message) into a log entry. Never stops the program.
void Log(int process, int level, const String& message);

// Logs the message at Fatal, then the fatal stop.
[[noreturn]] void FatalError(const String& message);

// Logs "Failed assertion: " + expression at Fatal, then the fatal stop.
[[noreturn]] void FailedAssertion(const char* expression);

}  // namespace TAV

#define TAV_ASSERT(expression)                              \
  do {                                                      \
    if (!(expression)) ::TAV::FailedAssertion(#expression); \
  } while (0)
