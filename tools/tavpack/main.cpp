// tavpack: writes the package "app.tav" of a project folder. Plain entries:
// "API/plugins.xml" and the API file of every plug-in it lists (taken from
// the API folder), then "project.xml" from the project folder. Each
// URI=FILE argument adds FILE as the next memory file of the payload entry
// of the resource URI (a URI given twice gets two files, in order). A URI
// must be one of the project's payload resources (those whose formats hold a
// Root.RFPackageEntry): any other is refused, with exit code 2, since the
// runtime would only find the mistake when the project runs.
//
//   tavpack <api folder> <project folder> <output file> [URI=FILE]...
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml2.h>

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

bool HasPackageFormat(const tinyxml2::XMLElement& resource) {
  for (const tinyxml2::XMLElement* formats = resource.FirstChildElement("Formats"); formats;
       formats = formats->NextSiblingElement("Formats")) {
    if (formats->FirstChildElement("Root.RFPackageEntry")) return true;
  }
  return false;
}

String ResourcePath(const tinyxml2::XMLElement& resource) {
  const char* name = resource.Attribute("Name");
  const char* folder = resource.Attribute("FolderPath");
  const String path = name ? name : "";
  return folder && *folder ? String(folder) + "/" + path : path;
}

// The resources of a project.xml that read their data from the package: the
// URIs of the project's own resources, and, after ":", the paths of those
// held deeper (in an object resource's instances), whose URIs begin with
// their owners'.
struct PayloadResources {
  TAV::StringArray uris;
  TAV::StringArray nestedPaths;

  void CollectNested(const tinyxml2::XMLElement& parent) {
    for (const tinyxml2::XMLElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
      if (child->Attribute("Name") && HasPackageFormat(*child)) nestedPaths.push_back(ResourcePath(*child));
      CollectNested(*child);
    }
  }

  explicit PayloadResources(const String& projectText) {
    tinyxml2::XMLDocument document;
    if (document.Parse(projectText.data(), projectText.size()) != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* root = document.FirstChildElement("Root");
    const tinyxml2::XMLElement* object = root ? root->FirstChildElement("Object") : nullptr;
    const tinyxml2::XMLElement* project = object ? object->FirstChildElement("Root.Project") : nullptr;
    if (!project) return;
    for (const tinyxml2::XMLElement* list = project->FirstChildElement("Resources"); list;
         list = list->NextSiblingElement("Resources")) {
      for (const tinyxml2::XMLElement* resource = list->FirstChildElement(); resource;
           resource = resource->NextSiblingElement()) {
        if (HasPackageFormat(*resource)) uris.push_back(ResourcePath(*resource));
        CollectNested(*resource);
      }
    }
  }

  bool Has(const String& uri) const {
    if (std::find(uris.begin(), uris.end(), uri) != uris.end()) return true;
    return std::any_of(nestedPaths.begin(), nestedPaths.end(),
                       [&](const String& path) { return uri.ends_with(":" + path); });
  }

  String Listed() const {
    String list;
    for (const String& uri : uris) list += (list.empty() ? "" : ", ") + uri;
    for (const String& path : nestedPaths) list += (list.empty() ? "<owner>:" : ", <owner>:") + path;
    return list.empty() ? "none" : list;
  }
};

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
  String projectText;
  ok = AddFile(writer, "project.xml", project + "/project.xml", &projectText) && ok;
  std::vector<std::pair<String, TAV::Array<String>>> payloads;
  ok = CollectPayloads(argc, argv, payloads) && ok;
  if (!ok) return 1;
  const PayloadResources resources(projectText);
  for (const auto& [uri, files] : payloads) {
    if (resources.Has(uri)) continue;
    std::fprintf(stderr, "tavpack: %s/project.xml has no payload resource %s (its payload resources: %s)\n",
                 project.c_str(), uri.c_str(), resources.Listed().c_str());
    return 2;
  }
  for (const auto& [uri, files] : payloads) writer.AddPayload(uri, files);
  if (!TAV::SaveFile(output, writer.Finish())) {
    std::fprintf(stderr, "tavpack: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
