// The format base: serialisation, equality, the end of a pending step, the
// file-filter query; the file-name and memory-file records.
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "bind/ArrayAccessors.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/resource/Resource.h"

namespace Root {

void ResourceFormat::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  if (serial->IsParenting()) {
    // The resource the form is read into: the serialiser's domain when that
    // is a resource, else the resource whose format list is being read.
    TAV::StrongPtr<Resource> owner;
    if (serial->mDomain && TAV::IsOfClass(*serial->mDomain, Resource::sType))
      owner = TAV::StaticCast<Resource>(serial->mDomain);
    else
      owner = serial->GetParent<Resource>();
    m_Resource = owner;
    if (!serial->IsWriting()) Func_Initialize();
  }
  TAV::Abstract::Serialize(serial);
}

void ResourceFormat::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool ResourceFormat::operator==(const ResourceFormat& other) const {
  return m_Status == other.m_Status && m_SubResources == other.m_SubResources && Equality(other);
}

void ResourceFormat::Func_Finish() {
  m_Status = Enum_ResourceFormatStatus::E_Success;
  Func_Initialize();
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  if (!resource) return;
  for (const TAV::StrongPtr<ResourceFormat>& format : resource->m_Formats) {
    if (!format || format->m_Status != Enum_ResourceFormatStatus::E_Pending) continue;
    format->m_Status = Enum_ResourceFormatStatus::E_Failed;
    resource->Func_ConvertFormat(format->GetType(false).lock(), true);
    return;
  }
}

String ResourceFormat::Func_FindFileFilters(const TAV::StrongPtr<APINode>& resourceClass) {
  TAV::StrongPtr<TAV::Abstract> made = resourceClass ? resourceClass->Func_New() : nullptr;
  TAV::StrongPtr<Resource> resource;
  if (made && dynamic_cast<Resource*>(made.Ptr())) resource = TAV::StaticCast<Resource>(made);
  const TAV::StrongPtr<APINode> files = RFFilenames::sType.lock();
  String filters;
  for (const TAV::StrongPtr<ResourceFormat>& prototype : s_ResourceFormats) {
    if (!prototype) continue;
    prototype->m_Resource = resource;
    if (prototype->Func_CanImport(files)) filters += prototype->Func_FileFilters();
  }
  return filters;
}

void ResourceFilename::Serialize(TAV::Serial* serial) {
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("ContentType", m_ContentType, String());
}

void RFFilenames::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Files", m_Files);
  ResourceFormat::Serialize(serial);
}

bool RFFilenames::Func_Exists() const {
  if (m_Files.size() == 0) return false;
  for (const ResourceFilename& file : m_Files)
    if (!Filesystem::Func_FileExists(file.m_Path)) return false;
  return true;
}

void ResourceMemoryFile::Serialize(TAV::Serial* serial) {
  serial->Serialize("Name", m_Name, String());
  serial->Serialize("Path", m_Path, String());
  serial->Serialize("ContentType", m_ContentType, String());
  String data = m_Stream.Get_Data();
  serial->Serialize("Stream", data, String());
  if (!serial->IsWriting()) m_Stream.Set_Data(data);
}

void RFMemoryFiles::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Files", m_Files);
  ResourceFormat::Serialize(serial);
}

TAV_DEFINE_MEMBERS(ResourceFormat, ROOT_RESOURCE_FORMAT_MEMBERS)
TAV_DEFINE_MEMBERS(RFFilenames, ROOT_RF_FILENAMES_MEMBERS)
TAV_DEFINE_MEMBERS(RFMemoryFiles, ROOT_RF_MEMORY_FILES_MEMBERS)

}  // namespace Root
