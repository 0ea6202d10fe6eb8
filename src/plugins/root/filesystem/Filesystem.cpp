#include "plugins/root/filesystem/Filesystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Log.h"

namespace Root {

namespace {
constexpr const char* kNullDevice = "/dev/null";

// True when `path` is `root` or lies below it, compared by whole components.
bool IsUnder(const String& path, const String& root) {
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}
}  // namespace

String Filesystem::Get_RootPath() {
  static const String sRoot = [] {
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::current_path(error), error);
    String text = root.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }();
  return sRoot;
}

String Filesystem::Func_GetAbsolutePath(const String& path) {
  String root = Get_RootPath();
  String joined = !path.empty() && path[0] == '/' ? path : root + "/" + path;
  std::vector<String> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = std::min(joined.find('/', start), joined.size());
    String part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  String result;
  for (const String& part : parts) result += "/" + part;
    // GCC 12 takes this assignment of a literal for an overlapping or oversized copy (false -Wrestrict and
    // -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  if (result.empty()) result = "/";
#pragma GCC diagnostic pop
  if (!IsUnder(result, root)) {
    TAV::Log(0, TAV::Level::Error, "Unsafe file access outside of app root: " + path);
    return kNullDevice;
  }
  return result;
}

void Filesystem::Func_CreateDirectory(const String& path) {
  std::error_code error;
  std::filesystem::create_directories(Func_GetAbsolutePath(path), error);
}

bool Filesystem::Func_FileExists(const String& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(Func_GetAbsolutePath(path), error);
}

String Filesystem::Func_FileReadString(const String& path, int offset, int length) {
  String absolute = Func_GetAbsolutePath(path);
  std::ifstream file(absolute, std::ios::binary | std::ios::ate);
  if (!file) {
    TAV::Log(0, TAV::Level::Error, "Could not open file: " + absolute);
    return {};
  }
  int64_t size = static_cast<int64_t>(file.tellg());
  int64_t from = offset >= 0 ? std::min<int64_t>(offset, size) : std::max<int64_t>(size + offset, 0);
  int64_t count = std::min<int64_t>(std::max(length, 0), size - from);
  String bytes(static_cast<size_t>(count), '\0');
  file.seekg(from);
  file.read(bytes.data(), count);
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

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

}  // namespace Root
