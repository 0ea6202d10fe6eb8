#pragma once
// Root.Plugin: one plug-in of the kit as "API/plugins.xml" lists it, and
// Root.Plugins, the process-wide list read at start-up; Root.Module, the
// resource whose object is an API node tree that it adds to the App node.
#include "base/Abstract.h"
#include "base/Array.h"
#include "model/MemberTable.h"
#include "model/resource/ObjectResource.h"

namespace Root {

class APINode;
class Project;

// ProjectName and ProjectOwner are set for a plug-in that belongs to a
// project: it has no API file of its own. The fields after them are not
// stored.
#define ROOT_PLUGIN_MEMBERS(X, C)                                                  \
  X(C, FIELD, Name, String, , kept, field)                                         \
  X(C, FIELD, Alias, String, , kept, field)                                        \
  X(C, FIELD, References, TAV::StringArray, , kept, field)                         \
  X(C, FIELD, Description, String, , kept, field)                                  \
  X(C, FIELD, Author, String, , kept, field)                                       \
  X(C, FIELD, Keywords, TAV::StringArray, , kept, field)                           \
  X(C, FIELD, ProjectName, String, , kept, field)                                  \
  X(C, FIELD, ProjectOwner, String, , kept, field)                                 \
  X(C, FIELD, ProjectRequested, bool, false, state, field)                         \
  X(C, FIELD, Project, TAV::StrongPtr<Project>, , state, field)                    \
  X(C, FIELD, Hash, String, , state, field)                                        \
  X(C, FIELD, Manual, bool, false, state, field)                                   \
  X(C, FIELD, Blocked, bool, false, state, field)                                  \
  X(C, BIND, _New, TAV::Constructor<&Plugin::Func__New>)                           \
  X(C, ARRAY, References, String, member, TAV::kUnlinked)                          \
  X(C, ARRAY, Keywords, String, member, TAV::kUnlinked)                            \
  X(C, BIND, FindURI, (TAV::Function<&Plugin::Func_FindURI, nullptr, nullptr>))    \
  X(C, BIND, GetURI, TAV::Function<&Plugin::Func_GetURI>)                          \
  X(C, BIND, _Clone, TAV::Clone<Plugin>)

class Plugin : public TAV::ApiObject<Plugin> {
 public:
  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  Plugin();
  Plugin(const Plugin& other);
  Plugin& operator=(const Plugin& other) = default;
  ~Plugin() override;

  TAV_DECLARE_MEMBERS(ROOT_PLUGIN_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  // The plug-in's name is its URI.
  String Func_GetURI() const override { return m_Name; }
  // The plug-in of that name in Root.Plugins; empty when none.
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type);

  bool operator==(const Plugin& other) const;
};

#define ROOT_MODULE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&Module::Func__New>)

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
