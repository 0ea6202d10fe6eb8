#include "model/package/Package.h"

#include <typeinfo>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "engine/Files.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"

namespace Root {

// By hand: the package's own entry table, which no description names.
void PackageEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("Offsets", m_Offsets);
  serial->Serialize("Sizes", m_Sizes);
  serial->Serialize("Data", m_Data, String());
}

namespace {

// The largest number of memory files one payload entry may list.
constexpr int64_t kMaxPayloadFiles = 0x4000000;
// The fewest bytes a zlib stream takes: header, an empty final block and the
// checksum.
constexpr int64_t kSmallestStream = 8;
// The zlib stream of no bytes at the default level: compression takes no
// empty run, and a payload of an empty file must still be a stream of its
// own, or reading it would run into the next one.
constexpr char kEmptyStream[] = "\x78\x9c\x03\x00\x00\x00\x00\x01";

void LogError(const String& message) { TAV::Log(0, TAV::Level::Error, message); }

bool IsClass(const TAV::StrongPtr<APINode>& format, const TAV::WeakPtr<APINode>& type) {
  TAV::StrongPtr<APINode> node = type.lock();
  return format && node && format->Func_IsA(node);
}

// The last format of the resource of exactly the class F. Read by the
// object's own class, so it holds before the registry exists (the package
// opens before it).
template <class F> F* LastFormat(const Resource& resource) {
  for (int i = resource.m_Formats.size() - 1; i >= 0; --i) {
    ResourceFormat* format = resource.m_Formats[i].Ptr();
    if (format && typeid(*format) == typeid(F)) return static_cast<F*>(format);
  }
  return nullptr;
}

}  // namespace

// By hand: an internal resource that no description names, so it has no member table.
void Package::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->Serialize("Entries", m_Entries);
  Resource::Serialize(serial);
}

void Package::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool Package::Open(const String& path, uint64_t maxTableBytes) {
  TAV::StrongPtr<RFFilenames> format = RFFilenames::Func__New();
  format->m_Files.push_back(ResourceFilename());
  Func__Add_Formats(format);
  ResourceFilename& file = format->m_Files.at(format->m_Files.size() - 1);
  file.m_Path = path;
  // A folder opens for reading but holds no package.
  if (Filesystem::Func_IsDirectory(path) || !file.m_Stream.Func_Open(path, false)) return false;
  StreamFile& stream = file.m_Stream;
  const int32_t offset = stream.Func_ReadInt();
  // The table is one zlib stream that ends the file.
  StreamMemory table;
  if (offset >= 0) {
    stream.Set_Seek(offset);
    bool tooLarge = false;
    stream.DecompressBounded(table, -1, maxTableBytes, tooLarge);
    if (tooLarge) {
      // Nothing of a table this large is read: the package has no entries.
      LogError("Package entry table inflates past " + std::to_string(maxTableBytes) + " bytes.");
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

Stream* Package::FileStream(bool memoryFirst) const {
  if (memoryFirst) {
    if (RFMemoryFiles* memory = LastFormat<RFMemoryFiles>(*this); memory && !memory->m_Files.empty())
      return &memory->m_Files[0].m_Stream;
  }
  if (RFFilenames* names = LastFormat<RFFilenames>(*this); names && !names->m_Files.empty())
    return &names->m_Files[0].m_Stream;
  return nullptr;
}

bool WritePayload(Stream& package, const String& path, TAV::Array<ResourceMemoryFile>& files, PackageEntry& entry) {
  entry = PackageEntry();
  entry.m_Path = path;
  const int count = files.size();
  entry.m_Offsets.resize(count);
  entry.m_Sizes.resize(count);
  for (int i = 0; i < count; ++i) {
    entry.m_Offsets[i] = -1;
    entry.m_Sizes[i] = 0;
  }
  for (int i = 0; i < count; ++i) {
    const int64_t offset = package.Get_Seek();
    entry.m_Offsets[i] = offset;
    StreamMemory& file = files[i].m_Stream;
    file.Set_Seek(0);
    if (file.Get_Size() == 0) {
      package.WriteRaw(kEmptyStream, sizeof(kEmptyStream) - 1);
    } else if (!file.Func_Compress(package, -1, -1)) {
      return false;
    }
    entry.m_Sizes[i] = package.Get_Seek() - offset;
  }
  return true;
}

TAV_DEFINE_SERIALIZE_OBJECT(RFPackageEntry, ResourceFormat, ROOT_RF_PACKAGE_ENTRY_MEMBERS)

void RFPackageEntry::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool RFPackageEntry::Func_CanImport(const TAV::StrongPtr<APINode>& format) {
  return IsClass(format, RFMemoryFiles::sType);
}

bool RFPackageEntry::Func_CanExport(const TAV::StrongPtr<APINode>& format) {
  return IsClass(format, RFMemoryFiles::sType);
}

TAV::StrongPtr<Package> RFPackageEntry::FindPackage() {
  // A format made by a script, or read in a run without a package, has none:
  // said, and the step fails.
  if (m_Package.expired()) {
    TAV::StrongPtr<Resource> resource = m_Resource.lock();
    TAV::StrongPtr<Instance> instance = resource ? resource->m_ParentInstance.lock() : nullptr;
    if (!instance) {
      LogError("Failed assertion: m_Resource->Get_ParentInstance()");
      return {};
    }
    TAV::StrongPtr<ObjectResource> owner = instance->Get_OwnerResource();
    if (!owner) {
      LogError("Failed assertion: m_Resource->Get_ParentInstance()->Get_OwnerResource()");
      return {};
    }
    TAV::StrongPtr<ResourceFormat> format = owner->Func_FindFormat(RFPackageEntry::sType.lock());
    if (!format) {
      LogError("Failed assertion: rfPackageEntry");
      return {};
    }
    m_Package = static_cast<RFPackageEntry&>(*format).m_Package;
  }
  TAV::StrongPtr<Resource> package = m_Package.lock();
  auto* typed = dynamic_cast<Package*>(package.Ptr());
  if (!typed) {
    LogError("Failed assertion: m_Package");
    return {};
  }
  return TAV::StaticCast<Package>(package);
}

int RFPackageEntry::Func_Export(TAV::StrongPtr<ResourceFormat> destination) {
  TAV::StrongPtr<Package> package = FindPackage();
  if (!package) return 0;
  Stream* stream = package->FileStream(true);
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  const String uri = resource ? resource->Func_GetURI() : String();
  const PackageEntry* found = nullptr;
  for (const PackageEntry& entry : package->m_Entries) {
    if (entry.m_Path == uri) {
      found = &entry;
      break;
    }
  }
  if (!found) {
    LogError("Could not find package entry: " + uri);
    return 0;
  }
  // A copy: the package's entries may change while the payloads are read.
  const PackageEntry entry = *found;
  auto* memory = dynamic_cast<RFMemoryFiles*>(destination.Ptr());
  if (!memory) return 0;
  const int64_t count = entry.m_Offsets.size();
  const int64_t fileSize = stream ? stream->Get_Size() : 0;
  // Every memory file is a zlib stream of its own, never shorter than
  // kSmallestStream bytes of the package file: a count the file cannot hold
  // comes from a damaged table, refused before the list is sized to it.
  if (count > kMaxPayloadFiles || count > fileSize / kSmallestStream) {
    LogError("Invalid count value for package.");
    return 0;
  }
  if (memory->m_Files.empty() && count > 0) {
    memory->m_Files.Reserve(static_cast<int>(count));
    for (int64_t i = 0; i < count; ++i) {
      ResourceMemoryFile file;
      file.m_ContentType = "binary";
      memory->m_Files.push_back(file);
    }
  }
  if (memory->m_Files.size() != count) {
    LogError("Invalid file list.");
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const int64_t offset = entry.m_Offsets[i];
    // An offset that no position of the file has (a damaged table): said,
    // not failed silently.
    if (!stream || offset < 0 || offset > fileSize) {
      LogError("Could not read from file.");
      return 0;
    }
    // The stream is read no further than the compressed size its entry
    // records, so a damaged or crafted stream cannot run on into the bytes
    // that follow it. Reading needs no size: a table that records none for
    // this stream leaves it to end where zlib ends it.
    const bool recorded = i < entry.m_Sizes.size();
    const int64_t size = recorded ? entry.m_Sizes[i] : -1;
    if (recorded && size < 0) {
      LogError("Invalid stream size in package entry: " + uri);
      return 0;
    }
    StreamMemory& file = memory->m_Files[i].m_Stream;
    file.Set_Data(String());
    file.Set_Seek(0);
    stream->Set_Seek(offset);
    if (!stream->Func_Decompress(file, size)) return 0;
    file.Set_Seek(0);
  }
  return 1;
}

int RFPackageEntry::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  TAV::StrongPtr<Resource> held = m_Package.lock();
  auto* package = dynamic_cast<Package*>(held.Ptr());
  if (!package) {
    LogError("Failed assertion: m_Package");
    return 0;
  }
  Stream* stream = package->FileStream(false);
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  const String uri = resource ? resource->Func_GetURI() : String();
  auto* memory = dynamic_cast<RFMemoryFiles*>(source.Ptr());
  if (!memory) return 0;
  if (!stream) {
    LogError("Could not write to file.");
    return 0;
  }
  PackageEntry entry;
  if (!WritePayload(*stream, uri, memory->m_Files, entry)) return 0;
  package->m_Entries.push_back(entry);
  return 1;
}

PackageWriter::PackageWriter() { mFile.WriteRaw("\0\0\0\0", 4); }

void PackageWriter::AddPlain(const String& path, const String& data) {
  PackageEntry entry;
  entry.m_Path = path;
  entry.m_Data = data;
  mEntries.push_back(entry);
}

void PackageWriter::AddPayload(const String& uri, const TAV::Array<String>& files) {
  TAV::Array<ResourceMemoryFile> memory;
  for (const String& data : files) {
    ResourceMemoryFile file;
    file.m_Stream.Set_Data(data);
    memory.push_back(file);
  }
  PackageEntry entry;
  WritePayload(mFile, uri, memory, entry);
  mEntries.push_back(entry);
}

String PackageWriter::Finish() {
  String table;
  TAV::SerialBinaryWrite writer(&table);
  writer.Serialize("Entries", mEntries);
  StreamMemory tableStream(table);
  const int64_t offset = mFile.Get_Seek();
  if (table.empty())
    mFile.WriteRaw(kEmptyStream, sizeof(kEmptyStream) - 1);
  else
    tableStream.Func_Compress(mFile, -1, -1);
  mFile.Set_Seek(0);
  mFile.Func_WriteInt(static_cast<int32_t>(offset));
  return mFile.Get_Data();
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
      return entry.m_Data;
    }
    sResult.clear();
    FatalError("Could not find plain package entry: " + path);
  }
  sResult = ReadFile(Root::Filesystem::Get_RootPath() + "/" + path);
  return sResult;
}

}  // namespace TAV
