#include "kit/PackedProject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Files.h"
#include "kit/Paths.h"
#include "model/package/Package.h"

namespace tavtest {

void EnterPackedProject(const String& project, const String& plugins,
                        const std::vector<std::pair<String, std::string>>& files) {
  char pattern[] = "/tmp/tav-startup-XXXXXX";
  String folder = mkdtemp(pattern);
  Root::PackageWriter writer;
  writer.AddPlain("API/plugins.xml", plugins.empty() ? TAV::ReadFile(String(TAV_API_DIR) + "/plugins.xml") : plugins);
  // Every description file of the runtime: the list names which are read.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(TAV_API_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".xml" && name != "plugins.xml")
      writer.AddPlain("API/" + name, TAV::ReadFile(entry.path().string()));
  }
  for (const auto& [path, file] : files) writer.AddPlain(path, TAV::ReadFile(file));
  writer.AddPlain("project.xml", project);
  ASSERT_TRUE(TAV::SaveFile(folder + "/app.tav", writer.Finish()));
  ASSERT_EQ(chdir(folder.c_str()), 0);
}

}  // namespace tavtest
