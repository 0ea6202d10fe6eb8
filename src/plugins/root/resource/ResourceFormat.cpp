// The format base: serialisation, equality, the end of a pending step, the
// file-filter query; the file-name and memory-file records and the steps
// between the two formats.
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/Files.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/resource/Resource.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace Root {

// By hand: a format read while parenting attaches itself to its resource.
void ResourceFormat::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  if (serial->IsParenting()) {
    // The resource the form is read into: the serialiser's domain when that
    // is a resource, else the resource whose format list is being read.
    TAV::StrongPtr<Resource> owner;
    if (serial->mDomain && TAV::IsOfClass(*serial->mDomain, Resource::sType))
      owner = TAV::StaticCast<Resource>(serial->mDomain);
    else
      owner = serial->GetParent<Resource>();
    m_Resource = owner;
    // The owner is set before this call, so that an initialiser that looks at m_Resource already
    // finds it. Writing skips it, as the format in memory has nothing new to set up.
    if (!serial->IsWriting()) Func_Initialize();
  }
  TAV::Abstract::Serialize(serial);
}

void ResourceFormat::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// Ends a step that an import or export left pending. RunConversion stops its chain at such a step,
// so whoever completes the work calls this to mark the form usable and then look for another form
// of the same resource that still waits.
void ResourceFormat::Func_Finish() {
  m_Status = Enum_ResourceFormatStatus::E_Success;
  Func_Initialize();
  // The strong reference keeps the resource and its format list alive during the loop. A format
  // without a resource is finished by now, as no other form can wait for it.
  TAV::StrongPtr<Resource> resource = m_Resource.lock();
  if (!resource) return;
  for (const TAV::StrongPtr<ResourceFormat>& format : resource->m_Formats) {
    if (!format || format->m_Status != Enum_ResourceFormatStatus::E_Pending) continue;
    // The pending mark has to go before the call below, because Func_ConvertFormat gives up at
    // once on a form that is still pending.
    format->m_Status = Enum_ResourceFormatStatus::E_Failed;
    resource->Func_ConvertFormat(format->GetType(false).lock(), true);
    // Only the first pending form is handled. The loop must not go on after the call, since a
    // conversion can add formats to the list it walks or take them off.
    return;
  }
}

// Asks every prototype whether it could import file names for a resource of the given class, and
// joins the filters of those that can in prototype order, with nothing put between them.
String ResourceFormat::Func_FindFileFilters(const TAV::StrongPtr<APINode>& resourceClass) {
  TAV::StrongPtr<TAV::Abstract> made = resourceClass ? resourceClass->Func_New() : nullptr;
  TAV::StrongPtr<Resource> resource;
  // A missing class, or one that does not make a resource, leaves this empty, and the prototypes
  // are then asked without a resource.
  if (made && dynamic_cast<Resource*>(made.Ptr())) resource = TAV::StaticCast<Resource>(made);
  const TAV::StrongPtr<APINode> files = RFFilenames::sType.lock();
  String filters;
  for (const TAV::StrongPtr<ResourceFormat>& prototype : s_ResourceFormats) {
    if (!prototype) continue;
    // The prototypes are shared, so this replaces the resource they last pointed to. RunConversion
    // sets its own before each search and does not rely on what is left here.
    prototype->m_Resource = resource;
    if (prototype->Func_CanImport(files)) filters += prototype->Func_FileFilters();
  }
  return filters;
}

TAV_DEFINE_SERIALIZE_FIELDS(ResourceFilename, ROOT_RESOURCE_FILENAME_MEMBERS)

String ResourceFilename::Get_AbsolutePath() const { return Filesystem::Func_GetAbsolutePath(m_Path); }

int64_t ResourceFilename::Get_Size() const { return Filesystem::Func_FileSize(m_Path); }

namespace {

// Derived classes match too, unlike the exact comparison of FirstFormatOf. A null format or an
// expired class node gives false.
bool IsClass(const TAV::StrongPtr<APINode>& format, const TAV::WeakPtr<APINode>& type) {
  TAV::StrongPtr<APINode> node = type.lock();
  return format && node && format->Func_IsA(node);
}

}  // namespace

bool RFFilenames::Func_CanImport(const TAV::StrongPtr<APINode>& format) {
  return IsClass(format, RFMemoryFiles::sType);
}

// SearchRoute adds the answers of both formats of a step and takes the cheapest chain. Between
// file names and memory files that is 1001 from here and 1 from RFMemoryFiles, so 1002 in either
// direction.
int32_t RFFilenames::Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool) {
  return IsClass(other, RFMemoryFiles::sType) || IsClass(other, RFInternal::sType) ? 1001 : 1;
}

int RFFilenames::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  auto* memory = dynamic_cast<RFMemoryFiles*>(source.Ptr());
  if (!memory) return 0;
  // Without a target name one entry is made up: the URI "Textures/Wood" gives
  // "Temp/Textures/Wood.dat". Two or more memory files then still fail the size check below, as
  // there is only this one name.
  if (m_Files.size() == 0) {
    TAV::Log(0, TAV::Level::Warning, "Writing to a temporary DAT file.");
    TAV::StrongPtr<Resource> resource = m_Resource.lock();
    ResourceFilename file;
    file.m_Path = "Temp/" + (resource ? resource->Func_GetURI() : String()) + ".dat";
    file.m_ContentType = "binary";
    m_Files.push_back(file);
  }
  if (m_Files.size() != memory->m_Files.size()) {
    TAV::Log(0, TAV::Level::Error, "Invalid file list.");
    return 0;
  }
  // Every file is written even after one failed; the step fails as a whole.
  bool saved = true;
  // Names and memory files pair up by index, which is why the sizes must agree. SaveFile stands
  // left of the && so that an earlier failure cannot skip the call.
  for (int i = 0; i < m_Files.size(); ++i)
    saved = TAV::SaveFile(m_Files[i].Get_AbsolutePath(), memory->m_Files[i].m_Stream.Get_Data()) && saved;
  // ConvertStep casts this number to the format's status.
  return saved ? 1 : 0;
}

TAV_DEFINE_SERIALIZE_OBJECT(RFFilenames, ResourceFormat, ROOT_RF_FILENAMES_MEMBERS)

bool RFFilenames::Func_Exists() const {
  for (const ResourceFilename& file : m_Files)
    if (!Filesystem::Func_FileExists(file.m_Path) || Filesystem::Func_IsDirectory(file.m_Path)) return false;
  // An empty list ends here as well and counts as existing.
  return true;
}

TAV_DEFINE_SERIALIZE_FIELDS(ResourceMemoryFile, ROOT_RESOURCE_MEMORY_FILE_MEMBERS)

bool RFMemoryFiles::Func_CanImport(const TAV::StrongPtr<APINode>& format) {
  // RFTemporaryFiles exports to file names only, so a direct step from temporary files to memory
  // depends on this import.
  return IsClass(format, RFFilenames::sType) || IsClass(format, RFTemporaryFiles::sType);
}

int32_t RFMemoryFiles::Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool) {
  return IsClass(other, RFInternal::sType) ? 1001 : 1;
}

int RFMemoryFiles::Func_Import(TAV::StrongPtr<ResourceFormat> source) {
  // Points into the source, which the parameter keeps alive for the call.
  const TAV::Array<ResourceFilename>* list = nullptr;
  if (auto* names = dynamic_cast<RFFilenames*>(source.Ptr()))
    list = &names->m_Files;
  else if (auto* temporary = dynamic_cast<RFTemporaryFiles*>(source.Ptr()))
    list = &temporary->m_Files;
  // Leaves before the clear below, so a source of another class does not cost the files already
  // held.
  if (!list) return 0;
  m_Files.clear();
  m_Files.Reserve(list->size());
  for (const ResourceFilename& name : *list) {
    ResourceMemoryFile file;
    file.m_Path = name.m_Path;
    file.m_ContentType = name.m_ContentType;
    m_Files.push_back(file);
    // The files read so far, and this one's empty entry, stay on failure.
    const String absolute = name.Get_AbsolutePath();
    if (!TAV::FileExists(absolute) || TAV::IsDirectory(absolute)) {
      TAV::Log(0, TAV::Level::Warning, "Could not open file: " + absolute);
      return 0;
    }
    // Filled in place, because the array holds its own copy of the local entry. Setting the stream
    // on the local now would not reach it.
    m_Files[m_Files.size() - 1].m_Stream.Set_Data(TAV::ReadFile(absolute));
  }
  return 1;
}

TAV_DEFINE_SERIALIZE_OBJECT(RFMemoryFiles, ResourceFormat, ROOT_RF_MEMORY_FILES_MEMBERS)

TAV_DEFINE_MEMBERS(ResourceFormat, ROOT_RESOURCE_FORMAT_MEMBERS)
TAV_DEFINE_MEMBERS(RFFilenames, ROOT_RF_FILENAMES_MEMBERS)
TAV_DEFINE_MEMBERS(RFMemoryFiles, ROOT_RF_MEMORY_FILES_MEMBERS)

}  // namespace Root
