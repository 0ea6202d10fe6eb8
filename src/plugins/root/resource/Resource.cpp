// The resource's life cycle, serialisation, readiness and format lists.
#include "model/resource/Resource.h"

#include <cstdlib>

#include "base/Log.h"
#include "base/PointerArrayRemove.h"
#include "base/SerialMembers.h"
#include "base/Setters.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Root {

namespace {

// Set once the process exits: resources that the start-up's globals still
// hold go with the statics, when the process-wide list may be gone already.
bool gExiting = false;
void NoteExit() { gExiting = true; }

GUIStylesheets gGUIStylesheets;

bool IsOfType(const TAV::Abstract& object, const TAV::StrongPtr<APINode>& type) {
  return type && object.GetType(false).lock() == type;
}

bool IsKept(const TAV::Abstract& format, const Resource::ClassList& keep) {
  TAV::StrongPtr<APINode> type = format.GetType(false).lock();
  for (const TAV::StrongPtr<APINode>& kept : keep)
    if (kept == type) return true;
  return false;
}

String ClassURI(const TAV::Abstract& object) {
  TAV::StrongPtr<APINode> type = object.GetType(false).lock();
  return type ? type->Func_GetURI() : String();
}

// The Debug note of a change to the format list, written only when
// resource conversions are logged.
void NoteFormatChange(const Resource& resource, const char* change, const String& classURI) {
  if (!gSystemLogOptions.m_LogResourceConversions) return;
  TAV::Log(0, TAV::Level::Debug, "Resource '" + resource.Func_GetURI() + "' " + change + " format " + classURI + ".");
}

// The domain object of the serialiser as a T, when it is one.
template <class T> TAV::StrongPtr<T> DomainAs(TAV::Serial* serial) {
  if (!serial->mDomain || !TAV::IsOfClass(*serial->mDomain, T::sType)) return {};
  return TAV::StaticCast<T>(serial->mDomain);
}

// A stylesheet is ready once its stylesheet form has been asked for and it
// has finished; an absent one counts as ready. The stylesheet form is
// requested by the stylesheet class itself once it exists.
bool StylesheetFinished(TAV::StrongPtr<Resource> stylesheet) {
  if (!stylesheet) return true;
  TAV::ResolveResource(stylesheet);
  return stylesheet->Func_Finished();
}

// Moves every format of one list into the other, which must be empty.
// Scripts call the moves: a refused one is reported and changes nothing.
void MoveAllFormats(Resource::FormatList& from, Resource::FormatList& to, const char* requirement) {
  if (!to.empty()) {
    TAV::Log(0, TAV::Level::Error, String("Failed assertion: ") + requirement);
    return;
  }
  to = std::move(from);
  from.clear();
}

}  // namespace

void SetGUIStylesheets(const GUIStylesheets& stylesheets) { gGUIStylesheets = stylesheets; }

Resource::Resource() = default;
Resource::Resource(const Resource& other) = default;
Resource::~Resource() { Resource::Destructor(); }

void Resource::Constructor() {
  // Registered after the list exists, so it runs before the list goes.
  static const bool sExitNoted = std::atexit(&NoteExit) == 0;
  (void)sExitNoted;
  if (SystemInfo::Get_UnresolvedResource()) return;
  SystemInfo::Edit_Resources().push_back(GetThis());
}

void Resource::Destructor() {
  while (!m_Formats.empty()) m_Formats.pop_back();
  if (gExiting) return;
  TAV::Array<TAV::WeakPtr<Resource>>& resources = SystemInfo::Edit_Resources();
  for (int i = 0; i < resources.size(); ++i) {
    // The entries have expired by now: the one to go is the one that
    // observed this object. A placeholder has none, but a clone of one
    // joined the list as any copy does.
    if (resources[i].RawPtr() == this) {
      TAV::RemoveKeepingOrder(resources, i);
      return;
    }
  }
}

void Resource::CopyConstructor(const Resource& source) {
  TAV::Abstract::CopyConstructor(source);
  m_MutedFormats.clear();
  m_MutedLinkedFormats.clear();
  m_ParentProject.reset();
  m_ParentInstance.reset();
  m_Formats.clear();
  m_LinkedFormats.clear();
  for (const TAV::StrongPtr<ResourceFormat>& format : source.m_Formats)
    if (format) Func__Add_Formats(TAV::StaticCast<ResourceFormat>(format->AbstractClone()));
  for (const TAV::StrongPtr<ResourceFormat>& format : source.m_LinkedFormats)
    if (format) Func__Add_LinkedFormats(TAV::StaticCast<ResourceFormat>(format->AbstractClone()));
  // A copy is a resource of its own in the process-wide list.
  Resource::Constructor();
}

// Its own body: the formats read are linked to the resource, the parent
// links come from the domain, and the intents are stored by name.
void Resource::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->Serialize("Name", m_Name, String());
  serial->Serialize("Description", m_Description, String());
  serial->Serialize("FolderPath", m_FolderPath, String());
  serial->SerializeDynamicChildren("Formats", m_Formats);
  serial->SerializeDynamicChildren("LinkedFormats", m_LinkedFormats);
  if (!serial->IsWriting()) {
    // Read formats belong to this resource, whatever the domain was.
    for (FormatList* list : {&m_Formats, &m_LinkedFormats})
      for (const TAV::StrongPtr<ResourceFormat>& format : *list)
        if (format) format->m_Resource = GetThis();
  }
  serial->Serialize("LinkedEditor", m_LinkedEditor, false);
  serial->Serialize("LinkedRuntime", m_LinkedRuntime, false);
  serial->Serialize("AutoLoad", m_AutoLoad, false);
  if (serial->IsParenting()) {
    m_ParentProject = DomainAs<Project>(serial);
    m_ParentInstance = DomainAs<Instance>(serial);
    // Never itself: its URI would name itself without end.
    TAV::StrongPtr<Resource> parent = DomainAs<Resource>(serial);
    m_ParentResource = parent.Ptr() == this ? TAV::StrongPtr<Resource>() : parent;
  }
  serial->Serialize("ID", m_ID, 0);
  TAV::Array<TAV::WeakPtr<APINode>> intents = Get_Intents();
  serial->SerializeAPINode("Intents", intents);
  if (!serial->IsWriting() && !(intents == m_Intents)) Set_Intents(intents);
  serial->Serialize("Tags", m_Tags);
  serial->SerializePointer("API", m_API, APINode::sType.lock(), &APINode::Func__New);
  SerializeCustom(serial);
  TAV::Abstract::Serialize(serial);
}

void Resource::SerializeCustom(TAV::Serial* serial) {
  if (serial->IsParenting() && m_ParentProject.expired() && m_Name.empty() && serial->mMemberName)
    m_Name = serial->mMemberName;
  if (serial->IsWriting() && !serial->IsProcessor() && m_Formats.empty() && serial->mDomain &&
      !TAV::IsOfClass(*serial->mDomain, Project::sType))
    TAV::Log(0, TAV::Level::Error, "Writing out sub-resource without any data.");
}

void Resource::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

TAV::Array<TAV::WeakPtr<APINode>> Resource::Get_Intents() {
  TAV::RefreshTypeReferenceArray(m_Intents, m__TypeName_Intents);
  return m_Intents;
}

void Resource::Set_Intents(const TAV::Array<TAV::WeakPtr<APINode>>& intents) {
  TAV::SetTypeReferenceArray(m_Intents, m__TypeName_Intents, intents);
}

#define ROOT_RESOURCE_FORMAT_SETTER(Name)                                                                          \
  void Resource::Set_##Name(const FormatList& formats) {                                                           \
    TAV::SetBackLinkedArray(m_##Name, formats, [this](ResourceFormat& format) { format.m_Resource = GetThis(); }); \
  }
ROOT_RESOURCE_FORMAT_LISTS(ROOT_RESOURCE_FORMAT_SETTER)
#undef ROOT_RESOURCE_FORMAT_SETTER

bool Resource::Func_Finished() const {
  for (const TAV::StrongPtr<ResourceFormat>& format : m_Formats)
    if (format && format->m_Status == Enum_ResourceFormatStatus::E_Pending) return false;
  if (!dynamic_cast<const ObjectResource*>(this)) return true;
  // The application's object resources are styled with the GUI's default
  // stylesheet, the editor's with its editor stylesheet.
  TAV::StrongPtr<APINode> type = GetType(false).lock();
  const bool application = SystemInfo::Get_AppProject() && type && type->Get_PluginIdentifier() != "Editor";
  if (!StylesheetFinished(GUIBaseStylesheet(application))) return false;
  return StylesheetFinished(static_cast<const ObjectResource*>(this)->m_Stylesheet.lock());
}

TAV::StrongPtr<Resource> GUIBaseStylesheet(bool application) {
  auto stylesheet = application ? gGUIStylesheets.defaultStylesheet : gGUIStylesheets.editorStylesheet;
  return stylesheet ? stylesheet() : nullptr;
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

TAV::StrongPtr<ResourceFormat> Resource::Func_CreateFormat(const TAV::StrongPtr<APINode>& type, bool replace) {
  if (replace) {
    Func_RemoveFormat(type);
  } else if (TAV::StrongPtr<ResourceFormat> present = Func_ConvertFormat(type, false)) {
    return present;
  }
  TAV::StrongPtr<TAV::Abstract> made = type ? type->Func_New() : nullptr;
  if (!made || !dynamic_cast<ResourceFormat*>(made.Ptr())) return {};
  TAV::StrongPtr<ResourceFormat> format = TAV::StaticCast<ResourceFormat>(made);
  Func__Add_Formats(format);
  return format;
}

void Resource::Func_RemoveFormat(const TAV::StrongPtr<APINode>& type) {
  for (int i = 0; i < m_Formats.size(); ++i) {
    if (m_Formats[i] && IsOfType(*m_Formats[i], type)) {
      NoteFormatChange(*this, "removing", type->Func_GetURI());
      m_Formats.remove(i);
      return;
    }
  }
}

void Resource::Func_ExpireFormats(const ClassList& keep) {
  // A copy of the list: terminating a form may change the resource's.
  const FormatList formats = m_Formats;
  for (const TAV::StrongPtr<ResourceFormat>& format : formats) {
    if (!format || format->m_Status == Enum_ResourceFormatStatus::E_Expired || IsKept(*format, keep)) continue;
    NoteFormatChange(*this, "expiring", ClassURI(*format));
    format->m_Status = Enum_ResourceFormatStatus::E_Expired;
    format->Func_Terminate();
  }
}

void Resource::Func_UnexpireFormat(const TAV::StrongPtr<APINode>& type) {
  for (const TAV::StrongPtr<ResourceFormat>& format : m_Formats) {
    if (!format || !IsOfType(*format, type) || format->m_Status != Enum_ResourceFormatStatus::E_Expired) continue;
    NoteFormatChange(*this, "unexpiring", type->Func_GetURI());
    format->m_Status = Enum_ResourceFormatStatus::E_Success;
  }
}

void Resource::Func_MuteFormats(const ClassList& keep) {
  FormatList kept;
  for (TAV::StrongPtr<ResourceFormat>& format : m_Formats) {
    if (format && !IsKept(*format, keep))
      m_MutedFormats.push_back(std::move(format));
    else
      kept.push_back(std::move(format));
  }
  m_Formats = std::move(kept);
}

void Resource::Func_UnmuteFormats() {
  for (TAV::StrongPtr<ResourceFormat>& format : m_MutedFormats) m_Formats.push_back(std::move(format));
  m_MutedFormats.clear();
}

void Resource::Func_MuteLinkedFormats() {
  MoveAllFormats(m_LinkedFormats, m_MutedLinkedFormats, "m_MutedLinkedFormats.empty()");
}

void Resource::Func_UnmuteLinkedFormats() {
  MoveAllFormats(m_MutedLinkedFormats, m_LinkedFormats, "m_LinkedFormats.empty()");
}

void Resource::Func_MuteDataObject(bool mute) {
  if (auto* objectResource = dynamic_cast<ObjectResource*>(this)) objectResource->Func_MuteObject(mute);
}

void ResetResourceState() {
  SystemInfo::Edit_Resources().clear();
  SystemInfo::Edit_UnresolvedResources().Func_Clear();
  SystemInfo::Set_UnresolvedResource(false);
  ResourceFormat::s_ResourceFormats.clear();
  ResourceFormat::sNullFormat.reset();
  Resource::sLastStepImported = false;
}

TAV_DEFINE_MEMBERS(Resource, ROOT_RESOURCE_MEMBERS)

}  // namespace Root
