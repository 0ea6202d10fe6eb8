// Where a plug-in's script wrappers, setters and invokers may come from (the
// Root plug-in's and the GUI plug-in's): the families of src/bind/,
// instantiated by the binding tables of the plug-in's bind/ folder, and
// stored only by the registration rows. The rest of the plug-in's sources
// are read as text and must hold none of the forms a hand-written binding
// takes.
#include <gtest/gtest.h>
#include "kit/Paths.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavtest {
namespace {

namespace fs = std::filesystem;

// Whether `text` stands in the line followed, past blanks, by `next` (none
// for no such condition).
bool HasFollowedBy(const std::string& line, const std::string& text, const char* next = "") {
  for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
    size_t after = at + text.size();
    while (after < line.size() && line[after] == ' ') ++after;
    if (line.compare(after, std::string(next).size(), next) == 0) return true;
  }
  return false;
}

bool IsIdentifier(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A named function taking the Lua state: "name(lua_State*" or
// "name(int a, lua_State*"; not a function pointer type, "(*)(lua_State*".
bool TakesTheLuaState(const std::string& line) {
  for (size_t at = line.find("lua_State"); at != std::string::npos; at = line.find("lua_State", at + 1)) {
    if (!HasFollowedBy(line.substr(at), "lua_State", "*")) continue;
    size_t open = line.rfind('(', at);
    if (open == std::string::npos || line.find(')', open) < at) continue;
    size_t name = open;
    while (name > 0 && line[name - 1] == ' ') --name;
    if (name > 0 && IsIdentifier(line[name - 1])) return true;
  }
  return false;
}

bool HandsACFunctionToLua(const std::string& line) {
  for (const char* call : {"lua_pushcfunction", "lua_pushcclosure", "luaL_Reg", "luaL_setfuncs"})
    if (HasFollowedBy(line, call)) return true;
  return false;
}

// Slots stored past the registration rows.
bool StoresASlot(const std::string& line) {
  for (const char* slot : {"ScripterCaller", "ScripterFunction", "ScripterSetter"})
    if (HasFollowedBy(line, std::string("Set_") + slot, "(") || HasFollowedBy(line, std::string("m_") + slot, "= &"))
      return true;
  return false;
}

// A family instantiated outside the binding tables.
bool InstantiatesAWrapper(const std::string& line) {
  for (const char* wrapper :
       {"TAV::LuaWrapper", "TAV::LuaGetter", "TAV::LuaSetter", "TAV::LuaFactory", "TAV::family::NativeCall"})
    if (HasFollowedBy(line, wrapper, "<")) return true;
  return false;
}

// The forms of a binding written by hand, each with what it would be.
const struct {
  bool (*found)(const std::string& line);
  const char* what;
} kHandWritten[] = {
    {&TakesTheLuaState, "a function of the Lua state"},
    {&HandsACFunctionToLua, "a C function handed to Lua"},
    {&StoresASlot, "a slot stored by hand"},
    {&InstantiatesAWrapper, "a wrapper instantiated"},
};

// Every source of the plug-in's folder outside its bind/ folder holds none
// of the forms; at least `least` sources are read.
void ExpectNoBindingOutsideTheTables(const char* plugin, size_t least) {
  const fs::path root = fs::path(TAV_API_DIR) / ".." / "src" / "plugins" / plugin;
  const fs::path tables = root / "bind";
  ASSERT_TRUE(fs::is_directory(tables)) << tables;
  size_t read = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inc")) continue;
    if (path.parent_path() == tables) continue;
    ++read;
    std::ifstream file(path);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      for (const auto& form : kHandWritten)
        if (form.found(line))
          ADD_FAILURE() << path.lexically_relative(root).string() << ":" << number << ": " << form.what << ": "
                        << line;
    }
  }
  EXPECT_GT(read, least);
}

TEST(RootBindingPlaces, NoWrapperSetterOrInvokerIsWrittenOutsideTheBindingTables) {
  ExpectNoBindingOutsideTheTables("root", 50);
}

TEST(GUIBindingPlaces, NoWrapperSetterOrInvokerIsWrittenOutsideTheBindingTables) {
  ExpectNoBindingOutsideTheTables("gui", 5);
}

// The forms above are found where they stand.
TEST(RootBindingPlaces, TheFormsAreFound) {
  const struct {
    const char* line;
    bool found;
  } kLines[] = {
      {"int LuaTick(lua_State* state, void* instance) {", true},
      {"static int Bare( lua_State *L);", true},
      {"  lua_pushcfunction(state, &Tick);", true},
      {"  node->Set_ScripterFunction(&Tick);", true},
      {"  node->m_ScripterCaller = &Invoke;", true},
      {"  auto f = &TAV::LuaGetter<&Timer::m_Ticks>;", true},
      {"int Bare(void* instance, lua_State* state);", true},
      {"  using ScripterFunction = int (*)(lua_State* state, void* instance);", false},
      {"struct lua_State;", false},
      {"    lua_State* state = scripter->mLuaState;", false},
      {"  if (m_ScripterCaller) return convert(m_ScripterCaller(arguments, thisObject));", false},
  };
  for (const auto& c : kLines) {
    bool found = false;
    for (const auto& form : kHandWritten) found = found || form.found(c.line);
    EXPECT_EQ(found, c.found) << c.line;
  }
}

}  // namespace
}  // namespace tavtest
