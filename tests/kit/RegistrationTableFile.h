#pragma once
// A plug-in's registration table against its expected table file (the GUI
// plug-in's GUIRegistrationTable.txt, OpenGL's OpenGLRegistrationTable.txt)
// and what the whole table left in the registry.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/Pointers.h"
#include "bind/PluginRegistrar.h"
#include "bind/RegistrationRows.h"
#include "engine/API.h"
#include "kit/PluginHost.h"
#include "model/log/Log.h"

namespace tavtest {

// The table's rows as the file writes them, in order: "<code> <node type>
// <dotted name>" for a held row, "<code> function <dotted name>" for a plain
// row whose node the registry has, "C <method>" where a callback method takes
// its maker's function, and the step's own line for a step.
std::vector<std::string> TableLines(const TAV::RegistrationTable& table, TAV::API& api,
                                    std::string (*stepLine)(const TAV::RegistrationRow& row));
// The lines of an expected table file (below tests/) without its comments.
std::vector<std::string> ExpectedTableLines(const std::string& file);

// The class (or namespace) a row's dotted name stands in.
std::string ScopeOfRow(const std::string& name);

// The rows that look a node up (not the steps, nor the callback rows that
// take a maker's function), per class or namespace: the scopes in the
// table's order, per scope the rows holding their node and the others. A
// name looked up twice fails the test.
struct ScopeRows {
  size_t lookups = 0, held = 0;
  std::vector<std::string> order;
  std::map<std::string, std::pair<size_t, size_t>> counts;  // held, the others
};
ScopeRows CountRowsByScope(const TAV::RegistrationTable& table);

// Removes a node (a class with its members) from the registry.
void RemoveNode(TAV::API* api, const char* name);

// What the nodes below a namespace hold after its table ran: the nodes
// flagged registered, those with an invoker, a script function, a setter,
// and those flagged without any entry point.
struct BoundNodes {
  size_t flagged = 0, invokers = 0, functions = 0, setters = 0, flagOnly = 0;
};
BoundNodes CountBoundNodes(const TAV::StrongPtr<Root::APINode>& top);

// For a death test of a table that stops at a missing node: the log's
// observer from now on echoes each entry as the kit does ("[Level] text" on
// stderr) and, at the fatal stop, says of each of these nodes whether it
// holds a script function ("<name> bound" or "<name> unbound").
void EchoBindingsAtTheStop(std::vector<std::string> names);

// A plug-in's start-up steps with the registrar its table runs in.
struct RegisteredPlugin {
  TAV::PluginRegistration steps;
  TAV::PluginRegistrar& (*registrar)();
};

// The registry of the runtime's listed description files with Root and the
// plug-ins before this one registered: the plug-in's own steps are the
// test's. After each test every registrar fills its handles again for the
// tests after it.
class UnregisteredPlugin : public PluginHost {
 protected:
  UnregisteredPlugin(RegisteredPlugin plugin, std::vector<RegisteredPlugin> before);
  void TearDown() override;

  // The plug-in registered as start-up registers it, with what it logged.
  void RegisterWhole();
  std::vector<Root::LogEntry> mEntries;

  // The counts of a whole table without steps or callback entries: its node
  // rows, those kept (flagged registered, the others are accessor nodes), and
  // the nodes below the namespace holding a native invoker, a script function
  // and a setter.
  struct TableCounts {
    size_t rows = 0, kept = 0, invokers = 0, functions = 0, setters = 0;
    bool operator==(const TableCounts&) const = default;
  };
  // RegisterWhole's table below the namespace `top`: its rows equal the table
  // file's (below tests/), its counts are `counts`, nothing was logged at
  // Warning or above, and every node below `top` passes the node check.
  void ExpectWholeTable(const char* top, const std::string& file, TableCounts counts);

  // A death test: without the node `removed` the table stops at its row,
  // the only one named missing, with `bound` (a row before it) holding its
  // script function and `unbound` (a row after it) not.
  void ExpectMissingNodeStops(const char* removed, const char* bound, const char* unbound);
  // A death test: without the class `removed` its type is not registered,
  // once, and the table stops at `firstMember`, the class's first row.
  void ExpectMissingClassStops(const char* removed, const char* firstMember);

 private:
  RegisteredPlugin mPlugin;
  std::vector<RegisteredPlugin> mBefore;
};

}  // namespace tavtest
