// tavpack: writes the package "app.tav" of a project folder. Plain entries:
// "API/plugins.xml" and the API file of every plug-in it lists (taken from
// the API folder), then "project.xml" from the project folder. Each
// URI=FILE argument adds FILE as the next memory file of the payload entry
// of the resource URI (a URI given twice gets two files, in order). A URI
// must be one of the project's payload resources (those whose formats hold a
// Root.RFPackageEntry): any other is refused, with exit code 2, since the
// runtime would only find the mistake when the project runs. So is a
// project.xml that does not parse, with the runtime's reader's message (it
// names the line). A plug-in that no description of the API folder names,
// and an attribute of an element named after a described class that the
// class and its bases do not have, are warned about on standard error (the
// runtime reads past both) and the package is written all the same.
//
//   tavpack <api folder> <project folder> <output file> [URI=FILE]...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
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
  // A folder is there all the same: "missing" would send the user looking for it.
  if (TAV::IsDirectory(file)) {
    std::fprintf(stderr, "tavpack: %s is a folder, not a file\n", file.c_str());
    return false;
  }
  if (!TAV::FileExists(file)) {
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

// The plug-ins and classes that the API folder's descriptions name: each
// description file is one namespace of classes with their properties and
// the class they derive from.
struct Descriptions {
  struct Class {
    std::set<String> properties;
    std::set<String> arrays;  // array properties, stored as "<Name><index>" when their elements are plain
    String base;
  };
  std::set<String> plugins;
  std::map<String, Class> classes;

  explicit Descriptions(const String& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".xml" || entry.path().filename() == "plugins.xml") continue;
      const String text = TAV::ReadFile(entry.path().string());
      tinyxml2::XMLDocument document;
      if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) continue;
      const tinyxml2::XMLElement* space = document.FirstChildElement("namespace");
      const char* name = space ? space->Attribute("Name") : nullptr;
      if (!name) continue;
      plugins.insert(name);
      for (const tinyxml2::XMLElement* node = space->FirstChildElement("class"); node;
           node = node->NextSiblingElement("class")) {
        const char* className = node->Attribute("Name");
        if (!className) continue;
        Class& described = classes[String(name) + "." + className];
        const char* base = node->Attribute("Type");
        described.base = base ? base : "";
        for (const tinyxml2::XMLElement* member = node->FirstChildElement("property"); member;
             member = member->NextSiblingElement("property"))
          if (const char* property = member->Attribute("Name")) {
            described.properties.insert(property);
            const char* flags = member->Attribute("Flags");
            if (flags && (String(",") + flags + ",").find(",array,") != String::npos) described.arrays.insert(property);
          }
      }
    }
  }

  // Whether the class or a base has the property the attribute stores, or
  // the array property whose element it stores; a base chain that loops
  // back ends the search.
  bool HasProperty(const String& className, const String& attribute) const {
    const size_t digits = attribute.find_last_not_of("0123456789") + 1;
    const String array = digits > 0 && digits < attribute.size() ? attribute.substr(0, digits) : String();
    std::set<String> seen;
    for (auto found = classes.find(className); found != classes.end() && seen.insert(found->first).second;
         found = classes.find(found->second.base))
      if (found->second.properties.count(attribute) || (!array.empty() && found->second.arrays.count(array)))
        return true;
    return false;
  }
};

// Warns about what the runtime reads past: the project's plug-ins that no
// description names, and attributes that the class an element is named
// after does not describe.
void WarnAboutUndescribed(const String& file, const String& text, const Descriptions& descriptions) {
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return;
  struct Walk {
    const String& file;
    const Descriptions& descriptions;
    void Element(const tinyxml2::XMLElement& element) const {
      const String tag = element.Name();
      if (tag == "Plugins") {
        const char* plugin = element.Attribute("Plugin");
        if (plugin && !descriptions.plugins.count(plugin))
          std::fprintf(stderr, "tavpack: warning: %s, line %d: no description in the API folder names the plug-in %s\n",
                       file.c_str(), element.GetLineNum(), plugin);
      }
      if (descriptions.classes.count(tag)) {
        for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute;
             attribute = attribute->Next())
          if (!descriptions.HasProperty(tag, attribute->Name()))
            std::fprintf(stderr, "tavpack: warning: %s, line %d: the description of %s has no property %s\n",
                         file.c_str(), element.GetLineNum(), tag.c_str(), attribute->Name());
      }
      for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        Element(*child);
    }
  };
  if (const tinyxml2::XMLElement* root = document.RootElement()) Walk{file, descriptions}.Element(*root);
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
  String projectText;
  ok = AddFile(writer, "project.xml", project + "/project.xml", &projectText) && ok;
  std::vector<std::pair<String, TAV::Array<String>>> payloads;
  ok = CollectPayloads(argc, argv, payloads) && ok;
  if (!ok) return 1;
  const String projectFile = project + "/project.xml";
  TAV::SerialXMLRead reader;
  reader.Parse(projectText);
  if (reader.HasError()) {
    std::fprintf(stderr, "tavpack: %s does not parse: %s\n", projectFile.c_str(), reader.GetError().c_str());
    return 2;
  }
  WarnAboutUndescribed(projectFile, projectText, Descriptions(api));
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
