#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "engine/Files.h"
#include "kit/LogCapture.h"
#include "platform/sys/Process.h"
#include "plugins/root/package/Package.h"

namespace {

String TempFolder() {
  char pattern[] = "/tmp/tav-package-XXXXXX";
  return mkdtemp(pattern);
}

int RunTavpack(std::vector<std::string> args) {
  args.insert(args.begin(), TAVPACK);
  platform::sys::SetSpawner(nullptr);
  return platform::sys::SpawnAndWait(args, false);
}

// Opens `file` as the process-wide package.
TAV::StrongPtr<Root::Package> OpenAsPackage(const String& file) {
  String folder = TempFolder();
  EXPECT_TRUE(TAV::SaveFile(folder + "/app.tav", file));
  TAV::StrongPtr<Root::Package> package = Root::Package::Func__New();
  EXPECT_TRUE(package->Open(folder + "/app.tav"));
  return package;
}

String LittleEndian(uint32_t value) {
  String bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xff);
  return bytes;
}

TEST(Package, TavpackWritesPlainAndPayloadEntriesTheReaderFinds) {
  const String folder = TempFolder();
  const String sound("RIFF\0\x01\x02 binary", 14);
  ASSERT_TRUE(TAV::SaveFile(folder + "/project.xml", "<Root/>"));
  ASSERT_TRUE(TAV::SaveFile(folder + "/a.bin", sound));
  ASSERT_TRUE(TAV::SaveFile(folder + "/b.txt", "second file"));
  ASSERT_EQ(RunTavpack({TAV_API_DIR, folder, folder + "/app.tav", "App.Sound=" + folder + "/a.bin",
                        "App.Text=" + folder + "/b.txt", "App.Sound=" + folder + "/b.txt"}),
            0);

  Root::gPackage = Root::Package::Func__New();
  ASSERT_TRUE(Root::gPackage->Open(folder + "/app.tav"));
  std::vector<String> paths;
  for (const Root::PackageEntry& entry : Root::gPackage->m_Entries) paths.push_back(entry.m_Path);
  EXPECT_EQ(paths, (std::vector<String>{"API/plugins.xml", "API/Root.xml", "project.xml", "App.Sound", "App.Text"}));
  EXPECT_EQ(TAV::ReadPlainFile("project.xml"), "<Root/>");
  EXPECT_EQ(TAV::ReadPlainFile("API/Root.xml"), TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));

  // Memory files are created for an empty list, in the order given.
  TAV::Array<String> files;
  ASSERT_TRUE(Root::gPackage->ReadPayload("App.Sound", files));
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0], sound);
  EXPECT_EQ(files[1], "second file");
  // A list of the right size is filled in place.
  files = TAV::Array<String>();
  files.resize(1);
  ASSERT_TRUE(Root::gPackage->ReadPayload("App.Text", files));
  EXPECT_EQ(files[0], "second file");

  tavtest::LogCapture log;
  files.resize(3);
  EXPECT_FALSE(Root::gPackage->ReadPayload("App.Sound", files));
  EXPECT_FALSE(Root::gPackage->ReadPayload("App.sound", files));
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Invalid file list.", "Could not find package entry: App.sound"}));
  Root::gPackage = nullptr;

  // Malformed payload arguments and missing inputs write nothing.
  EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, folder + "/bad.tav", "no-equals-sign"}), 1);
  EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, folder + "/bad.tav", "App.X=" + folder + "/missing"}), 1);
  EXPECT_FALSE(TAV::FileExists(folder + "/bad.tav"));
  std::filesystem::remove_all(folder);
}

// Offsets and sizes are 64-bit in the stored table.
TEST(Package, SizesAbove4GiBAreKeptExactly) {
  TAV::Array<Root::PackageEntry> entries;
  entries.resize(1);
  entries[0].m_Path = "App.Huge";
  entries[0].m_Offsets.push_back(0x123456789LL);
  entries[0].m_Sizes.push_back(0x100000005LL);
  String table;
  TAV::SerialBinaryWrite writer(&table);
  writer.Serialize("Entries", entries);
  TAV::StrongPtr<Root::Package> package = OpenAsPackage(LittleEndian(4) + Root::Deflate(table));
  ASSERT_EQ(package->m_Entries.size(), 1);
  EXPECT_TRUE(package->m_Entries[0] == entries[0]);
  EXPECT_EQ(package->m_Entries[0].m_Sizes[0], 0x100000005LL);
}

TEST(Package, DamagedTablesAndStreamsLeaveThePackageEmpty) {
  struct Case {
    const char* what;
    String file;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"shorter than the offset",
       "ab",
       {"Could not read from file.", "Zlib: inflate() failed.", "Stream buffer read overrun 0 of 4"}},
      {"count above the reader's limit",
       LittleEndian(4) + Root::Deflate(LittleEndian(0x4000001)),
       {"Invalid count value for Entries: 67108865"}},
      {"table is not a zlib stream",
       LittleEndian(4) + "garbage!",
       {"Zlib: inflate() failed.", "Stream buffer read overrun 0 of 4"}},
  };
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    TAV::StrongPtr<Root::Package> package = OpenAsPackage(c.file);
    EXPECT_TRUE(package->m_Entries.empty()) << c.what;
    EXPECT_EQ(log.Messages(), c.messages) << c.what;
  }

  // A payload whose stream is cut short fails with the decompressor's error.
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {String(5000, 'x') + "tail"});
  String file = writer.Finish();
  const uint32_t table = static_cast<uint8_t>(file[0]) | static_cast<uint8_t>(file[1]) << 8;
  file.replace(4 + (table - 4) / 2, 3, "\xff\xff\xff");
  TAV::StrongPtr<Root::Package> package = OpenAsPackage(file);
  tavtest::LogCapture log;
  TAV::Array<String> files;
  EXPECT_FALSE(package->ReadPayload("App.Data", files));
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(log.Messages()[0].rfind("Could not decompress stream: ", 0), 0u);

  // An offset before the start of the file is refused with a message.
  package->m_Entries[0].m_Offsets[0] = -1;
  tavtest::LogCapture seekLog;
  EXPECT_FALSE(package->ReadPayload("App.Data", files));
  EXPECT_EQ(seekLog.Messages(), std::vector<std::string>{"Could not read from file."});
}

TEST(Package, TableInflatingPastItsBoundIsRefused) {
  // Spaces inflate about a thousandfold: a few hundred bytes of table stream
  // become a table of 100,031 bytes (count 4; Path 4 + 11; Offsets 4; Sizes
  // 4; Data 4 + 100,000).
  Root::PackageWriter writer;
  writer.AddPlain("project.xml", String(100000, ' '));
  const String file = writer.Finish();
  ASSERT_LT(file.size(), 1000u);
  const uint64_t table = 100031;
  struct Case {
    uint64_t bound;
    int entries;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {table, 1, {}},
      {table - 1, 0, {"Package entry table inflates past 100030 bytes."}},
      {4096, 0, {"Package entry table inflates past 4096 bytes."}},
  };
  const String folder = TempFolder();
  ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav", file));
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    TAV::StrongPtr<Root::Package> package = Root::Package::Func__New();
    EXPECT_TRUE(package->Open(folder + "/app.tav", c.bound)) << c.bound;
    EXPECT_EQ(package->m_Entries.size(), c.entries) << c.bound;
    EXPECT_EQ(log.Messages(), c.messages) << c.bound;
  }
  std::filesystem::remove_all(folder);
  // The bound a package is opened with by default is far above any real table.
  EXPECT_EQ(Root::Package::kMaxTableBytes, 256u << 20);
}

TEST(Package, PayloadStreamStopsAtItsRecordedSize) {
  const String data = String(100000, 'z') + "end";
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {data});
  TAV::StrongPtr<Root::Package> package = OpenAsPackage(writer.Finish());
  ASSERT_EQ(package->m_Entries.size(), 1);
  const int64_t size = package->m_Entries[0].m_Sizes[0];
  const std::string past = "Package stream runs past its recorded size of ";
  struct Case {
    const char* what;
    TAV::Array<int64_t> sizes;
    bool read;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"the size the writer recorded", {size}, true, {}},
      {"no recorded size: the stream ends where zlib ends it", {}, true, {}},
      {"one byte short of the stream", {size - 1}, false, {past + std::to_string(size - 1) + " bytes: App.Data"}},
      {"half the stream", {size / 2}, false, {past + std::to_string(size / 2) + " bytes: App.Data"}},
      {"nothing", {0}, false, {past + "0 bytes: App.Data"}},
      {"a negative size", {-1}, false, {"Invalid stream size in package entry: App.Data"}},
  };
  for (const Case& c : cases) {
    package->m_Entries[0].m_Sizes = c.sizes;
    tavtest::LogCapture log;
    TAV::Array<String> files;
    EXPECT_EQ(package->ReadPayload("App.Data", files), c.read) << c.what;
    EXPECT_EQ(log.Messages(), c.messages) << c.what;
    if (c.read) {
      EXPECT_EQ(files.at(0), data) << c.what;
    }
  }
}

// A package is outside input: a plain read of an entry that lists payload
// streams is said and reads the entry's plain data, instead of stopping.
TEST(Package, PlainReadsOfPayloadEntriesAreSaidNotStopped) {
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {"payload"});
  Root::gPackage = OpenAsPackage(writer.Finish());
  tavtest::LogCapture log;
  EXPECT_EQ(TAV::ReadPlainFile("App.Data"), "");
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed assertion: !entry.Func__Size_Offsets()"}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !entry.Func__Size_Offsets()"));
  Root::gPackage = nullptr;
}

// A damaged table may list more memory files than the package file could
// hold streams for: refused before the list is sized to the count.
TEST(Package, PayloadCountsThePackageCannotHoldAreRefused) {
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {"payload"});
  TAV::StrongPtr<Root::Package> package = OpenAsPackage(writer.Finish());
  ASSERT_EQ(package->m_Entries.size(), 1);
  package->m_Entries[0].m_Offsets.resize(1000000);
  tavtest::LogCapture log;
  TAV::Array<String> files;
  EXPECT_FALSE(package->ReadPayload("App.Data", files));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid count value for package."}));
  EXPECT_TRUE(files.empty());
}

TEST(PackageDeathTest, PlainReadsOfMissingEntriesStop) {
  Root::PackageWriter writer;
  writer.AddPlain("API/plugins.xml", "first");
  writer.AddPlain("API/plugins.xml", "second");
  writer.AddPayload("App.Data", {"payload"});
  const String file = writer.Finish();

  Root::gPackage = OpenAsPackage(file);
  // The first of two entries with one path wins.
  EXPECT_EQ(TAV::ReadPlainFile("API/plugins.xml"), "first");
  EXPECT_EXIT(TAV::ReadPlainFile("api/plugins.xml"), testing::ExitedWithCode(1),
              "Could not find plain package entry: api/plugins\\.xml");
  Root::gPackage = OpenAsPackage(Root::PackageWriter().Finish());
  EXPECT_EXIT(TAV::ReadPlainFile("API/plugins.xml"), testing::ExitedWithCode(1),
              "Could not find plain package entry: API/plugins\\.xml");
  Root::gPackage = nullptr;
}

}  // namespace
