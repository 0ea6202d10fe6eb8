// Temporary files: private copies of a resource's files under
// "Editor/Temp/Data", made from file names or memory files, handed back as
// file names, deleted on clear and destruction.
#include "plugins/root/resource/TemporaryFiles.h"

#include <filesystem>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"

namespace Root {

namespace {

bool IsClass(const TAV::StrongPtr<APINode>& format, const TAV::WeakPtr<APINode>& type) {
  TAV::StrongPtr<APINode> node = type.lock();
  return format && node && format->Func_IsA(node);
}

void LogError(const char* message) { TAV::Log(0, TAV::Level::Error, message); }

// A new entry for a fresh temporary file with the source's content type and
// hash; its path names no file yet.
ResourceFilename NewEntry(const String& contentType, const String& hash) {
  ResourceFilename entry;
  entry.m_Path = Filesystem::Func_TemporaryFilename(".dat");
  entry.m_ContentType = contentType;
  entry.m_Hash = hash;
  return entry;
}

// The resource that owns the format loses one format of exactly that class.
void RemoveOneFormat(const ResourceFormat& format, const TAV::WeakPtr<APINode>& type) {
  TAV::StrongPtr<Resource> resource = format.m_Resource.lock();
  TAV::StrongPtr<APINode> node = type.lock();
  if (resource && node) resource->Func_RemoveFormat(node);
}

}  // namespace

RFTemporaryFiles::~RFTemporaryFiles() { Func_Clear(); }

TAV_DEFINE_SERIALIZE_OBJECT(RFTemporaryFiles, ResourceFormat, ROOT_RF_TEMPORARY_FILES_MEMBERS)

void RFTemporaryFiles::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

int32_t RFTemporaryFiles::Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) {
  return ResourceFormat::Func_GetPriority(other, otherRuns) + (IsClass(other, RFFilenames::sType) ? 1000 : 2000);
}

bool RFTemporaryFiles::Func_CanImport(const TAV::StrongPtr<APINode>& format) {
  return IsClass(format, RFMemoryFiles::sType) || IsClass(format, RFFilenames::sType);
}

bool RFTemporaryFiles::Func_CanExport(const TAV::StrongPtr<APINode>& format) {
  return IsClass(format, RFFilenames::sType);
}

void RFTemporaryFiles::Func_Clear() {
  for (ResourceFilename& entry : m_Files) {
    // Files is a script's to set: only what lies inside the temporary
    // folder, once normalised and its links resolved, is ever deleted.
    if (!Filesystem::IsTemporaryPath(entry.m_Path)) {
      LogError(("Illegal temporary path: " + entry.m_Path).c_str());
      continue;
    }
    entry.Func_Close();
    const String absolute = entry.Get_AbsolutePath();
    std::error_code error;
    if (!Filesystem::IsRefused(absolute)) std::filesystem::remove(absolute, error);
  }
  m_Files.clear();
}

int RFTemporaryFiles::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  auto* names = dynamic_cast<RFFilenames*>(source.Ptr());
  auto* memory = names ? nullptr : dynamic_cast<RFMemoryFiles*>(source.Ptr());
  if (!names && !memory) return 0;
  Func_Clear();
  const int count = names ? names->m_Files.size() : memory->m_Files.size();
  for (int i = 0; i < count; ++i) {
    bool made;
    if (names) {
      const ResourceFilename& file = names->m_Files[i];
      m_Files.push_back(NewEntry(file.m_ContentType, file.m_Hash));
      made = Filesystem::Func_FileCopy(file.m_Path, m_Files.back().m_Path, false);
    } else {
      const ResourceMemoryFile& file = memory->m_Files[i];
      m_Files.push_back(NewEntry(file.m_ContentType, String()));
      made = Filesystem::Func_FileWriteString(m_Files.back().m_Path, file.m_Stream.Get_Data());
    }
    if (!made) {
      LogError("Could not create temporary file.");
      return 0;
    }
    ResourceFilename& entry = m_Files.back();
    if (!entry.m_Stream.Func_Open(entry.m_Path, false)) {
      LogError("Could not open for read the created temporary file.");
      return 0;
    }
  }
  RemoveOneFormat(*source, RFFilenames::sType);
  return 1;
}

int RFTemporaryFiles::Func_Export(TAV::StrongPtr<ResourceFormat> destination) {
  auto* names = dynamic_cast<RFFilenames*>(destination.Ptr());
  if (!names) return 0;
  if (names->m_Files.empty()) {
    // The target names the temporary files themselves: they go when this
    // format is cleared or destroyed.
    for (const ResourceFilename& file : m_Files) {
      ResourceFilename lent;
      lent.m_Path = file.m_Path;
      lent.m_ContentType = file.m_ContentType;
      lent.m_Hash = file.m_Hash;
      names->m_Files.push_back(lent);
    }
    return 1;
  }
  if (names->m_Files.size() != m_Files.size()) {
    LogError("Temporary files does not match size of filenames.");
    return 0;
  }
  for (int i = 0; i < m_Files.size(); ++i) {
    if (!Filesystem::Func_FileCopy(m_Files[i].m_Path, names->m_Files[i].m_Path, true)) {
      LogError("Could not load temporary file.");
      return 0;
    }
  }
  // Removing this format from the target's resource may drop its last
  // other reference: it lives until the step ends.
  TAV::StrongPtr<TAV::Abstract> self = GetThisStrong();
  RemoveOneFormat(*destination, RFTemporaryFiles::sType);
  return 1;
}

void RFTemporaryFiles::CopyConstructor(const RFTemporaryFiles& source) {
  ResourceFormat::CopyConstructor(source);
  // The copied entries name the source's files: dropped, never deleted.
  m_Files.clear();
  if (source.m_Status != Enum_ResourceFormatStatus::E_Success) {
    m_Status = Enum_ResourceFormatStatus::E_Failed;
    return;
  }
  // The source's streams are closed as its files are duplicated.
  auto& files = const_cast<TAV::Array<ResourceFilename>&>(source.m_Files);
  for (ResourceFilename& file : files) {
    file.Func_Close();
    m_Files.push_back(NewEntry(file.m_ContentType, file.m_Hash));
    ResourceFilename& entry = m_Files.back();
    if (!Filesystem::Func_FileCopy(file.m_Path, entry.m_Path, false)) {
      LogError("Could not duplicate temporary file.");
      m_Status = Enum_ResourceFormatStatus::E_Failed;
      return;
    }
    if (!entry.m_Stream.Func_Open(entry.m_Path, false)) {
      LogError("Could not open for read the duplicated temporary file.");
      m_Status = Enum_ResourceFormatStatus::E_Failed;
      return;
    }
  }
}

TAV_DEFINE_MEMBERS(RFTemporaryFiles, ROOT_RF_TEMPORARY_FILES_MEMBERS)

}  // namespace Root
