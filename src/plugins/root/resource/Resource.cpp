#include "plugins/root/resource/Resource.h"

#include <cstdlib>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "bind/ArrayAccessors.h"
#include "engine/API.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/system/SystemInfo.h"

namespace Root {

namespace {

// Set once the process exits: resources that the start-up's globals still
// hold go with the statics, when the process-wide list may be gone already.
bool gExiting = false;
void NoteExit() { gExiting = true; }

bool IsOfType(const TAV::Abstract& object, const TAV::StrongPtr<APINode>& type) {
  return type && object.GetType(false).lock() == type;
}

}  // namespace

void ResourceFormat::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  int status = static_cast<int>(m_Status);
  serial->Serialize("Status", EnumNames_ResourceFormatStatus, status,
                    static_cast<int>(Enum_ResourceFormatStatus::E_Success));
  m_Status = static_cast<Enum_ResourceFormatStatus>(status);
  TAV::Abstract::Serialize(serial);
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

Resource::~Resource() {
  if (gExiting) return;
  TAV::Array<TAV::WeakPtr<Resource>>& resources = SystemInfo::Edit_Resources();
  for (int i = 0; i < resources.size(); ++i) {
    // The entries have expired by now: the one to go is the one that
    // observed this object. A placeholder has none, but a clone of one
    // joined the list as any copy does.
    if (resources[i].RawPtr() == this) {
      resources.remove(i);
      return;
    }
  }
}

void Resource::Constructor() {
  // Registered after the list exists, so it runs before the list goes.
  static const bool sExitNoted = std::atexit(&NoteExit) == 0;
  (void)sExitNoted;
  if (SystemInfo::Get_UnresolvedResource()) return;
  SystemInfo::Edit_Resources().push_back(GetThis());
}

void Resource::CopyConstructor(const Resource& source) {
  TAV::Abstract::CopyConstructor(source);
  m_ParentProject.reset();
  m_Formats.clear();
  for (const TAV::StrongPtr<ResourceFormat>& format : source.m_Formats)
    if (format) Func__Add_Formats(StaticCast<ResourceFormat>(format->AbstractClone()));
  Constructor();
}

void Resource::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Name", m_Name, String());
  serial->Serialize("Description", m_Description, String());
  serial->Serialize("FolderPath", m_FolderPath, String());
  serial->SerializeDynamicChildren("Formats", m_Formats);
  if (!serial->IsWriting()) {
    for (const TAV::StrongPtr<ResourceFormat>& format : m_Formats)
      if (format) format->m_Resource = GetThis();
    if (serial->mDomain && serial->mDomain->GetType(false).lock() &&
        serial->mDomain->GetType(false).lock()->Func_IsA(Project::sType.lock()))
      m_ParentProject = StaticCast<Project>(serial->mDomain);
  }
  serial->Serialize("ID", m_ID, 0);
  serial->SerializePointer("API", m_API, APINode::sType.lock(), &APINode::Func__New);
  TAV::Abstract::Serialize(serial);
}

void Resource::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

String Resource::Func_GetURI() const { return m_FolderPath.empty() ? m_Name : m_FolderPath + "/" + m_Name; }

String Resource::Get_AppNodeIdentifier() const {
  String identifier = m_FolderPath.empty() ? m_Name : TAV::ReplaceAll(m_FolderPath, "/", ".") + "." + m_Name;
  return TAV::ReplaceAll(identifier, " ", "_");
}

void Resource::Func_UpdateAPI(const String& target, const String& description) {
  if (!m_API) m_API = APINode::Func__New();
  String name = "App." + TAV::ReplaceAll(m_FolderPath, "/", ".");
  if (!name.empty() && name.back() == '.') name.pop_back();
  m_API->m_Name = name;
  TAV::StrongPtr<APINode> property;
  for (const TAV::StrongPtr<APINode>& child : m_API->Get_Children())
    if (child && child->Has(Enum_APINodeGeneratedFlags::E_resource)) {
      property = child;
      break;
    }
  TAV::StrongPtr<APINode> type = GetType(false).lock();
  TAV::StrongPtr<APINode> objectResource = ObjectResource::sType.lock();
  if (type && objectResource && type->Func_IsA(objectResource) && !type->Has(Enum_APINodeFlags::E_resource)) {
    if (property) m_API->Func__Remove_Children(property);
    return;
  }
  if (!property) {
    property = APINode::Func__New();
    property->m_NodeType = Enum_APINodeType::E_property;
    property->m_GeneratedFlags = Enum_APINodeGeneratedFlags::E_resource;
    m_API->Func__Add_Children(property);
  }
  property->m_Name = m_Name;
  property->m_Flags = static_cast<Enum_APINodeFlags>(static_cast<uint32_t>(Enum_APINodeFlags::E_pointer) |
                                                     static_cast<uint32_t>(Enum_APINodeFlags::E_transient));
  property->Set_Type(type);
  if (!description.empty()) {
    // Appended piece by piece: GCC 12 misreads a literal + String sum here (-Wrestrict).
    String text(1, '"');
    text.append(Func_GetURI()).append("\",  ").append(description);
    property->m_Description = text;
  }
}

TAV::StrongPtr<TAV::Abstract> Resource::Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                     TAV::StrongPtr<APINode> type) {
  if (uri.empty()) return {};
  const size_t slash = uri.rfind('/');
  const String folder = slash == String::npos ? String() : uri.substr(0, slash);
  const String name = slash == String::npos ? uri : uri.substr(slash + 1);
  TAV::StrongPtr<Project> project;
  if (domain && Project::sType.lock() && domain->GetType(false).lock() &&
      domain->GetType(false).lock()->Func_IsA(Project::sType.lock()))
    project = StaticCast<Project>(domain);
  if (project) {
    for (const TAV::StrongPtr<Resource>& resource : project->m_Resources) {
      if (!resource || resource->m_FolderPath != folder || resource->m_Name != name) continue;
      TAV::StrongPtr<APINode> resourceType = resource->GetType(false).lock();
      if (!type || (resourceType && resourceType->Func_IsA(type))) return resource;
    }
  }
  MapStringPointer& unresolved = SystemInfo::Edit_UnresolvedResources();
  if (TAV::StrongPtr<TAV::Abstract> placeholder = unresolved.Func_Get(uri)) return placeholder;
  if (!type) TAV::FailedAssertion("Type");
  SystemInfo::Set_UnresolvedResource(true);
  TAV::StrongPtr<TAV::Abstract> object = type->Func_New();
  SystemInfo::Set_UnresolvedResource(false);
  Resource* placeholder = dynamic_cast<Resource*>(object.Ptr());
  if (!placeholder) return {};
  placeholder->m_Name = name;
  placeholder->m_FolderPath = folder;
  placeholder->m_UnresolvedDomain = project ? TAV::WeakPtr<TAV::Abstract>(project) : TAV::WeakPtr<TAV::Abstract>();
  unresolved.Func_Set(uri, object);
  return object;
}

bool Resource::Func_Finished() const {
  for (const TAV::StrongPtr<ResourceFormat>& format : m_Formats)
    if (format && format->m_Status == Enum_ResourceFormatStatus::E_Pending) return false;
  return true;
}

TAV::StrongPtr<ResourceFormat> Resource::Func_FindFormat(const TAV::StrongPtr<APINode>& type) const {
  for (int i = m_Formats.size() - 1; i >= 0; --i) {
    const TAV::StrongPtr<ResourceFormat>& format = m_Formats[i];
    if (!format || !IsOfType(*format, type)) continue;
    if (format->m_Status == Enum_ResourceFormatStatus::E_Expired) return {};
    return format;
  }
  return {};
}

TAV_DEFINE_MEMBERS(ResourceFormat, ROOT_RESOURCE_FORMAT_MEMBERS)
TAV_DEFINE_MEMBERS(RFFilenames, ROOT_RF_FILENAMES_MEMBERS)
TAV_DEFINE_MEMBERS(RFMemoryFiles, ROOT_RF_MEMORY_FILES_MEMBERS)
TAV_DEFINE_MEMBERS(Resource, ROOT_RESOURCE_MEMBERS)

void Resource::Func_RemoveFormat(const TAV::StrongPtr<APINode>& type) {
  for (int i = 0; i < m_Formats.size(); ++i) {
    if (m_Formats[i] && IsOfType(*m_Formats[i], type)) {
      m_Formats.remove(i);
      return;
    }
  }
}

bool Resource::operator==(const Resource& other) const {
  // Pointers compare by identity.
  return m_Formats == other.m_Formats && m_Name == other.m_Name && m_Description == other.m_Description &&
         m_FolderPath == other.m_FolderPath && m_ID == other.m_ID && m_API == other.m_API &&
         m_CachedURI == other.m_CachedURI && m_UnresolvedDomain == other.m_UnresolvedDomain && Equality(other);
}

}  // namespace Root
