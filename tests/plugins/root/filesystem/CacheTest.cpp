// Root.Filesystem's cache of contents by hash, the cache-file format and its
// entries.
#include <zlib.h>

#include <cstdint>

#include "FilesystemFixture.h"
#include "base/Hash.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "kit/Bombs.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/resource/CacheFiles.h"

namespace tavtest {
namespace {

using Root::Filesystem;
using Root::StreamMemory;

class Cache : public Files {
 protected:
  // The file of the hash, relative to the base folder.
  String FileOf(const String& hash) const { return "app/" + Filesystem::CacheFilename(hash); }
  static String Store(const String& content, const String& hash = String()) {
    StreamMemory stream(content);
    return Filesystem::CacheSave(stream, hash);
  }
  static bool Load(const String& hash, String& content) {
    StreamMemory stream;
    const bool found = Filesystem::CacheLoad(stream, hash);
    content = stream.Get_Data();
    return found;
  }
  // A record header: the hash words and the length, little-endian.
  static String Header(const String& hash, int64_t length) {
    String bytes;
    const uint64_t words[] = {std::stoull(hash.substr(0, 16), nullptr, 16), std::stoull(hash.substr(16), nullptr, 16),
                              static_cast<uint64_t>(length)};
    for (uint64_t word : words)
      for (int i = 0; i < 8; ++i) bytes += static_cast<char>(word >> (8 * i));
    return bytes;
  }
  // Another hash in the same cache file: its first two groups swapped.
  static String Neighbour(const String& hash) { return hash.substr(3, 3) + hash.substr(0, 3) + hash.substr(6); }
};

TEST_F(Cache, StoresUnderTheContentsHashAndFindsTheFirstRecord) {
  const String hash = Store("hello");
  EXPECT_EQ(hash, TAV::HashMD5(String("hello")));
  EXPECT_EQ(Store("hello"), hash);
  const String file = Get(FileOf(hash));
  ASSERT_GT(file.size(), 48u);
  const int64_t first = static_cast<int64_t>(file.size() / 2 - 24);
  EXPECT_EQ(file.substr(0, 24), Header(hash, first));
  EXPECT_EQ(file.substr(24 + first, 24), Header(hash, first));
  String content;
  EXPECT_TRUE(Load(hash, content));
  EXPECT_EQ(content, "hello");
  EXPECT_TRUE(Filesystem::CacheExists(hash));
  EXPECT_FALSE(Filesystem::CacheExists(Neighbour(hash)));
}

// The stream is stored from its position: what is hashed is what is kept.
TEST_F(Cache, TheStoreTakesTheStreamFromItsPosition) {
  StreamMemory stream(String("headbody"));
  stream.Set_Seek(4);
  const String hash = Filesystem::CacheSave(stream, String());
  EXPECT_EQ(hash, TAV::HashMD5(String("body")));
  String content;
  EXPECT_TRUE(Load(hash, content));
  EXPECT_EQ(content, "body");
}

TEST_F(Cache, TheFileNameIsTheXorOfTheHashGroups) {
  EXPECT_EQ(Filesystem::CacheFilename(String(32, '0')), "Editor/Temp/Cache/0.dat");
  EXPECT_EQ(Filesystem::CacheFilename("3a7" + String(29, '0')), "Editor/Temp/Cache/3a7.dat");
  EXPECT_EQ(Filesystem::CacheFilename(String(30, '0') + "ff"), "Editor/Temp/Cache/ff.dat");
  EXPECT_EQ(Filesystem::CacheFilename("fff" + String(26, '0') + "00f"), "Editor/Temp/Cache/ff0.dat");
}

// A store that never finished leaves its length at -1: its own hash is not
// found, another hash searched past it finds a damaged table, and the next
// store writes over it.
TEST_F(Cache, AnUnfinishedRecordIsOverwrittenByTheNextStore) {
  const String hash = TAV::HashMD5(String("data"));
  Put(FileOf(hash), Header(hash, -1) + "junk");
  LogCapture log;
  String content;
  EXPECT_FALSE(Load(hash, content));
  EXPECT_TRUE(
      log.Has(TAV::Level::Debug, "Not found in cache file '" + Filesystem::CacheFilename(hash) + "' for: " + hash));
  EXPECT_FALSE(Load(Neighbour(hash), content));
  EXPECT_TRUE(log.Has(TAV::Level::Warning,
                      "Corrupt cache table in file '" + Filesystem::CacheFilename(hash) + "' for: " + Neighbour(hash)));
  EXPECT_EQ(Store("data"), hash);
  EXPECT_TRUE(Load(hash, content));
  EXPECT_EQ(content, "data");
  EXPECT_EQ(Get(FileOf(hash)).substr(0, 16), Header(hash, 0).substr(0, 16));
}

TEST_F(Cache, AHeaderWithoutPayloadHoldsNoRecord) {
  const String hash = TAV::HashMD5(String("x"));
  Put(FileOf(hash), Header(hash, 0));
  EXPECT_FALSE(Filesystem::CacheExists(hash));
  EXPECT_EQ(Store("x"), hash);
  String content;
  EXPECT_TRUE(Load(hash, content));
  EXPECT_EQ(content, "x");
}

// A record whose payload inflates past 1000 times its recorded length (a
// decompression bomb: 1 MiB of zeros deflated at level 9, about 1:1009) is
// refused before its output passes that bound; the destination holds no
// more than the bound.
TEST_F(Cache, ARecordInflatingPastTheRatioLimitIsRefused) {
  const String plain(1 << 20, '\0');
  const String hash = TAV::HashMD5(plain);
  String packed(compressBound(plain.size()), '\0');
  uLongf size = packed.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                      plain.size(), 9),
            Z_OK);
  // The record's payload leaves out the two header bytes.
  packed = packed.substr(2, size - 2);
  Put(FileOf(hash), Header(hash, static_cast<int64_t>(packed.size())) + packed);
  LogCapture log;
  StreamMemory destination;
  EXPECT_FALSE(Filesystem::CacheLoad(destination, hash));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Zlib: Inflated data passes 1000 times its compressed size of " +
                                             std::to_string(packed.size()) + " bytes."));
  EXPECT_TRUE(log.Has(TAV::Level::Warning,
                      "Could not read cache file '" + Filesystem::CacheFilename(hash) + "' for: " + hash));
  EXPECT_LE(destination.Get_Size(), static_cast<int64_t>(packed.size() * 1000));
}

// A record of 4 MB that inflates to 4 GiB is refused as its output first
// runs past the ratio: within a few megabytes of the process's memory.
TEST_F(Cache, AFourGiBRecordBombIsRefusedInLittleMemory) {
  const String hash = TAV::HashMD5(String("bomb"));
  // The record's payload leaves out the two header bytes.
  const String packed = ZerosStream(256).substr(2);
  Put(FileOf(hash), Header(hash, static_cast<int64_t>(packed.size())) + packed);
  PeakGrowth peak;
  LogCapture log;
  StreamMemory destination;
  EXPECT_FALSE(Filesystem::CacheLoad(destination, hash));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Zlib: Inflated data passes 1000 times its compressed size of " +
                                             std::to_string(packed.size()) + " bytes."));
  EXPECT_LT(peak.Bytes(), 100u << 20);
}

// A record whose length runs past the end of the file, however large, is
// refused as a run the file cannot hold (the length plus the position once
// passed the largest 64-bit integer).
TEST_F(Cache, ARecordLongerThanItsFileIsRefused) {
  const String hash = TAV::HashMD5(String("hello"));
  for (int64_t length : {int64_t{17}, INT64_MAX - 18, INT64_MAX}) {
    Put(FileOf(hash), Header(hash, length) + String(16, '\0'));
    LogCapture log;
    StreamMemory destination;
    EXPECT_FALSE(Filesystem::CacheLoad(destination, hash)) << length;
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid decompression size amount.",
                                                         "Could not read cache file '" + Filesystem::CacheFilename(hash) +
                                                             "' for: " + hash}))
        << length;
  }
}

TEST_F(Cache, OutsideClientSearchesFindNothingSilentlyAndStoresWrite) {
  for (auto mode : {Root::Enum_SystemLaunchMode::E_Server, Root::Enum_SystemLaunchMode::E_Process}) {
    Root::SystemInfo::Set_LaunchMode(mode);
    LogCapture log;
    const String hash = Store("kept");
    EXPECT_EQ(hash, TAV::HashMD5(String("kept")));
    log.Reset();
    String content;
    EXPECT_FALSE(Load(hash, content));
    EXPECT_FALSE(Filesystem::CacheExists(hash));
    EXPECT_EQ(log.Count(), 0u);
  }
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
  EXPECT_TRUE(Filesystem::CacheExists(TAV::HashMD5(String("kept"))));
}

// Hashes may come from peers: a store is made only under the content's own
// MD5, and nothing else reaches a cache file.
TEST_F(Cache, HashesThatAreNotTheContentsMD5AreRefused) {
  const String other = TAV::HashMD5(String("other"));
  const String cases[] = {other, other.substr(0, 31), "ABCDEF0123456789ABCDEF0123456789", "../../x", String(32, 'g')};
  for (const String& hash : cases) {
    LogCapture log;
    EXPECT_EQ(Store("content", hash), "") << hash;
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not establish cache for: " + hash)) << hash;
    String content;
    EXPECT_FALSE(Load(hash, content));
    if (hash.size() != 32 || hash == cases[2] || hash == cases[4]) {
      EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not search cache for: " + hash)) << hash;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(mRoots.app + "/Editor/Temp/Cache/" +
                                       Filesystem::CacheFilename(TAV::HashMD5(String("content"))).substr(18)));
  EXPECT_EQ(Store("content", TAV::HashMD5(String("content"))), TAV::HashMD5(String("content")));
}

TEST_F(Cache, TheFormatExportsMemoryFilesInOrder) {
  TAV::StrongPtr<Root::RFCacheFiles> format = Root::RFCacheFiles::Func__New();
  for (const auto& [type, content] : {std::pair<String, String>{"text/plain", "one"}, {"image/png", "two"}}) {
    Root::ResourceCacheFile entry;
    entry.m_ContentType = type;
    entry.m_Hash = Store(content);
    format->m_Files.push_back(entry);
  }
  EXPECT_TRUE(format->Func_CanExport(Node("Root.RFMemoryFiles")));
  EXPECT_FALSE(format->Func_CanExport(Node("Root.RFFilenames")));
  EXPECT_FALSE(format->Func_CanImport(Node("Root.RFMemoryFiles")));
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  memory->m_Files.push_back({});
  ASSERT_EQ(format->Func_Export(memory), 1);
  ASSERT_EQ(memory->m_Files.size(), 2);
  EXPECT_EQ(memory->m_Files[0].m_ContentType, "text/plain");
  EXPECT_EQ(memory->m_Files[0].m_Stream.Get_Data(), "one");
  EXPECT_EQ(memory->m_Files[1].m_ContentType, "image/png");
  EXPECT_EQ(memory->m_Files[1].m_Stream.Get_Data(), "two");

  // A missing entry stops the export; the files made before it stay.
  format->m_Files[1].m_Hash = TAV::HashMD5(String("never stored"));
  LogCapture log;
  EXPECT_EQ(format->Func_Export(memory), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not stream cache for: " + format->m_Files[1].m_Hash));
  EXPECT_EQ(memory->m_Files.size(), 2);
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  EXPECT_EQ(format->Func_Export(memory), 0);
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
}

// ---- entries ----

TEST_F(Cache, ANewEntryStoresBothMembersEmptyAndReadsBackEqual) {
  Root::ResourceCacheFile entry;
  TAV::SerialXMLWrite writer;
  writer.mOmitDefaults = false;  // every member, defaults included
  entry.Serialize(&writer);
  const String text = writer.GetText();
  EXPECT_NE(text.find("ContentType=\"\""), String::npos) << text;
  EXPECT_NE(text.find("Hash=\"\""), String::npos) << text;
  Root::ResourceCacheFile read;
  read.m_Hash = "x";
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  read.Serialize(&reader);
  EXPECT_EQ(read, entry) << text;
  EXPECT_TRUE(entry.GetType().lock() == TAV::Abstract::sType.lock());
  TAV::StrongPtr<Root::ResourceCacheFile> copy =
      TAV::StaticCast<Root::ResourceCacheFile>(TAV::NewPtr<Root::ResourceCacheFile>(entry)->AbstractClone());
  EXPECT_EQ(*copy, entry);
}

class CacheEntries : public Cache {
 protected:
  void SetUp() override {
    Cache::SetUp();
    mFormat = Root::RFCacheFiles::Func__New();
    for (const char* hash : {"a", "b", "c"}) {
      Root::ResourceCacheFile entry;
      entry.m_Hash = hash;
      mFormat->m_Files.push_back(entry);
    }
  }
  bool Change(const Root::Variant& value, int flags) {
    TAV::SerialVariantRead changer({"Files"}, {-1}, value);
    changer.mChangeFlags = flags;
    mFormat->Serialize(&changer);
    return changer.mChanged;
  }
  String Hashes() const {
    String text;
    for (const Root::ResourceCacheFile& entry : mFormat->m_Files) text += entry.m_Hash;
    return text;
  }
  TAV::StrongPtr<Root::RFCacheFiles> mFormat;
};

TEST_F(CacheEntries, MovesKeepTheOrderOfTheOthers) {
  EXPECT_TRUE(Change(Root::Variant(TAV::Array<int>{0, 2}), TAV::kChangeMove));
  EXPECT_EQ(Hashes(), "bca");
  LogCapture log;
  Change(Root::Variant(TAV::Array<int>{0, 3}), TAV::kChangeMove);
  EXPECT_TRUE(log.Contains("Invalid move values for Files: 0, 3"));
  EXPECT_EQ(Hashes(), "bca");
}

TEST_F(CacheEntries, ACountAboveTheLimitIsRefused) {
  LogCapture log;
  Change(Root::Variant(1048577), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Files: 1048577"));
  EXPECT_EQ(Hashes(), "abc");
}

}  // namespace
}  // namespace tavtest
