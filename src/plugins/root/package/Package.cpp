#include "plugins/root/package/Package.h"

#include <zlib.h>

#include <cstring>

#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "engine/Log.h"
#include "engine/Utilities.h"
#include "plugins/root/filesystem/Filesystem.h"

namespace Root {

void PackageEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("Offsets", m_Offsets);
  serial->Serialize("Sizes", m_Sizes);
  serial->Serialize("Data", m_Data, String());
}

String Inflate(const String& data) {
  String result;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return result;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  char buffer[65536];
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    result.append(buffer, sizeof(buffer) - stream.avail_out);
  } while (status != Z_STREAM_END && stream.avail_in + stream.avail_out > 0);
  if (status != Z_STREAM_END)
    TAV::Log(0, TAV::Level::Error, String("Could not decompress stream: ") + (stream.msg ? stream.msg : "truncated"));
  inflateEnd(&stream);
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
  if (!TAV::FileExists(path) || TAV::IsDirectory(path)) return false;
  String file = TAV::ReadFile(path);
  int32_t offset = 0;
  if (file.size() < 4) {
    TAV::Log(0, TAV::Level::Error, "Could not read from file.");
  } else {
    std::memcpy(&offset, file.data(), 4);
  }
  String table = offset >= 0 && static_cast<size_t>(offset) <= file.size() ? Inflate(file.substr(offset)) : String();
  TAV::SerialBinaryRead reader(&table);
  TAV::Array<PackageEntry> entries;
  reader.Serialize("Entries", entries);
  m_Entries = std::move(entries);
  return true;
}

String Package::Write(TAV::Array<PackageEntry> entries) {
  String table;
  TAV::SerialBinaryWrite writer(&table);
  writer.Serialize("Entries", entries);
  String file(4, '\0');
  int32_t offset = 4;
  std::memcpy(file.data(), &offset, 4);
  return file + Deflate(table);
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
