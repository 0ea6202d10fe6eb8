#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Plugins.h"
#include "base/Log.h"
#include "engine/Files.h"
#include "engine/start/Main.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/PackedProject.h"
#include "model/log/Log.h"

namespace {

using namespace TAV::Level;

int RunMain(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return TAV::Main(static_cast<int>(argv.size()), argv.data(), TAV::ProgramPlugins());
}

using tavtest::EnterPackedProject;

const char kProject[] = "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/></Root.Project></Object></Root>";

TEST(MainLoop, AQuitPostedBeforeTheLoopEndsItAtItsFirstTurn) {
  // Each idle step counts its turn and quits from the third on.
  int turns = 0;
  auto idle = [&turns] {
    if (++turns >= 3) TAV::MainLoop::PostQuit();
  };
  TAV::MainLoop::PostQuit();
  TAV::MainLoop::Run(idle);
  EXPECT_EQ(turns, 0);
  // The loop took the quit: the next one runs until its own.
  EXPECT_FALSE(TAV::MainLoop::QuitPosted());
  TAV::MainLoop::Run(idle);
  EXPECT_EQ(turns, 3);
}

TEST(StartUp, CleanRunLogsEveryStepAndEndsWithExitCodeZero) {
  EnterPackedProject(kProject);
  Root::Log::s_Entries.clear();
  tavtest::LogCapture log;
  // Arguments, even a crash report's, change nothing.
  EXPECT_EQ(RunMain({"tav", "--crash", "2024-06-02.19-10-44"}), 0);
  std::vector<std::string> messages = log.Messages();
  const std::vector<std::string> steps = {"~~ Starting TAV. ~~",
                                          "Loading plugins.",
                                          "Building API.",
                                          "Registering classes.",
                                          "Initializing root plugin.",
                                          "Running boot self-tests.",
                                          "Processing resource formats.",
                                          "Serializing project info and resources.",
                                          "Spawning API.",
                                          "Initializing plugins.",
                                          "Initializing Root plugin.",
                                          "Running standard self-tests.",
                                          "Updated App node.",
                                          "Displaying user interface.",
                                          "Terminating API.",
                                          "Finishing application with exit code: 0x0"};
  size_t at = 0;
  for (const std::string& step : steps) {
    auto found = std::find(messages.begin() + static_cast<long>(at), messages.end(), step);
    ASSERT_NE(found, messages.end()) << "missing or out of order: " << step << "\n" << testing::PrintToString(messages);
    at = static_cast<size_t>(found - messages.begin());
  }
  EXPECT_EQ(log.Entries().front().Level, Info);
  EXPECT_EQ(messages[1].rfind("OS: Linux ", 0), 0u);
  EXPECT_EQ(log.Entries().back().Level, Info);
  EXPECT_EQ(Root::Log::Get_Tag(), "App");
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, Warning) << entry.Message;
}

// The image codecs, the SVG library and the database client are opened at
// their first use: a run that uses none of them never maps them.
TEST(StartUp, LibrariesOfUnusedFeaturesAreNotLoaded) {
  EnterPackedProject(
      "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/><Plugins Plugin=\"DatabaseMySQL\"/>"
      "</Root.Project></Object></Root>");
  Root::Log::s_Entries.clear();
  EXPECT_EQ(RunMain({"tav"}), 0);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    for (const char* library : {"libfreeimage", "librsvg", "libmariadb"})
      EXPECT_EQ(line.find(library), std::string::npos) << line;
}

TEST(StartUp, AWarningMakesTheExitCodeOne) {
  EnterPackedProject(kProject);
  Root::Log::s_Entries.clear();
  TAV::Log(0, Warning, "something odd");
  tavtest::LogCapture log;
  EXPECT_EQ(RunMain({"tav"}), 1);
  EXPECT_EQ(log.Entries().back().Message, "Finishing application with exit code: 0x1");
}

// The log's list keeps its latest entries only; a Warning that left it
// still makes the exit code 1.
TEST(StartUp, AWarningThatLeftTheLogsListStillMakesTheExitCodeOne) {
  EnterPackedProject(kProject);
  Root::Log::s_Entries.clear();
  Root::Log::s_EntryLimit = 8;
  TAV::Log(0, Warning, "something odd");
  EXPECT_EQ(RunMain({"tav"}), 1);
  ASSERT_LE(Root::Log::s_Entries.size(), 8);
  for (const Root::LogEntry& entry : Root::Log::s_Entries) EXPECT_LT(entry.Level, Warning) << entry.Message;
}

TEST(StartUpDeathTest, MissingPackageAndUnreadableFilesStop) {
  EXPECT_EXIT(
      {
        if (chdir(tavtest::MakeTemporaryFolder("tav-startup").c_str()) != 0) std::exit(9);
        RunMain({"tav"});
      },
      testing::ExitedWithCode(1), "\\[Fatal\\] Could not read from external resource\\.");
  EXPECT_EXIT(
      {
        EnterPackedProject(kProject, "<Root><Plugin Name=\"Root\"></Root>");
        RunMain({"tav"});
      },
      testing::ExitedWithCode(1), "\\[Fatal\\] plugins\\.xml - XML_ERROR_MISMATCHED_ELEMENT");
}

// A project.xml that cannot be read ends the start with an Error that says
// what was wrong and where (the reader's message names the line), which the
// terminal shows: start-up returns, nothing runs, the exit code is 1 (the
// child ends with 3 for that, where the fatal stop would end it with 1).
TEST(StartUpDeathTest, AnUnreadableProjectSaysWhatAndWhereAndEndsTheStart) {
  String deep = "<Root><Object><Root.Project>";
  for (int i = 0; i < 120; ++i) deep += "<Deeper>";
  struct Case {
    const char* what;
    String project;
    const char* reason;
  };
  const Case cases[] = {
      {"not well formed", "<Root><Object><Root.Project>",
       "\\[Error\\] project\\.xml - XML_ERROR_[A-Z_]+: .*Line number=1"},
      {"an element left open on line 3", "<Root>\n<Object>\n<Root.Project>\n</Object>\n</Root>\n",
       "\\[Error\\] project\\.xml - XML_ERROR_MISMATCHED_ELEMENT: .*Line number=3: XMLElement name=Root\\.Project"},
      {"nested past the reader's depth", deep,
       "\\[Error\\] project\\.xml - XML_ELEMENT_DEPTH_EXCEEDED: .*The reader's limit is 100 nested elements\\."},
      {"an object of another class", "<Root><Object><Root.Plugin Name=\"Root\"/></Object></Root>",
       "\\[Error\\] Serialized object as a 'Root\\.Plugin' instead of as an expected 'Root\\.Project'\\.(.|\n)*"
       "\\[Error\\] project\\.xml - holds no Root\\.Project\\."},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          EnterPackedProject(c.project);
          std::exit(RunMain({"tav"}) == 1 ? 3 : 4);
        },
        testing::ExitedWithCode(3), std::string(c.reason) + "(.|\n)*Finishing application with exit code: 0x1")
        << c.what;
  }
}

TEST(StartUpDeathTest, APluginListedTwiceIsLoadedOnce) {
  EXPECT_EXIT(
      {
        EnterPackedProject(kProject,
                           "<Root><Plugin Name=\"Root\"/><Plugin Name=\"Root\"/><Plugin Name=\"Networking\"/></Root>");
        tavtest::LogCapture log;
        const int code = RunMain({"tav"});
        // The description is loaded once: the warning is the only complaint.
        int complaints = 0;
        for (const Root::LogEntry& entry : log.Entries()) complaints += entry.Level >= Warning;
        std::exit(code == 1 && complaints == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "\\[Warning\\] Plugin listed twice: Root");
}

TEST(StartUpDeathTest, AProjectPluginWithoutAnInitNodeIsSkipped) {
  // "Extra" belongs to a project, so its API file is not loaded and
  // "Extra.PluginInit" stays unresolved: nothing is called for it and the
  // run ends cleanly. (A child process: the application root is fixed at
  // its first use.)
  EXPECT_EXIT(
      {
        EnterPackedProject(
            "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/><Plugins Plugin=\"Extra\"/></Root.Project>"
            "</Object></Root>",
            "<Root><Plugin Name=\"Root\"/><Plugin Name=\"Networking\"/><Plugin Name=\"Extra\" "
            "ProjectName=\"Game\"/></Root>");
        std::exit(RunMain({"tav"}));
      },
      testing::ExitedWithCode(0), "Initializing Extra plugin\\.(.|\n)*Finishing application with exit code: 0x0");
}

}  // namespace

namespace {

TEST(StartUpDeathTest, AProjectPluginThatThePluginListLacksIsSkippedEverywhere) {
  // The entry for "Gone" refers to no plug-in: the start, the plug-in starts
  // and the quit test of every frame pass over it, and the run ends cleanly.
  EXPECT_EXIT(
      {
        EnterPackedProject(
            "<Root><Object><Root.Project><Plugins Plugin=\"Gone\"/><Plugins Plugin=\"Root\"/></Root.Project>"
            "</Object></Root>");
        std::exit(RunMain({"tav"}));
      },
      testing::ExitedWithCode(0), "Quitting application\\.(.|\n)*Finishing application with exit code: 0x0");
}

}  // namespace

namespace {

TEST(StartUpDeathTest, RootQuitInAppStartEndsTheRunBeforeAnyFrame) {
  // A project without resources runs App.Start before the loop starts: its
  // quit ends the loop at once, so no tick runs and the quit is made once.
  EXPECT_EXIT(
      {
        EnterPackedProject(
            "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/><API Name=\"App\">"
            "<Children NodeType=\"function\" Name=\"Start\"><Script Language=\"Lua\" Code=\"Root.Quit()\"/>"
            "</Children>"
            "<Children NodeType=\"function\" Name=\"Tick\" Flags=\"tick\" TickCallInterval=\"0\">"
            "<Script Language=\"Lua\" Code=\"Root.Log.Add(Root.LogEntry(Root.LogProcess.App, "
            "Root.LogLevel.Info, 'ticked'))\"/></Children>"
            "</API></Root.Project></Object></Root>");
        tavtest::LogCapture log;
        int code = RunMain({"tav"});
        size_t quits = 0;
        size_t ticks = 0;
        for (const std::string& message : log.Messages()) {
          quits += message == "Quitting application." ? 1 : 0;
          ticks += message == "ticked" ? 1 : 0;
        }
        std::fprintf(stderr, "exit %d, quits %zu, ticks %zu\n", code, quits, ticks);
        std::exit(code);
      },
      testing::ExitedWithCode(0), "exit 0, quits 1, ticks 0");
}

}  // namespace
