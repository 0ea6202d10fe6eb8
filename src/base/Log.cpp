#include "base/Log.h"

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

void FatalError(const String& message) {
  Log(0, Level::Fatal, message);
  Root::Func_Crash();
}

void FailedAssertion(const char* expression) { FatalError(String("Failed assertion: ") + expression); }

}  // namespace TAV
