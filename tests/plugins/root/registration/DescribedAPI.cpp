/*
 * Builds the registry in one pass: the list in plugins.xml names the further files to read, and
 * nodes are spawned only once all descriptions are in. A parse error fails the test but doesn't
 * stop the build. The caller receives the registry and has to delete it.
 */
#include "DescribedAPI.h"

#include <gtest/gtest.h>

#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "plugins/root/project/Plugin.h"

namespace tavtest {

TAV::API* BuildDescribedAPI() {
  TAV::API* api = new TAV::API();
  TAV::gAPI = api;
  TAV::Array<TAV::StrongPtr<Root::Plugin>> plugins;
  {
    TAV::SerialXMLRead reader;
    reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml"));
    EXPECT_FALSE(reader.HasError()) << reader.GetError();
    reader.SerializeChildren("Plugin", plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
  }
  EXPECT_GT(plugins.size(), 0);
  for (const TAV::StrongPtr<Root::Plugin>& plugin : plugins) {
    TAV::SerialXMLRead reader;
    reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/" + plugin->m_Name + ".xml"));
    EXPECT_FALSE(reader.HasError()) << plugin->m_Name << ": " << reader.GetError();
    api->AddDescription(&reader);
  }
  api->Spawn(api->GetRootNode());
  return api;
}

}  // namespace tavtest
