// Test main: no test binary ever starts a second copy of itself for a crash
// report, and every log entry is echoed to stderr so death tests can match it
// (in place of the log's own echo of early errors, which would repeat them).
//
// Every folder a test makes goes under one folder of this process in the
// temporary folder (TMPDIR's, else /tmp): TMPDIR names it for the run and for
// the processes the tests start, and a run whose tests all passed removes it
// at exit (after the helper servers, which stop at exit too). A failed run
// leaves it for a look.
//
// A run of the whole executable (no filter) starts each case that needs a
// process of its own (tav_test's ALONE list, tests/CMakeLists.txt) in a child
// with that case as the filter, and runs the others itself.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "kit/ChildProcess.h"
#include "model/log/Log.h"
#include "platform/sys/Process.h"

namespace tavtest {
// Set before main by the executable's own list, when it has one.
const char* gAloneCases = nullptr;
}  // namespace tavtest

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

std::string gScratch;
bool gPassed = false;

void RemoveScratch() {
  if (!gPassed || gScratch.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(gScratch, error);
}

// Runs this executable again with the arguments and one more; true when it
// ends with exit code 0.
bool RunChild(std::vector<std::string> arguments, const std::string& extra) {
  arguments.push_back(extra);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each case of the list in a child of its own; the number that failed.
int RunAloneCases(const std::vector<std::string>& arguments) {
  int failed = 0;
  const std::string list = tavtest::gAloneCases;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(start, end - start);
    if (!name.empty() && !RunChild(arguments, "--gtest_filter=" + name)) {
      std::printf("[  FAILED  ] %s (in a process of its own)\n", name.c_str());
      ++failed;
    }
    start = end + 1;
  }
  return failed;
}
}  // namespace

int main(int argc, char** argv) {
  platform::sys::SetSpawner(RecordCrashReport);
  Root::Log::SetObserver(EchoEntry);
  Root::Log::s_TerminalLevel = TAV::Level::Internal;
  const std::vector<std::string> arguments(argv, argv + argc);
  testing::InitGoogleTest(&argc, argv);

  gScratch = tavtest::MakeTemporaryFolder("tav-tests");
  if (!gScratch.empty()) setenv("TMPDIR", gScratch.c_str(), 1);
  // Registered before any helper starts, so that it runs after they stop.
  std::atexit(RemoveScratch);

  int aloneFailed = 0;
  if (tavtest::gAloneCases && testing::GTEST_FLAG(filter) == "*" && !testing::GTEST_FLAG(list_tests)) {
    aloneFailed = RunAloneCases(arguments);
    testing::GTEST_FLAG(filter) = std::string("-") + tavtest::gAloneCases;
  }
  const int result = RUN_ALL_TESTS();
  gPassed = result == 0 && aloneFailed == 0;
  return gPassed ? 0 : 1;
}
