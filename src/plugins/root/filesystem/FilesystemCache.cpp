// Root.Filesystem's cache of contents by hash. A cache file holds records
// back to back from offset 0, each: the hash as two unsigned 64-bit words
// (its first and last sixteen hexadecimal digits), the signed 64-bit length
// of the payload (-1 while it is written), then the payload, the content
// deflated at level 1 without the two zlib header bytes. All little-endian.
#include <cstdlib>

#include "base/Hash.h"
#include "base/Log.h"
#include "engine/Files.h"
#include "model/filesystem/Filesystem.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/sys/Files.h"

namespace Root {

namespace {

constexpr const char* kCacheFolder = "Editor/Temp/Cache";
constexpr int64_t kRecordHeader = 24;

// An MD5 text: 32 lower-case hexadecimal digits. Hashes may come from peers,
// so nothing else reaches a cache file.
bool IsCacheHash(const String& hash) {
  if (hash.size() != 32 || !Text::Func_ValidateFilename(hash)) return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

int64_t HashWord(const String& hash, size_t offset) {
  return static_cast<int64_t>(std::strtoull(hash.substr(offset, 16).c_str(), nullptr, 16));
}

// Sets the headerless switch for one compression or decompression.
class Headerless {
 public:
  Headerless() { gZlibHeaderless = true; }
  ~Headerless() { gZlibHeaderless = false; }
  Headerless(const Headerless&) = delete;
  Headerless& operator=(const Headerless&) = delete;
};

// The cache file of the path (relative to the application root), opened in
// place without the safe-path rules: the cache is the runtime's own.
bool OpenCacheFile(StreamFile& file, const String& path, const char* mode) {
  file.m_Handle = platform::sys::OpenFile(Filesystem::Get_RootPath() + "/" + path, mode);
  return file.m_Handle != nullptr;
}

}  // namespace

String Filesystem::CacheFilename(const String& hash) {
  uint32_t x = 0;
  for (int offset = 0; offset < static_cast<int>(hash.size()); offset += 3)
    x ^= static_cast<uint32_t>(std::strtoul(Text::Func_Middle(hash, offset, 3).c_str(), nullptr, 16));
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%x", x);
  return String(kCacheFolder) + "/" + digits + ".dat";
}

String Filesystem::CacheSave(Stream& stream, const String& hash) {
  // What is stored is what is hashed: the content from the position on.
  const int64_t start = stream.Get_Seek(), size = stream.Get_Size() - stream.Get_Seek();
  String computed = TAV::HashMD5(String());
  if (size > 0) {
    const uint8_t* bytes = stream.ReadRawAt(start, size);
    computed = bytes ? TAV::HashMD5(bytes, static_cast<size_t>(size)) : String();
  }
  if (computed.empty() || (!hash.empty() && hash != computed)) {
    TAV::Log(0, TAV::Level::Error, "Could not establish cache for: " + hash);
    return String();
  }
  // The folder is the runtime's own, made without the scripts' path rules
  // (which, while the script engine exists, refuse the application root).
  TAV::CreateFolders(Get_RootPath() + "/" + kCacheFolder);
  const String path = CacheFilename(computed);
  StreamFile file;
  if (!OpenCacheFile(file, path, TAV::FileExists(Get_RootPath() + "/" + path) ? "r+b" : "w+b")) {
    TAV::Log(0, TAV::Level::Debug, "Could not create cache file '" + path + "' for: " + hash);
    return String();
  }
  // After the last complete record, over an unfinished or damaged tail.
  const int64_t fileSize = file.Get_Size();
  int64_t position = 0;
  while (fileSize > position + kRecordHeader) {
    file.Set_Seek(position + 16);
    const int64_t length = file.Func_ReadLong();
    if (length < 0 || length > fileSize - position - kRecordHeader) break;
    position += kRecordHeader + length;
  }
  file.Set_Seek(position);
  const String opening =
      (position > 0 ? "Continuing cache file '" : "Creating cache file '") + path + "' for: " + computed;
  file.Func_WriteLong(HashWord(computed, 0));
  file.Func_WriteLong(HashWord(computed, 16));
  file.Func_WriteLong(-1);
  const int64_t payload = file.Get_Seek();
  bool compressed = false;
  {
    Headerless headerless;
    compressed = stream.Func_Compress(file, -1, 1);
  }
  // Said once the stream is read: a log line may run a script, and the
  // caller's stream may belong to files that script replaces.
  TAV::Log(0, TAV::Level::Debug, opening);
  if (!compressed) {
    TAV::Log(0, TAV::Level::Warning, "Could not write cache file '" + path + "' for: " + hash);
    return String();
  }
  const int64_t end = file.Get_Seek();
  file.Set_Seek(payload - 8);
  file.Func_WriteLong(end - payload);
  return computed;
}

bool Filesystem::CacheSearch(Stream& destination, const String& hash, bool load) {
  if (!IsCacheHash(hash)) {
    TAV::Log(0, TAV::Level::Error, "Could not search cache for: " + hash);
    return false;
  }
  if (SystemInfo::Get_LaunchMode() != Enum_SystemLaunchMode::E_Client) return false;
  const String path = CacheFilename(hash);
  if (!TAV::FileExists(Get_RootPath() + "/" + path)) {
    TAV::Log(0, TAV::Level::Debug, "No cache file '" + path + "' for: " + hash);
    return false;
  }
  StreamFile file;
  if (!OpenCacheFile(file, path, "r+b")) {
    TAV::Log(0, TAV::Level::Warning, "Could not access cache file '" + path + "' for: " + hash);
    return false;
  }
  const int64_t high = HashWord(hash, 0), low = HashWord(hash, 16);
  const int64_t fileSize = file.Get_Size();
  const String notFound = "Not found in cache file '" + path + "' for: " + hash;
  for (int64_t position = 0;;) {
    if (fileSize <= position + kRecordHeader) {
      TAV::Log(0, TAV::Level::Debug, notFound);
      return false;
    }
    file.Set_Seek(position);
    const bool match = file.Func_ReadLong() == high && file.Func_ReadLong() == low;
    file.Set_Seek(position + 16);
    const int64_t length = file.Func_ReadLong();
    if (match) {
      if (length == -1) {
        TAV::Log(0, TAV::Level::Debug, notFound);
        return false;
      }
      if (!load) return true;
      bool inflated = false;
      {
        Headerless headerless;
        inflated = length >= 0 && file.Func_Decompress(destination, length);
      }
      if (!inflated) TAV::Log(0, TAV::Level::Warning, "Could not read cache file '" + path + "' for: " + hash);
      return inflated;
    }
    if (length < 0 || length > fileSize - position - kRecordHeader) {
      TAV::Log(0, TAV::Level::Warning, "Corrupt cache table in file '" + path + "' for: " + hash);
      return false;
    }
    position += kRecordHeader + length;
  }
}

bool Filesystem::CacheExists(const String& hash) {
  StreamMemory scratch;
  return CacheSearch(scratch, hash, false);
}

bool Filesystem::CacheLoad(Stream& destination, const String& hash) { return CacheSearch(destination, hash, true); }

}  // namespace Root
