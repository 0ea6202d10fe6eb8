// Test main: no test binary ever starts a second copy of itself for a crash
// report, and every log entry is echoed to stderr so death tests can match it
// (in place of the log's own echo of early errors, which would repeat them).
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "model/log/Log.h"
#include "platform/sys/Process.h"

namespace {
void EchoEntry(const Root::LogEntry& entry) {
  const char* level = entry.Level >= 0 && entry.Level < Root::EnumNames_LogLevel.size()
                          ? Root::EnumNames_LogLevel[entry.Level].c_str()
                          : "?";
  std::fprintf(stderr, "[%s] %s\n", level, entry.Message.c_str());
}

int RecordCrashReport(const std::vector<std::string>& argv, bool belowNormal) {
  std::string line = "crash report started:";
  for (const std::string& a : argv) line += " " + a;
  std::fprintf(stderr, "%s%s\n", line.c_str(), belowNormal ? " (below normal)" : "");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  platform::sys::SetSpawner(RecordCrashReport);
  Root::Log::SetObserver(EchoEntry);
  Root::Log::s_TerminalLevel = TAV::Level::Internal;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
