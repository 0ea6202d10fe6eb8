// The connections' lifecycle: a connection made by its factory is listed
// once at the end of Networking.Connection.Connections and ticks; a clone
// ticks and is not listed; a released connection leaves both, whatever the
// order of the releases; an emptied list stays empty.
#include <gtest/gtest.h>

#include <vector>

#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using Networking::Connection;
using Networking::ConnectionRaw;
using Networking::ConnectionRPC;
using TAV::StrongPtr;

using ConnectionLifecycle = NetworkingHost;

int Listed() { return Connection::Get_Connections().size(); }

// How many ticks are registered for the object.
int TicksOf(const void* object) {
  int ticks = 0;
  for (const Root::Callback& tick : Root::SystemInfo::s_Ticks) ticks += tick.mThisAddress == object;
  return ticks;
}

TEST_F(ConnectionLifecycle, AFactoryMadeConnectionIsListedOnceAndTicks) {
  StrongPtr<ConnectionRaw> first = ConnectionRaw::Func__New();
  StrongPtr<ConnectionRPC> rpc = ConnectionRPC::Func__New();
  ASSERT_EQ(Listed(), 2);
  EXPECT_EQ(Connection::Get_Connections()[1].lock().Ptr(), rpc.Ptr());
  EXPECT_EQ(TicksOf(rpc.Ptr()), 1);
  EXPECT_EQ(Root::SystemInfo::s_Ticks.begin()->Get_Function(), Networking::g_function_Networking_Connection_Tick);
  // Every member at its default.
  EXPECT_TRUE(*rpc == ConnectionRPC());
  EXPECT_FALSE(rpc->m_Hosting || rpc->m_Connected || rpc->m_CanUDP);
  EXPECT_FALSE(rpc->m_ConnectionTCP || rpc->m_ConnectionUDP || rpc->m_AcceptedConnection || rpc->m_Domain);
  EXPECT_EQ(rpc->m_TimeLastSent, 0);
  EXPECT_EQ(rpc->m_Clients.size() + rpc->m_PendingResourcesSend.size() + rpc->m_PendingResourcesReceive.size() +
                rpc->m_ManagedResources.size(),
            0);
  EXPECT_TRUE(rpc->mSendCounters.empty() && rpc->mReceiveCounters.empty());
  EXPECT_FALSE(rpc->m_Owner.lock());
  EXPECT_EQ(first->m_Protocol, ConnectionRaw::Enum_ConnectionProtocol::E_TCP);
  EXPECT_EQ(first->m_Port, 0);
  EXPECT_TRUE(first->m_AddressName.empty() && first->m_AddressIP.empty());
  EXPECT_EQ(first->m_BufferSend.Get_Size() + first->m_BufferReceive.Get_Size() + first->m_ReceivedMessageData.Get_Size(),
            0);
  EXPECT_FALSE(first->mNative);
  // A clone ticks and is not listed.
  StrongPtr<ConnectionRPC> clone = rpc->Func__Clone();
  EXPECT_EQ(Listed(), 2);
  EXPECT_EQ(TicksOf(clone.Ptr()), 1);
  const void* address = rpc.Ptr();
  rpc.reset();
  EXPECT_EQ(Listed(), 1);
  EXPECT_EQ(TicksOf(address), 0);
  // The clone's release removes no live connection's entry.
  clone.reset();
  ASSERT_EQ(Listed(), 1);
  EXPECT_EQ(Connection::Get_Connections()[0].lock().Ptr(), first.Ptr());
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), 1);
}

TEST_F(ConnectionLifecycle, ReleasesInAnyOrderLeaveNoDeadEntry) {
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
  for (const std::vector<int>& order : orders) {
    std::vector<StrongPtr<ConnectionRaw>> connections;
    for (int i = 0; i < 5; ++i) connections.push_back(ConnectionRaw::Func__New());
    for (int i : order) {
      connections[i].reset();
      int live = 0;
      for (const StrongPtr<ConnectionRaw>& connection : connections) live += connection != nullptr;
      ASSERT_EQ(Listed(), live);
      // The survivors in creation order.
      int at = 0;
      for (const StrongPtr<ConnectionRaw>& connection : connections) {
        if (connection) {
          EXPECT_EQ(Connection::Get_Connections()[at++].lock().Ptr(), connection.Ptr());
        }
      }
    }
    EXPECT_TRUE(Root::SystemInfo::s_Ticks.empty());
  }
}

// A raw connection that holds another in RelaySend: the chain of releases
// takes both entries out.
TEST_F(ConnectionLifecycle, AChainOfReleasesLeavesNoDeadEntry) {
  StrongPtr<ConnectionRaw> outer = ConnectionRaw::Func__New();
  outer->m_RelaySend = ConnectionRaw::Func__New();
  outer->m_RelayReceive.push_back(outer->m_RelaySend->Func__Clone());
  ASSERT_EQ(Listed(), 2);
  outer.reset();
  EXPECT_EQ(Listed(), 0);
  EXPECT_TRUE(Root::SystemInfo::s_Ticks.empty());
}

TEST_F(ConnectionLifecycle, AfterTheListIsEmptiedAReleaseChangesNothing) {
  StrongPtr<ConnectionRaw> raw = ConnectionRaw::Func__New();
  StrongPtr<ConnectionRaw> kept = ConnectionRaw::Func__New();
  Connection::Func__Clear_Connections();
  EXPECT_EQ(Listed(), 0);
  raw.reset();
  EXPECT_EQ(Listed(), 0);
  StrongPtr<ConnectionRaw> next = ConnectionRaw::Func__New();
  ASSERT_EQ(Listed(), 1);
  kept.reset();
  ASSERT_EQ(Listed(), 1);
  EXPECT_EQ(Connection::Get_Connections()[0].lock().Ptr(), next.Ptr());
}

}  // namespace
}  // namespace tavtest
