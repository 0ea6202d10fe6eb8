#pragma once
// The package "app.tav": the application's files in one file. Plain entries
// hold the texts start-up reads (the plug-in list, the API files, the
// project); payload entries point at the zlib streams of resource data.
//
// Layout: a little-endian int32 table offset, the payload streams, and at the
// offset one zlib stream holding the binary form of the array "Entries".
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/Abstract.h"
#include "base/Array.h"

namespace Root {

struct PackageEntry {
  // A plain entry: the file's relative path; a payload entry: the resource's URI.
  String m_Path;
  // Payload entries: the file offset and compressed size of each memory file.
  TAV::Array<int64_t> m_Offsets;
  TAV::Array<int64_t> m_Sizes;
  // A plain entry's whole text.
  String m_Data;

  void Serialize(TAV::Serial* serial);
  bool operator==(const PackageEntry& other) const = default;
  int Func__Size_Offsets() const { return m_Offsets.size(); }
};

class Package : public TAV::ApiObject<Package> {
 public:
  // The most bytes the entry table may inflate to: 256 MiB. The table holds
  // only the texts start-up reads (the plug-in list, the API files, the
  // project), a few MB in a real package, and the binary reader refuses any
  // one of them above 64 MiB; a table inflating further is a damaged or
  // crafted stream, refused before it takes more memory.
  static constexpr uint64_t kMaxTableBytes = 0x10000000;

  // Reads the entry table of the package file and keeps the file open for
  // payload reads; false when the file cannot be opened. A table that is
  // damaged or inflates past `maxTableBytes` is logged and leaves the
  // package with what could be read of it (nothing, for one that is too
  // large).
  bool Open(const String& path, uint64_t maxTableBytes = kMaxTableBytes);

  // The memory files of the payload entry whose path is `uri`, each inflated
  // from its own stream, which is read no further than the compressed size
  // the entry records for it. An empty `files` is sized to the entry's count
  // first; a list of another size is refused. False, with the error logged,
  // when the entry is missing, its count is out of range, the list does not
  // fit, the file is not open, or a stream cannot be reached, is damaged or
  // runs past its recorded size.
  bool ReadPayload(const String& uri, TAV::Array<String>& files) const;

  TAV::Array<PackageEntry> m_Entries;

 private:
  // The size of the open package file in bytes (0 without one).
  int64_t FileSize() const;

  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> mFile;
};

// Lays out a package file: payload streams are appended as resources are
// added, the entry table goes last.
class PackageWriter {
 public:
  PackageWriter();
  void AddPlain(const String& path, const String& data);
  // One payload entry for the resource `uri`, one stream per memory file.
  void AddPayload(const String& uri, const TAV::Array<String>& files);
  // The finished file: the leading offset points at the table.
  String Finish();

 private:
  String mFile;
  TAV::Array<PackageEntry> mEntries;
};

// The package read at start-up in the Client launch mode; empty otherwise.
extern TAV::StrongPtr<Package> gPackage;

// Inflates a zlib stream; the bytes that could be inflated, with an error
// logged, when the stream is damaged.
String Inflate(const String& data);
String Deflate(const String& data);

}  // namespace Root

namespace TAV {

// The text of a start-up file: a plain entry of the package when there is
// one (a missing entry is a fatal stop), the file on disk otherwise. The
// result lives until the next call.
const String& ReadPlainFile(const String& path);

}  // namespace TAV
