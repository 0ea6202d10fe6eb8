/*
 * Checks the log by its visible effects: the entries a LogCapture takes in, the tag and crash file
 * name held by Root::Log, and the process start that a crash report asks for. The tag and the
 * spawner are process-wide settings that outlast a single call. The report test puts stubs in the
 * spawner's place, so it sees the argument list without starting a process.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/log/Log.h"
#include "platform/sys/Process.h"

namespace {

using namespace TAV::Level;

TEST(Log, LongMessagesAreCutWithAWarning) {
  tavtest::LogCapture log;
  TAV::Log(2, Info, std::string(65536, 'a'));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Entries()[0].Message.size(), 65536u);

  log.Reset();
  // One character over the limit of 65536: the message keeps its process and level but loses its
  // end, and a second entry from process 0 gives the full size, 65537.
  TAV::Log(2, Error, std::string(65537, 'b'));
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Message.size(), 65536u);
  EXPECT_EQ(entries[0].Process, 2);
  EXPECT_EQ(entries[0].Level, Error);
  EXPECT_EQ(entries[1].Process, 0);
  EXPECT_EQ(entries[1].Level, Warning);
  EXPECT_EQ(entries[1].Message, "Truncated previous message size: 65537");
}

// True when the text has the shape, each '9' of which stands for one digit.
bool HasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

TEST(Log, EntriesAreStampedWithLocalTime) {
  Root::LogEntry entry(1, Info, "hello");
  EXPECT_TRUE(HasShape(entry.Timestamp, "9999-99-99.99-99-99"));
  EXPECT_TRUE(Root::IsLogTimestamp(entry.Timestamp));
}

TEST(Log, TagRefusesPathsOutOfTheLogFolder) {
  Root::Log::Set_Tag("App");
  // Each refused tag has to leave the earlier one, App, in force. The capture is made anew per
  // turn, so an error from the turn before cannot satisfy the check.
  for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
    tavtest::LogCapture log;
    Root::Log::Set_Tag(bad);
    EXPECT_EQ(Root::Log::Get_Tag(), "App") << bad;
    EXPECT_TRUE(log.Has(Error, std::string("Invalid log tag: ") + bad));
  }
  Root::Log::Set_Tag("Server.1");
  EXPECT_EQ(Root::Log::Get_CrashFilename(), "Logs/Server.1.crash");
}

TEST(Log, ReportStartsOwnExecutableWithAnArgumentVector) {
  std::vector<std::string> seen;
  bool lowered = false;
  platform::sys::SetSpawner([&](const std::vector<std::string>& argv, bool belowNormal) {
    seen = argv;
    lowered = belowNormal;
    return 0;
  });
  Root::Log::Func_Report("2024-06-02.19-10-44");
  EXPECT_EQ(seen, (std::vector<std::string>{platform::sys::OwnExecutablePath(), "--crash", "2024-06-02.19-10-44"}));
  EXPECT_TRUE(lowered);
  // A marker text that is not a timestamp is not passed on.
  Root::Log::Func_Report("x\" & rm -rf /");
  // The spawner did run again: the vector it stored went from three elements to two.
  EXPECT_EQ(seen.size(), 2u);

  tavtest::LogCapture log;
  platform::sys::SetSpawner([](const std::vector<std::string>&, bool) { return -1; });
  Root::Log::Func_Report("2024-06-02.19-10-44");
  EXPECT_TRUE(log.Has(Error, "Could not create process to send crash log."));
  platform::sys::SetSpawner(nullptr);
}

}  // namespace
