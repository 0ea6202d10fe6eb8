// The Networking plug-in's registration over the fixture registry: its
// classes bound to their nodes in order, every member node of its
// description bound by the rule and agreeing with its binding entry, and
// its enumerations agreeing with their nodes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bind/PluginRegistrar.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/stream/StreamVariants.h"
#include "plugins/networking/connection/PluginEntries.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using NetworkingRegistration = NetworkingHost;

// The nine classes in their order of registration.
TEST_F(NetworkingRegistration, EveryClassHasItsNodeAndEveryMemberItsEntry) {
  std::vector<std::string> classes;
  for (const TAV::ClassRow& row : Networking::Classes()) classes.push_back(row.name);
  EXPECT_EQ(classes, (std::vector<std::string>{"Networking.Connection", "Networking.SendingChunk",
                                               "Networking.ConnectionRaw", "Networking.PendingResource",
                                               "Networking.ConnectionRPC", "Networking.RequestResult",
                                               "Networking.ConnectionHTTP", "Networking.ResourceNetworkFile",
                                               "Networking.RFNetworkFiles"}));
  for (const TAV::ClassRow& row : Networking::Classes()) {
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    // A concrete object class makes objects through its node, the others do not.
    EXPECT_EQ(node->m_TypeNew != nullptr, row.kind == TAV::ClassKind::Type) << row.name;
  }
  const TAV::RegistrationTable* table = Networking::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  const std::span<const TAV::BindingEntry> entries = Networking::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
  EXPECT_TRUE(Networking::g_function_Networking_Connection_Tick);
}

// Each enumeration's name table against its node's constants, in value order.
TEST_F(NetworkingRegistration, EnumerationsAgreeWithTheirNodes) {
  struct Table {
    const char* node;
    const TAV::StringArray* names;
    std::vector<std::string> expected;
  };
  const Table tables[] = {
      {"Networking.ConnectionRaw.ConnectionProtocol", &Networking::ConnectionRaw::EnumNames_ConnectionProtocol,
       {"TCP", "UDP", "TLS"}},
      {"Networking.ConnectionRPC.Message", &Networking::ConnectionRPC::EnumNames_Message,
       {"Null", "Client_UDP", "Server_UDP", "Client_UDP_Received", "Server_UDP_Received", "RPC_Plain", "RPC_Counter"}},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.node);
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(table.node);
    ASSERT_TRUE(node);
    std::vector<std::string> described;
    for (const TAV::StrongPtr<Root::APINode>& constant : node->Get_Children()) described.push_back(constant->m_Name);
    EXPECT_EQ(described, table.expected);
    EXPECT_EQ(std::vector<std::string>(table.names->begin(), table.names->end()), table.expected);
  }
  EXPECT_EQ(static_cast<int>(Networking::ConnectionRaw::Enum_ConnectionProtocol::E_TLS), 2);
  EXPECT_EQ(static_cast<int>(Networking::ConnectionRPC::Enum_Message::E_RPC_Counter), 6);
}

// What the registration table of the description does, counted: the nodes
// it looks up, those it holds and marks, and the slots it fills; and no
// slot filled that no row gave.
TEST_F(NetworkingRegistration, TheTableBindsTheDescribedNodes) {
  const TAV::RegistrationTable* table = Networking::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::set<std::string> lookedUp, accessors;
  int invokers = 0, setters = 0;
  std::set<std::string> functions;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (!row.code) continue;
    const std::string code = row.code;
    if (code.find('C') != std::string::npos || code.find('R') != std::string::npos) continue;
    lookedUp.insert(row.name);
    if (code.find('h') == std::string::npos) accessors.insert(row.name);
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(row.name);
    ASSERT_TRUE(node) << row.name;
    if (node->m_ScripterCaller) ++invokers;
    if (node->m_ScripterSetter) ++setters;
    if (node->m_ScripterFunction) functions.insert(row.name);
    EXPECT_EQ(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered), code.find('h') != std::string::npos)
        << row.name;
  }
  EXPECT_EQ(lookedUp.size(), 382u);
  EXPECT_EQ(table->Held().size(), 135u);
  EXPECT_EQ(accessors.size(), 247u);
  EXPECT_EQ(invokers, 19);
  EXPECT_EQ(functions.size(), 380u);
  EXPECT_EQ(setters, 71);
  // The spawned senders and callback makers are no rows of their own and
  // stay unbound: their functions went to the nodes they stand for.
  for (const char* name : {"Networking.ConnectionRPC._Send_NetNoOp", "Networking.ConnectionRPC._Callback_Tick"}) {
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(name);
    ASSERT_TRUE(node) << name;
    EXPECT_FALSE(node->m_ScripterFunction) << name;
    EXPECT_FALSE(lookedUp.contains(name)) << name;
  }
  // No node of the plug-in holds a slot that no row gave it.
  std::vector<std::string> unrowed;
  std::function<void(const TAV::StrongPtr<Root::APINode>&, const std::string&)> walk =
      [&](const TAV::StrongPtr<Root::APINode>& node, const std::string& name) {
        if (!lookedUp.contains(name) &&
            (node->m_ScripterCaller || node->m_ScripterFunction || node->m_ScripterSetter))
          unrowed.push_back(name);
        for (const TAV::StrongPtr<Root::APINode>& child : node->Get_Children())
          if (child) walk(child, name + "." + child->m_Name);
      };
  walk(mAPI->Find("Networking"), "Networking");
  EXPECT_EQ(unrowed, std::vector<std::string>());
  int id = 0;
  for (const char* name : {"NetNoOp", "NetResourceRequest", "NetResourceSize", "NetResourceChunk"}) {
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(std::string("Networking.ConnectionRPC.") + name);
    EXPECT_EQ(node->m_NetworkFunctionID, ++id) << name;
    EXPECT_EQ(Networking::ConnectionRPC::sNetworkFunctions[id].lock(), node) << name;
  }
}

// The entry points through their native invokers and from Lua (which
// tests no count): PluginInit and PluginEnd do nothing, as often as they
// are called; PluginTerminate lets the list of live connections go, while
// the connections that someone holds live on.
TEST_F(NetworkingRegistration, TheEntryPoints) {
  auto call = [&](const char* name) {
    Root::StreamVariants arguments;
    mAPI->Find(std::string("Networking.") + name)->Func_Call(arguments, {});
  };
  TAV::StrongPtr<Networking::ConnectionRaw> raw = Networking::ConnectionRaw::Func__New();
  TAV::StrongPtr<Networking::ConnectionRPC> rpc = Networking::ConnectionRPC::Func__New();
  SetGlobal("held", rpc, Networking::ConnectionRPC::sType.lock());
  LogCapture log;
  call("PluginInit");
  call("PluginInit");
  call("PluginEnd");
  EXPECT_EQ(Try("Networking.PluginInit() Networking.PluginInit(1, 2) Networking.PluginEnd('x')"), "");
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
  EXPECT_EQ(Networking::Connection::Get_Connections().size(), 2);

  call("PluginTerminate");
  EXPECT_EQ(Networking::Connection::Get_Connections().size(), 0);
  EXPECT_EQ(raw.use_count(), 1);
  EXPECT_EQ(Try("assert(#held.Connections == 0 and held.Hosting == 0)"), "");
  // Connections made afterwards are listed again; a script terminates as
  // the engine does.
  TAV::StrongPtr<Networking::ConnectionHTTP> http = Networking::ConnectionHTTP::Func__New();
  EXPECT_EQ(Try("assert(#held.Connections == 1) Networking.PluginTerminate(7) assert(#held.Connections == 0)"), "");
  raw.reset();
  EXPECT_EQ(Networking::Connection::Get_Connections().size(), 0);
}

}  // namespace
}  // namespace tavtest
