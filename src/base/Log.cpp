/*
 * Passes entries to one installed sink and ends the program on fatal errors.
 */
#include "base/Log.h"

#include <cstdlib>

#include "base/LogSink.h"

namespace TAV {

namespace {
// Constant initialization keeps a sink installed by another file's static constructor from being
// overwritten.
constinit LogSink gLogSink = nullptr;
constinit FatalStop gFatalStop = nullptr;
}  // namespace

void SetLogSink(LogSink sink) { gLogSink = sink; }

void SetFatalStop(FatalStop stop) { gFatalStop = stop; }

void Log(int process, int level, const String& message) {
  if (!gLogSink) return;
  if (message.size() <= kMaxLogMessage) {
    gLogSink(process, level, message);
    return;
  }
  gLogSink(process, level, message.substr(0, kMaxLogMessage));
  // This short text fits the limit, so the nested call cannot truncate again.
  Log(0, Level::Warning, "Truncated previous message size: " + std::to_string(message.size()));
}

void FatalError(const String& message) {
  Log(0, Level::Fatal, message);
  if (gFatalStop) gFatalStop();
  // Reached when no stop is installed.
  std::abort();
}

void FailedAssertion(const char* expression) { FatalError(String("Failed assertion: ") + expression); }

}  // namespace TAV
