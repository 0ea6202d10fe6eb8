#include "model/project/Project.h"

#include <algorithm>
#include <limits>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/config/Config.h"

namespace Root {

TAV_DEFINE_MEMBERS(Project, ROOT_PROJECT_MEMBERS)

Project::Project() = default;
Project::Project(const Project& other) = default;
Project::~Project() = default;

void Project::Set_Resources(const TAV::Array<TAV::StrongPtr<Resource>>& resources) {
  TAV::SetBackLinkedArray(m_Resources, resources, [this](Resource& resource) { resource.m_ParentProject = GetThis(); });
}

// Its own body: the plug-in by URI, the configuration typed.
void ProjectPlugin::Serialize(TAV::Serial* serial) {
  serial->SerializeResource("Plugin", m_Plugin);
  serial->SerializeDynamic("Config", m_Config);
}

TAV_DEFINE_SERIALIZE_FIELDS(ProjectResourceFolder, ROOT_PROJECT_RESOURCE_FOLDER_MEMBERS)
TAV_DEFINE_SERIALIZE_FIELDS(ProjectResourceURIHistory, ROOT_PROJECT_RESOURCE_URI_HISTORY_MEMBERS)

// Its own body: the project is the domain of what it reads, the resources
// are typed, the API node is an object and the template type goes by name.
void Project::Serialize(TAV::Serial* serial) {
  serial->SetDomain(GetThisStrong());
  serial->SetThis(*this);
  serial->SerializeDynamicChildren("Resources", m_Resources);
  serial->Serialize("Plugins", m_Plugins);
  serial->SerializePointer("API", m_API, APINode::sType.lock(), &APINode::Func__New);
  serial->Serialize("ResourceURIHistory", m_ResourceURIHistory);
  serial->Serialize("ResourceFolders", m_ResourceFolders);
  serial->SerializeAPINode("TemplateResourceDataType", m_TemplateResourceDataType, *this,
                           &Project::Get_TemplateResourceDataType, &Project::Set_TemplateResourceDataType);
  serial->Serialize("ResourceIDCounter", m_ResourceIDCounter, 0);
  TAV::Abstract::Serialize(serial);
}

void Project::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

TAV::WeakPtr<APINode> Project::Get_TemplateResourceDataType() {
  if (m_TemplateResourceDataType.expired() && !m__TypeName_TemplateResourceDataType.empty())
    m_TemplateResourceDataType = APINode::Func_FindURI(m__TypeName_TemplateResourceDataType, {}, {});
  return m_TemplateResourceDataType;
}

void Project::Set_TemplateResourceDataType(const TAV::WeakPtr<APINode>& type) {
  TAV::SetTypeReference(m_TemplateResourceDataType, m__TypeName_TemplateResourceDataType, type);
}

bool Project::Func_Load() {
  if (!m_API) m_API = APINode::Func__New();
  m_API->m_Name = "App";
  for (const TAV::StrongPtr<Resource>& resource : m_Resources) {
    if (!resource) return false;
    if (resource->m_ID == 0) resource->m_ID = Func_NewResourceID();
    resource->m_ParentProject = GetThis();
    resource->m_CachedURI = resource->Func_GetURI();
  }
  return true;
}

int32_t Project::Func_NewResourceID() {
  if (m_ResourceIDCounter == 0) {
    for (const TAV::StrongPtr<Resource>& resource : m_Resources)
      if (resource) m_ResourceIDCounter = std::max(m_ResourceIDCounter, resource->m_ID);
  }
  // Every ID up to the largest int32 is taken (a damaged or crafted project
  // can store that counter): no ID is handed out rather than one that wraps
  // round onto IDs in use. 0 is what a resource without an ID holds.
  if (m_ResourceIDCounter == std::numeric_limits<int32_t>::max()) {
    TAV::Log(0, TAV::Level::Error, "Could not make a new resource ID: every ID of the project is taken.");
    return 0;
  }
  return ++m_ResourceIDCounter;
}

TAV::StrongPtr<Resource> Project::Func_CreateResource(const TAV::StrongPtr<APINode>& type) {
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "CreateResource: no class node given.");
    return {};
  }
  // A class that is not a resource class would be taken for one unchecked.
  TAV::StrongPtr<APINode> resourceClass = Resource::sType.lock();
  if (!resourceClass || !type->Func_IsA(resourceClass)) {
    TAV::Log(0, TAV::Level::Error, "CreateResource: " + type->Func_GetURI() + " is not a resource class.");
    return {};
  }
  TAV::StrongPtr<TAV::Abstract> object = type->Func_New();
  if (!dynamic_cast<Resource*>(object.Ptr())) return {};
  TAV::StrongPtr<Resource> resource = StaticCast<Resource>(object);
  Func__Add_Resources(resource);
  return resource;
}

bool Project::Func_IsUniqueResourceName(const TAV::StrongPtr<Resource>& resource, const String& name) const {
  const String folder = resource ? resource->m_FolderPath : String();
  for (const TAV::StrongPtr<Resource>& other : m_Resources) {
    if (!other || other.Ptr() == resource.Ptr()) continue;
    if (other->m_FolderPath == folder && other->m_Name == name) return false;
  }
  return true;
}

bool Project::Func_HasPlugin(const String& name) const {
  for (const ProjectPlugin& entry : m_Plugins) {
    // An entry naming a plug-in that plugins.xml lacks refers to nothing.
    TAV::StrongPtr<Plugin> plugin = entry.m_Plugin.lock();
    if (plugin && plugin->m_Name == name) return true;
  }
  return false;
}

TAV::StrongPtr<TAV::Abstract> Project::Func_GetPluginConfig(const TAV::StrongPtr<APINode>& type) {
  // A script can pass null here; nothing is made or stored for it.
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "GetPluginConfig: no configuration class node given.");
    return {};
  }
  for (const ProjectPlugin& entry : m_Plugins)
    if (entry.m_Config && entry.m_Config->GetType(false).lock() == type) return entry.m_Config;
  TAV::StrongPtr<APINode> parent = type->m_Parent.lock();
  const String pluginName = parent ? parent->m_Name : String();
  for (ProjectPlugin& entry : m_Plugins) {
    TAV::StrongPtr<Plugin> plugin = entry.m_Plugin.lock();
    if (!plugin || plugin->m_Name != pluginName) continue;
    TAV::StrongPtr<TAV::Abstract> config = type->Func_New();
    if (dynamic_cast<Config*>(config.Ptr())) entry.Set_Config(StaticCast<Config>(config));
    return config;
  }
  return type->Func_New();
}

void Project::Func_Unload() {
  TAV::Array<TAV::WeakPtr<Resource>>& resources = SystemInfo::Edit_Resources();
  TAV::Array<TAV::WeakPtr<Resource>> kept;
  for (const TAV::WeakPtr<Resource>& weak : resources) {
    TAV::StrongPtr<Resource> resource = weak.lock();
    if (resource && resource->m_ParentProject.lock().Ptr() == this) continue;
    kept.push_back(weak);
  }
  resources = kept;
}

bool Project::Func_Finished() const {
  bool finished = true;
  for (const TAV::StrongPtr<Resource>& resource : m_Resources)
    if (resource && !resource->Func_Finished()) finished = false;
  return finished;
}

}  // namespace Root
