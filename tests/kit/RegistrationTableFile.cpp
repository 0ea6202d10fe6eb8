/*
 * Turns a registration table and the registry it ran on into lines and counts that tests compare
 * with expected ones, and checks how a table stops when a node is missing. In UnregisteredPlugin
 * the base class registers the earlier plug-ins. A test then either calls RegisterWhole and
 * afterwards ExpectWholeTable, which reads the log entries the first one kept, or lets one of the
 * death tests remove a node and run the table in a child process.
 */
#include "kit/RegistrationTableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "base/Log.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/Paths.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"

namespace tavtest {

std::vector<std::string> TableLines(const TAV::RegistrationTable& table, TAV::API& api,
                                    std::string (*stepLine)(const TAV::RegistrationRow& row)) {
  std::vector<std::string> lines;
  for (const TAV::RegistrationRow& row : table.Rows()) {
    if (row.step) {
      lines.push_back(stepLine(row));
    } else if (row.handle && row.code[0] == 'h') {
      // The type is read through the handle, so the table must have run before; a handle still
      // empty prints "?".
      lines.push_back(std::string(row.code) + " " +
                      (*row.handle ? Root::EnumName(Root::EnumNames_APINodeType,
                                                    static_cast<int>((*row.handle)->m_NodeType))
                                   : String("?")) +
                      " " + row.name);
    } else {
      // A callback row's name is a bare method, not a path in the registry, so it is not looked
      // up.
      const TAV::StrongPtr<Root::APINode> node = row.code[0] == 'C' ? TAV::StrongPtr<Root::APINode>() : api.Find(row.name);
      lines.push_back(std::string(row.code) + (node ? " function " : " ") + row.name);
    }
  }
  return lines;
}

std::vector<std::string> ExpectedTableLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream table(std::string(TestsDir()) + "/" + file);
  // Does not end the function: an unreadable file gives an empty list, and the caller's comparison
  // then fails as well.
  EXPECT_TRUE(table) << file;
  for (std::string line; std::getline(table, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// "Root.Plugin.Name" gives "Root.Plugin"; a name without a dot is returned whole.
std::string ScopeOfRow(const std::string& name) { return name.substr(0, name.rfind('.')); }

ScopeRows CountRowsByScope(const TAV::RegistrationTable& table) {
  ScopeRows rows;
  std::set<std::string> looked;
  for (const TAV::RegistrationRow& row : table.Rows()) {
    if (!row.name || std::string(row.code) == "C") continue;
    ++rows.lookups;
    EXPECT_TRUE(looked.insert(row.name).second) << row.name << " looked up twice";
    const std::string scope = ScopeOfRow(row.name);
    // The map sorts its scopes by name, so the order of first appearance is kept separately.
    if (std::find(rows.order.begin(), rows.order.end(), scope) == rows.order.end()) rows.order.push_back(scope);
    if (row.code[0] == 'h') {
      ++rows.held;
      ++rows.counts[scope].first;
    } else {
      ++rows.counts[scope].second;
    }
  }
  return rows;
}

// A failed assertion here returns from this function only; the calling test goes on.
void RemoveNode(TAV::API* api, const char* name) {
  TAV::StrongPtr<Root::APINode> node = api->Find(name);
  ASSERT_TRUE(node) << name;
  node->m_Parent.lock()->Func__Remove_Children(node);
  // Drops the local reference first, so the lookup below does not depend on it.
  node.reset();
  ASSERT_FALSE(api->Find(name));
}

BoundNodes CountBoundNodes(const TAV::StrongPtr<Root::APINode>& top) {
  BoundNodes counts;
  VisitNodesBelow(top, [&](const TAV::StrongPtr<Root::APINode>& node) {
    const bool registered = node->Has(Root::Enum_APINodeGeneratedFlags::E_registered);
    const bool bound = node->m_ScripterCaller || node->m_ScripterFunction || node->m_ScripterSetter;
    // Each bool adds 0 or 1, and one node can count several times: a registered node with an
    // invoker and a setter raises flagged, invokers and setters, but not flagOnly.
    counts.flagged += registered;
    counts.invokers += node->m_ScripterCaller != nullptr;
    counts.functions += node->m_ScripterFunction != nullptr;
    counts.setters += node->m_ScripterSetter != nullptr;
    counts.flagOnly += registered && !bound;
  });
  return counts;
}

namespace {

// The observer receives nothing but the log entry, so the names reach it through this static list.
std::vector<std::string>& NamesAtTheStop() {
  static std::vector<std::string> sNames;
  return sNames;
}

void EchoWithBindings(const Root::LogEntry& entry) {
  std::fprintf(stderr, "[%s] %s\n", Root::EnumNames_LogLevel[entry.Level].c_str(), entry.Message.c_str());
  // The bindings are printed after the fatal entry itself, the order ExpectMissingNodeStops
  // matches. A name the registry lacks is reported as unbound.
  if (entry.Level != TAV::Level::Fatal || !TAV::gAPI) return;
  for (const std::string& name : NamesAtTheStop()) {
    const TAV::StrongPtr<Root::APINode> node = TAV::gAPI->Find(name);
    std::fprintf(stderr, "%s %s\n", name.c_str(), node && node->m_ScripterFunction ? "bound" : "unbound");
  }
}

}  // namespace

void EchoBindingsAtTheStop(std::vector<std::string> names) {
  NamesAtTheStop() = std::move(names);
  Root::Log::SetObserver(&EchoWithBindings);
}

namespace {

// A dotted name as the death test's pattern matches it.
std::string Pattern(const std::string& name) {
  // "Root.Plugin" becomes "Root\.Plugin". Only dots are escaped, so other pattern characters in a
  // name would keep their special meaning.
  std::string escaped;
  for (const char c : name) {
    if (c == '.') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The leading group lets any text, line breaks included, stand between the missing-node error and
// the fatal entry.
const char kFatalStop[] = "(.|\n)*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode";

}  // namespace

// The base is constructed before the members, so the lambda reads `before` while it is still
// whole; the move into mBefore comes later. The tested plug-in's steps are left out of the list.
UnregisteredPlugin::UnregisteredPlugin(RegisteredPlugin plugin, std::vector<RegisteredPlugin> before)
    : PluginHost("",
                 [&] {
                   std::vector<TAV::PluginRegistration> steps;
                   for (const RegisteredPlugin& earlier : before) steps.push_back(earlier.steps);
                   return steps;
                 }()),
      mPlugin(plugin),
      mBefore(std::move(before)) {}

// The base goes first because it clears gAPI and deletes the registry; the registrars then refill
// their handles without it.
void UnregisteredPlugin::TearDown() {
  PluginHost::TearDown();
  for (const RegisteredPlugin& earlier : mBefore) earlier.registrar().FillHandles();
  mPlugin.registrar().FillHandles();
}

void UnregisteredPlugin::RegisterWhole() {
  LogCapture log;
  mPlugin.steps.preregister();
  mPlugin.steps.registerNodes();
  mEntries = log.Entries();
}

// Needs RegisterWhole to have run in the same test: without it mEntries is empty and the log check
// passes on nothing.
void UnregisteredPlugin::ExpectWholeTable(const char* top, const std::string& file, TableCounts counts) {
  for (const Root::LogEntry& entry : mEntries) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  const TAV::RegistrationTable* table = mPlugin.registrar().CurrentTable();
  ASSERT_TRUE(table);
  // A step in the table prints as "STEP ?", so it shows up as a difference unless the file has
  // that very line.
  EXPECT_EQ(TableLines(*table, *mAPI, [](const TAV::RegistrationRow&) { return std::string("STEP ?"); }),
            ExpectedTableLines(file));
  const ScopeRows rows = CountRowsByScope(*table);
  const BoundNodes bound = CountBoundNodes(mAPI->Find(top));
  // The number of flagged nodes below `top` must equal the number of held rows, so a node flagged
  // without such a row changes the balance.
  EXPECT_EQ(bound.flagged, rows.held);
  const TableCounts found{rows.lookups, rows.held, bound.invokers, bound.functions, bound.setters};
  EXPECT_EQ(found, counts) << "rows " << found.rows << ", kept " << found.kept << ", invokers " << found.invokers
                           << ", functions " << found.functions << ", setters " << found.setters;
  VisitNodesBelow(mAPI->Find(top), [](const TAV::StrongPtr<Root::APINode>& node) {
    for (const String& issue : node->Func_CheckErrors()) ADD_FAILURE() << node->Func_GetURI() << ": " << issue;
  });
}

void UnregisteredPlugin::ExpectMissingNodeStops(const char* removed, const char* bound, const char* unbound) {
  RemoveNode(mAPI, removed);
  // Runs in the test's own process; only the observer and the table below run in the child, so
  // neither the observer nor the exit affects later tests.
  mPlugin.steps.preregister();
  EXPECT_EXIT(
      {
        EchoBindingsAtTheStop({bound, unbound});
        mPlugin.steps.registerNodes();
      },
      testing::ExitedWithCode(1),
      "\\[Error\\] API node not described: " + Pattern(removed) + "\n" + kFatalStop + "\n" + Pattern(bound) +
          " bound\n" + Pattern(unbound) + " unbound\n");
}

void UnregisteredPlugin::ExpectMissingClassStops(const char* removed, const char* firstMember) {
  RemoveNode(mAPI, removed);
  {
    // The block ends the capture before the death test, which matches the log text on stderr.
    LogCapture log;
    mPlugin.steps.preregister();
    // Compares the whole list, so a second message or a different one fails too.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
  }
  EXPECT_EXIT(mPlugin.steps.registerNodes(), testing::ExitedWithCode(1),
              "\\[Error\\] API node not described: " + Pattern(firstMember) + "\n" + kFatalStop);
}

}  // namespace tavtest
