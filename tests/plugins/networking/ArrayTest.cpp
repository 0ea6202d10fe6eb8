// The array members of the Networking classes: indexes from the back, the
// bad-index fallbacks with their messages, and the element equality of
// _Insert_ and _Remove_ (pointers by object, weak ones locked, two expired
// ones equal).
#include <gtest/gtest.h>

#include "kit/LogCapture.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using Networking::Connection;
using Networking::ConnectionHTTP;
using Networking::ConnectionRaw;
using Networking::ConnectionRPC;
using Networking::RequestResult;
using TAV::StrongPtr;
using TAV::WeakPtr;

constexpr int kError = 5;

using ArrayMembers = NetworkingHost;

TEST_F(ArrayMembers, GetBackAtCountsFromTheEndAndReportsTheWrappedIndex) {
  StrongPtr<ConnectionHTTP> http = ConnectionHTTP::Func__New();
  StrongPtr<RequestResult> first = RequestResult::Func__New();
  StrongPtr<RequestResult> last = RequestResult::Func__New();
  http->Func__Add_Requests(first);
  http->Func__Add_Requests(last);
  EXPECT_EQ(http->Func__GetBackAt_Requests(0), last);
  EXPECT_EQ(http->Func__GetBackAt_Requests(1), first);
  LogCapture log;
  EXPECT_FALSE(http->Func__GetBackAt_Requests(2));
  EXPECT_TRUE(log.Has(kError, "Invalid 'Networking::RequestResult' array index: 4294967295, size: 2"))
      << testing::PrintToString(log.Messages());
}

// A weak element that has expired equals any other expired one: removing
// an expired pointer takes out the first dead entry.
TEST_F(ArrayMembers, RemovingAnExpiredConnectionTakesTheFirstDeadEntry) {
  StrongPtr<ConnectionRaw> live = ConnectionRaw::Func__New();
  StrongPtr<ConnectionRaw> dying = ConnectionRaw::Func__New();
  WeakPtr<Connection> expired;
  {
    StrongPtr<ConnectionRaw> gone = ConnectionRaw::Func__New();
    expired = gone;
  }
  // A script lists the dying connection twice, after the live one.
  Connection::Func__Add_Connections(dying);
  ASSERT_EQ(Connection::Func__Size_Connections(), 3);
  Connection::Func__Remove_Connections(expired);
  EXPECT_EQ(Connection::Func__Size_Connections(), 3);
  dying.reset();
  // Its destruction removed one of its two entries; the other is dead.
  ASSERT_EQ(Connection::Func__Size_Connections(), 2);
  EXPECT_EQ(Connection::Func__GetAt_Connections(0).lock(), live);
  EXPECT_TRUE(Connection::Func__GetAt_Connections(1).expired());
  Connection::Func__Remove_Connections(expired);
  ASSERT_EQ(Connection::Func__Size_Connections(), 1);
  EXPECT_EQ(Connection::Func__GetAt_Connections(0).lock(), live);
  // In order again: the live connection's release takes its entry out.
  StrongPtr<ConnectionRaw> next = ConnectionRaw::Func__New();
  live.reset();
  ASSERT_EQ(Connection::Func__Size_Connections(), 1);
  EXPECT_EQ(Connection::Func__GetAt_Connections(0).lock(), next);
}

TEST_F(ArrayMembers, InsertGoesBeforeTheFirstEqualElementOrNowhere) {
  StrongPtr<ConnectionRPC> host = ConnectionRPC::Func__New();
  StrongPtr<ConnectionRPC> a = ConnectionRPC::Func__New();
  StrongPtr<ConnectionRPC> b = ConnectionRPC::Func__New();
  StrongPtr<ConnectionRPC> value = ConnectionRPC::Func__New();
  for (const StrongPtr<ConnectionRPC>& client : {a, b, a}) host->Func__Add_Clients(client);
  host->Func__Insert_Clients(a, value);
  ASSERT_EQ(host->Func__Size_Clients(), 4);
  EXPECT_EQ(host->m_Clients[0], value);
  EXPECT_EQ(host->m_Clients[1], a);
  EXPECT_EQ(host->m_Clients[3], a);
  LogCapture log;
  host->Func__Insert_Clients(ConnectionRPC::Func__New(), value);
  EXPECT_EQ(host->Func__Size_Clients(), 4);
  EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
}  // namespace tavtest
