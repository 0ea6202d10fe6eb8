#pragma once
// The package "app.tav": the application's files in one file. Plain entries
// hold the texts start-up reads (the plug-in list, the API files, the
// project); payload entries point at the zlib streams of resource data.
//
// Layout: a little-endian int32 table offset, the payload streams, and at the
// offset one zlib stream holding the binary form of the array "Entries".
//
// The package is a resource (reported as Root.Resource) whose file-name
// format holds the package file with an open stream; Root.RFPackageEntry is
// the form of a resource stored as a payload entry, read from that stream
// and appended to it.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "model/resource/Resource.h"

namespace Root {

class Stream;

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

class Package : public TAV::ApiObject<Package, Resource> {
 public:
  // The most bytes the entry table may inflate to: 256 MiB. The table holds
  // only the texts start-up reads (the plug-in list, the API files, the
  // project), a few MB in a real package, and the binary reader refuses any
  // one of them above 64 MiB; a table inflating further is a damaged or
  // crafted stream, refused before it takes more memory.
  static constexpr uint64_t kMaxTableBytes = 0x10000000;

  // No class node of its own: the package is a Root.Resource to the API.
  const TAV::WeakPtr<APINode>& GetType(bool baseType = false) const override { return Resource::GetType(baseType); }
  // "Entries", then the resource's members.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const Package& other) const { return m_Entries == other.m_Entries && Resource::operator==(other); }

  // Gives the package a file-name format whose one file is `path` (through
  // the safe-path rules) with its stream open for reading, and reads the
  // entry table from it; the stream stays open. False when the file cannot
  // be opened. A table that is damaged or inflates past `maxTableBytes` is
  // logged and leaves the package with what could be read of it (nothing,
  // for one that is too large).
  bool Open(const String& path, uint64_t maxTableBytes = kMaxTableBytes);

  // The package file's stream: the first memory file's of the memory-file
  // format when `memoryFirst` and there is one, else the first file's of the
  // file-name format; null without either.
  Stream* FileStream(bool memoryFirst) const;

  TAV::Array<PackageEntry> m_Entries;
};

// The form of a resource whose files are payloads of the package: inflated
// into memory files, or appended to the package file from memory files.
// Only the format base is stored: the package is set at start-up or by
// scripts.
#define ROOT_RF_PACKAGE_ENTRY_MEMBERS(X, C)                          \
  X(C, BIND, _New, TAV::Constructor<&RFPackageEntry::Func__New>)     \
  X(C, FIELD, Package, TAV::WeakPtr<Resource>, , state, field)

class RFPackageEntry : public TAV::ApiObject<RFPackageEntry, ResourceFormat> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(RFPackageEntry, ResourceFormat, ROOT_RF_PACKAGE_ENTRY_MEMBERS)

  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<APINode>& format) override;
  // Appends one zlib stream per memory file to the package file at its
  // position and an entry for the resource's URI with their offsets and
  // sizes.
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  // Inflates the payloads of the entry named by the resource's URI into
  // memory files (made, content type "binary", for a target without any).
  // 0, logged, when there is no package, no such entry, the count is out of
  // range or does not match, a stream cannot be reached or is damaged.
  int Func_Export(TAV::StrongPtr<ResourceFormat> destination) override;

  TAV_DECLARE_MEMBERS(ROOT_RF_PACKAGE_ENTRY_MEMBERS)

 private:
  // The package: this format's own, or that of the package-entry format of
  // the resource that owns this resource's instance. Null, with the failed
  // test logged at Error, when there is none.
  TAV::StrongPtr<Package> FindPackage();
};

// Appends the memory files to the package stream at its position, each as
// one zlib stream at the default level, and gives the payload entry of
// `path` with their offsets and sizes. False when a stream could not be
// written. The one payload writer of the runtime and of tavpack.
bool WritePayload(Stream& package, const String& path, TAV::Array<ResourceMemoryFile>& files, PackageEntry& entry);

// Lays out a package file in memory: payload streams are appended as
// resources are added, the entry table goes last.
class PackageWriter {
 public:
  PackageWriter();
  void AddPlain(const String& path, const String& data);
  // One payload entry for the resource `uri`, one stream per memory file.
  void AddPayload(const String& uri, const TAV::Array<String>& files);
  // The finished file: the leading offset points at the table.
  String Finish();

 private:
  StreamMemory mFile;
  TAV::Array<PackageEntry> mEntries;
};

// The package read at start-up in the Client launch mode; empty otherwise.
extern TAV::StrongPtr<Package> gPackage;

}  // namespace Root

namespace TAV {

// The text of a start-up file: a plain entry of the package when there is
// one (a missing entry is a fatal stop), the file on disk otherwise. The
// result lives until the next call (an entry's text, not copied, until the
// package changes).
const String& ReadPlainFile(const String& path);

}  // namespace TAV
