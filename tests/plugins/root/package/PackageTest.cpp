#include <gtest/gtest.h>
#include "kit/Paths.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "engine/Files.h"
#include "kit/Bombs.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "model/package/Package.h"
#include "model/stream/StreamFile.h"
#include "platform/sys/Process.h"

namespace {

using TAV::StrongPtr;

String TempFolder() { return tavtest::MakeTemporaryFolder("tav-package"); }

int RunTavpack(std::vector<std::string> args) {
  args.insert(args.begin(), TAVPACK);
  platform::sys::SetSpawner(nullptr);
  return platform::sys::SpawnAndWait(args, false);
}

// tavpack's exit code, with what it wrote to standard error in `errors`.
int RunTavpack(std::vector<std::string> args, const String& folder, String& errors) {
  args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + folder + "/errors\"", TAVPACK});
  platform::sys::SetSpawner(nullptr);
  const int code = platform::sys::SpawnAndWait(args, false);
  errors = TAV::ReadFile(folder + "/errors");
  return code;
}

// A project whose resources read their data from the package: the URIs of
// the payloads given to tavpack.
String PayloadProject(const std::vector<String>& uris) {
  String resources;
  for (const String& uri : uris)
    resources += "<Root.Resource Name=\"" + uri + "\"><Formats><Root.RFPackageEntry/></Formats></Root.Resource>";
  return "<Root><Object><Root.Project><Resources>" + resources + "</Resources></Root.Project></Object></Root>";
}

// A package file outside the application root opens only as a path the
// user picked.
String Granted(const String& path) {
  Root::GrantPath(path);
  return path;
}

// Opens `file` as a package.
StrongPtr<Root::Package> OpenAsPackage(const String& file) {
  const String path = Granted(TempFolder() + "/app.tav");
  EXPECT_TRUE(TAV::SaveFile(path, file));
  StrongPtr<Root::Package> package = Root::Package::Func__New();
  EXPECT_TRUE(package->Open(path));
  return package;
}

String LittleEndian(uint32_t value) {
  String bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xff);
  return bytes;
}

String Deflate(const String& data) {
  Root::StreamMemory input(data), output;
  EXPECT_TRUE(input.Func_Compress(output));
  return output.Get_Data();
}

// A resource of that URI stored as a payload entry of the package.
StrongPtr<Root::RFPackageEntry> EntryOf(const String& uri, const StrongPtr<Root::Package>& package,
                                        StrongPtr<Root::Resource>& resource) {
  resource = Root::Resource::Func__New();
  resource->m_Name = uri;
  StrongPtr<Root::RFPackageEntry> format = Root::RFPackageEntry::Func__New();
  format->m_Package = package;
  resource->Func__Add_Formats(format);
  return format;
}

// The memory files the payload entry of `uri` inflates to (into `files`
// when given); "failed" when the export fails.
std::vector<String> Export(const StrongPtr<Root::Package>& package, const String& uri,
                           StrongPtr<Root::RFMemoryFiles> files = nullptr) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFPackageEntry> format = EntryOf(uri, package, resource);
  if (!files) files = Root::RFMemoryFiles::Func__New();
  if (format->Func_Export(files) != 1) return {"failed"};
  std::vector<String> contents;
  for (const Root::ResourceMemoryFile& file : files->m_Files) {
    EXPECT_EQ(file.m_ContentType, "binary");
    contents.push_back(file.m_Stream.Get_Data());
  }
  return contents;
}

TEST(Package, TavpackWritesPlainAndPayloadEntriesTheFormatsRead) {
  const String folder = TempFolder();
  const String sound("RIFF\0\x01\x02 binary", 14);
  const String project = PayloadProject({"App.Sound", "App.Text", "App.Empty"});
  ASSERT_TRUE(TAV::SaveFile(folder + "/project.xml", project));
  ASSERT_TRUE(TAV::SaveFile(folder + "/a.bin", sound));
  ASSERT_TRUE(TAV::SaveFile(folder + "/b.txt", "second file"));
  ASSERT_TRUE(TAV::SaveFile(folder + "/empty", ""));
  ASSERT_EQ(
      RunTavpack({TAV_API_DIR, folder, folder + "/app.tav", "App.Sound=" + folder + "/a.bin",
                  "App.Text=" + folder + "/b.txt", "App.Sound=" + folder + "/b.txt", "App.Empty=" + folder + "/empty"}),
      0);

  Root::gPackage = Root::Package::Func__New();
  ASSERT_TRUE(Root::gPackage->Open(Granted(folder + "/app.tav")));
  // The package is a resource whose file-name format holds the file with
  // its stream open.
  ASSERT_EQ(Root::gPackage->m_Formats.size(), 1);
  auto* names = dynamic_cast<Root::RFFilenames*>(Root::gPackage->m_Formats[0].Ptr());
  ASSERT_TRUE(names);
  ASSERT_EQ(names->m_Files.size(), 1);
  EXPECT_EQ(names->m_Files[0].m_Path, folder + "/app.tav");
  EXPECT_TRUE(names->m_Files[0].m_Stream.Get_IsOpen());
  EXPECT_EQ(Root::gPackage->FileStream(true), &names->m_Files[0].m_Stream);

  std::vector<String> paths;
  for (const Root::PackageEntry& entry : Root::gPackage->m_Entries) paths.push_back(entry.m_Path);
  // The description file of each listed plug-in, in the list's order.
  EXPECT_EQ(paths, (std::vector<String>{"API/plugins.xml", "API/Root.xml", "API/GUI.xml", "API/OpenGL.xml",
                                        "API/QRCode.xml", "API/Console.xml", "API/Networking.xml", "API/Audio.xml",
                                        "API/Game.xml", "API/PhysicsBox2D.xml", "API/PhysicsJolt.xml",
                                        "API/DatabaseMySQL.xml", "API/TOTP.xml", "API/OpenAI.xml",
                                        "project.xml", "App.Sound", "App.Text", "App.Empty"}));
  EXPECT_EQ(TAV::ReadPlainFile("project.xml"), project);
  EXPECT_EQ(TAV::ReadPlainFile("API/Root.xml"), TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
  EXPECT_EQ(TAV::ReadPlainFile("API/GUI.xml"), TAV::ReadFile(String(TAV_API_DIR) + "/GUI.xml"));

  // Memory files are created for an empty list, in the order given.
  EXPECT_EQ(Export(Root::gPackage, "App.Sound"), (std::vector<String>{sound, "second file"}));
  EXPECT_EQ(Export(Root::gPackage, "App.Empty"), (std::vector<String>{""}));
  // A list of the right size is filled in place.
  StrongPtr<Root::RFMemoryFiles> one = Root::RFMemoryFiles::Func__New();
  one->m_Files.resize(1);
  one->m_Files[0].m_ContentType = "binary";
  one->m_Files[0].m_Stream.Set_Data("stale");
  EXPECT_EQ(Export(Root::gPackage, "App.Text", one), (std::vector<String>{"second file"}));

  tavtest::LogCapture log;
  StrongPtr<Root::RFMemoryFiles> three = Root::RFMemoryFiles::Func__New();
  three->m_Files.resize(3);
  EXPECT_EQ(Export(Root::gPackage, "App.Sound", three), (std::vector<String>{"failed"}));
  EXPECT_EQ(Export(Root::gPackage, "App.sound"), (std::vector<String>{"failed"}));
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Invalid file list.", "Could not find package entry: App.sound"}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not find package entry: App.sound"));
  Root::gPackage = nullptr;

  // Malformed payload arguments and missing inputs write nothing.
  EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, folder + "/bad.tav", "no-equals-sign"}), 1);
  EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, folder + "/bad.tav", "App.X=" + folder + "/missing"}), 1);
  EXPECT_FALSE(TAV::FileExists(folder + "/bad.tav"));
  std::filesystem::remove_all(folder);
}

// A payload for a URI that is no payload resource of the project (a typo, a
// resource whose data is not in the package) is refused when packing, with
// the project's payload resources named, rather than found when it runs.
TEST(Package, TavpackRefusesAPayloadForAURIThatTheProjectDoesNotHave) {
  const String folder = TempFolder();
  const String package = "<Formats><Root.RFPackageEntry/></Formats>";
  ASSERT_TRUE(
      TAV::SaveFile(folder + "/project.xml",
                    "<Root><Object><Root.Project><Resources>"
                    "<Root.Image Name=\"logo\" FolderPath=\"Images\">" +
                        package +
                        "</Root.Image>"
                        "<Root.ObjectResource Name=\"Clock\"><Object><Root.Timer/></Object></Root.ObjectResource>"
                        "<Root.ObjectResource Name=\"Holder\"><Object><Root.Instance Name=\"Inner\"><Resources>"
                        "<Root.Image Name=\"icon\" FolderPath=\"Art\">" +
                        package +
                        "</Root.Image>"
                        "</Resources></Root.Instance></Object></Root.ObjectResource>"
                        "<Root.Stylesheet Name=\"look\" FolderPath=\"Styles\">" +
                        package +
                        "</Root.Stylesheet>"
                        "</Resources></Root.Project></Object></Root>"));
  ASSERT_TRUE(TAV::SaveFile(folder + "/data", "data"));
  const String output = folder + "/app.tav";
  String errors;
  for (const String uri : {"Images/logoo", "logo", "Clock", "Art/icon"}) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, output, "Images/logo=" + folder + "/data", uri + "=" + folder + "/data"},
                         folder, errors),
              2);
    EXPECT_EQ(errors, "tavpack: " + folder + "/project.xml has no payload resource " + uri +
                          " (its payload resources: Images/logo, Styles/look, <owner>:Art/icon)\n");
    EXPECT_FALSE(TAV::FileExists(output));
  }
  EXPECT_EQ(RunTavpack({TAV_API_DIR, folder, output, "Images/logo=" + folder + "/data",
                        "Holder:Inner:Art/icon=" + folder + "/data", "Styles/look=" + folder + "/data"},
                       folder, errors),
            0);
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(TAV::FileExists(output));
  std::filesystem::remove_all(folder);
}

// Payloads lie at the offsets their entry gives, in any order.
TEST(Package, ExportInflatesThePayloadsAtTheEntrysOffsets) {
  String file = Deflate("at zero");
  file.resize(100, ' ');
  file += Deflate("at a hundred");
  StrongPtr<Root::Package> package = Root::Package::Func__New();
  StrongPtr<Root::RFMemoryFiles> held = Root::RFMemoryFiles::Func__New();
  held->m_Files.resize(1);
  held->m_Files[0].m_Stream.Set_Data(file);
  package->Func__Add_Formats(held);
  Root::PackageEntry entry;
  entry.m_Path = "Images/logo";
  entry.m_Offsets = {0, 100};
  package->m_Entries.push_back(entry);
  EXPECT_EQ(Export(package, "Images/logo"), (std::vector<String>{"at zero", "at a hundred"}));
}

TEST(Package, ImportAppendsOneStreamPerMemoryFileAndAnEntry) {
  const String path = Granted(TempFolder() + "/written.tav");
  StrongPtr<Root::Package> package = Root::Package::Func__New();
  StrongPtr<Root::RFFilenames> names = Root::RFFilenames::Func__New();
  names->m_Files.resize(1);
  names->m_Files[0].m_Path = path;
  ASSERT_TRUE(names->m_Files[0].m_Stream.Func_Open(path, true));
  names->m_Files[0].m_Stream.Func_WriteInt(0);
  package->Func__Add_Formats(names);

  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFPackageEntry> format = EntryOf("Sounds/bell", package, resource);
  StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  memory->m_Files.resize(2);
  memory->m_Files[0].m_Stream.Set_Data(String(3000, 'a'));
  memory->m_Files[1].m_Stream.Set_Data("bell");
  ASSERT_EQ(format->Func_Import(memory), 1);
  ASSERT_EQ(package->m_Entries.size(), 1);
  const Root::PackageEntry& entry = package->m_Entries[0];
  EXPECT_EQ(entry.m_Path, "Sounds/bell");
  ASSERT_EQ(entry.m_Offsets.size(), 2);
  ASSERT_EQ(entry.m_Sizes.size(), 2);
  EXPECT_EQ(entry.m_Offsets[0], 4);
  EXPECT_EQ(entry.m_Offsets[1], 4 + entry.m_Sizes[0]);
  Root::StreamFile& stream = names->m_Files[0].m_Stream;
  EXPECT_EQ(stream.Get_Size(), entry.m_Offsets[1] + entry.m_Sizes[1]);
  // The same streams read back through the export.
  EXPECT_EQ(Export(package, "Sounds/bell"), (std::vector<String>{String(3000, 'a'), "bell"}));
  EXPECT_EQ(format->Func_Import(Root::RFFilenames::Func__New()), 0);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// A format without a package (made by a script, or read in a run without
// one) fails its steps with the failed test said at Error.
TEST(Package, StepsWithoutAPackageAreSaidAndFail) {
  StrongPtr<Root::Resource> resource;
  StrongPtr<Root::RFPackageEntry> format = EntryOf("Images/logo", nullptr, resource);
  tavtest::LogCapture log;
  EXPECT_EQ(format->Func_Export(Root::RFMemoryFiles::Func__New()), 0);
  EXPECT_EQ(format->Func_Import(Root::RFMemoryFiles::Func__New()), 0);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed assertion: m_Resource->Get_ParentInstance()",
                                                      "Failed assertion: m_Package"}));
  for (const std::string& message : log.Messages()) EXPECT_TRUE(log.Has(TAV::Level::Error, message));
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
  StrongPtr<Root::Package> package = OpenAsPackage(LittleEndian(4) + Deflate(table));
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
       LittleEndian(4) + Deflate(LittleEndian(0x4000001)),
       {"Invalid count value for Entries: 67108865"}},
      {"table is not a zlib stream",
       LittleEndian(4) + "garbage!",
       {"Zlib: inflate() failed.", "Stream buffer read overrun 0 of 4"}},
  };
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    StrongPtr<Root::Package> package = OpenAsPackage(c.file);
    EXPECT_TRUE(package->m_Entries.empty()) << c.what;
    EXPECT_EQ(log.Messages(), c.messages) << c.what;
  }

  // A damaged payload fails the export with the decompressor's error.
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {String(5000, 'x') + "tail"});
  String file = writer.Finish();
  const uint32_t table = static_cast<uint8_t>(file[0]) | static_cast<uint8_t>(file[1]) << 8;
  file.replace(4 + (table - 4) / 2, 3, "\xff\xff\xff");
  StrongPtr<Root::Package> package = OpenAsPackage(file);
  tavtest::LogCapture log;
  EXPECT_EQ(Export(package, "App.Data"), (std::vector<String>{"failed"}));
  EXPECT_TRUE(log.Contains("Zlib: ")) << log.Messages().size();

  // An offset outside the file is refused with a message.
  for (int64_t offset : {int64_t{-1}, int64_t{1} << 40}) {
    package->m_Entries[0].m_Offsets[0] = offset;
    tavtest::LogCapture seekLog;
    EXPECT_EQ(Export(package, "App.Data"), (std::vector<String>{"failed"}));
    EXPECT_EQ(seekLog.Messages(), std::vector<std::string>{"Could not read from file."});
  }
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
  const String path = Granted(TempFolder() + "/app.tav");
  ASSERT_TRUE(TAV::SaveFile(path, file));
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    StrongPtr<Root::Package> package = Root::Package::Func__New();
    EXPECT_TRUE(package->Open(path, c.bound)) << c.bound;
    EXPECT_EQ(package->m_Entries.size(), c.entries) << c.bound;
    EXPECT_EQ(log.Messages(), c.messages) << c.bound;
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  // The bound a package is opened with by default is far above any real table.
  EXPECT_EQ(Root::Package::kMaxTableBytes, 256u << 20);
}

TEST(Package, PayloadStreamStopsAtItsRecordedSize) {
  const String data = String(100000, 'z') + "end";
  Root::PackageWriter writer;
  writer.AddPayload("App.Data", {data});
  StrongPtr<Root::Package> package = OpenAsPackage(writer.Finish());
  ASSERT_EQ(package->m_Entries.size(), 1);
  const int64_t size = package->m_Entries[0].m_Sizes[0];
  struct Case {
    const char* what;
    TAV::Array<int64_t> sizes;
    bool read;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"the size the writer recorded", {size}, true, {}},
      {"no recorded size: the stream ends where zlib ends it", {}, true, {}},
      {"one byte short of the stream", {size - 1}, false, {"Zlib: inflate() failed."}},
      {"half the stream", {size / 2}, false, {"Zlib: inflate() failed."}},
      {"nothing", {0}, false, {"Invalid decompression size amount."}},
      {"a negative size", {-1}, false, {"Invalid stream size in package entry: App.Data"}},
  };
  for (const Case& c : cases) {
    package->m_Entries[0].m_Sizes = c.sizes;
    tavtest::LogCapture log;
    std::vector<String> files = Export(package, "App.Data");
    EXPECT_EQ(files, c.read ? std::vector<String>{data} : std::vector<String>{"failed"}) << c.what;
    EXPECT_EQ(log.Messages(), c.messages) << c.what;
  }
}

// A payload that inflates past 1000 times its recorded size (1 MiB of zeros
// deflates about 1:1009) is refused at Error, and the export fails.
TEST(Package, PayloadsInflatingPastTheRatioLimitAreRefused) {
  Root::PackageWriter writer;
  writer.AddPayload("App.Bomb", {String(1 << 20, '\0')});
  writer.AddPayload("App.Data", {String(1 << 20, '\0') + "end"});
  StrongPtr<Root::Package> package = OpenAsPackage(writer.Finish());
  ASSERT_EQ(package->m_Entries.size(), 2);
  ASSERT_EQ(package->m_Entries[0].m_Path, "App.Bomb");
  const int64_t size = package->m_Entries[0].m_Sizes[0];
  tavtest::LogCapture log;
  EXPECT_EQ(Export(package, "App.Bomb"), (std::vector<String>{"failed"}));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Zlib: Inflated data passes 1000 times its compressed size of " +
                                                     std::to_string(size) + " bytes."});
  // With no recorded size the run is the rest of the package file, which
  // holds the next payload and the table.
  package->m_Entries[0].m_Sizes = {};
  log.Reset();
  EXPECT_EQ(Export(package, "App.Bomb"), (std::vector<String>{String(1 << 20, '\0')}));
  EXPECT_EQ(log.Count(), 0u);
}

// A 4 MB payload that inflates to 4 GiB is refused as its output first
// runs past the ratio: within a few megabytes of the process's memory.
TEST(Package, AFourGiBPayloadBombIsRefusedInLittleMemory) {
  Root::PackageWriter writer;
  writer.AddPayload("App.Bomb", {"x"});
  String file = writer.Finish();
  const int64_t offset = file.size();
  const String bomb = tavtest::ZerosStream(256);
  file += bomb;
  StrongPtr<Root::Package> package = OpenAsPackage(file);
  ASSERT_EQ(package->m_Entries.size(), 1);
  package->m_Entries[0].m_Offsets = {offset};
  package->m_Entries[0].m_Sizes = {static_cast<int64_t>(bomb.size())};
  tavtest::PeakGrowth peak;
  tavtest::LogCapture log;
  EXPECT_EQ(Export(package, "App.Bomb"), (std::vector<String>{"failed"}));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Zlib: Inflated data passes 1000 times its compressed size of " +
                                                     std::to_string(bomb.size()) + " bytes."});
  EXPECT_LT(peak.Bytes(), 100u << 20);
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
  StrongPtr<Root::Package> package = OpenAsPackage(writer.Finish());
  ASSERT_EQ(package->m_Entries.size(), 1);
  package->m_Entries[0].m_Offsets.resize(1000000);
  tavtest::LogCapture log;
  StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
  EXPECT_EQ(Export(package, "App.Data", files), (std::vector<String>{"failed"}));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid count value for package."}));
  EXPECT_TRUE(files->m_Files.empty());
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
