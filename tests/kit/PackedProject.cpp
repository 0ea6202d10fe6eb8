#include "kit/PackedProject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/Files.h"
#include "kit/ChildProcess.h"
#include "kit/Paths.h"
#include "model/package/Package.h"

namespace tavtest {

String PackedProject(const String& project, const String& plugins,
                     const std::vector<std::pair<String, std::string>>& files) {
  Root::PackageWriter writer;
  const String list = plugins.empty() ? TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml") : plugins;
  writer.AddPlain("API/plugins.xml", list);
  writer.AddPlain("API/Root.xml", TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
  // The description of every other plug-in the list names that the
  // runtime's API folder has: start-up parses the description of every
  // listed plug-in (and stops when one is missing) and registers only the
  // listed plug-ins.
  const String named = "<Plugin Name=\"";
  std::set<String> packed = {"Root"};
  for (size_t at = list.find(named); at != String::npos; at = list.find(named, at + 1)) {
    const size_t name = at + named.size();
    const String plugin = list.substr(name, list.find('"', name) - name);
    const String file = String(TAV_API_DIR) + "/" + plugin + ".xml";
    if (packed.insert(plugin).second && std::filesystem::exists(file))
      writer.AddPlain("API/" + plugin + ".xml", TAV::ReadFile(file));
  }
  for (const auto& [path, file] : files) writer.AddPlain(path, TAV::ReadFile(file));
  writer.AddPlain("project.xml", project);
  return writer.Finish();
}

void EnterPackedProject(const String& project, const String& plugins,
                        const std::vector<std::pair<String, std::string>>& files) {
  String folder = MakeTemporaryFolder("tav-startup");
  ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav", PackedProject(project, plugins, files)));
  ASSERT_EQ(chdir(folder.c_str()), 0);
}

}  // namespace tavtest
