/*
 * Checks the time formatting and the file helpers of TAV against real files on disk. Each file
 * test works below a new temporary folder that the fixture makes before the body and deletes after
 * it, so the two share no files. Failures are observed twice: through the return value, and
 * through the level and text taken in by a LogCapture, which has to exist before the failing call
 * is made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Log.h"
#include "engine/Files.h"
#include "engine/WallClock.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"

namespace {

using TAV::StringArray;

// A fresh folder per test, removed afterwards.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    mPath = tavtest::MakeTemporaryFolder("tav-utilities");
  }
  void TearDown() override { std::filesystem::remove_all(mPath); }
  std::string mPath;
};

TEST(WallClock, Timestamps) {
  // Tests run with TZ=UTC.
  setenv("TZ", "UTC", 1);
  // setenv changes only the environment; tzset makes the C library read the zone from it, so the
  // expected text does not depend on the machine's zone.
  tzset();
  EXPECT_EQ(TAV::FormatTimestamp(1717355444), "2024-06-02.19-10-44");
  EXPECT_EQ(TAV::FormatTime("%Y", 0), "1970");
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
  // A negative start counts from the end: -3 of ten bytes begins at byte 7 and gives 789, while
  // -50 is held at the first byte. A length past the end is cut to what is left.
  const Case cases[] = {{-3, 100, "789"}, {0, 4, "0123"}, {8, 100, "89"}, {50, 5, ""}, {-50, 2, "01"}, {2, -1, ""}};
  for (const Case& c : cases) EXPECT_EQ(TAV::ReadFile(file, c.start, c.length), c.bytes) << c.start;

  tavtest::LogCapture log;
  EXPECT_EQ(TAV::ReadFile(mPath + "/missing"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not open file: " + mPath + "/missing"));
  EXPECT_EQ(TAV::GetFileSize(mPath + "/missing"), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not get file size: " + mPath + "/missing"));
  EXPECT_EQ(TAV::GetFileTime(mPath + "/missing"), -1);
  EXPECT_FALSE(TAV::SaveFile(mPath + "/no/such/folder/x", "x"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not save file: " + mPath + "/no/such/folder/x"));
}

TEST_F(TempFolder, FoldersCopyMoveAndList) {
  TAV::CreateFolders(mPath + "/a/b/c");
  EXPECT_TRUE(TAV::IsDirectory(mPath + "/a/b/c"));
  TAV::SaveFile(mPath + "/a/b/f.txt", "f");
  TAV::SaveFile(mPath + "/a/top.txt", "t");

  StringArray all = TAV::ListDirectory(mPath + "/a", true, true, true);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (StringArray{mPath + "/a/b", mPath + "/a/b/c", mPath + "/a/b/f.txt", mPath + "/a/top.txt"}));
  // The slash at the end of the path must not be doubled in the results.
  StringArray files = TAV::ListDirectory(mPath + "/a/", true, false, false);
  EXPECT_EQ(files, (StringArray{mPath + "/a/top.txt"}));

  tavtest::LogCapture log;
  EXPECT_EQ(TAV::ListDirectory(mPath + "/none", true, true, false).size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Path not found: " + mPath + "/none"));

  EXPECT_TRUE(TAV::CopyPath(mPath + "/a", mPath + "/copy", false));
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/b/f.txt"), "f");
  // The changed text tells the two copies below apart: without overwriting it stays, with
  // overwriting it goes back to "t".
  TAV::SaveFile(mPath + "/copy/top.txt", "changed");
  TAV::CopyPath(mPath + "/a", mPath + "/copy", false);
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/top.txt"), "changed");
  TAV::CopyPath(mPath + "/a", mPath + "/copy", true);
  EXPECT_EQ(TAV::ReadFile(mPath + "/copy/top.txt"), "t");

  EXPECT_TRUE(TAV::MovePath(mPath + "/copy", mPath + "/moved"));
  EXPECT_FALSE(TAV::FileExists(mPath + "/copy"));
  EXPECT_TRUE(TAV::FileExists(mPath + "/moved/top.txt"));
  EXPECT_FALSE(TAV::MovePath(mPath + "/nothing", mPath + "/x"));

  EXPECT_EQ(TAV::GetDirectory("/x/y/file.tar.gz"), "/x/y/");
  EXPECT_EQ(TAV::GetExtension("/x/y/file.tar.gz"), ".gz");
  EXPECT_EQ(TAV::GetFilename("/x/y/file.tar.gz"), "file.tar");
}

}  // namespace
