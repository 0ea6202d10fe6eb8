#pragma once
// Root.Project: the application's project as start-up reads it from
// "project.xml": the plug-ins it uses and its application node, whose name
// replaces "App" in lookups made while its code runs. Its resources come
// with the resource system.
#include "base/Abstract.h"
#include "base/Array.h"

namespace Root {

class APINode;
class Plugin;

// One plug-in the project uses, referred to by the plug-in's name.
struct ProjectPlugin {
  TAV::WeakPtr<Plugin> m_Plugin;
  void Serialize(TAV::Serial* serial);
  bool operator==(const ProjectPlugin& other) const { return m_Plugin == other.m_Plugin; }
};

class Project : public TAV::ApiObject<Project> {
 public:
  void Serialize(TAV::Serial* serial) override;

  // Loads the project's resources once the project has been read.
  void Func_Load() {}
  // Makes the application's API node, named `name`, and keeps it in m_AppNode.
  void Func_CreateAppNode(const String& name, bool flag);
  // Empties the registry's caches so that names below the App node are found
  // again; logs "Updated App node.".
  void Func_UpdateAppNode();
  // Calls the ".PluginStart" node of each of the project's plug-ins.
  void Func_Register(bool first, bool second);
  // True when every ".PluginDone" node of the project's plug-ins is missing,
  // unresolved or answers true.
  bool ArePluginsDone();

  // Calls `Name + suffix` of each project plug-in whose node exists and is
  // resolved; `each` gets the node and returns false to stop.
  template <class Each> void ForEachPluginNode(const char* suffix, Each&& each);

  TAV::Array<ProjectPlugin> m_Plugins;
  TAV::StrongPtr<APINode> m_AppNode;
};

// The project read at start-up, and the running project as scripts see it.
inline TAV::StrongPtr<Project> gProject;
inline TAV::WeakPtr<Project> gCurrentProject;

}  // namespace Root
