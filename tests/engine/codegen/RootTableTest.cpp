// The Root registration table derived by rule from the spawned description
// (and the GUI, OpenGL and Game plug-ins', against the generator's
// registration of each):
// held against the expected table (RootRegistrationTable.txt of the
// registration tests: every row's node, code and position, the URI resolvers
// and the callback re-bindings among them), and against the generator's registration
// of the Root plug-in. The handles the generator declares, the native
// invokers it writes and the URI resolvers it registers (and where) are
// compared with the rows; every difference is listed in the output, and the
// ones the description and the generator's rules explain are named below.
// Nodes the rows do not name at all are counted, not compared.
#include <gmock/gmock.h>
#include "kit/Paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kit/RootAPIFixture.h"
#include "plugins/game/GameAPIFixture.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/GUIAPIFixture.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/OpenGLAPIFixture.h"
#include "plugins/opengl/registration/Registration.h"
#include "Tool.h"
#include "bind/PluginRegistrar.h"
#include "plugins/root/registration/Registration.h"
#include "model/registration/RootHandles.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;

// One line of the table: a row, or the URI resolver of a class (its name in
// the Root namespace), or a callback re-binding (neither code nor kind).
struct TableLine {
  std::string code;
  std::string name;
  std::string handle;    // the held row's handle name
  std::string uriClass;  // a URI step
};

// A plug-in whose table is compared: its name and its registrar's rows.
struct PluginUnderTest {
  const char* name;
  TAV::PluginRegistrar& (*registrar)();
};
const PluginUnderTest kRoot = {"Root", &Root::Registrar};
const PluginUnderTest kGUI = {"GUI", &GUI::Registrar};
const PluginUnderTest kOpenGL = {"OpenGL", &OpenGL::Registrar};
const PluginUnderTest kGame = {"Game", &Game::Registrar};

// The derived rows of the current registry as lines (a step other than a
// URI resolver, the GUI plug-in's tick registration, is left out).
std::vector<TableLine> DerivedLines(const PluginUnderTest& plugin = kRoot) {
  TAV::PluginRegistrar& registrar = plugin.registrar();
  std::map<const TAV::StrongPtr<Root::APINode>*, std::string> handles;
  for (const TAV::HeldRow& row : registrar.HandleRows()) handles[row.handle] = row.Variable();
  std::map<void (*)(TAV::API&), std::string> uris;
  for (const TAV::ClassRow& row : registrar.Classes())
    if (row.uri) uris[row.uri] = std::string(row.name).substr(std::string(plugin.name).size() + 1);
  std::vector<TableLine> lines;
  const TAV::RegistrationTable* table = registrar.CurrentTable();
  for (const TAV::RegistrationRow& row : table ? table->Rows() : std::span<const TAV::RegistrationRow>()) {
    if (row.step) {
      if (!uris.count(row.step)) continue;
      lines.push_back({"", "", "", uris.at(row.step)});
    } else {
      const bool held = row.code[0] == 'h';
      lines.push_back({row.code, row.name, held && handles.count(row.handle) ? handles.at(row.handle) : "", ""});
    }
  }
  return lines;
}

// A line as the expected table writes it.
std::string Spelled(const TableLine& line) {
  if (!line.uriClass.empty()) return "URI Root." + line.uriClass;
  return line.code + " " + line.name;
}

bool Held(const TableLine& line) { return !line.code.empty() && line.code[0] == 'h'; }
bool Invoked(const TableLine& line) { return Held(line) && line.code.find('N') != std::string::npos; }
const std::string& HandleOf(const TableLine& line) { return line.handle; }

// The Register text of the generated Root plug-in, line by line as events.
struct Generated {
  std::vector<std::string> handles;                       // in Register order
  std::map<std::string, std::string> dotted;              // handle -> dotted name
  std::map<std::string, size_t> position;                 // handle -> index in handles
  std::set<std::string> invoked;                          // handles given an invoker
  std::vector<std::pair<std::string, std::string>> uris;  // class, the handle right after it
};

// The text between `before` and `after` in the line when it has that form.
bool Between(const std::string& line, const std::string& before, const std::string& middle, const std::string& after,
             std::string& first, std::string& second) {
  if (!line.starts_with(before) || !line.ends_with(after)) return false;
  const std::string inner = line.substr(before.size(), line.size() - before.size() - after.size());
  const size_t at = middle.empty() ? inner.size() : inner.find(middle);
  if (at == std::string::npos) return false;
  first = inner.substr(0, at);
  second = middle.empty() ? std::string() : inner.substr(at + middle.size());
  return !first.empty();
}

Generated ReadRegister(const std::string& text, const std::string& plugin) {
  Generated result;
  std::istringstream lines(text.substr(text.find("void " + plugin + "::Register() {")));
  std::string line, pendingURI, first, second;
  while (std::getline(lines, line)) {
    if (Between(line, "    ", " = gAPI->Find(\"", "\");", first, second)) {
      result.position[first] = result.handles.size();
      result.handles.push_back(first);
      result.dotted[first] = second;
      if (!pendingURI.empty()) result.uris.emplace_back(pendingURI, first);
      pendingURI.clear();
    } else if (Between(line, "    ", "->Set_ScripterCaller(&_Scripter_Caller_", ");", first, second)) {
      result.invoked.insert(first);
    } else if (Between(line, "    gAPI->RegisterURI<" + plugin + "::", "", ">();", first, second)) {
      pendingURI = first;
    }
  }
  return result;
}

// Differences the rules explain, by handle: why the generator and the table
// part there. A difference not named here fails the test. None at present:
// generating the Root plug-in, the generator takes the facts of its native
// code (the binding entries' invokers, the type table's URI column) into the
// rule, as the registration does.
const std::map<std::string, const char*> kExplainedHandles = {};
const std::map<std::string, const char*> kExplainedInvokers = {};
// URI resolvers the table registers although the generator does not.
const std::map<std::string, const char*> kExplainedURIs = {};
// URI resolvers whose FindURI has no handle to stand before.
const std::map<std::string, const char*> kExplainedURIPlaces = {};

// Nodes the description makes the generator leave out in its check (each
// with its subtree): the rows of their subtrees are compared with nothing.
// By dotted name, with the check's message. None at present.
const std::map<std::string, const char*> kExplainedLeftOut = {};

class RootTable : public RootAPI {};
class GUITable : public GUIAPI {};
class OpenGLTable : public OpenGLAPI {};
class GameTable : public GameAPI {};

TEST_F(RootTable, TheRowsByRuleAreTheExpectedTable) {
  std::ifstream file(fs::path(TestsDir()) / "plugins" / "root" / "registration" / "RootRegistrationTable.txt");
  ASSERT_TRUE(file) << "no expected table";
  // Its rows without their node type, which the registration test checks.
  std::vector<std::string> expected;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string code, kind, name;
    words >> code >> kind >> name;
    expected.push_back(name.empty() ? line : code + " " + name);
  }
  std::vector<std::string> derived;
  size_t rows = 0;
  for (const TableLine& line : DerivedLines()) {
    derived.push_back(Spelled(line));
    rows += line.uriClass.empty() && line.code != "C";
  }
  EXPECT_EQ(rows, 3176u);
  EXPECT_EQ(derived.size(), expected.size());
  size_t differences = 0;
  for (size_t i = 0; i < std::min(derived.size(), expected.size()); ++i) {
    if (derived[i] == expected[i]) continue;
    if (++differences <= 5) ADD_FAILURE() << "line " << i << ": derived \"" << derived[i] << "\", expected \"" << expected[i] << "\"";
  }
  EXPECT_EQ(differences, 0u);
}

// The generator's registration of the plug-in against the derived rows:
// the handles, the invokers and the URI resolvers with their places.
void ExpectGeneratedRegistrationMatchesTheRows(TAV::API* api, const PluginUnderTest& plugin) {
  const std::string name = plugin.name;
  const fs::path temp =
      fs::temp_directory_path() / ("tavgen-" + name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(temp);
  fs::create_directories(temp);
  tavgen::Options options;
  options.mApiFolder = TAV_API_DIR;
  options.mPlugin = name;
  options.mOutput = (temp / "API" / name).string();
  tavgen::ToolHost host(tavgen::AnswerPolicy::Accept, "", {}, nullptr, nullptr);
  TAV::API* registered = TAV::gAPI;
  // Step 1 leaves out a node only with an Error entry naming it.
  std::vector<std::string> leftOut;
  std::vector<std::string> problems;
  {
    LogCapture log;
    tavgen::Run(options, host);
    for (const Root::LogEntry& entry : log.Entries()) {
      if (entry.Level < static_cast<int>(TAV::Level::Error)) continue;
      const std::string node = entry.Message.substr(0, entry.Message.find(':'));
      leftOut.push_back(node);
      if (!kExplainedLeftOut.count(node)) problems.push_back("left out in the check: " + entry.Message);
    }
  }
  TAV::gAPI = registered;
  // A row of a left-out subtree is compared with nothing.
  auto underLeftOut = [&leftOut](const std::string& dotted) {
    for (const std::string& node : leftOut)
      if (dotted == node || dotted.starts_with(node + ".")) return true;
    return false;
  };
  std::ifstream file(temp / "API" / name / (name + ".globals.cpp.gen"));
  std::stringstream text;
  text << file.rdbuf();
  fs::remove_all(temp);
  ASSERT_NE(text.str().find("void " + name + "::Register() {"), std::string::npos);
  const Generated generated = ReadRegister(text.str(), name);

  // Every node the rows name (held or plain): a generated handle or invoker
  // of a node without any row belongs to a section the table does not list
  // yet; one of a node with a row differs from that row.
  const std::vector<TableLine> kRows = DerivedLines(plugin);
  std::set<std::string> rowNames, held, invokedRows;
  std::map<std::string, std::string> heldNames, invokedNames;
  for (const TableLine& line : kRows) {
    if (line.name.empty()) continue;
    rowNames.insert(line.name);
    if (Held(line)) heldNames[HandleOf(line)] = line.name;
    if (Invoked(line)) invokedNames[HandleOf(line)] = line.name;
  }
  // Handles: every held row has one of the same name for the same node.
  for (const auto& [handle, name] : heldNames) {
    held.insert(handle);
    auto found = generated.dotted.find(handle);
    if (found == generated.dotted.end()) {
      if (!kExplainedHandles.count(handle) && !underLeftOut(name))
        problems.push_back("held row without a generated handle: " + handle);
    } else if (found->second != name) {
      problems.push_back("handle " + handle + " finds " + found->second + ", the row " + name);
    }
  }
  std::vector<std::string> notListed;
  for (const std::string& handle : generated.handles) {
    if (held.count(handle) || kExplainedHandles.count(handle)) continue;
    if (rowNames.count(generated.dotted.at(handle)))
      problems.push_back("generated handle for a row that holds nothing: " + handle);
    else
      notListed.push_back(handle);
  }

  // Native invokers: exactly the rows with N.
  for (const auto& [handle, name] : invokedNames) {
    invokedRows.insert(handle);
    if (!generated.invoked.count(handle) && !kExplainedInvokers.count(handle) && !underLeftOut(name))
      problems.push_back("row with N without a generated invoker: " + handle);
  }
  std::vector<std::string> invokedNotListed;
  for (const std::string& handle : generated.invoked) {
    if (invokedRows.count(handle) || kExplainedInvokers.count(handle)) continue;
    auto dotted = generated.dotted.find(handle);
    if (dotted != generated.dotted.end() && !rowNames.count(dotted->second))
      invokedNotListed.push_back(handle);
    else
      problems.push_back("generated invoker without a row with N: " + handle);
  }

  // URI resolvers: the generator's right before its class's FindURI handle,
  // as each URI step of the table stands right before its FindURI row; the set
  // is the set the registered table gives a resolver.
  std::set<std::string> generatedURIs;
  for (const auto& [uriClass, next] : generated.uris) {
    generatedURIs.insert(uriClass);
    if (next != "g_function_" + name + "_" + uriClass + "_FindURI" && !kExplainedURIPlaces.count(uriClass))
      problems.push_back("RegisterURI<" + name + "::" + uriClass + "> stands before " + next);
  }
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].uriClass.empty()) continue;
    const std::string expected = name + "." + kRows[i].uriClass + ".FindURI";
    if (i + 1 >= std::size(kRows) || kRows[i + 1].name != expected)
      problems.push_back("the URI step of " + kRows[i].uriClass + " is not right before " + expected);
    if (!generatedURIs.count(kRows[i].uriClass) && !underLeftOut(expected) && !kExplainedURIs.count(kRows[i].uriClass))
      problems.push_back(std::string("URI row without a generated RegisterURI: ") + kRows[i].uriClass);
  }
  std::set<std::string> registeredURIs;
  std::vector<TAV::StrongPtr<Root::APINode>> walk = {api->Find(name)};
  while (!walk.empty()) {
    TAV::StrongPtr<Root::APINode> node = walk.back();
    walk.pop_back();
    if (node->m_TypeFindURI && node->Is(Root::Enum_APINodeType::E_class)) registeredURIs.insert(node->m_Name);
    for (const auto& child : node->Get_Children())
      if (child) walk.push_back(child);
  }
  for (const std::string& uriClass : registeredURIs)
    if (!generatedURIs.count(uriClass) && !underLeftOut(name + "." + uriClass + ".FindURI") &&
        !kExplainedURIs.count(uriClass))
      problems.push_back("registered URI resolver not generated: " + uriClass);
  for (const std::string& uriClass : generatedURIs)
    if (!registeredURIs.count(uriClass)) problems.push_back("generated URI resolver not registered: " + uriClass);

  // The report: what differs, what the table does not list yet.
  std::cout << name << " table: " << held.size() << " held rows, " << invokedRows.size() << " rows with N; generated "
            << generated.handles.size() << " handles, " << generated.invoked.size() << " invokers, "
            << generatedURIs.size() << " URI resolvers (" << registeredURIs.size() << " registered)\n";
  for (const std::string& node : leftOut)
    std::cout << "  left out: " << node
              << (kExplainedLeftOut.count(node) ? std::string(": ") + kExplainedLeftOut.at(node) : "") << "\n";
  for (const auto& [handle, reason] : kExplainedHandles)
    std::cout << "  explained handle " << handle << ": " << reason << "\n";
  for (const auto& [handle, reason] : kExplainedInvokers)
    std::cout << "  explained invoker " << handle << ": " << reason << "\n";
  for (const auto& [uriClass, reason] : kExplainedURIPlaces)
    std::cout << "  explained URI place " << uriClass << ": " << reason << "\n";
  for (const auto& [uriClass, reason] : kExplainedURIs)
    std::cout << "  explained URI " << uriClass << ": " << reason << "\n";
  std::cout << "  generated handles of nodes without a row (not listed yet): " << notListed.size() << "\n";
  std::cout << "  generated invokers of nodes without a row (not listed yet): " << invokedNotListed.size() << "\n";
  EXPECT_THAT(problems, testing::IsEmpty());
}

TEST_F(RootTable, GeneratedRegistrationMatchesTheRows) { ExpectGeneratedRegistrationMatchesTheRows(mAPI, kRoot); }

TEST_F(GUITable, GeneratedRegistrationMatchesTheRows) { ExpectGeneratedRegistrationMatchesTheRows(mAPI, kGUI); }

TEST_F(OpenGLTable, GeneratedRegistrationMatchesTheRows) { ExpectGeneratedRegistrationMatchesTheRows(mAPI, kOpenGL); }

TEST_F(GameTable, GeneratedRegistrationMatchesTheRows) { ExpectGeneratedRegistrationMatchesTheRows(mAPI, kGame); }

}  // namespace
}  // namespace tavtest
