/*
 * Checks the text, number, time, digest and file helpers of TAV. The text tests are mostly tables
 * of cases run through one loop, where the streamed input names the row that failed. The file
 * tests work below a temporary folder that the fixture makes and deletes around each of them, and
 * they check failures both by the return value and by the messages a LogCapture has taken in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Utilities.h"
#include "kit/LogCapture.h"

namespace {

using TAV::StringArray;

// A fresh folder per test, removed afterwards.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the six X characters, so this has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/tav-utilities-XXXXXX";
    mPath = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(mPath); }
  std::string mPath;
};

TEST(TextUtilities, Hex) {
  struct Case {
    uint64_t value;
    int digits;
    const char* text;
  };
  // The digit count is a minimum: 10 with 4 is padded to 000a, while 0xDEADBEEF with 2 keeps all
  // its eight digits. Padding stops at 16 digits, the width of 64 bits, even when 20 are asked
  // for.
  const Case cases[] = {{10, 0, "a"}, {10, 4, "000a"}, {0, 0, "0"}, {0xDEADBEEF, 2, "deadbeef"},
                        {~0ull, 0, "ffffffffffffffff"}, {1, 20, "0000000000000001"}};
  for (const Case& c : cases) EXPECT_EQ(TAV::Hex(c.value, c.digits), c.text) << c.value;
  // Parsing ends at the first character that is no hex digit, so the z is ignored.
  EXPECT_EQ(TAV::ParseHex("1fz"), 0x1fu);
}

TEST(TextUtilities, Split) {
  struct Case {
    const char* text;
    const char* separator;
    uint32_t maximum;
    StringArray pieces;
  };
  // The maximum counts pieces, not cuts: with 2, the last piece keeps the rest unsplit as "b,,c",
  // and with 0 there are no pieces. Neighbouring separators and one at the end give empty pieces.
  const Case cases[] = {
      {"a,b,,c", ",", 0xffffffffu, {"a", "b", "", "c"}},
      {"a,b,,c", ",", 2, {"a", "b,,c"}},
      {"a,b", ",", 1, {"a,b"}},
      {"a,b", ",", 0, {}},
      {"abc", ",", 5, {"abc"}},
      {"a,b,", ",", 0xffffffffu, {"a", "b", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(TAV::Split(c.text, c.separator, c.maximum), c.pieces) << c.text;
  EXPECT_EQ(TAV::SplitNoCase("aXbxc", "x", 0xffffffffu), (StringArray{"a", "b", "c"}));
}

TEST(TextUtilities, ReplaceAndControlText) {
  EXPECT_EQ(TAV::ReplaceAll("ABCDEF", "C", "XX"), "ABXXDEF");
  // Inserted text is not searched again; otherwise a replacement that contains the searched text
  // would never come to an end.
  EXPECT_EQ(TAV::ReplaceAll("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(TAV::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(TAV::ReplaceAllNoCase("aAbA", "a", "-"), "--b-");

  struct Case {
    const char* text;
    bool mnemonics;
    const char* expected;
  };
  // With mnemonics on, a single underscore becomes the & marker, a double one a plain underscore,
  // and a real & is doubled. Line breaks of each kind become one \r\n, and an existing \r\n is not
  // doubled.
  const Case cases[] = {
      {"Save_As & Quit", true, "Save&As && Quit"},
      {"a__b", true, "a_b"},
      {"a_b & c", false, "a_b & c"},
      {"1\n2\r3\r\n4", false, "1\r\n2\r\n3\r\n4"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TAV::ToControlText(c.text, c.mnemonics), c.expected) << c.text;
}

TEST(TextUtilities, Numbers) {
  struct Case {
    const char* text;
    bool numeric, integer;
  };
  // The whole text has to be a number, so 12a fails here although ToInt below reads 12 from such
  // text. Empty text passes both tests, and a leading blank is allowed.
  const Case cases[] = {{"", true, true},   {"1e3", true, false}, {"12a", false, false},
                        {"-42", true, true}, {"3.5", true, false}, {" 7", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAV::IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_EQ(TAV::IsInteger(c.text), c.integer) << c.text;
  }
  EXPECT_EQ(TAV::FormatFloat(2.5, 2, false), "2.5");
  EXPECT_EQ(TAV::FormatFloat(3, 2, false), "3");
  EXPECT_EQ(TAV::FormatFloat(3, 2, true), "3.00");
  // Dropping trailing zeros must not reach the digits before the decimal point, or 10 would become
  // 1.
  EXPECT_EQ(TAV::FormatFloat(10, 0, false), "10");
  EXPECT_EQ(TAV::ToInt("12abc"), 12);
  EXPECT_EQ(TAV::ToLong("-9000000000"), -9000000000LL);
  EXPECT_DOUBLE_EQ(TAV::ToDouble("2.25x"), 2.25);
}

TEST(TextUtilities, StringsAndCase) {
  EXPECT_TRUE(TAV::EqualsNoCase("Hello", "hELLO"));
  // The match at 1 begins before the start index 2, so the next one, at 4, is found.
  EXPECT_EQ(TAV::FindNoCase("abcABC", "Bc", 2), 4u);
  // Searching backwards from 3 passes over the match at 4 and gives the one at 1.
  EXPECT_EQ(TAV::FindLast("abcabc", "bc", 3), 1u);
  EXPECT_EQ(TAV::FindLastNoCase("abcABC", "BC"), 4u);
  EXPECT_EQ(TAV::Find("abc", "z"), TAV::kNotFound);
  EXPECT_EQ(TAV::Trim("xxhixx", "x"), "hi");
  EXPECT_EQ(TAV::TrimLeft("  a ", " "), "a ");
  EXPECT_EQ(TAV::TrimRight("  a ", " "), "  a");
  EXPECT_EQ(TAV::Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(TAV::Join({}, ","), "");
  EXPECT_EQ(TAV::ToUpper("abZ1"), "ABZ1");
}

TEST(TextUtilities, TimestampsAndMD5) {
  // Tests run with TZ=UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(TAV::FormatTimestamp(1717355444), "2024-06-02.19-10-44");
  EXPECT_EQ(TAV::FormatTime("%Y", 0), "1970");
  EXPECT_EQ(TAV::HashMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(TAV::HashMD5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST_F(TempFolder, ReadAndSaveFiles) {
  std::string file = mPath + "/ten.bin";
  ASSERT_TRUE(TAV::SaveFile(file, "0123456789"));
  EXPECT_EQ(TAV::GetFileSize(file), 10);
  EXPECT_GT(TAV::GetFileTime(file), 0);
  struct Case {
    int start, length;
    const char* bytes;
  };
  // The start is held inside the file at the front only: -50 reads from byte 0, but 50 lies past
  // the ten bytes and gives nothing, as does a negative length.
  const Case cases[] = {{-3, 100, "789"}, {0, 4, "0123"}, {8, 100, "89"}, {50, 5, ""}, {-50, 2, "01"}, {2, -1, ""}};
  for (const Case& c : cases) EXPECT_EQ(TAV::ReadFile(file, c.start, c.length), c.bytes) << c.start;

  tavtest::LogCapture log;
  EXPECT_EQ(TAV::ReadFile(mPath + "/missing"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not open file: " + mPath + "/missing"));
  EXPECT_EQ(TAV::GetFileSize(mPath + "/missing"), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not get file size: " + mPath + "/missing"));
  // A missing file has the size 0, like an empty one, but the time -1, which sets it apart from a
  // real time.
  EXPECT_EQ(TAV::GetFileTime(mPath + "/missing"), -1);
  EXPECT_FALSE(TAV::SaveFile(mPath + "/no/such/folder/x", "x"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not save file: " + mPath + "/no/such/folder/x"));
}

TEST_F(TempFolder, FoldersCopyMoveAndList) {
  TAV::CreateFolders(mPath + "/a/b/c");
  EXPECT_TRUE(TAV::IsDirectory(mPath + "/a/b/c"));
  TAV::SaveFile(mPath + "/a/b/f.txt", "f");
  TAV::SaveFile(mPath + "/a/top.txt", "t");

  // Sorted before the comparison so that the test does not depend on the order in which the folder
  // is read.
  StringArray all = TAV::ListDirectory(mPath + "/a", true, true, true);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (StringArray{mPath + "/a/b", mPath + "/a/b/c", mPath + "/a/b/f.txt", mPath + "/a/top.txt"}));
  StringArray files = TAV::ListDirectory(mPath + "/a/", true, false, false);
  EXPECT_EQ(files, (StringArray{mPath + "/a/top.txt"}));

  tavtest::LogCapture log;
  EXPECT_EQ(TAV::ListDirectory(mPath + "/none", true, true, false).size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Path not found: " + mPath + "/none"));

  EXPECT_TRUE(TAV::CopyPath(mPath + "/a", mPath + "/copy", false));
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/b/f.txt"), "f");
  TAV::SaveFile(mPath + "/copy/top.txt", "changed");
  TAV::CopyPath(mPath + "/a", mPath + "/copy", false);
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/top.txt"), "changed");
  TAV::CopyPath(mPath + "/a", mPath + "/copy", true);
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/top.txt"), "t");

  EXPECT_TRUE(TAV::MovePath(mPath + "/copy", mPath + "/moved"));
  EXPECT_FALSE(TAV::FileExists(mPath + "/copy"));
  EXPECT_TRUE(TAV::FileExists(mPath + "/moved/top.txt"));
  EXPECT_FALSE(TAV::MovePath(mPath + "/nothing", mPath + "/x"));

  // Only the last dot begins the extension, so .tar stays with the file name; the directory keeps
  // its closing slash, and the three parts join to the full path again.
  EXPECT_EQ(TAV::GetDirectory("/x/y/file.tar.gz"), "/x/y/");
  EXPECT_EQ(TAV::GetExtension("/x/y/file.tar.gz"), ".gz");
  EXPECT_EQ(TAV::GetFilename("/x/y/file.tar.gz"), "file.tar");
}

}  // namespace
