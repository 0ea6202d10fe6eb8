// The Networking plug-in's registration over the fixture registry: its
// classes bound to their nodes in order, every member node of its
// description bound by the rule and agreeing with its binding entry, and
// its enumerations agreeing with their nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/PluginRegistrar.h"
#include "kit/ArityCheck.h"
#include "model/api/APINode.h"
#include "plugins/networking/connection/ConnectionRaw.h"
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

}  // namespace
}  // namespace tavtest
