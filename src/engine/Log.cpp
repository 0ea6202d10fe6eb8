/*
 * Turns messages into log entries, cutting one longer than kMaxLogMessage and following it with a
 * Warning that gives its full size. A failed assertion logs its expression as Fatal, then stops
 * the process.
 */
#include "engine/Log.h"

#include "engine/Crash.h"
#include "plugins/root/log/Log.h"

namespace TAV {

void Log(int process, int level, const String& message) {
  if (message.size() <= kMaxLogMessage) {
    Root::Log::Func_Add(Root::LogEntry(process, level, message));
    return;
  }
  Root::Log::Func_Add(Root::LogEntry(process, level, message.substr(0, kMaxLogMessage)));
  Log(0, Level::Warning, "Truncated previous message size: " + std::to_string(message.size()));
}

void FailedAssertion(const char* expression) {
  Log(0, Level::Fatal, String("Failed assertion: ") + expression);
  Root::Func_Crash();
}

}  // namespace TAV
