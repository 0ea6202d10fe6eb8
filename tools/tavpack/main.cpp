// tavpack: writes the package "app.tav" of a project folder. Plain entries:
// "API/plugins.xml" and the API file of every plug-in it lists (taken from
// the API folder), then "project.xml" from the project folder. Each
// URI=FILE argument adds FILE as the next memory file of the payload entry
// of the resource URI (a URI given twice gets two files, in order).
//
//   tavpack <api folder> <project folder> <output file> [URI=FILE]...
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "model/package/Package.h"

namespace {

bool ReadInput(const String& file, String& text) {
  if (!TAV::FileExists(file) || TAV::IsDirectory(file)) {
    std::fprintf(stderr, "tavpack: missing %s\n", file.c_str());
    return false;
  }
  text = TAV::ReadFile(file);
  return true;
}

bool AddFile(Root::PackageWriter& writer, const String& entryPath, const String& file, String* text = nullptr) {
  String data;
  if (!ReadInput(file, data)) return false;
  writer.AddPlain(entryPath, data);
  if (text) *text = data;
  return true;
}

// The payload arguments grouped by URI, URIs in the order first given.
bool CollectPayloads(int argc, char** argv, std::vector<std::pair<String, TAV::Array<String>>>& payloads) {
  for (int i = 4; i < argc; ++i) {
    const String argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == String::npos || equals == 0) {
      std::fprintf(stderr, "tavpack: expected URI=FILE, got %s\n", argv[i]);
      return false;
    }
    const String uri = argument.substr(0, equals);
    String data;
    if (!ReadInput(argument.substr(equals + 1), data)) return false;
    auto found = std::find_if(payloads.begin(), payloads.end(), [&](const auto& p) { return p.first == uri; });
    if (found == payloads.end()) found = payloads.insert(payloads.end(), {uri, {}});
    found->second.push_back(data);
  }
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
  if (argc < 4) {
    std::fprintf(stderr, "usage: tavpack <api folder> <project folder> <output file> [URI=FILE]...\n");
    return 2;
  }
  const String api = argv[1], project = argv[2], output = argv[3];
  Root::PackageWriter writer;
  String plugins;
  bool ok = AddFile(writer, "API/plugins.xml", api + "/plugins.xml", &plugins);
  if (ok) {
    for (const String& name : ListedPlugins(plugins))
      ok = AddFile(writer, "API/" + name + ".xml", api + "/" + name + ".xml") && ok;
  }
  ok = AddFile(writer, "project.xml", project + "/project.xml") && ok;
  std::vector<std::pair<String, TAV::Array<String>>> payloads;
  ok = CollectPayloads(argc, argv, payloads) && ok;
  if (!ok) return 1;
  for (const auto& [uri, files] : payloads) writer.AddPayload(uri, files);
  if (!TAV::SaveFile(output, writer.Finish())) {
    std::fprintf(stderr, "tavpack: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
