// The settings file's INI rules: what reads as which value, how a write
// changes the file, and the two encodings.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "kit/ChildProcess.h"
#include "platform/sys/Settings.h"

namespace {

namespace fs = std::filesystem;
using platform::sys::ReadSetting;
using platform::sys::ReadSettingInt;
using platform::sys::WriteSetting;

// Each test gets a fresh temporary folder and the path of a settings file in it. SetUp does not
// create that file, so a test that needs content calls Put first.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    mBase = tavtest::MakeTemporaryFolder("tav-settings");
    mPath = mBase + "/settings.ini";
  }
  // The error_code form keeps a failed removal from throwing out of TearDown.
  void TearDown() override {
    std::error_code error;
    fs::remove_all(mBase, error);
  }
  // Binary mode keeps each \r and \n as given. The stream is a temporary that closes at the end of
  // the statement, so the bytes are in place before the next read.
  void Put(const std::string& bytes) const { std::ofstream(mPath, std::ios::binary) << bytes; }
  // Returns the raw bytes, undecoded. A missing file gives "" just as an empty one does.
  std::string Get() const {
    std::ifstream in(mPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string mBase, mPath;
};

TEST_F(Settings, LinesReadAsTheRulesSay) {
  struct Case {
    const char* what;
    std::string file, section, key;
    std::optional<std::string> value;
  };
  // nullopt means no such entry, while "" is a key with nothing after its =. The UTF-16LE case
  // passes its length, 22, because the literal holds zero bytes; its ~\x01 is the unit 0x017E,
  // which reads back as the UTF-8 bytes C5 BE.
  const Case cases[] = {
      {"plain entry", "[Config]\r\nVolume=7\r\n", "Config", "Volume", "7"},
      {"case and blanks ignored", "[ config ]\nVOLUME = 7 \n", "Config", "volume", "7"},
      {"double quotes dropped", "[A]\nk=\" x \"\n", "A", "k", " x "},
      {"single quotes dropped", "[A]\nk='x'\n", "A", "k", "x"},
      {"unmatched quotes kept", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
      {"comment is no entry", "[A]\n;k=1\n", "A", "k", std::nullopt},
      {"lone CR ends a line", "[A]\rk=1\rj=2", "A", "j", "2"},
      {"present but empty", "[A]\nk=\n", "A", "k", ""},
      {"first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
      {"key of another section", "[A]\nk=1\n[B]\n", "B", "k", std::nullopt},
      {"key before any section", "k=1\n[A]\n", "A", "k", std::nullopt},
      {"missing section", "[A]\nk=1\n", "C", "k", std::nullopt},
      {"Latin-1 byte", "[A]\nname=Zo\xEB\n", "A", "name", "Zo\xC3\xAB"},
      {"UTF-16LE", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0~\x01\r\0\n\0", 22), "A", "k", "\xC5\xBE"},
  };
  for (const Case& c : cases) {
    Put(c.file);
    EXPECT_EQ(ReadSetting(mPath, c.section, c.key), c.value) << c.what;
  }
  EXPECT_EQ(ReadSetting(mBase + "/missing.ini", "A", "k"), std::nullopt);
}

TEST_F(Settings, IntegersTakeTheLeadingDigits) {
  // The default of 5 stands in for an empty value but not for text without digits, which gives 0.
  // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {{"12", 12}, {"+12abc", 12}, {"-7", -7}, {"abc", 0}, {"", 5}, {"4294967297", 1}};
  for (const auto& c : cases) {
    Put(std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(ReadSettingInt(mPath, "A", "k", 5), c.expected) << c.value;
  }
  EXPECT_EQ(ReadSettingInt(mPath, "A", "missing", 5), 5);
}

TEST_F(Settings, WritesReplaceAppendAndKeepTheOtherLines) {
  struct Case {
    const char* what;
    std::string before, section, key, value, after;
  };
  // Added lines end in \r\n whatever the file uses, while a replaced line keeps its own break and
  // takes the new spelling of the key. A key added to a section goes before the blank line that
  // closes it, so z=3 lands right after x=1.
  const Case cases[] = {
      {"new file", "", "Config", "Volume", "7", "[Config]\r\nVolume=7\r\n"},
      {"first matching key replaced", "[a]\nK=1\n;c\nk=2\n", "A", "k", "3", "[a]\nk=3\n;c\nk=2\n"},
      {"key appended to its section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\r\n\n[B]\ny=2\n"},
      {"section appended, last line ended", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\r\n[B]\r\ny=2\r\n"},
      {"key after a last line without break", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\r\ny=2\r\n"},
      {"empty section gets its key", "[A]\n[B]\n", "A", "y", "2", "[A]\ny=2\r\n[B]\n"},
  };
  for (const Case& c : cases) {
    // An empty "before" must mean no file at all, and nothing of the previous case may remain.
    fs::remove(mPath);
    if (!c.before.empty()) Put(c.before);
    ASSERT_TRUE(WriteSetting(mPath, c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(Get(), c.after) << c.what;
    EXPECT_EQ(ReadSetting(mPath, c.section, c.key), c.value) << c.what;
  }
}

TEST_F(Settings, AWideFileStaysWide) {
  Put(std::string("\xFF\xFE[\0A\0]\0\r\0\n\0", 12));
  ASSERT_TRUE(WriteSetting(mPath, "A", "k", "Zo\xC3\xAB"));
  // The 12 bytes grow by 14: two units for k=, three for the value, two for the line break. The
  // two UTF-8 bytes C3 AB become the single unit 0x00EB.
  EXPECT_EQ(Get(), std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0Z\0o\0\xEB\0\r\0\n\0", 26));
}

// An entry that would read back as other entries is refused and nothing is
// written.
TEST_F(Settings, EntriesThatWouldReadBackOtherwiseAreRefused) {
  Put("[A]\nk=1\n");
  // Each case would change how the lines parse: a break in the value starts another line, an =
  // ends the key early, a ] closes the section name, and a leading ; or [ turns the entry into a
  // comment or a section.
  const struct {
    const char *section, *key, *value;
  } cases[] = {{"A", "k", "1\r\nx=2"}, {"A", "k", "1\nx"}, {"A", "k=x", "1"}, {"A", "k\r", "1"},
               {"A]x", "k", "1"},      {"A\n", "k", "1"},  {"A", ";k", "1"},  {"A", "[k", "1"}};
  for (const auto& c : cases) EXPECT_FALSE(WriteSetting(mPath, c.section, c.key, c.value)) << c.key << c.value;
  EXPECT_FALSE(WriteSetting(mPath, "A", "k", std::string("a\0b", 3)));
  EXPECT_EQ(Get(), "[A]\nk=1\n");
  // A missing folder is a failure; the write does not create it.
  EXPECT_FALSE(WriteSetting(mBase + "/no/such/folder.ini", "A", "k", "1"));
}

// A write that fails part-way keeps the old file whole. The failure is a
// real one: a file-size limit below the file's size makes the write stop
// short, as a full disk would.
TEST_F(Settings, AWriteThatFailsPartWayKeepsTheOldFileWhole) {
  // Each entry takes at least 14 bytes, so 200 of them come to more than 2800, well over the limit
  // of 1000 set below.
  std::string file = "[A]\r\n";
  for (int i = 0; i < 200; ++i) file += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  Put(file);
  fs::permissions(mPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write call fail with an error instead.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit drops. With the hard limit untouched, the process may raise the soft one
  // again afterwards.
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked only after the limit and the signal handler are back, so that
  // neither reaches into the checks or later tests.
  const bool written = WriteSetting(mPath, "A", "key7", "changed");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(Get(), file);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(ReadSetting(mPath, "A", "key" + std::to_string(i)), "value " + std::to_string(i)) << i;
  // Nothing is left beside it; the next write goes through and keeps the
  // file's permissions.
  EXPECT_EQ(std::distance(fs::directory_iterator(mBase), fs::directory_iterator()), 1);
  ASSERT_TRUE(WriteSetting(mPath, "A", "key7", "changed"));
  EXPECT_EQ(ReadSetting(mPath, "A", "key7"), "changed");
  EXPECT_EQ(ReadSetting(mPath, "A", "key199"), "value 199");
  EXPECT_EQ(fs::status(mPath).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(mBase), fs::directory_iterator()), 1);
}

TEST(SettingsText, EncodingsAndTheLatinOneTest) {
  // The lone E9 is taken as Latin-1 while the valid pair C3 A9 stays as it is, so one stray byte
  // does not turn the whole text into Latin-1.
  EXPECT_EQ(platform::sys::DecodeSettingsText("a\xE9\xC3\xA9"), "a\xC3\xA9\xC3\xA9");
  // U+017E is one unit, 7E 01. U+1F600 lies beyond 16 bits and becomes the surrogate pair D83D
  // DE00. No byte order mark is put in front.
  EXPECT_EQ(platform::sys::Utf8ToUtf16LE("\xC5\xBE\xF0\x9F\x98\x80"), std::string("\x7E\x01\x3D\xD8\x00\xDE", 6));
  EXPECT_EQ(platform::sys::DecodeSettingsText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
  // The limit is U+00FF: U+00EB fits, also as a raw Latin-1 byte, while U+017D does not.
  EXPECT_FALSE(platform::sys::NeedsWideText("Zo\xC3\xAB"));
  EXPECT_FALSE(platform::sys::NeedsWideText("Zo\xEB"));
  EXPECT_TRUE(platform::sys::NeedsWideText("\xC5\xBD"));
}

}  // namespace
