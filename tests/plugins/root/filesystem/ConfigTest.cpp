// Root.Filesystem's settings file: the data-root default, the change to
// UTF-16 with its earlier entries, refused paths and refused entries, and
// the self-test that counts runs.
#include "FilesystemFixture.h"
#include "model/lifecycle/Lifecycle.h"
#include "plugins/root/selftest/SelfTests.h"

namespace tavtest {
namespace {

using Root::Filesystem;

const String kSettings = "config/App/settings.ini";
// "Zoë" and "Žofie" in UTF-8.
const String kZoe = "Zo\xC3\xAB";
const String kZofie =
    "\xC5\xBD"
    "ofie";

// UTF-16LE of ASCII and Latin-1 text given as single bytes.
String Wide(const String& latin1) {
  String bytes;
  for (char c : latin1) bytes += String(1, c) + String(1, '\0');
  return bytes;
}

TEST_F(Files, ConfigValuesLiveInTheDataRoot) {
  LogCapture log;
  Filesystem::Func_ConfigWriteInt("Volume", 7);
  EXPECT_EQ(Get(kSettings), "[Config]\r\nVolume=7\r\n");
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Volume"), 7);
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Missing", 3), 3);
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Volume"), "7");
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Missing", "none"), "none");
  Filesystem::Func_ConfigWriteString("Name", "Ann", "Player");
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Name", "", "Player"), "Ann");
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Name"), "");
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Files, APresentEmptyValueIsEmptyForTextAndTheDefaultForNumbers) {
  Put(kSettings, "[Config]\nEmpty=\n");
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Empty", "fallback"), "");
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Empty", 4), 4);
}

// Latin-1 text keeps the file plain; text beyond it turns the file into
// UTF-16LE first, with every earlier entry and CR LF line breaks.
TEST_F(Files, TextBeyondLatinOneTurnsTheFileWide) {
  Put(kSettings, "[Config]\nOld=Zo\xEB\n");
  Filesystem::Func_ConfigWriteString("Name", kZoe);
  EXPECT_EQ(Get(kSettings).substr(0, 2), "[C");
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Name"), kZoe);
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Old"), kZoe);

  Filesystem::Func_ConfigWriteString("Other", kZofie);
  const String wide = Get(kSettings);
  EXPECT_EQ(wide, "\xFF\xFE" + Wide("[Config]\r\nOld=Zo\xEB\r\nName=Zo\xEB\r\nOther=") + String("\x7D\x01", 2) +
                      Wide("ofie\r\n"));
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Other"), kZofie);
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Old"), kZoe);
  EXPECT_EQ(Filesystem::Func_ConfigReadString("Name"), kZoe);
  // Already wide: the next write keeps the form.
  Filesystem::Func_ConfigWriteInt("Volume", 2);
  EXPECT_EQ(Get(kSettings).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Volume"), 2);
}

TEST_F(Files, AWideKeyOrSectionConvertsForIntegers) {
  for (const auto& [key, section] : {std::pair<String, String>{kZofie, "Config"}, {"Key", kZofie}}) {
    Clean();
    Put(kSettings, "[Config]\nA=1\nB=2");
    Filesystem::Func_ConfigWriteInt(key, 5, section);
    EXPECT_EQ(Get(kSettings).substr(0, 2), "\xFF\xFE") << key << section;
    EXPECT_EQ(Filesystem::Func_ConfigReadInt(key, 0, section), 5);
    EXPECT_EQ(Filesystem::Func_ConfigReadInt("B"), 2);
  }
}

TEST_F(Files, TheChangeToWideGivesLineFeedsACarriageReturn) {
  Put(kSettings, "[Config]\nA=1\rB=2\r\nC=3\n");
  Filesystem::Func_ConfigWriteString("D", kZofie);
  EXPECT_EQ(Get(kSettings),
            "\xFF\xFE" + Wide("[Config]\r\nA=1\r\nB=2\r\nC=3\r\nD=") + String("\x7D\x01", 2) + Wide("ofie\r\n"));
}

TEST_F(Files, AnExplicitFileFollowsTheSafePathRules) {
  LogCapture log;
  Filesystem::Func_ConfigWriteInt("A", 1, "Config", "options.ini");
  EXPECT_EQ(Get("app/options.ini"), "[Config]\r\nA=1\r\n");
  WithEngine();
  Filesystem::Func_ConfigWriteInt("A", 2, "Config", "options.ini");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: options.ini"));
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("A", 9, "Config", "options.ini"), 9);
  EXPECT_EQ(Get("app/options.ini"), "[Config]\r\nA=1\r\n");
  // The data-root default passes with the engine too.
  Filesystem::Func_ConfigWriteInt("A", 3);
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("A"), 3);
}

// An entry whose text would read back as other entries is a failed write:
// its Warning, and the file (also its plain form) stays as it was.
TEST_F(Files, EntriesWithLineBreaksAreRefused) {
  Put(kSettings, "[Config]\nA=1\n");
  LogCapture log;
  Filesystem::Func_ConfigWriteString("A", "2\r\nAdmin=1");
  Filesystem::Func_ConfigWriteString("B", kZofie + "\n");
  Filesystem::Func_ConfigWriteInt("C=D", 1);
  Filesystem::Func_ConfigWriteInt("E", 1, "X]");
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Could not write config string: A", "Could not write config string: B",
                                      "Could not write config int: C=D", "Could not write config int: E"}));
  EXPECT_EQ(Get(kSettings), "[Config]\nA=1\n");
}

TEST_F(Files, TheSelfTestRaisesItsCountEachRun) {
  Root::Func_TestConfig();
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Test"), 1);
  Root::Func_TestConfig();
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Test"), 2);
  NodePtr test = Node("Root.TestConfig");
  ASSERT_TRUE(test);
  EXPECT_EQ(test->m_Visibility, Root::Enum_APINodeVisibility::E_test_boot);
  // Among the boot self-tests, through its node's native invoker.
  Root::RunTests(Root::Enum_APINodeVisibility::E_test_boot);
  EXPECT_EQ(Filesystem::Func_ConfigReadInt("Test"), 3);
}

}  // namespace
}  // namespace tavtest
