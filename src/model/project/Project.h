#pragma once
// Root.Project: the application as stored in "project.xml": its resources,
// the plug-ins it uses with their configurations, its own API nodes, the
// editor's resource folders and renaming history, and the resource ID
// counter. Beside the record: the App node that publishes all of it to
// scripts (ProjectApp.cpp), and the application's start and quit test
// (ProjectStart.cpp).
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/map/MapString.h"

namespace Root {

class APINode;
class Config;
class Plugin;
class Resource;
class Script;

// One plug-in the project uses, referred to by the plug-in's name, with its
// configuration object (the class's own stored form: the plug-in by URI, the
// configuration typed).
#define ROOT_PROJECT_PLUGIN_MEMBERS(X, C)                                           \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ProjectPlugin>>)     \
  X(C, FIELD, Plugin, TAV::WeakPtr<Plugin>, , own, field)                           \
  X(C, FIELD, Config, TAV::StrongPtr<Config>, , own, fieldset)

struct ProjectPlugin : TAV::RecordType<ProjectPlugin> {
  TAV_DECLARE_MEMBERS(ROOT_PROJECT_PLUGIN_MEMBERS)
  void Set_Config(const TAV::StrongPtr<Config>& config) { m_Config = config; }
  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(ProjectPlugin, ROOT_PROJECT_PLUGIN_MEMBERS)
};

// One folder of the editor's resource tree.
#define ROOT_PROJECT_RESOURCE_FOLDER_MEMBERS(X, C)                                       \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ProjectResourceFolder>>)  \
  X(C, FIELD, Path, String, , kept, field)                                               \
  X(C, FIELD, Expanded, bool, false, kept, field)

struct ProjectResourceFolder : TAV::RecordType<ProjectResourceFolder> {
  TAV_DECLARE_MEMBERS(ROOT_PROJECT_RESOURCE_FOLDER_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ProjectResourceFolder& other) const = default;
};

// One renaming of a resource URI. Checked is never stored.
#define ROOT_PROJECT_RESOURCE_URI_HISTORY_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ProjectResourceURIHistory>>)  \
  X(C, FIELD, URIOld, String, , kept, field)                                                 \
  X(C, FIELD, URINew, String, , kept, field)                                                 \
  X(C, FIELD, Used, bool, false, kept, field)                                                \
  X(C, FIELD, Checked, bool, false, state, field)

struct ProjectResourceURIHistory : TAV::RecordType<ProjectResourceURIHistory> {
  TAV_DECLARE_MEMBERS(ROOT_PROJECT_RESOURCE_URI_HISTORY_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ProjectResourceURIHistory& other) const = default;
};

// The stored form is the class's own (the resources typed and linked to the
// project, the API node as an object, the template type by name between the
// record arrays and the counter). TemplateResourceDataType, the type
// reference of new template resources, compares by its kept name
// (_TypeName_TemplateResourceDataType) alone; pointers compare by identity.
// clang-format off
#define ROOT_PROJECT_MEMBERS(X, C)                                                     \
  X(C, BIND, _New, TAV::Constructor<&Project::Func__New>)                              \
  X(C, FIELD, Resources, TAV::Array<TAV::StrongPtr<Resource>>, , own, fieldset)        \
  X(C, FIELD, Plugins, TAV::Array<ProjectPlugin>, , own, field)                        \
  X(C, FIELD, API, TAV::StrongPtr<APINode>, , own, field)                              \
  X(C, FIELD, ResourceURIHistory, TAV::Array<ProjectResourceURIHistory>, , own, field) \
  X(C, FIELD, ResourceFolders, TAV::Array<ProjectResourceFolder>, , own, field)        \
  X(C, FIELD, TemplateResourceDataType, TAV::WeakPtr<APINode>, , link, accessors)      \
  X(C, FIELD, _TypeName_TemplateResourceDataType, String, , state, none)               \
  X(C, FIELD, ResourceIDCounter, int32_t, 0, own, field)                               \
  X(C, FIELD, UnresolvedNodes, MapStringPointer, , state, field)                       \
  X(C, FIELD, UnresolvedResources, MapStringPointer, , state, field)                   \
  X(C, FIELD, CachedAPINodes, MapStringWeak, , state, field)                           \
  X(C, FIELD, AppNode, TAV::StrongPtr<APINode>, , state, field)                        \
  X(C, ARRAY, Resources, TAV::StrongPtr<Resource>, member, &Resource::m_ParentProject) \
  X(C, ARRAY, Plugins, ProjectPlugin, member, TAV::kUnlinked)                          \
  X(C, ARRAY, ResourceURIHistory, ProjectResourceURIHistory, member, TAV::kUnlinked)   \
  X(C, ARRAY, ResourceFolders, ProjectResourceFolder, member, TAV::kUnlinked)          \
  X(C, BIND, Load, TAV::Function<&Project::Func_Load>)                                 \
  X(C, BIND, NewResourceID, TAV::Function<&Project::Func_NewResourceID>)               \
  X(C, BIND, CreateResource, TAV::Function<&Project::Func_CreateResource>)             \
  X(C, BIND, IsUniqueResourceName, TAV::Function<&Project::Func_IsUniqueResourceName>) \
  X(C, BIND, HasPlugin, TAV::Function<&Project::Func_HasPlugin>)                       \
  X(C, BIND, GetPluginConfig, TAV::Function<&Project::Func_GetPluginConfig>)           \
  X(C, BIND, Unload, TAV::Function<&Project::Func_Unload>)                             \
  X(C, BIND, Finished, TAV::Getter<&Project::Func_Finished>)                           \
  X(C, BIND, CreateAppNode, TAV::Function<&Project::Func_CreateAppNode>)              \
  X(C, BIND, UpdateAppNode, (TAV::Function<&Project::Func_UpdateAppNode, nullptr, nullptr, nullptr, nullptr>)) \
  X(C, BIND, _Clone, TAV::Clone<Project>)
// clang-format on

class Project : public TAV::ApiObject<Project> {
 public:
  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  Project();
  Project(const Project& other);
  Project& operator=(const Project& other) = default;
  ~Project() override;

  TAV_DECLARE_MEMBERS(ROOT_PROJECT_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_OBJECT_EQUALITY(Project, ROOT_PROJECT_MEMBERS)

  // Prepares a freshly read project: an API node named "App", and an ID and
  // cached URI for every resource. False at the first empty resource entry.
  bool Func_Load();
  // The next resource ID; a counter never set starts after the largest ID.
  // 0 (no ID, logged at Error) once the counter has reached the largest
  // int32.
  int32_t Func_NewResourceID();
  // A new resource of that class appended to Resources; empty when the class
  // is not a resource class.
  TAV::StrongPtr<Resource> Func_CreateResource(const TAV::StrongPtr<APINode>& type);
  // False when another resource in the same folder has that name.
  bool Func_IsUniqueResourceName(const TAV::StrongPtr<Resource>& resource, const String& name) const;
  // True when a live plug-in entry has that name (exactly).
  bool Func_HasPlugin(const String& name) const;
  // The configuration of that class: the entry's one of exactly that class,
  // else a new one stored in the entry of the plug-in that declares the
  // class, else a new one that is not kept.
  TAV::StrongPtr<TAV::Abstract> Func_GetPluginConfig(const TAV::StrongPtr<APINode>& type);
  // Takes this project's resources out of Root.SystemInfo.Resources.
  void Func_Unload();
  // True when every resource has finished loading.
  bool Func_Finished() const;

  // The App node (ProjectApp.cpp): made empty under the API root, first or
  // last; then filled from the project's nodes, the resources' nodes in
  // their folders, and, for a script run, the script's nodes, "this",
  // "owner" and the function's arguments.
  void Func_CreateAppNode(const String& name, bool first);
  // Without an App node (a project a script made) it logs an Error and
  // changes nothing.
  void Func_UpdateAppNode(TAV::StrongPtr<Script> script = {}, TAV::StrongPtr<APINode> function = {},
                          TAV::StrongPtr<APINode> ownerType = {}, TAV::StrongPtr<TAV::Abstract> object = {});
  // What runs after each update of an App node, once the spawn pass has
  // given it its generated members: a plug-in above this one installs it
  // (the Networking plug-in numbers the App node's network functions). One
  // at a time; null removes it.
  using AppNodeUpdated = void (*)(Project& project);
  static void SetAppNodeUpdated(AppNodeUpdated hook);

  // The start (ProjectStart.cpp): the App scope's variables, the plug-ins'
  // ".PluginStart" nodes, and, with `start`, the application's ticks and
  // "App.Start" once every resource has loaded.
  void Func_Register(bool start);
  // The branding splash that a start shows when the Root configuration asks
  // for a pop-up splash, given the branding text; it returns once the splash
  // has gone. The plug-in that has windows installs it (the kernel names
  // none); without one no splash is shown. Null removes it.
  using BrandingSplash = void (*)(const String& text);
  static void SetBrandingSplash(BrandingSplash hook);
  // The quit test: true unless a plug-in's ".PluginDone" answers false.
  bool PluginsDone();

  // The type reference of new template resources, found again by its name
  // when the node has gone.
  TAV::WeakPtr<APINode> Get_TemplateResourceDataType();
  void Set_TemplateResourceDataType(const TAV::WeakPtr<APINode>& type);
  // Replaces the resources; each then belongs to this project.
  void Set_Resources(const TAV::Array<TAV::StrongPtr<Resource>>& resources);

 private:
  // Calls `each(node)` for the node `Name + suffix` of every live plug-in
  // entry whose node exists and is resolved; `each` returns false to stop.
  template <class Each> void ForEachPluginNode(const char* suffix, Each&& each);
};

// The project read at start-up, and the running project as scripts see it.
extern TAV::StrongPtr<Project> gProject;
extern TAV::WeakPtr<Project> gCurrentProject;

}  // namespace Root
