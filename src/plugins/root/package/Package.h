#pragma once
// The package "app.tav": the application's files in one file. Plain entries
// hold the texts start-up reads (the plug-in list, the API files, the
// project); payload entries point at the zlib streams of resource data.
//
// Layout: a little-endian int32 table offset, the payload streams, and at the
// offset one zlib stream holding the binary form of the array "Entries".
#include <cstdint>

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
  // Reads the entry table of the package file; false when the file cannot
  // be opened.
  bool Open(const String& path);
  // The whole package as a writer lays it out, given its entries.
  static String Write(TAV::Array<PackageEntry> entries);

  TAV::Array<PackageEntry> m_Entries;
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
