#pragma once
// Root.Plugin: one plug-in of the kit as "API/plugins.xml" lists it, and
// Root.Plugins, the process-wide list read at start-up; Root.Module, the
// resource whose object is an API node tree that it adds to the App node.
#include "base/Abstract.h"
#include "base/Array.h"
#include "bind/MemberTable.h"
#include "plugins/root/resource/ObjectResource.h"

namespace Root {

class APINode;
class Project;

#define ROOT_PLUGIN_MEMBERS(X, C)                                                  \
  X(C, ARRAY, References, String, member, TAV::kUnlinked)                          \
  X(C, ARRAY, Keywords, String, member, TAV::kUnlinked)                            \
  X(C, BIND, FindURI, (TAV::Function<&Plugin::Func_FindURI, nullptr, nullptr>))    \
  X(C, BIND, GetURI, TAV::Function<&Plugin::Func_GetURI>)                          \
  X(C, BIND, _Clone, TAV::Clone<Plugin>)

class Plugin : public TAV::ApiObject<Plugin> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_PLUGIN_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // The plug-in's name is its URI.
  String Func_GetURI() const override { return m_Name; }
  // The plug-in of that name in Root.Plugins; empty when none.
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type);

  String m_Name;
  String m_Alias;
  TAV::StringArray m_References;
  String m_Description;
  String m_Author;
  TAV::StringArray m_Keywords;
  // Set for a plug-in that belongs to a project: it has no API file of its own.
  String m_ProjectName;
  String m_ProjectOwner;
  // Not stored.
  bool m_ProjectRequested = false;
  TAV::StrongPtr<Project> m_Project;
  String m_Hash;
  bool m_Manual = false;
  bool m_Blocked = false;

  bool operator==(const Plugin& other) const;
};

class Module : public TAV::ApiObject<Module, ObjectResource> {
 public:
  void Serialize(TAV::Serial* serial) override;
  // The resource's API node becomes the module's object when that is an API
  // node; any other object (or none) leaves the previous node.
  void Func_UpdateAPI(const String& target, const String& description) override;
};

// Every plug-in of "API/plugins.xml", in file order.
extern TAV::Array<TAV::StrongPtr<Plugin>> g_Plugins;

}  // namespace Root
