// The include order of the sources: every folder of src/ belongs to a layer,
// and an include may not reach a layer above the file's own (see
// docs/ARCHITECTURE.md, "Layers"). Headers obey the order strictly. Sources
// of the kernel (base, engine, bind and the Root plug-in, one library) may
// also reach the Root plug-in and the registry, because every object's type
// is an API node and the log is a Root class; the object model still never
// runs scripts and nothing below the binding kit uses it. Only the platform
// layer includes the operating system's headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Layer { kPlatform, kBase, kEngine, kBind, kRootPlugin, kToolkit, kPlugin, kApp, kUnknown };

const char* const kLayerNames[] = {"platform", "base",    "engine", "bind",   "plugins/root",
                                   "toolkit",  "plugins", "app",    "unknown"};

// Folder prefixes (below src/) and their layer; the longest match wins.
struct Folder {
  const char* prefix;
  Layer layer;
};
const Folder kFolders[] = {
    {"platform/", kPlatform},       {"base/", kBase},       {"engine/", kEngine},  {"bind/", kBind},
    {"plugins/root/", kRootPlugin}, {"toolkit/", kToolkit}, {"plugins/", kPlugin}, {"app/", kApp},
};

Layer LayerOf(const std::string& path) {
  size_t best = 0;
  Layer layer = kUnknown;
  for (const Folder& folder : kFolders) {
    const std::string prefix = folder.prefix;
    if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > best) {
      best = prefix.size();
      layer = folder.layer;
    }
  }
  return layer;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsKernel(Layer layer) { return layer == kBase || layer == kEngine || layer == kBind || layer == kRootPlugin; }

// The script host: the Lua side of the engine and the compiler.
bool IsScriptHost(const std::string& path) {
  return StartsWith(path, "engine/lua/") || StartsWith(path, "engine/compiler/");
}

// Headers of the operating system's file, process, thread and time services, of the X display, and of
// the drawing and font libraries.
bool IsSystemHeader(const std::string& name) {
  static const char* const kNames[] = {"unistd.h", "fcntl.h",   "dirent.h", "dlfcn.h", "execinfo.h", "signal.h",
                                       "csignal",  "pthread.h", "spawn.h",  "pwd.h",   "time.h",     "ctime",
                                       "chrono",   "thread",    "poll.h",   "netdb.h", "strings.h"};
  if (StartsWith(name, "sys/") || StartsWith(name, "arpa/") || StartsWith(name, "netinet/") ||
      StartsWith(name, "X11/") || StartsWith(name, "cairo") || StartsWith(name, "fontconfig/") ||
      StartsWith(name, "freetype/") || name == "ft2build.h") {
    return true;
  }
  return std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; }) !=
         std::end(kNames);
}

// Why the include breaks the order, or an empty text when it does not.
// `file` and a quoted `target` are paths below src/.
std::string Violation(const std::string& file, const std::string& target, bool angled) {
  const Layer from = LayerOf(file);
  if (angled) {
    if (from != kPlatform && IsSystemHeader(target)) return "only the platform layer includes <" + target + ">";
    return {};
  }
  const Layer to = LayerOf(target);
  if (to == kUnknown || to <= from) return {};
  const bool header = file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0;
  if (!header && IsKernel(from)) {
    const bool registry = to == kEngine && !IsScriptHost(target);
    if (from == kBase && (to == kRootPlugin || registry)) return {};
    if (from != kBase && to == kRootPlugin) return {};
  }
  return std::string(header ? "header" : "source") + " of " + kLayerNames[from] + " includes " + kLayerNames[to];
}

struct Include {
  std::string file;
  std::string target;
  bool angled;
};

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& path) {
  std::vector<Include> found;
  const std::string file = fs::relative(path, root).generic_string();
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    const size_t open = line.find_first_of("\"<", at + 7);
    if (open == std::string::npos) continue;
    const size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
    if (close == std::string::npos) continue;
    std::string target = line.substr(open + 1, close - open - 1);
    const bool angled = line[open] == '<';
    // A quoted include next to the file resolves there; the rest from src/.
    if (!angled && !fs::exists(root / target) && fs::exists(path.parent_path() / target))
      target = fs::relative(path.parent_path() / target, root).lexically_normal().generic_string();
    found.push_back({file, target, angled});
  }
  return found;
}

TEST(IncludeOrder, TheSourcesFollowTheLayers) {
  const fs::path root = TAV_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "base")) << root;
  std::vector<std::string> problems;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    for (const Include& include : IncludesOf(root, entry.path())) {
      const std::string why = Violation(include.file, include.target, include.angled);
      if (!why.empty()) problems.push_back(include.file + " -> " + include.target + ": " + why);
    }
  }
  std::sort(problems.begin(), problems.end());
  std::string report;
  for (const std::string& problem : problems) report += problem + "\n";
  EXPECT_TRUE(problems.empty()) << report;
}

TEST(IncludeOrder, AnIncludeAgainstTheLayersIsFound) {
  struct Case {
    const char* file;
    const char* target;
    bool angled;
    bool allowed;
  };
  const Case cases[] = {
      // Headers: strictly downwards.
      {"base/Abstract.h", "base/Pointers.h", false, true},
      {"base/AbstractMeta.h", "plugins/root/variant/Variant.h", false, false},
      {"base/SerialMembers.h", "engine/API.h", false, false},
      {"engine/lua/Defer.h", "plugins/root/callback/Callback.h", false, false},
      {"engine/lua/ScriptContext.h", "base/Variant.h", false, true},
      {"bind/LuaWrappers.h", "engine/lua/LuaValues.h", false, true},
      {"plugins/root/api/APINode.h", "bind/LuaWrappers.h", false, true},
      {"plugins/gui/Widget.h", "plugins/root/api/APINode.h", false, true},
      {"plugins/root/api/APINode.h", "plugins/gui/Widget.h", false, false},
      {"plugins/gui/Widget.h", "app/Plugins.h", false, false},
      {"platform/sys/Files.h", "base/Types.h", false, false},
      // Kernel sources: the Root plug-in and the registry, but no script host
      // in the object model and no binding kit below it.
      {"base/Abstract.cpp", "plugins/root/api/APINode.h", false, true},
      {"base/UserMembers.cpp", "engine/API.h", false, true},
      {"base/UserMembers.cpp", "engine/lua/ScriptContext.h", false, false},
      {"base/Serial.cpp", "engine/compiler/Transcribe.h", false, false},
      {"base/Serial.cpp", "bind/LuaWrappers.h", false, false},
      {"engine/lua/LuaCalls.cpp", "plugins/root/script/Script.h", false, true},
      {"engine/lua/LuaCalls.cpp", "bind/LuaWrappers.h", false, false},
      {"engine/StartUp.cpp", "plugins/gui/Widget.h", false, false},
      {"plugins/root/timer/Timer.cpp", "app/Plugins.h", false, false},
      {"app/main.cpp", "plugins/gui/Widget.h", false, true},
      // The operating system's headers.
      {"platform/sys/Files.cpp", "sys/stat.h", true, true},
      {"engine/Files.cpp", "sys/stat.h", true, false},
      {"base/Strings.cpp", "strings.h", true, false},
      {"plugins/root/timer/Timer.cpp", "chrono", true, false},
      {"engine/Files.cpp", "filesystem", true, true},
      {"platform/ui/x11/X11Backend.cpp", "X11/Xlib.h", true, true},
      {"plugins/gui/Window.cpp", "X11/Xlib.h", true, false},
      {"platform/gdi/Drawing.cpp", "cairo.h", true, true},
      {"plugins/gui/Painter.cpp", "cairo.h", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violation(c.file, c.target, c.angled).empty(), c.allowed) << c.file << " -> " << c.target;
  }
}

}  // namespace
