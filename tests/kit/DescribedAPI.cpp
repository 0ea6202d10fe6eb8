/*
 * Builds an API registry from XML description files and walks node trees. BuildDescribedAPI
 * publishes the registry in TAV::gAPI, reads the plug-in list, adds each description and only then
 * spawns from the root node. Read errors are non-fatal test failures, so the build continues after
 * them.
 */
#include "kit/DescribedAPI.h"
#include "kit/Paths.h"

#include <gtest/gtest.h>

#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"

namespace tavtest {

namespace {

void ReadDescription(TAV::API& api, const std::string& path) {
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(path));
  EXPECT_FALSE(reader.HasError()) << path << ": " << reader.GetError();
  api.AddDescription(&reader);
}

}  // namespace

TAV::API* BuildDescribedAPI(std::initializer_list<std::string> furtherFiles) {
  TAV::API* api = new TAV::API();
  TAV::gAPI = api;
  TAV::Array<TAV::StrongPtr<Root::Plugin>> plugins;
  {
    TAV::SerialXMLRead reader;
    reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml"));
    EXPECT_FALSE(reader.HasError()) << reader.GetError();
    reader.SerializeChildren("Plugin", plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
  }
  // An empty list would make the loop below add nothing without any error of its own.
  EXPECT_GT(plugins.size(), 0);
  for (const TAV::StrongPtr<Root::Plugin>& plugin : plugins)
    ReadDescription(*api, String(TAV_API_DIR) + "/" + plugin->m_Name + ".xml");
  for (const std::string& path : furtherFiles) ReadDescription(*api, path);
  api->Spawn(api->GetRootNode());
  return api;
}

// Walks with its own stack, so a deep tree does not deepen the call stack. `top` must not be null.
// For children A and B the order is top, B, A, and the result is 3.
size_t VisitNodesBelow(const TAV::StrongPtr<Root::APINode>& top,
                       const std::function<void(const TAV::StrongPtr<Root::APINode>&)>& visit) {
  size_t visited = 0;
  std::vector<TAV::StrongPtr<Root::APINode>> pending{top};
  while (!pending.empty()) {
    TAV::StrongPtr<Root::APINode> node = pending.back();
    pending.pop_back();
    ++visited;
    // Children are queued before `visit` runs, so children it adds to this node are not walked.
    for (const TAV::StrongPtr<Root::APINode>& child : node->Get_Children())
      if (child) pending.push_back(child);
    visit(node);
  }
  return visited;
}

}  // namespace tavtest
