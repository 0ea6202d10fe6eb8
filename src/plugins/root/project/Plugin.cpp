#include "plugins/root/project/Plugin.h"

#include "base/Serial.h"

namespace Root {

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
  for (const TAV::StrongPtr<Plugin>& plugin : Plugins)
    if (plugin && plugin->m_Name == uri) return plugin;
  return {};
}

}  // namespace Root
