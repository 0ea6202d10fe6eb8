// A resource's URI, its App node and the resolution of URIs into resources
// (with placeholders for names not loaded yet).
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"

namespace Root {

// Builds the URI from the innermost part outwards, with the parent instance taking precedence over
// the parent resource. "Wood" in folder "Textures", under an instance "Lamp" owned by
// "Models/House", gives "Models/House:Lamp:Textures/Wood".
String Resource::Func_GetURI() const {
  String path = m_FolderPath.empty() ? m_Name : m_FolderPath + "/" + m_Name;
  if (TAV::StrongPtr<Instance> instance = m_ParentInstance.lock()) {
    path = instance->m_Name + ":" + path;
    // An instance without an owner resource ends the chain here, as in "Lamp:Textures/Wood".
    if (TAV::StrongPtr<ObjectResource> owner = instance->Get_OwnerResource()) path = owner->Func_GetURI() + ":" + path;
  } else if (TAV::StrongPtr<Resource> parent = m_ParentResource.lock()) {
    path = parent->Func_GetURI() + ":" + path;
  }
  return path;
}

// Folder and name as a dotted path without spaces: folder "My Textures/Wood" with name "Oak 1"
// gives "My_Textures.Wood.Oak_1". Parents are left out, unlike in the URI.
String Resource::Get_AppNodeIdentifier() const {
  String identifier = m_FolderPath.empty() ? m_Name : TAV::ReplaceAll(m_FolderPath, "/", ".") + "." + m_Name;
  return TAV::ReplaceAll(identifier, " ", "_");
}

void Resource::Func_UpdateAPI(const String& target, const String& description) {
  if (!m_API) m_API = APINode::Func__New();
  String name = "App." + TAV::ReplaceAll(m_FolderPath, "/", ".");
  // An empty folder leaves "App.", which becomes "App", while "A/B" gives "App.A.B".
  if (!name.empty() && name.back() == '.') name.pop_back();
  m_API->m_Name = name;
  TAV::StrongPtr<APINode> property;
  // The property is found by its generated flag and not by its name, since the name differs
  // between loading and later calls. Repeated calls thus update one child instead of adding more.
  for (const TAV::StrongPtr<APINode>& child : m_API->Get_Children())
    if (child && child->Has(Enum_APINodeGeneratedFlags::E_resource)) {
      property = child;
      break;
    }
  TAV::StrongPtr<APINode> type = GetType(false).lock();
  TAV::StrongPtr<APINode> objectResource = ObjectResource::sType.lock();
  // Object resources whose class node lacks the resource flag get no property, and one left from
  // an earlier call is taken off. The App node itself stays.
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
  // While a description file is read, the child is named so that it cannot
  // clash with the nodes of the file.
  if (TAV::gLoadingAPI) {
    // The identifier "Textures.Wood" becomes "Res__Textures__Wood". A later call outside loading
    // puts the plain name back.
    property->m_Name = "Res__";
    property->m_Name.append(TAV::ReplaceAll(Get_AppNodeIdentifier(), ".", "__"));
  } else {
    property->m_Name = m_Name;
  }
  property->m_Flags = static_cast<Enum_APINodeFlags>(static_cast<uint32_t>(Enum_APINodeFlags::E_pointer) |
                                                     static_cast<uint32_t>(Enum_APINodeFlags::E_transient));
  property->Set_Type(type);
  // An empty description keeps the text set earlier. Otherwise the quoted URI goes in front, as in
  // "Textures/Wood", followed by the description.
  if (!description.empty()) {
    // Appended piece by piece: GCC 12 misreads a literal + String sum here (-Wrestrict).
    String text(1, '"');
    text.append(Func_GetURI()).append("\", ").append(description);
    property->m_Description = text;
  }
}

// Looks in the project first, then among the placeholders, and last makes a new placeholder, so a
// known class gives an object even for a name that is not loaded.
TAV::StrongPtr<TAV::Abstract> Resource::Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                     TAV::StrongPtr<APINode> type) {
  if (uri.empty()) return {};
  // Splits at the last slash: "A/B/C" is folder "A/B" and name "C", and "C" alone has an empty
  // folder.
  const size_t slash = uri.rfind('/');
  const String folder = slash == String::npos ? String() : uri.substr(0, slash);
  const String name = slash == String::npos ? uri : uri.substr(slash + 1);
  TAV::StrongPtr<Project> project;
  if (domain && TAV::IsOfClass(*domain, Project::sType)) project = TAV::StaticCast<Project>(domain);
  if (project) {
    for (const TAV::StrongPtr<Resource>& resource : project->m_Resources) {
      if (!resource || resource->m_FolderPath != folder || resource->m_Name != name) continue;
      TAV::StrongPtr<APINode> resourceType = resource->GetType(false).lock();
      // A resource of the wrong class does not end the search, as another one may share its folder
      // and name. Without a type the first match is taken.
      if (!type || (resourceType && resourceType->Func_IsA(type))) return resource;
    }
  }
  MapStringPointer& unresolved = SystemInfo::Edit_UnresolvedResources();
  // Placeholders are kept by URI, so repeated lookups of one missing name share a single object.
  if (TAV::StrongPtr<TAV::Abstract> placeholder = unresolved.Func_Get(uri)) return placeholder;
  // Scripts reach this with any arguments: a missing class makes no placeholder.
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: Type");
    return {};
  }
  SystemInfo::Set_UnresolvedResource(true);
  TAV::StrongPtr<TAV::Abstract> object = type->Func_New();
  // Lowered before the check below can return, so that the flag covers only the making of this
  // object.
  SystemInfo::Set_UnresolvedResource(false);
  Resource* placeholder = dynamic_cast<Resource*>(object.Ptr());
  if (!placeholder) return {};
  placeholder->m_Name = name;
  placeholder->m_FolderPath = folder;
  // Held weakly, so that a placeholder does not keep its project alive.
  placeholder->m_UnresolvedDomain = project ? TAV::WeakPtr<TAV::Abstract>(project) : TAV::WeakPtr<TAV::Abstract>();
  unresolved.Func_Set(uri, object);
  return object;
}

}  // namespace Root
