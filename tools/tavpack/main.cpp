// tavpack: writes the package "app.tav" of a project folder. Plain entries:
// "API/plugins.xml" and the API file of every plug-in it lists (taken from
// the API folder), then "project.xml" from the project folder.
//
//   tavpack <api folder> <project folder> <output file>
#include <cstdio>
#include <string>

#include "base/serial/SerialXML.h"
#include "base/SerialMembers.h"
#include "engine/Utilities.h"
#include "plugins/root/package/Package.h"

namespace {

bool AddFile(TAV::Array<Root::PackageEntry>& entries, const String& entryPath, const String& file) {
  if (!TAV::FileExists(file)) {
    std::fprintf(stderr, "tavpack: missing %s\n", file.c_str());
    return false;
  }
  Root::PackageEntry entry;
  entry.m_Path = entryPath;
  entry.m_Data = TAV::ReadFile(file);
  entries.push_back(entry);
  return true;
}

// The plug-in names of a plugins.xml that have an API file of their own.
TAV::StringArray ListedPlugins(const String& text) {
  TAV::StringArray names;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  int count = 0;
  reader.BeginMember("Plugin", count, true, false);
  for (int i = 0; i < count; ++i) {
    String name, project;
    reader.Serialize("Name", name, String());
    reader.Serialize("ProjectName", project, String());
    if (project.empty()) names.push_back(name);
    reader.NextElement("Plugin", false, false);
  }
  reader.EndMember("Plugin", false);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavpack <api folder> <project folder> <output file>\n");
    return 2;
  }
  const String api = argv[1], project = argv[2], output = argv[3];
  TAV::Array<Root::PackageEntry> entries;
  bool ok = AddFile(entries, "API/plugins.xml", api + "/plugins.xml");
  if (ok) {
    for (const String& name : ListedPlugins(entries[0].m_Data))
      ok = AddFile(entries, "API/" + name + ".xml", api + "/" + name + ".xml") && ok;
  }
  ok = AddFile(entries, "project.xml", project + "/project.xml") && ok;
  if (!ok) return 1;
  if (!TAV::SaveFile(output, Root::Package::Write(entries))) {
    std::fprintf(stderr, "tavpack: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
