#include "model/filesystem/Filesystem.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "model/value/Math.h"
#include "platform/sys/Files.h"
#include "plugins/root/image/PathResource.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/text/XMLObject.h"
#include "plugins/root/value/Time.h"

namespace Root {

namespace {

// The name of the data root when the application's own name is no valid
// file name: the default log tag.
constexpr const char* kDefaultAppFolder = "App";

// True when `path` is `root` or lies below it, compared by whole elements.
bool IsUnder(const String& path, const String& root) {
  if (root == "/") return true;
  return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The elements of an absolute path with "." dropped and ".." taking away the
// element before it (never climbing above "/"); nothing is looked up.
String Normalise(const String& absolute) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == String::npos) end = absolute.size();
    String part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  String result;
  for (const String& part : parts) result.append("/").append(part);
  return result.empty() ? String(1, '/') : result;
}

// The canonical form of an absolute path: normalised, then its links
// resolved; empty when it has none (too long, not absolute, looping links).
String Canonical(const String& absolute) {
  if (absolute.empty() || absolute[0] != '/' || absolute.size() >= platform::sys::kPathMax) return {};
  String resolved = platform::sys::ResolveLinks(Normalise(absolute));
  return resolved.size() >= platform::sys::kPathMax ? String() : resolved;
}

// Granted paths are stored in the form they resolved to when granted, and
// compared as they stand: resolving them again would let a link made later
// inside a granted path carry the grant to wherever it points.
bool IsGranted(const String& canonical) {
  for (const String& granted : gGrantedPaths) {
    if (granted == canonical) return true;
  }
  return false;
}

// Which roots pass: while the script engine exists only the data root (and
// granted paths); without it the application root too.
String Resolve(const String& path, bool engineRule) {
  if (path == Filesystem::kNullDevice) return path;
  const String root = Filesystem::Get_RootPath();
  const String absolute = !path.empty() && path[0] == '/' ? path : root + "/" + path;
  const String canonical = Canonical(absolute);
  if (canonical.empty()) {
    TAV::Log(0, TAV::Level::Error, "Invalid path: " + path);
    return Filesystem::kNullDevice;
  }
  if (IsGranted(canonical)) return canonical;
  const bool underData = IsUnder(canonical, Canonical(Filesystem::Get_DataPath()));
  if (engineRule) {
    if (underData) return canonical;
    TAV::Log(0, TAV::Level::Error, "Unsafe file access outside of data root: " + path);
    return Filesystem::kNullDevice;
  }
  if (underData || IsUnder(canonical, root)) return canonical;
  TAV::Log(0, TAV::Level::Error, "Unsafe file access outside of app root: " + path);
  return Filesystem::kNullDevice;
}

}  // namespace

String Filesystem::Get_RootPath() {
  static const String sRoot = [] {
    String folder = platform::sys::WorkingFolder();
    return folder.empty() ? String(1, '/') : folder;
  }();
  return sRoot;
}

String Filesystem::Get_DataPath() {
  // The name is only read: a script sets it, and a name that is no plain
  // file name ("", "..", "a/b") would widen what scripts may write.
  const String& name = SystemInfo::Get_AppName();
  String folder = platform::sys::UserConfigFolder();
  if (folder != "/") folder += "/";
  folder += Text::Func_ValidateFilename(name) ? name : String(kDefaultAppFolder);
  TAV::CreateFolders(folder);
  return folder;
}

void GrantPath(const String& path) {
  const String canonical = Canonical(path);
  if (!canonical.empty()) gGrantedPaths.push_back(canonical);
}

String Filesystem::Func_GetAbsolutePath(const String& path) { return Resolve(path, TAV::gEngine != nullptr); }

String Filesystem::GetLogFilePath(const String& path) { return Resolve(path, false); }

namespace {
// The last element of a path.
String LastElement(const String& path) {
  const size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}
// Where the extension of the last element begins; npos without one.
size_t ExtensionStart(const String& element) {
  if (element == "." || element == "..") return String::npos;
  return element.rfind('.');
}
}  // namespace

String Filesystem::Func_GetDirectory(const String& path) {
  const size_t slash = path.rfind('/');
  return slash == String::npos || slash == 0 ? String("/") : path.substr(0, slash) + "/";
}

String Filesystem::Func_GetFilename(const String& path) {
  const String element = LastElement(path);
  const size_t dot = ExtensionStart(element);
  return dot == String::npos ? element : element.substr(0, dot);
}

String Filesystem::Func_GetExtension(const String& path) {
  const String element = LastElement(path);
  const size_t dot = ExtensionStart(element);
  return dot == String::npos ? String() : element.substr(dot);
}

String Filesystem::Func_GetFilenameAndExtension(const String& path) {
  return Func_GetFilename(path) + Func_GetExtension(path);
}

bool Filesystem::Func_IsDirectory(const String& path) {
  const String absolute = Func_GetAbsolutePath(path);
  return !IsRefused(absolute) && TAV::IsDirectory(absolute);
}

void Filesystem::Func_CreateDirectory(const String& path) {
  const String absolute = Func_GetAbsolutePath(path);
  if (!IsRefused(absolute)) TAV::CreateFolders(absolute);
}

namespace {
// A folder's entries after `prefix`; a linked folder is not entered, so a
// listing neither leaves the folder nor runs round a loop.
void ListInto(const String& folder, const String& prefix, bool recursive, bool files, bool folders,
              TAV::StringArray& names) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const String name = it->path().filename().string();
    std::error_code kindError;
    const bool isFolder = it->is_directory(kindError);
    if (isFolder ? folders : files) names.push_back(prefix + name);
    if (recursive && isFolder && !it->is_symlink(kindError))
      ListInto(folder + "/" + name, prefix + name + "/", recursive, files, folders, names);
  }
}
}  // namespace

TAV::StringArray Filesystem::Func_GetDirectoryContents(const String& path, bool recursive, bool files, bool folders) {
  TAV::StringArray names;
  const String absolute = Func_GetAbsolutePath(path);
  if (IsRefused(absolute)) return names;
  if (!TAV::IsDirectory(absolute)) {
    TAV::Log(0, TAV::Level::Error, "Path not found: " + absolute);
    return names;
  }
  ListInto(absolute, String(), recursive, files, folders, names);
  return names;
}

bool Filesystem::Func_FileExists(const String& path) {
  const String absolute = Func_GetAbsolutePath(path);
  return !IsRefused(absolute) && TAV::FileExists(absolute);
}

int64_t Filesystem::Func_FileSize(const String& path) {
  const String absolute = Func_GetAbsolutePath(path);
  return IsRefused(absolute) ? 0 : TAV::GetFileSize(absolute);
}

Time Filesystem::Func_FileDateModified(const String& path) {
  const String absolute = Func_GetAbsolutePath(path);
  const int64_t seconds = IsRefused(absolute) ? -1 : TAV::GetFileTime(absolute);
  return Time(static_cast<double>(seconds));
}

namespace {
// Every entry under the folder, its links resolved, through the safe-path
// rule, which says what it refuses: the copy follows links, so one entry
// leading out of the allowed roots would bring an outside file in. Linked
// folders are followed as the copy follows them; one that leads back into a
// folder it is inside of would make the copy endless. `open` holds the real
// paths of the folders being walked.
bool EntriesPass(const String& folder, std::vector<String>& open) {
  std::error_code error;
  const String real = std::filesystem::canonical(folder, error).string();
  if (error) return false;
  if (std::find(open.begin(), open.end(), real) != open.end()) {
    TAV::Log(0, TAV::Level::Error, "Could not copy a folder that contains itself: " + folder);
    return false;
  }
  open.push_back(real);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const String entry = it->path().string();
    if (Filesystem::IsRefused(Filesystem::Func_GetAbsolutePath(entry))) return false;
    std::error_code kindError;
    if (it->is_directory(kindError) && !EntriesPass(entry, open)) return false;
  }
  open.pop_back();
  return !error;
}
}  // namespace

bool Filesystem::Func_FileCopy(const String& source, const String& target, bool overwrite) {
  const String from = Func_GetAbsolutePath(source);
  const String to = Func_GetAbsolutePath(target);
  if (IsRefused(from) || IsRefused(to)) return false;
  // A folder is checked whole before anything is copied.
  std::vector<String> open;
  if (TAV::IsDirectory(from) && !EntriesPass(from, open)) return false;
  return TAV::CopyPath(from, to, overwrite);
}

bool Filesystem::Func_FileRename(const String& from, const String& to) {
  const String oldPath = Func_GetAbsolutePath(from);
  const String newPath = Func_GetAbsolutePath(to);
  return !IsRefused(oldPath) && !IsRefused(newPath) && TAV::MovePath(oldPath, newPath);
}

bool Filesystem::Func_FileWriteString(const String& path, const String& data) {
  const String absolute = Func_GetAbsolutePath(path);
  return !IsRefused(absolute) && TAV::SaveFile(absolute, data);
}

String Filesystem::Func_FileReadString(const String& path, int offset, int length) {
  return TAV::ReadFile(Func_GetAbsolutePath(path), offset, length);
}

bool Filesystem::Func_FileWriteXMLObject(const String& path, const TAV::StrongPtr<TAV::Abstract>& object,
                                         bool dynamic) {
  TAV::SerialXMLWrite writer;
  if (!WriteXMLObject(writer, object, dynamic)) return false;
  const String absolute = Func_GetAbsolutePath(path);
  if (IsRefused(absolute)) return false;
  if (!writer.SaveFile(absolute) || writer.HasError()) {
    TAV::Log(0, TAV::Level::Error, "XML writer error: " + writer.GetError());
    return false;
  }
  return true;
}

TAV::StrongPtr<TAV::Abstract> Filesystem::Func_FileReadXMLObject(const String& path,
                                                                 const TAV::StrongPtr<APINode>& type, bool dynamic) {
  // Needed both to make the instance and to check what a typed document holds.
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "Cannot read an object without a type.");
    return nullptr;
  }
  TAV::SerialXMLRead reader(Func_GetAbsolutePath(path));
  if (reader.HasError()) {
    TAV::Log(0, TAV::Level::Warning, "XML reader error for " + path + ": " + reader.GetError());
    return nullptr;
  }
  return ReadXMLObject(reader, type, dynamic, false);
}

namespace {
// A class derived from Root.Resource, not Root.Resource itself.
bool IsResourceClass(const TAV::StrongPtr<APINode>& type) {
  const TAV::StrongPtr<APINode> resource = Resource::sType.lock();
  return type && resource && type != resource && type->Func_IsA(resource);
}
}  // namespace

bool Filesystem::Func_FileWriteResource(const TAV::StringArray& paths, const TAV::StrongPtr<Resource>& resource) {
  if (!resource) {
    TAV::Log(0, TAV::Level::Error, "No resource provided.");
    return false;
  }
  if (!IsResourceClass(resource->GetType(false).lock())) {
    TAV::Log(0, TAV::Level::Error, "Invalid resource type to write.");
    return false;
  }
  // The memory files the resource has or can make from its other forms.
  TAV::StrongPtr<Resource> held = resource;
  TAV::StrongPtr<ResourceFormat> found = TAV::ResolveResourceFormat(RFMemoryFiles::sType.lock(), held, true);
  if (!found) {
    TAV::Log(0, TAV::Level::Error, "Resource does not have file representation yet.");
    return false;
  }
  const RFMemoryFiles& format = static_cast<const RFMemoryFiles&>(*found);
  int written = 0, failed = 0;
  for (int i = 0; i < format.m_Files.size(); ++i) {
    // A missing name would resolve to the bare root: stop there.
    if (i >= paths.size()) {
      TAV::Log(0, TAV::Level::Error, "No file name for memory file " + std::to_string(i) + ".");
      return false;
    }
    const String absolute = Func_GetAbsolutePath(paths[i]);
    if (!IsRefused(absolute) && TAV::SaveFile(absolute, format.m_Files[i].m_Stream.Get_Data())) {
      ++written;
    } else {
      ++failed;
    }
  }
  return written > 0 && failed == 0;
}

TAV::StrongPtr<Resource> Filesystem::Func_FileReadResource(const TAV::StringArray& paths,
                                                           const TAV::StrongPtr<APINode>& type) {
  if (!IsResourceClass(type)) {
    TAV::Log(0, TAV::Level::Error, "Invalid requested resource type to read.");
    return nullptr;
  }
  return TAV::MakeInstantResourceOf(paths, TAV::StringArray(), true, false, type);
}

void Filesystem::Func_OpenURL(const String& text) {
  // The handler would take such a text for one of its options.
  if (!text.empty() && text[0] == '-') {
    TAV::Log(0, TAV::Level::Error, "Refused to open a text that begins with '-': " + text);
    return;
  }
  platform::sys::OpenWithDesktop(text);
}

namespace {
constexpr char kTemporaryFolder[] = "Editor/Temp/Data";
}  // namespace

bool Filesystem::IsTemporaryPath(const String& path) {
  const String root = Get_RootPath();
  const String canonical = Canonical(!path.empty() && path[0] == '/' ? path : root + "/" + path);
  const String folder = Canonical(root + "/" + kTemporaryFolder);
  return !canonical.empty() && !folder.empty() && canonical != folder && IsUnder(canonical, folder);
}

TAV_DEFINE_MEMBERS(Filesystem, ROOT_FILESYSTEM_MEMBERS)

String Filesystem::Func_TemporaryFilename(const String& suffix) {
  const String folder = Get_RootPath() + "/" + kTemporaryFolder;
  TAV::CreateFolders(folder);
  String name;
  do {
    name = "tmp-" + Log::Get_Tag() + "-" + std::to_string(Math::Func_RandomInt(100000000, 999999999)) + suffix;
  } while (TAV::FileExists(folder + "/" + name));
  return String(kTemporaryFolder) + "/" + name;
}

}  // namespace Root
