#include "plugins/root/package/Package.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/Log.h"
#include "engine/Files.h"
#include "plugins/root/filesystem/Filesystem.h"

namespace Root {

void PackageEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("Offsets", m_Offsets);
  serial->Serialize("Sizes", m_Sizes);
  serial->Serialize("Data", m_Data, String());
}

namespace {

// Inflates one zlib stream whose compressed bytes come from `read` (which
// fills a buffer and answers the count, 0 at the end of its input). False,
// with the error logged, when the stream is damaged or ends early.
template <typename Read>
bool InflateStream(Read read, String& result) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  char input[65536], output[65536];
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0) {
      stream.avail_in = static_cast<uInt>(read(input, sizeof(input)));
      stream.next_in = reinterpret_cast<Bytef*>(input);
      if (stream.avail_in == 0) break;
    }
    stream.next_out = reinterpret_cast<Bytef*>(output);
    stream.avail_out = sizeof(output);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_OK || status == Z_STREAM_END) result.append(output, sizeof(output) - stream.avail_out);
  }
  if (status != Z_STREAM_END)
    TAV::Log(0, TAV::Level::Error, String("Could not decompress stream: ") + (stream.msg ? stream.msg : "truncated"));
  inflateEnd(&stream);
  return status == Z_STREAM_END;
}

// The largest number of memory files one payload entry may list.
constexpr int64_t kMaxPayloadFiles = 0x4000000;

}  // namespace

String Inflate(const String& data) {
  String result;
  size_t at = 0;
  InflateStream(
      [&](char* buffer, size_t size) {
        size_t count = std::min(size, data.size() - at);
        std::memcpy(buffer, data.data() + at, count);
        at += count;
        return count;
      },
      result);
  return result;
}

String Deflate(const String& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  String result(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(result.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  result.resize(size);
  return result;
}

bool Package::Open(const String& path) {
  if (TAV::IsDirectory(path)) return false;
  mFile.reset(std::fopen(path.c_str(), "rb"));
  if (!mFile) return false;
  int32_t offset = 0;
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, mFile.get()) == 4) {
    offset = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  } else {
    TAV::Log(0, TAV::Level::Error, "Could not read from file.");
  }
  String table;
  if (offset >= 0 && std::fseek(mFile.get(), offset, SEEK_SET) == 0)
    InflateStream([&](char* buffer, size_t size) { return std::fread(buffer, 1, size, mFile.get()); }, table);
  TAV::SerialBinaryRead reader(&table);
  TAV::Array<PackageEntry> entries;
  reader.Serialize("Entries", entries);
  m_Entries = std::move(entries);
  return true;
}

bool Package::ReadPayload(const String& uri, TAV::Array<String>& files) const {
  const PackageEntry* found = nullptr;
  for (const PackageEntry& entry : m_Entries) {
    if (entry.m_Path == uri) {
      found = &entry;
      break;
    }
  }
  if (!found) {
    TAV::Log(0, TAV::Level::Error, "Could not find package entry: " + uri);
    return false;
  }
  const int64_t count = found->m_Offsets.size();
  if (count > kMaxPayloadFiles) {
    TAV::Log(0, TAV::Level::Error, "Invalid count value for package.");
    return false;
  }
  if (files.empty()) files.resize(static_cast<int>(count));
  if (files.size() != count) {
    TAV::Log(0, TAV::Level::Error, "Invalid file list.");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    files[i].clear();
    // No open file, or an offset that no file position can have (a damaged
    // table): said, not failed silently.
    if (!mFile || std::fseek(mFile.get(), static_cast<long>(found->m_Offsets[i]), SEEK_SET) != 0) {
      TAV::Log(0, TAV::Level::Error, "Could not read from file.");
      return false;
    }
    if (!InflateStream([&](char* buffer, size_t size) { return std::fread(buffer, 1, size, mFile.get()); },
                       files[i]))
      return false;
  }
  return static_cast<bool>(mFile);
}

PackageWriter::PackageWriter() : mFile(4, '\0') {}

void PackageWriter::AddPlain(const String& path, const String& data) {
  PackageEntry entry;
  entry.m_Path = path;
  entry.m_Data = data;
  mEntries.push_back(entry);
}

void PackageWriter::AddPayload(const String& uri, const TAV::Array<String>& files) {
  PackageEntry entry;
  entry.m_Path = uri;
  for (const String& file : files) {
    String stream = Deflate(file);
    entry.m_Offsets.push_back(static_cast<int64_t>(mFile.size()));
    entry.m_Sizes.push_back(static_cast<int64_t>(stream.size()));
    mFile += stream;
  }
  mEntries.push_back(entry);
}

String PackageWriter::Finish() {
  String table;
  TAV::SerialBinaryWrite writer(&table);
  writer.Serialize("Entries", mEntries);
  const uint32_t offset = static_cast<uint32_t>(mFile.size());
  for (int i = 0; i < 4; ++i) mFile[i] = static_cast<char>(offset >> (8 * i) & 0xff);
  return mFile + Deflate(table);
}

}  // namespace Root

namespace TAV {

const String& ReadPlainFile(const String& path) {
  static String sResult;
  if (Root::gPackage) {
    for (const Root::PackageEntry& entry : Root::gPackage->m_Entries) {
      if (entry.m_Path != path) continue;
      if (entry.Func__Size_Offsets() != 0) FailedAssertion("!entry.Func__Size_Offsets()");
      sResult = entry.m_Data;
      return sResult;
    }
    sResult.clear();
    FatalError("Could not find plain package entry: " + path);
  }
  sResult = ReadFile(Root::Filesystem::Get_RootPath() + "/" + path);
  return sResult;
}

}  // namespace TAV
