// The include order of the sources (docs/ARCHITECTURE.md, "Layers"): every
// folder of src/ has its place in one stated order, bottom to top, that runs
// through the layers and through the folders inside each layer and each
// plug-in. A file includes only files of its own folder and of folders below
// it, headers and sources alike, with no exception; the folders of src/
// never include one another in a cycle. Only the platform layer includes the
// operating system's headers, only its input folder SDL's, and only the
// PhysicsBox2D plug-in Box2D's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Layer { kPlatform, kBase, kModel, kEngine, kBind, kRootPlugin, kToolkit, kPlugin, kApp, kUnknown };

const char* const kLayerNames[] = {"platform",     "base",    "model",   "engine", "bind",
                                   "plugins/root", "toolkit", "plugins", "app",    "unknown"};

// Folder prefixes (below src/) and their layer; the longest match wins.
struct Folder {
  const char* prefix;
  Layer layer;
};
const Folder kFolders[] = {
    {"platform/", kPlatform}, {"base/", kBase},      {"model/", kModel},
    {"engine/", kEngine},     {"bind/", kBind},      {"plugins/root/", kRootPlugin},
    {"toolkit/", kToolkit},   {"plugins/", kPlugin}, {"app/", kApp},
};

// Every folder of src/, bottom to top: the layers in their order, and inside
// each layer its folders in theirs (the model's core below its concern
// folders; the Root plug-in's concern folders, then its top with the
// process-wide objects). A folder includes only its own and those below it.
// Another plug-in states the order of its folders here when it has any.
const std::vector<std::string> kFolderOrder = {
    // platform
    "platform/sys", "platform/net", "platform/ui", "platform/ui/clipboard", "platform/gdi", "platform/ui/controls",
    "platform/ui/menus", "platform/ui/dialogs", "platform/ui/x11", "platform/input", "platform/gl", "platform/gl/vr",
    // base
    "base", "base/css", "base/serial",
    // model
    "model", "model/enum", "model/map", "model/value", "model/stream", "model/callback", "model/system", "model/log",
    "model/text", "model/array", "model/script", "model/api", "model/resource", "model/image", "model/stylesheet",
    "model/project", "model/package", "model/filesystem", "model/lifecycle", "model/registration", "model/object",
    "model/serial",
    // engine
    "engine", "engine/lua", "engine/compiler", "engine/codegen", "engine/start",
    // bind
    "bind",
    // plugins/root
    "plugins/root/enum", "plugins/root/geometry", "plugins/root/map", "plugins/root/bind", "plugins/root/api",
    "plugins/root/value", "plugins/root/script", "plugins/root/config", "plugins/root/text", "plugins/root/stream",
    "plugins/root/callback", "plugins/root/database", "plugins/root/array", "plugins/root/log", "plugins/root/system",
    "plugins/root/timer", "plugins/root/structure", "plugins/root/selftest", "plugins/root/resource",
    "plugins/root/project", "plugins/root/package", "plugins/root/image", "plugins/root/filesystem",
    "plugins/root/lifecycle", "plugins/root/stylesheet", "plugins/root/registration", "plugins/root/variant",
    "plugins/root",
    // toolkit
    "toolkit", "toolkit/native", "toolkit/custom",
    // plugins/gui
    "plugins/gui/handles", "plugins/gui/enum", "plugins/gui/image", "plugins/gui/clipboard", "plugins/gui/font",
    "plugins/gui/control", "plugins/gui/render", "plugins/gui/controls", "plugins/gui/window", "plugins/gui/namespace",
    "plugins/gui/dialogs",
    "plugins/gui/registration",
    "plugins/gui/lifecycle", "plugins/gui/bind", "plugins/gui",
    // plugins/opengl
    "plugins/opengl/enum", "plugins/opengl/handles", "plugins/opengl/gl", "plugins/opengl/config",
    "plugins/opengl/texture", "plugins/opengl/font", "plugins/opengl/surface", "plugins/opengl/shader",
    "plugins/opengl/window", "plugins/opengl/renderer", "plugins/opengl/model", "plugins/opengl/registration",
    "plugins/opengl/bind",
    "plugins/opengl",
    // plugins/game
    "plugins/game/handles", "plugins/game/enum", "plugins/game/physics", "plugins/game/object", "plugins/game/render",
    "plugins/game/camera", "plugins/game/scene", "plugins/game/light", "plugins/game/hologram", "plugins/game/label",
    "plugins/game/input", "plugins/game/keybinds", "plugins/game/config", "plugins/game/sprite", "plugins/game/tile",
    "plugins/game/actor",
    "plugins/game/render/draw", "plugins/game/state", "plugins/game/resource",
    "plugins/game/canvas", "plugins/game/lifecycle", "plugins/game/registration", "plugins/game/bind", "plugins/game",
    // plugins/networking
    "plugins/networking/bind", "plugins/networking/connection", "plugins/networking/transfer",
    "plugins/networking/rpc", "plugins/networking/http", "plugins/networking/registration", "plugins/networking",
    // plugins
    "plugins/mysql", "plugins/totp", "plugins/console", "plugins/qrcode", "plugins/audio", "plugins/openai",
    "plugins/physicsbox2d",
    // app
    "app"};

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder's place in the order, or -1 where the order does not name it.
int RankOf(const std::string& folder) {
  const auto found = std::find(kFolderOrder.begin(), kFolderOrder.end(), folder);
  return found == kFolderOrder.end() ? -1 : static_cast<int>(found - kFolderOrder.begin());
}

// The TLS library's headers of sessions, certificates, keys and randomness: only the platform's
// network folder includes them (its digest and Base64 headers serve the kernel).
bool IsTlsHeader(const std::string& name) {
  return StartsWith(name, "mbedtls/") && name != "mbedtls/md5.h" && name != "mbedtls/base64.h";
}

// SDL's headers: only the platform's input folder includes them (the one library that links SDL).
bool IsSdlHeader(const std::string& name) {
  return StartsWith(name, "SDL2/") || StartsWith(name, "SDL_") || name == "SDL.h";
}

// Box2D's headers: only the PhysicsBox2D plug-in includes them (the one library that links Box2D).
bool IsBox2DHeader(const std::string& name) { return StartsWith(name, "box2d/"); }

// Headers of the operating system's file, process, thread, time and network services, of the X
// display, and of the drawing and font libraries.
bool IsSystemHeader(const std::string& name) {
  static const char* const kNames[] = {"unistd.h", "fcntl.h",   "dirent.h", "dlfcn.h", "execinfo.h", "signal.h",
                                       "csignal",  "pthread.h", "spawn.h",  "pwd.h",   "time.h",     "ctime",
                                       "chrono",   "thread",    "poll.h",   "netdb.h", "strings.h"};
  if (StartsWith(name, "sys/") || StartsWith(name, "arpa/") || StartsWith(name, "netinet/") ||
      StartsWith(name, "X11/") || StartsWith(name, "GL/") || StartsWith(name, "EGL/") || StartsWith(name, "openxr/") || StartsWith(name, "cairo") || StartsWith(name, "fontconfig/") ||
      StartsWith(name, "freetype/") || name == "ft2build.h") {
    return true;
  }
  return std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; }) !=
         std::end(kNames);
}

// Why the include breaks the order, or an empty text when it does not.
// `file` and a quoted `target` are paths below src/. Between folders that
// the order names, their places decide; otherwise their layers.
std::string Violation(const std::string& file, const std::string& target, bool angled) {
  const Layer from = LayerOf(file);
  if (angled) {
    if (IsTlsHeader(target) && FolderOf(file) != "platform/net") return "only platform/net includes <" + target + ">";
    if (IsSdlHeader(target) && FolderOf(file) != "platform/input") return "only platform/input includes <" + target + ">";
    if (IsBox2DHeader(target) && FolderOf(file) != "plugins/physicsbox2d")
      return "only plugins/physicsbox2d includes <" + target + ">";
    if (from != kPlatform && IsSystemHeader(target)) return "only the platform layer includes <" + target + ">";
    return {};
  }
  const Layer to = LayerOf(target);
  if (to == kUnknown) return {};
  const bool header = file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0;
  if (to > from)
    return std::string(header ? "header" : "source") + " of " + kLayerNames[from] + " includes " + kLayerNames[to];
  const std::string fromFolder = FolderOf(file);
  const std::string toFolder = FolderOf(target);
  const int fromRank = RankOf(fromFolder);
  const int toRank = RankOf(toFolder);
  if (fromRank >= 0 && toRank > fromRank) return "folder " + fromFolder + " includes folder " + toFolder + " above it";
  return {};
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

std::vector<Include> IncludesOfSources(const fs::path& root) {
  std::vector<Include> all;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    for (Include& include : IncludesOf(root, entry.path())) all.push_back(std::move(include));
  }
  return all;
}

using FolderGraph = std::map<std::string, std::set<std::string>>;

// A cycle of folders ("a -> b -> a"), or an empty text when there is none.
std::string FindCycle(const FolderGraph& graph) {
  enum Mark { kNew, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::string cycle;
  auto visit = [&](auto& self, const std::string& folder) -> bool {
    marks[folder] = kOnPath;
    path.push_back(folder);
    const auto edges = graph.find(folder);
    if (edges != graph.end()) {
      for (const std::string& next : edges->second) {
        const Mark mark = marks.count(next) ? marks[next] : kNew;
        if (mark == kOnPath) {
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) cycle += *at + " -> ";
          cycle += next;
          return true;
        }
        if (mark == kNew && self(self, next)) return true;
      }
    }
    path.pop_back();
    marks[folder] = kDone;
    return false;
  };
  for (const auto& [folder, edges] : graph)
    if (!marks.count(folder) && visit(visit, folder)) return cycle;
  return {};
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(IncludeOrder, TheSourcesFollowTheLayers) {
  const fs::path root = TAV_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "base")) << root;
  std::vector<std::string> problems;
  for (const Include& include : IncludesOfSources(root)) {
    const std::string why = Violation(include.file, include.target, include.angled);
    if (!why.empty()) problems.push_back(include.file + " -> " + include.target + ": " + why);
  }
  std::sort(problems.begin(), problems.end());
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(IncludeOrder, EveryFolderHasItsPlace) {
  const fs::path root = TAV_SOURCE_DIR;
  std::set<std::string> unplaced;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string folder = FolderOf(fs::relative(entry.path(), root).generic_string());
    if (RankOf(folder) < 0) unplaced.insert(folder);
  }
  EXPECT_TRUE(unplaced.empty()) << "Folders without a place in kFolderOrder:\n"
                                << Lines(std::vector<std::string>(unplaced.begin(), unplaced.end()));
}

TEST(IncludeOrder, TheFoldersIncludeEachOtherWithoutACycle) {
  const fs::path root = TAV_SOURCE_DIR;
  FolderGraph graph;
  for (const Include& include : IncludesOfSources(root)) {
    if (include.angled || !fs::exists(root / include.target)) continue;
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(include.target);
    if (from != to) graph[from].insert(to);
  }
  EXPECT_EQ(FindCycle(graph), "");
}

TEST(IncludeOrder, ACycleOfFoldersIsFound) {
  const FolderGraph chain = {{"a", {"b"}}, {"b", {"c"}}, {"d", {"a", "c"}}};
  EXPECT_EQ(FindCycle(chain), "");
  FolderGraph cycle = chain;
  cycle["c"].insert("a");
  EXPECT_EQ(FindCycle(cycle), "a -> b -> c -> a");
}

TEST(IncludeOrder, AnIncludeAgainstTheLayersIsFound) {
  struct Case {
    const char* file;
    const char* target;
    bool angled;
    bool allowed;
  };
  const Case cases[] = {
      // Headers and sources alike: downwards only, the kernel too.
      {"base/Abstract.h", "base/Pointers.h", false, true},
      {"base/AbstractMeta.h", "plugins/root/variant/Variant.h", false, false},
      {"base/SerialMembers.h", "engine/API.h", false, false},
      {"engine/lua/Defer.h", "plugins/root/callback/Callback.h", false, false},
      {"engine/lua/Defer.cpp", "model/callback/Callback.h", false, true},
      {"engine/lua/ScriptContext.h", "base/Variant.h", false, true},
      {"bind/LuaWrappers.h", "engine/lua/LuaValues.h", false, true},
      {"bind/LuaFamilies.cpp", "model/api/APINode.h", false, true},
      {"plugins/root/api/NodeBuilding.h", "bind/LuaWrappers.h", false, true},
      {"plugins/root/api/APINode.cpp", "model/api/APINode.h", false, true},
      {"plugins/gui/Widget.h", "plugins/root/api/APINode.h", false, true},
      {"plugins/gui/Widget.h", "model/api/APINode.h", false, true},
      // The model: below the engine and the binding kit, above base.
      {"model/api/APINode.h", "base/Abstract.h", false, true},
      {"model/api/APINode.h", "bind/LuaWrappers.h", false, false},
      {"model/api/APINode.h", "engine/API.h", false, false},
      {"model/script/Script.h", "engine/lua/StepState.h", false, false},
      {"model/object/Abstract.cpp", "plugins/root/api/ParentWalk.h", false, false},
      {"base/Abstract.cpp", "model/api/APINode.h", false, false},
      {"plugins/root/api/APINode.h", "plugins/gui/Widget.h", false, false},
      {"plugins/gui/Widget.h", "app/Plugins.h", false, false},
      {"platform/sys/Files.h", "base/Types.h", false, false},
      {"base/Abstract.cpp", "plugins/root/api/APINode.h", false, false},
      {"base/UserMembers.cpp", "engine/API.h", false, false},
      {"base/Serial.cpp", "bind/LuaWrappers.h", false, false},
      {"engine/lua/LuaCalls.cpp", "plugins/root/script/Script.h", false, false},
      {"engine/lua/LuaCalls.cpp", "bind/LuaWrappers.h", false, false},
      {"engine/start/StartUp.cpp", "plugins/gui/Widget.h", false, false},
      {"plugins/root/timer/Timer.cpp", "engine/lua/Engine.h", false, true},
      {"plugins/root/timer/Timer.cpp", "app/Plugins.h", false, false},
      {"app/main.cpp", "plugins/gui/Widget.h", false, true},
      // Folders inside a layer and inside a plug-in: downwards in the order;
      // the Root plug-in's top above its folders.
      {"engine/lua/Engine.cpp", "engine/API.h", false, true},
      {"engine/API.cpp", "engine/lua/Engine.h", false, false},
      {"engine/lua/Engine.cpp", "engine/compiler/Transcribe.h", false, false},
      {"engine/start/StartUp.cpp", "engine/lua/Engine.h", false, true},
      {"model/object/Abstract.cpp", "model/api/APINode.h", false, true},
      {"model/text/Text.h", "model/api/APINode.h", false, false},
      {"platform/ui/Backend.cpp", "platform/ui/x11/X11Backend.h", false, false},
      {"platform/ui/menus/Menus.cpp", "platform/ui/controls/ControlBase.h", false, true},
      {"plugins/root/log/Log.cpp", "plugins/root/enum/RootEnums.h", false, true},
      {"plugins/root/enum/RootEnums.h", "plugins/root/log/Log.h", false, false},
      {"plugins/root/log/Log.cpp", "plugins/root/log/SystemLogOptions.h", false, true},
      {"plugins/root/RootStatics.cpp", "plugins/root/variant/Variant.h", false, true},
      {"plugins/root/variant/Variant.cpp", "plugins/root/RootStatics.h", false, false},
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
      {"platform/net/Tls.cpp", "mbedtls/ssl.h", true, true},
      {"platform/sys/Files.cpp", "mbedtls/x509_crt.h", true, false},
      {"plugins/networking/connection/ConnectionRaw.cpp", "mbedtls/pk.h", true, false},
      {"plugins/networking/connection/ConnectionRaw.cpp", "netdb.h", true, false},
      {"base/Hash.cpp", "mbedtls/md5.h", true, true},
      {"platform/input/Joysticks.cpp", "SDL.h", true, true},
      {"platform/input/Joysticks.cpp", "SDL2/SDL_joystick.h", true, true},
      {"platform/ui/Input.cpp", "SDL.h", true, false},
      {"plugins/game/state/GameState.cpp", "SDL_joystick.h", true, false},
      {"plugins/game/state/GameState.cpp", "SDL2/SDL.h", true, false},
      {"plugins/physicsbox2d/Physics.h", "box2d/box2d.h", true, true},
      {"plugins/game/physics/Physics.h", "box2d/box2d.h", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violation(c.file, c.target, c.angled).empty(), c.allowed) << c.file << " -> " << c.target;
  }
}

}  // namespace
