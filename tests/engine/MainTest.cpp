#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Main.h"
#include "engine/Utilities.h"
#include "kit/LogCapture.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/package/Package.h"

namespace {

using namespace TAV::Level;

int RunMain(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return TAV::Main(static_cast<int>(argv.size()), argv.data());
}

// A packed project in a fresh working folder (the application root is the
// working folder of its first use, so this runs before anything asks for it).
void EnterPackedProject(const String& project) {
  char pattern[] = "/tmp/tav-startup-XXXXXX";
  String folder = mkdtemp(pattern);
  TAV::Array<Root::PackageEntry> entries;
  for (const char* name : {"plugins.xml", "Root.xml"}) {
    Root::PackageEntry entry;
    entry.m_Path = String("API/") + name;
    entry.m_Data = TAV::ReadFile(String(TAV_API_DIR) + "/" + name);
    entries.push_back(entry);
  }
  Root::PackageEntry entry;
  entry.m_Path = "project.xml";
  entry.m_Data = project;
  entries.push_back(entry);
  ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav", Root::Package::Write(entries)));
  ASSERT_EQ(chdir(folder.c_str()), 0);
}

const char kProject[] =
    "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/></Root.Project></Object></Root>";

TEST(StartUp, CleanRunLogsEveryStepAndEndsWithExitCodeZero) {
  EnterPackedProject(kProject);
  Root::Log::Entries.clear();
  tavtest::LogCapture log;
  // Arguments, even a crash report's, change nothing.
  EXPECT_EQ(RunMain({"tav", "--crash", "2024-06-02.19-10-44"}), 0);
  std::vector<std::string> messages = log.Messages();
  const std::vector<std::string> steps = {
      "~~ Starting TAV. ~~",  "Loading plugins.",        "Building API.",
      "Registering classes.", "Initializing root plugin.", "Running boot self-tests.",
      "Processing resource formats.", "Serializing project info and resources.", "Spawning API.",
      "Initializing plugins.", "Initializing Root plugin.", "Running standard self-tests.",
      "Updated App node.",    "Displaying user interface.", "Terminating API.",
      "Finishing application with exit code: 0x0"};
  size_t at = 0;
  for (const std::string& step : steps) {
    auto found = std::find(messages.begin() + static_cast<long>(at), messages.end(), step);
    ASSERT_NE(found, messages.end()) << "missing or out of order: " << step << "\n"
                                     << testing::PrintToString(messages);
    at = static_cast<size_t>(found - messages.begin());
  }
  EXPECT_EQ(log.Entries().front().Level, Info);
  EXPECT_EQ(messages[1].rfind("OS: Linux ", 0), 0u);
  EXPECT_EQ(log.Entries().back().Level, Info);
  EXPECT_EQ(Root::Log::Get_Tag(), "App");
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, Warning) << entry.Message;
}

TEST(StartUp, AWarningMakesTheExitCodeOne) {
  EnterPackedProject(kProject);
  Root::Log::Entries.clear();
  TAV::Log(0, Warning, "something odd");
  tavtest::LogCapture log;
  EXPECT_EQ(RunMain({"tav"}), 1);
  EXPECT_EQ(log.Entries().back().Message, "Finishing application with exit code: 0x1");
}

TEST(StartUpDeathTest, MissingPackageAndUnreadableFilesStop) {
  EXPECT_EXIT(
      {
        char pattern[] = "/tmp/tav-startup-XXXXXX";
        if (chdir(mkdtemp(pattern)) != 0) std::exit(9);
        RunMain({"tav"});
      },
      testing::ExitedWithCode(1), "\\[Fatal\\] Could not read from external resource\\.");
  EXPECT_EXIT(
      {
        EnterPackedProject("<Root><Object><Root.Project>");
        RunMain({"tav"});
      },
      testing::ExitedWithCode(1), "Unexpected null pointer of type: Root.Project");
}

}  // namespace
