#include "plugins/root/image/PathResource.h"

#include <map>
#include <vector>

#include "base/Log.h"
#include "base/Strings.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/resource/Resource.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

// The class node's URI and the path list: the same paths asked for as
// another class make another resource.
using Key = std::pair<String, std::vector<String>>;

// Every resource made with the table, held weakly: one that died is made
// anew at the next request.
std::map<Key, WeakPtr<Root::Resource>>& Table() {
  static std::map<Key, WeakPtr<Root::Resource>> sTable;
  return sTable;
}

Key KeyOf(const Array<String>& paths, const StrongPtr<Root::APINode>& type) {
  return {type->Func_GetURI(), std::vector<String>(paths.begin(), paths.end())};
}

// "<prefix><type URI with '_' for ':'>__<paths joined by '__', '_' for '/'>".
String ResourceName(const char* prefix, const StrongPtr<Root::APINode>& type, const Array<String>& paths) {
  StringArray parts;
  for (const String& path : paths) parts.push_back(path);
  return prefix + ReplaceAll(type->Func_GetURI(), ":", "_") + "__" + ReplaceAll(Join(parts, "__"), "/", "_");
}

StrongPtr<Root::Resource> NewResource(const StrongPtr<Root::APINode>& type) {
  StrongPtr<Abstract> object = type->Func_New();
  if (!dynamic_cast<Root::Resource*>(object.Ptr())) return {};
  return StaticCast<Root::Resource>(object);
}

// A plain entry of the open package holding the one path. The entry keeps
// its bytes: the resource made from them may die and be asked for again.
StrongPtr<Root::Resource> FromPackage(const Array<String>& paths, const Array<String>& contentTypes,
                                      const StrongPtr<Root::APINode>& type) {
  if (!Root::gPackage || paths.size() != 1) return {};
  for (Root::PackageEntry& entry : Root::gPackage->m_Entries) {
    if (entry.m_Path != paths[0]) continue;
    StrongPtr<Root::Resource> resource = NewResource(type);
    if (!resource) return {};
    resource->m_Name = ResourceName("_PackageRes_", type, paths);
    AddMemoryFile(*resource, paths[0], contentTypes.size() != 0 ? contentTypes[0] : String(), entry.m_Data);
    Table()[KeyOf(paths, type)] = resource;
    return resource;
  }
  return {};
}

}  // namespace

void AddMemoryFile(Root::Resource& resource, const String& path, const String& contentType, const String& bytes) {
  StrongPtr<Root::RFMemoryFiles> format = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Path = path;
  file.m_ContentType = contentType;
  file.m_Stream.Set_Data(bytes);
  format->m_Files.push_back(file);
  resource.Func__Add_Formats(format);
}

StrongPtr<Root::Resource> MakeInstantResourceOf(const Array<String>& paths, const Array<String>& contentTypes,
                                                bool checkExistence, bool useLookupTable,
                                                const StrongPtr<Root::APINode>& type) {
  if (paths.size() != contentTypes.size() && contentTypes.size() != 0)
    FailedAssertion("paths.size() == contentTypes.size() || contentTypes.empty()");
  if (!type) return {};
  if (useLookupTable) {
    auto found = Table().find(KeyOf(paths, type));
    if (found != Table().end()) {
      if (StrongPtr<Root::Resource> alive = found->second.lock()) return alive;
      Table().erase(found);
    }
    if (StrongPtr<Root::Resource> resource = FromPackage(paths, contentTypes, type)) return resource;
  }
  StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
  for (int i = 0; i < paths.size(); ++i) {
    Root::ResourceFilename file;
    file.m_Path = paths[i];
    if (contentTypes.size() != 0) file.m_ContentType = contentTypes[i];
    format->m_Files.push_back(file);
  }
  if (checkExistence && !format->Func_Exists()) return {};
  StrongPtr<Root::Resource> resource = NewResource(type);
  if (!resource) return {};
  resource->m_Name = ResourceName("_InstantRes_", type, paths);
  resource->Func__Add_Formats(format);
  if (useLookupTable) Table()[KeyOf(paths, type)] = resource;
  return resource;
}

StrongPtr<Root::Image> LoadImageResource(const String& path, bool cache) {
  const String extension = Root::Text::Func_CaseLower(Root::Filesystem::Func_GetExtension(path));
  // The path without its extension. A path without folder keeps no folder:
  // the directory of "logo.png" reads "/", which would look at the top of
  // the file system.
  const String directory = path.find('/') == String::npos ? String() : Root::Filesystem::Func_GetDirectory(path);
  const String stem = directory + Root::Filesystem::Func_GetFilename(path);
  struct Attempt {
    String path;
    const char* contentType;
  };
  std::vector<Attempt> attempts;
  if (extension == ".png") {
    attempts = {{path, "iamge/png"}, {stem + ".svg", "iamge/svg"}};
  } else if (extension == ".svg") {
    attempts = {{path, "iamge/svg"}, {stem + ".png", "iamge/png"}};
  } else {
    attempts = {{path, nullptr}, {stem + ".svg", "iamge/svg"}, {stem + ".png", "iamge/png"}};
  }
  for (const Attempt& attempt : attempts) {
    Array<String> contentTypes;
    if (attempt.contentType) contentTypes.push_back(attempt.contentType);
    StrongPtr<Root::Image> image =
        MakeInstantResource<Root::Image>({attempt.path}, contentTypes, true, cache, Root::Image::sType.lock());
    if (image) return image;
  }
  return {};
}

void ClearPathResources() { Table().clear(); }

}  // namespace TAV
