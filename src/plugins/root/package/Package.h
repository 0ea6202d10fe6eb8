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
  // Reads the entry table of the package file and keeps the file open for
  // payload reads; false when the file cannot be opened.
  bool Open(const String& path);

  // The memory files of the payload entry whose path is `uri`, each inflated
  // from its own stream. An empty `files` is sized to the entry's count
  // first; a list of another size is refused. False, with the error logged,
  // when the entry is missing, its count is out of range, the list does not
  // fit, the file is not open or a stream cannot be reached or is damaged.
  bool ReadPayload(const String& uri, TAV::Array<String>& files) const;

  TAV::Array<PackageEntry> m_Entries;

 private:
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
inline TAV::StrongPtr<Package> gPackage;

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
