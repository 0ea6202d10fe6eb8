#include "plugins/root/package/Package.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "engine/Files.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/stream/StreamMemory.h"

namespace Root {

void PackageEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("Offsets", m_Offsets);
  serial->Serialize("Sizes", m_Sizes);
  serial->Serialize("Data", m_Data, String());
}

namespace {

// How an inflation ended.
enum class Inflated {
  kEnd,         // the stream's end was reached
  kDamaged,     // the decompressor refused the data (logged)
  kInputEnded,  // the input ran out before the stream's end
  kTooLarge,    // the output would pass the caller's bound
};

// Inflates one zlib stream, in steps of one buffer, whose compressed bytes
// come from `read` (which fills a buffer and answers the count, 0 at the end
// of its input). Stops, with `result` holding what was inflated, when the
// stream is damaged (logged here), when the input ends first, or before the
// output passes `maxBytes` (the callers say what these mean for them).
template <typename Read> Inflated InflateStream(Read read, String& result, uint64_t maxBytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Inflated::kDamaged;
  char input[65536], output[65536];
  Inflated end = Inflated::kInputEnded;
  for (;;) {
    if (stream.avail_in == 0) {
      stream.avail_in = static_cast<uInt>(read(input, sizeof(input)));
      stream.next_in = reinterpret_cast<Bytef*>(input);
      if (stream.avail_in == 0) break;
    }
    stream.next_out = reinterpret_cast<Bytef*>(output);
    stream.avail_out = sizeof(output);
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      TAV::Log(0, TAV::Level::Error, String("Could not decompress stream: ") + (stream.msg ? stream.msg : "truncated"));
      end = Inflated::kDamaged;
      break;
    }
    const size_t produced = sizeof(output) - stream.avail_out;
    if (result.size() + produced > maxBytes) {
      end = Inflated::kTooLarge;
      break;
    }
    result.append(output, produced);
    if (status == Z_STREAM_END) {
      end = Inflated::kEnd;
      break;
    }
  }
  inflateEnd(&stream);
  return end;
}

// A stream cut short: said in the decompressor's words.
void ReportTruncated() { TAV::Log(0, TAV::Level::Error, "Could not decompress stream: truncated"); }

// The largest number of memory files one payload entry may list.
constexpr int64_t kMaxPayloadFiles = 0x4000000;
// The fewest bytes a zlib stream takes: header, an empty final block and the
// checksum.
constexpr int64_t kSmallestStream = 8;

}  // namespace

String Inflate(const String& data) {
  StreamMemory input(data), output;
  input.Func_Decompress(output);
  return output.Get_Data();
}

String Deflate(const String& data) {
  // Compression takes no empty run; this is the stream of no bytes at the
  // same level.
  if (data.empty()) return String("\x78\xda\x03\x00\x00\x00\x00\x01", 8);
  StreamMemory input(data), output;
  if (!input.Func_Compress(output, -1, Z_BEST_COMPRESSION)) return {};
  return output.Get_Data();
}

bool Package::Open(const String& path, uint64_t maxTableBytes) {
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
  // The table is one zlib stream that ends the file: the rest of the file
  // from the offset, inflated into a memory stream and read from there.
  StreamMemory table;
  if (offset >= 0 && std::fseek(mFile.get(), offset, SEEK_SET) == 0) {
    String rest(static_cast<size_t>(std::max<int64_t>(FileSize() - offset, 0)), '\0');
    std::fseek(mFile.get(), offset, SEEK_SET);
    rest.resize(std::fread(rest.data(), 1, rest.size(), mFile.get()));
    StreamMemory compressed(std::move(rest));
    bool tooLarge = false;
    compressed.DecompressBounded(table, -1, maxTableBytes, tooLarge);
    if (tooLarge) {
      // Nothing of a table this large is read: the package has no entries.
      TAV::Log(0, TAV::Level::Error, "Package entry table inflates past " + std::to_string(maxTableBytes) + " bytes.");
      m_Entries.clear();
      return true;
    }
  }
  table.Set_Seek(0);
  TAV::SerialStreamRead reader(&table);
  TAV::Array<PackageEntry> entries;
  reader.Serialize("Entries", entries);
  m_Entries = std::move(entries);
  return true;
}

int64_t Package::FileSize() const {
  if (!mFile) return 0;
  const long at = std::ftell(mFile.get());
  if (std::fseek(mFile.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(mFile.get());
  std::fseek(mFile.get(), at, SEEK_SET);
  return size < 0 ? 0 : size;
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
  // Every memory file is a zlib stream of its own, never shorter than
  // kSmallestStream bytes of the package file: a count the file cannot hold
  // comes from a damaged table, refused before the list is sized to it.
  if (count > kMaxPayloadFiles || count > FileSize() / kSmallestStream) {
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
    // The stream is read no further than the compressed size its entry
    // records, so a damaged or crafted stream cannot run on into the bytes
    // that follow it. Reading needs no size, so a table that records none
    // for this stream leaves it to end where zlib ends it.
    const bool recorded = i < found->m_Sizes.size();
    const int64_t size = recorded ? found->m_Sizes[i] : INT64_MAX;
    if (size < 0) {
      TAV::Log(0, TAV::Level::Error, "Invalid stream size in package entry: " + uri);
      return false;
    }
    uint64_t left = static_cast<uint64_t>(size);
    const auto read = [&](char* buffer, size_t capacity) {
      const size_t got = std::fread(buffer, 1, static_cast<size_t>(std::min<uint64_t>(capacity, left)), mFile.get());
      left -= got;
      return got;
    };
    switch (InflateStream(read, files[i], UINT64_MAX)) {
      case Inflated::kEnd:
        break;
      case Inflated::kInputEnded:
        if (recorded && left == 0) {
          TAV::Log(0, TAV::Level::Error,
                   "Package stream runs past its recorded size of " + std::to_string(size) + " bytes: " + uri);
        } else {
          ReportTruncated();
        }
        return false;
      default:
        return false;
    }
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
      // A plain entry never lists payload streams; one that does comes from a
      // damaged or crafted package, which must not stop the program: said,
      // and its plain data read as for any other entry.
      if (entry.Func__Size_Offsets() != 0) Log(0, Level::Error, "Failed assertion: !entry.Func__Size_Offsets()");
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
