#include "model/project/Plugin.h"

#include "base/Serial.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"

namespace Root {

TAV_DEFINE_MEMBERS(Plugin, ROOT_PLUGIN_MEMBERS)

Plugin::Plugin() = default;
Plugin::Plugin(const Plugin& other) = default;
Plugin::~Plugin() = default;

void Plugin::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(ROOT_PLUGIN_MEMBERS)
  TAV::Abstract::Serialize(serial);
}

TAV::StrongPtr<TAV::Abstract> Plugin::Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                   TAV::StrongPtr<APINode> type) {
  for (const TAV::StrongPtr<Plugin>& plugin : g_Plugins)
    if (plugin && plugin->m_Name == uri) return plugin;
  return {};
}

bool Plugin::operator==(const Plugin& other) const { return TAV_FIELDS_EQUAL(ROOT_PLUGIN_MEMBERS) && Equality(other); }

// By hand: no stored field of its own; the object is the serialiser's own.
void Module::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  ObjectResource::Serialize(serial);
}

void Module::Func_UpdateAPI(const String& target, const String& description) {
  // Any other object would be taken for a node unchecked.
  if (m_Object && dynamic_cast<APINode*>(m_Object.Ptr())) m_API = StaticCast<APINode>(m_Object);
}

}  // namespace Root
