#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Main.h"
#include "kit/LogCapture.h"
#include "plugins/root/log/Log.h"

namespace {

using namespace TAV::Level;

int RunMain(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return TAV::Main(static_cast<int>(argv.size()), argv.data());
}

TEST(StartUp, CleanRunEndsWithExitCodeZero) {
  Root::Log::Entries.clear();
  tavtest::LogCapture log;
  // Arguments, even a crash report's, change nothing.
  EXPECT_EQ(RunMain({"tav", "--crash", "2024-06-02.19-10-44"}), 0);
  auto entries = log.Entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.front().Message, "~~ Starting TAV. ~~");
  EXPECT_EQ(entries.front().Level, Info);
  EXPECT_EQ(entries[1].Message.rfind("OS: Linux ", 0), 0u);
  EXPECT_EQ(entries[1].Level, Verbose);
  EXPECT_EQ(entries.back().Message, "Finishing application with exit code: 0x0");
  EXPECT_EQ(entries.back().Level, Info);
  EXPECT_EQ(Root::Log::Get_Tag(), "App");
}

TEST(StartUp, AWarningMakesTheExitCodeOne) {
  Root::Log::Entries.clear();
  TAV::Log(0, Warning, "something odd");
  tavtest::LogCapture log;
  EXPECT_EQ(RunMain({"tav"}), 1);
  EXPECT_EQ(log.Entries().back().Message, "Finishing application with exit code: 0x1");
}

}  // namespace
