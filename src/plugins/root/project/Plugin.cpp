#include "plugins/root/project/Plugin.h"

#include "base/Serial.h"
#include "bind/ArrayAccessors.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/project/Project.h"

namespace Root {

TAV_DEFINE_MEMBERS(Plugin, ROOT_PLUGIN_MEMBERS)

void Plugin::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Name", m_Name, String());
  serial->Serialize("Alias", m_Alias, String());
  serial->Serialize("References", m_References);
  serial->Serialize("Description", m_Description, String());
  serial->Serialize("Author", m_Author, String());
  serial->Serialize("Keywords", m_Keywords);
  serial->Serialize("ProjectName", m_ProjectName, String());
  serial->Serialize("ProjectOwner", m_ProjectOwner, String());
  TAV::Abstract::Serialize(serial);
}

TAV::StrongPtr<TAV::Abstract> Plugin::Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                   TAV::StrongPtr<APINode> type) {
  for (const TAV::StrongPtr<Plugin>& plugin : g_Plugins)
    if (plugin && plugin->m_Name == uri) return plugin;
  return {};
}

bool Plugin::operator==(const Plugin& other) const {
  return m_Name == other.m_Name && m_Alias == other.m_Alias && m_References == other.m_References &&
         m_Description == other.m_Description && m_Author == other.m_Author && m_Keywords == other.m_Keywords &&
         m_ProjectName == other.m_ProjectName && m_ProjectOwner == other.m_ProjectOwner &&
         m_ProjectRequested == other.m_ProjectRequested && m_Project.Ptr() == other.m_Project.Ptr() &&
         m_Hash == other.m_Hash && m_Manual == other.m_Manual && m_Blocked == other.m_Blocked && Equality(other);
}

void Module::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  ObjectResource::Serialize(serial);
}

void Module::Func_UpdateAPI(const String& target, const String& description) {
  // Any other object would be taken for a node unchecked.
  if (m_Object && dynamic_cast<APINode*>(m_Object.Ptr())) m_API = StaticCast<APINode>(m_Object);
}

}  // namespace Root
