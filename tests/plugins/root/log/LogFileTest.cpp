// Root.Log's file, callbacks and crash marker, in a temporary folder that
// is the application root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/start/Main.h"
#include "kit/ChildProcess.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/Log.h"
#include "platform/sys/Process.h"

namespace tavtest {
namespace {

using Root::Log;

String ReadFile(const String& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The messages the log callback received, and what it answers.
std::vector<String> gReceived;
bool gAnswer = true;

Root::Variant OnLog(Root::Stream& arguments, TAV::StrongPtr<TAV::Abstract>) {
  arguments.Func_ReadInt();
  arguments.Func_ReadInt();
  String message = arguments.Func_ReadString();
  gReceived.push_back(message);
  // Each callback logs once more: the nesting must end.
  TAV::Log(0, TAV::Level::Info, "seen " + message);
  return Root::Variant(gAnswer);
}

class LogFile : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    mFolder = tavtest::MakeTemporaryFolder("tav-log");
    ASSERT_EQ(chdir(mFolder.c_str()), 0);
    mRoot = Root::Filesystem::Get_RootPath();
    Log::Set_Tag("App");
    // With the kit's terminal off this only forgets the lines earlier tests
    // logged without a file, which the next file would otherwise receive.
    Log::ShowUnwritten();
    gReceived.clear();
    gAnswer = true;
  }
  void TearDown() override {
    Log::Func_End();
    platform::sys::SetSpawner(nullptr);
    // The root is the first folder made in this process.
    std::error_code error;
    std::filesystem::remove_all(mFolder, error);
    const std::string made = (std::filesystem::temp_directory_path() / "tav-log-").string();
    if (mRoot.rfind(made, 0) == 0) std::filesystem::remove_all(mRoot, error);
    SmallAPI::TearDown();
  }
  void WriteMarker(const String& text) {
    std::filesystem::create_directories(mRoot + "/Logs");
    std::ofstream(mRoot + "/Logs/App.crash") << text;
  }
  bool MarkerExists() const { return std::filesystem::exists(mRoot + "/Logs/App.crash"); }
  void AddLogCallback() {
    NodePtr node = AddNode(mGame, Kind::E_function, "OnLog", "bool");
    node->m_ScripterCaller = &OnLog;
    Log::s_LogCallbacks.push_back(Root::Callback(node, Root::StreamMemory(), nullptr));
  }
  // Records each started report and whether the marker was still there.
  void RecordReports() {
    platform::sys::SetSpawner([this](const std::vector<std::string>& argv, bool belowNormal) {
      mReports.push_back(argv);
      mMarkerAtReport = MarkerExists();
      mBelowNormal = belowNormal;
      return 0;
    });
  }

  String mFolder;
  String mRoot;
  std::vector<std::vector<std::string>> mReports;
  bool mMarkerAtReport = false;
  bool mBelowNormal = false;
};

TEST_F(LogFile, NamedByTagAndTimestampWithOneLinePerEntryButNoRelayLines) {
  TAV::Log(2, TAV::Level::Info, "before the file");
  Log::Func_Start();
  EXPECT_EQ(Log::LogFilename, mRoot + "/Logs/App." + Log::Timestamp + ".log");
  EXPECT_TRUE(Root::IsLogTimestamp(Log::Timestamp));
  Log::Func_Add(Root::LogEntry(2, TAV::Level::Info, "two\nlines"));
  Log::Func_Add(Root::LogEntry(3, TAV::Level::Info, "relayed"));
  Log::Func_Add(Root::LogEntry(0, TAV::Level::Warning, "careful"));
  String stamp = Log::s_Entries[Log::s_Entries.size() - 1].Timestamp;
  EXPECT_EQ(Log::s_Entries[Log::s_Entries.size() - 2].Message, "relayed");  // kept all the same
  Log::Func_End();
  String first = Log::s_Entries[Log::s_Entries.size() - 3].Timestamp;
  EXPECT_EQ(ReadFile(Log::LogFilename), first + " App [Info] two\nlines\n" + stamp + " Engine [Warning] careful\n");
}

// While no log file is open, Error and Fatal entries go to standard error
// as the file would have them; nothing else does, and nothing once a file is
// open. The file, when it opens, receives first the lines of level Warning
// and above logged before it. (The test kit turns the echo off for every
// other test.)
TEST_F(LogFile, ErrorsBeforeTheFileOpensGoToStandardErrorAsFileLines) {
  struct Case {
    int process;
    int level;
    const char* message;
    bool shown;
  };
  const Case cases[] = {
      {0, TAV::Level::Info, "starting", false}, {0, TAV::Level::Warning, "odd", false},
      {2, TAV::Level::Error, "broken", true},   {0, TAV::Level::Fatal, "stopping", true},
      {3, TAV::Level::Error, "relayed", false}, {0, TAV::Level::Internal, "internal", false},
  };
  const int32_t saved = Log::s_TerminalLevel;
  Log::s_TerminalLevel = TAV::Level::Error;
  std::string expected;
  std::string early;  // the file's first lines
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    Log::Func_Add(Root::LogEntry(c.process, c.level, c.message));
    const Root::LogEntry& entry = Log::s_Entries[Log::s_Entries.size() - 1];
    const std::string line = entry.Timestamp + " " + Root::EnumNames_LogProcess[c.process] + " [" +
                             Root::EnumNames_LogLevel[c.level] + "] " + c.message + "\n";
    if (c.shown) expected += line;
    if (c.level >= TAV::Level::Warning && c.process != 3) early += line;
  }
  Log::Func_Start();
  TAV::Log(0, TAV::Level::Error, "into the file");
  // Without the test kit's own echo ("[Level] message").
  std::istringstream captured(testing::internal::GetCapturedStderr());
  Log::s_TerminalLevel = saved;
  std::string shown;
  for (std::string line; std::getline(captured, line);)
    if (line.rfind('[', 0) != 0) shown += line + "\n";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(expected.find(" App [Error] broken\n"), 19u) << expected;
  Log::Func_End();
  const String text = ReadFile(Log::LogFilename);
  EXPECT_EQ(text.substr(0, early.size()), early);
  EXPECT_EQ(text.find("starting"), String::npos);
  EXPECT_NE(text.find("Engine [Error] into the file\n"), String::npos);
}

// A run that never opens a file shows at its end what the terminal has not
// shown yet of what makes its exit code 1, once; nothing with the terminal
// off.
TEST_F(LogFile, WarningsThatNoFileReceivedGoToStandardErrorAtTheEnd) {
  const int32_t saved = Log::s_TerminalLevel;
  Log::s_TerminalLevel = TAV::Level::Error;
  testing::internal::CaptureStderr();
  TAV::Log(2, TAV::Level::Info, "fine");
  TAV::Log(2, TAV::Level::Warning, "odd");
  TAV::Log(2, TAV::Level::Error, "broken");
  const String odd = Log::s_Entries[Log::s_Entries.size() - 2].Timestamp + " App [Warning] odd\n";
  const String broken = Log::s_Entries[Log::s_Entries.size() - 1].Timestamp + " App [Error] broken\n";
  Log::ShowUnwritten();
  Log::ShowUnwritten();
  Log::s_TerminalLevel = TAV::Level::Internal;
  TAV::Log(2, TAV::Level::Warning, "unseen");
  Log::ShowUnwritten();
  std::istringstream captured(testing::internal::GetCapturedStderr());
  Log::s_TerminalLevel = saved;
  std::string shown;
  for (std::string line; std::getline(captured, line);)
    if (line.rfind('[', 0) != 0) shown += line + "\n";
  EXPECT_EQ(shown, broken + odd);
}

// Entries keeps the latest entries up to its limit, the oldest going first;
// the file keeps them all, and a Warning that left the list is still known.
TEST_F(LogFile, TheListKeepsTheLatestEntriesUpToItsLimitAndTheFileKeepsAll) {
  const int32_t saved = Log::s_EntryLimit;
  Log::s_EntryLimit = 64;
  Log::Func_Start();
  LogCapture log;
  const int64_t added = Log::AddedCount();
  TAV::Log(2, TAV::Level::Warning, "entry 0");
  for (int i = 1; i < 1000; ++i) TAV::Log(2, TAV::Level::Info, "entry " + std::to_string(i));
  Log::s_EntryLimit = saved;
  EXPECT_LE(Log::s_Entries.size(), 64);
  EXPECT_GE(Log::s_Entries.size(), 56);
  EXPECT_EQ(Log::s_Entries[Log::s_Entries.size() - 1].Message, "entry 999");
  EXPECT_EQ(Log::AddedCount() - added, 1000);
  EXPECT_TRUE(Log::WarningTrimmed());
  EXPECT_EQ(log.Messages().back(), "entry 999");
  Log::Func_End();
  const String text = ReadFile(Log::LogFilename);
  EXPECT_NE(text.find(" App [Warning] entry 0\n"), String::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
}

// A running application's lines are in the file once their frame has ended,
// while the file stays open.
class LogFileFrames : public FakeFrameOver<LogFile> {};

TEST_F(LogFileFrames, TheLinesOfAFrameAreInTheFileWhenTheFrameEnds) {
  ASSERT_EQ(Root::SystemInfo::Get_LaunchMode(), Root::Enum_SystemLaunchMode::E_Client);
  Log::Func_Start();
  Root::SystemInfo::Tick();
  TAV::Log(2, TAV::Level::Info, "in a frame");
  Root::SystemInfo::Tick();
  EXPECT_NE(ReadFile(Log::LogFilename).find(" App [Info] in a frame\n"), String::npos);
}

TEST_F(LogFile, ASecondStartClosesTheFirstFileWithItsLines) {
  Log::Func_Start();
  String firstFile = Log::LogFilename;
  TAV::Log(2, TAV::Level::Info, "one");
  Log::Func_Start();
  EXPECT_NE(ReadFile(firstFile).find("App [Info] one\n"), String::npos);
  TAV::Log(2, TAV::Level::Info, "two");
  Log::Func_End();
  EXPECT_NE(ReadFile(Log::LogFilename).find("App [Info] two\n"), String::npos);
}

TEST_F(LogFile, UnknownProcessesAndLevelsAreReportedAndWrittenWithoutName) {
  Log::Func_Start();
  LogCapture log;
  Log::Func_Add(Root::LogEntry(2, 8, "odd level"));
  Log::Func_Add(Root::LogEntry(-1, TAV::Level::Info, "odd process"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'String' array index: 8, size: 8"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'String' array index: 4294967295, size: 4"));
  Log::Func_End();
  String text = ReadFile(Log::LogFilename);
  EXPECT_NE(text.find(" App [] odd level\n"), String::npos);
  EXPECT_NE(text.find("  [Info] odd process\n"), String::npos);
}

TEST_F(LogFile, CallbacksNestAtMostTwoRounds) {
  AddLogCallback();
  LogCapture log;
  TAV::Log(2, TAV::Level::Info, "outer");
  EXPECT_EQ(gReceived, (std::vector<String>{"outer", "seen outer"}));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"outer", "seen outer", "seen seen outer"}));
  // The stored callback keeps the latest entry it was given as its
  // parameters.
  Root::StreamMemory& kept = Log::s_LogCallbacks[0].m_Parameters;
  kept.Set_Seek(8);
  EXPECT_EQ(kept.Func_ReadString(), "seen outer");
}

TEST_F(LogFile, AFailingCallbackStopsScriptsAndAsksToQuit) {
  AddLogCallback();
  TAV::gEngine = new TAV::Engine();
  gAnswer = false;
  TAV::Log(2, TAV::Level::Info, "fail");
  EXPECT_TRUE(TAV::gEngine->mStopped);
  EXPECT_TRUE(TAV::MainLoop::QuitPosted());
}

TEST_F(LogFile, TheLogsOwnFilesLieUnderTheApplicationRootWhileScriptsAreConfined) {
  TAV::gEngine = new TAV::Engine();
  WriteMarker("not a timestamp");
  RecordReports();
  Log::Func_Start();
  EXPECT_FALSE(MarkerExists());
  EXPECT_EQ(Log::LogFilename, mRoot + "/Logs/App." + Log::Timestamp + ".log");
  TAV::Log(2, TAV::Level::Info, "kept");
  Log::Func_End();
  EXPECT_NE(ReadFile(Log::LogFilename).find("App [Info] kept\n"), String::npos);
  // Scripts reach no path through the log's exemption.
  tavtest::LogCapture log;
  EXPECT_FALSE(Root::Filesystem::Func_FileWriteString("Logs/x.txt", "x"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: Logs/x.txt"));
  EXPECT_FALSE(std::filesystem::exists(mRoot + "/Logs/x.txt"));
}

TEST_F(LogFile, EndClosesTheFileDeletesTheMarkerAndForgetsTheCallbacks) {
  AddLogCallback();
  Log::Func_Start();
  WriteMarker("2026-01-02.03-04-05");
  Log::Func_End();
  EXPECT_FALSE(MarkerExists());
  EXPECT_EQ(Log::s_LogCallbacks.size(), 0);
}

TEST_F(LogFile, ACrashMarkerIsRemovedAndThenReportedWithACheckedArgumentVector) {
  if (platform::sys::IsBelowNormalPriority()) GTEST_SKIP() << "tests already run at lowered priority";
  struct Case {
    String marker;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"2026-01-02.03-04-05 and more", {"--crash", "2026-01-02.03-04-05"}},
      // A marker that does not hold a timestamp passes nothing on.
      {"$(rm -rf /) 1234567890", {"--crash"}},
  };
  RecordReports();
  for (const Case& c : cases) {
    mReports.clear();
    AddLogCallback();
    WriteMarker(c.marker);
    Log::Func_Start();
    ASSERT_EQ(mReports.size(), 1u);
    std::vector<std::string> expected = {platform::sys::OwnExecutablePath()};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(mReports[0], expected);
    EXPECT_FALSE(mMarkerAtReport);
    EXPECT_TRUE(mBelowNormal);
    EXPECT_FALSE(MarkerExists());
    EXPECT_EQ(Log::s_LogCallbacks.size(), 0);
    EXPECT_FALSE(Log::LogFilename.empty());
  }
}

TEST_F(LogFile, AReportProcessStartsNoReportOfItsOwn) {
  RecordReports();
  platform::sys::LowerOwnPriority();
  WriteMarker("2026-01-02.03-04-05");
  Log::Func_Start();
  EXPECT_TRUE(mReports.empty());
  EXPECT_FALSE(MarkerExists());
}

}  // namespace
}  // namespace tavtest
