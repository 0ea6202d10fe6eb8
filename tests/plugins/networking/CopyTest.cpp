// Copies of the Networking classes: pointers shared, values owned, weak
// links taken as they are when copied, a raw connection's native state
// never copied or shared, and Overwrite only from the same class.
#include <gtest/gtest.h>

#include "model/api/APINode.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/transfer/PendingResource.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using Networking::ConnectionHTTP;
using Networking::ConnectionRaw;
using Networking::ConnectionRPC;
using Networking::NativeConnection;
using Networking::PendingResource;
using Networking::RequestResult;
using Networking::RFNetworkFiles;
using TAV::StrongPtr;

using Copies = NetworkingHost;

TEST_F(Copies, AnHTTPCloneSharesItsConnectionAndRequestsAndOwnsItsValues) {
  StrongPtr<ConnectionHTTP> http = ConnectionHTTP::Func__New();
  http->m_ConnectionTCP = ConnectionRaw::Func__New();
  http->m_Certificate = "certificate";
  http->m_Hostname = "example.org";
  http->Func__Add_Requests(RequestResult::Func__New());
  http->Func__Add_Requests(RequestResult::Func__New());
  StrongPtr<ConnectionHTTP> clone = http->Func__Clone();
  EXPECT_EQ(clone->m_ConnectionTCP, http->m_ConnectionTCP);
  ASSERT_EQ(clone->m_Requests.size(), 2);
  EXPECT_EQ(clone->m_Requests[0], http->m_Requests[0]);
  EXPECT_EQ(clone->m_Requests[1], http->m_Requests[1]);
  EXPECT_TRUE(*clone == *http);
  // Its own array and strings.
  clone->Func__RemoveAt_Requests(0);
  clone->m_Hostname = "other.org";
  EXPECT_EQ(http->m_Requests.size(), 2);
  EXPECT_EQ(http->m_Hostname, "example.org");
  EXPECT_EQ(http->m_Certificate, clone->m_Certificate);
  EXPECT_FALSE(*clone == *http);
}

TEST_F(Copies, APendingResourceCopiedAfterItsFormatDiedHasNone) {
  PendingResource pending;
  StrongPtr<RFNetworkFiles> format = RFNetworkFiles::Func__New();
  pending.m_RFNetworkFiles = format;
  pending.m_CurrentVersion = 3;
  pending.m_CurrentFile = 1;
  pending.m_CurrentOffset = int64_t{1} << 40;
  PendingResource alive = pending;
  EXPECT_EQ(alive.m_RFNetworkFiles.lock(), format);
  format.reset();
  PendingResource copy = pending;
  EXPECT_FALSE(copy.m_RFNetworkFiles.lock());
  EXPECT_EQ(copy.m_CurrentVersion, 3);
  EXPECT_EQ(copy.m_CurrentFile, 1);
  EXPECT_EQ(copy.m_CurrentOffset, int64_t{1} << 40);
  EXPECT_TRUE(copy == pending);
  EXPECT_EQ(copy.Get_ProgressMax(), 0);
  EXPECT_EQ(copy.Get_ProgressURI(), "");
}

// A raw connection holding its native state (the socket and TLS objects,
// here the object alone): no copy takes it, and each object frees only its
// own, once.
TEST_F(Copies, ACopyOfARawConnectionCarriesNoNativeState) {
  const int before = NativeConnection::Live();
  {
    StrongPtr<ConnectionRaw> raw = ConnectionRaw::Func__New();
    raw->mNative.reset(new NativeConnection());
    raw->m_AddressIP = "127.0.0.1";
    StrongPtr<ConnectionRaw> clone = raw->Func__Clone();
    EXPECT_FALSE(clone->mNative);
    EXPECT_EQ(clone->m_AddressIP, "127.0.0.1");
    // The class node's construct callback copies as the copy constructor does.
    auto* constructed = static_cast<ConnectionRaw*>(ConnectionRaw::sType.lock()->m_TypeConstruct(raw.Ptr()));
    ASSERT_TRUE(constructed);
    EXPECT_FALSE(constructed->mNative);
    ConnectionRaw::sType.lock()->m_TypeDestroy(constructed);
    // An assignment leaves the target without one; a self-assignment keeps it.
    StrongPtr<ConnectionRaw> target = ConnectionRaw::Func__New();
    target->mNative.reset(new NativeConnection());
    *target = *raw;
    EXPECT_FALSE(target->mNative);
    EXPECT_EQ(target->m_AddressIP, "127.0.0.1");
    *raw = *raw;
    EXPECT_TRUE(raw->mNative);
    target->Overwrite(raw);
    EXPECT_FALSE(target->mNative);
    EXPECT_EQ(NativeConnection::Live(), before + 1);
    clone.reset();
    target.reset();
    EXPECT_EQ(NativeConnection::Live(), before + 1);
  }
  EXPECT_EQ(NativeConnection::Live(), before);
}

// Overwrite copies only from an object of the same class.
TEST_F(Copies, OverwriteWithNothingOrAnotherClassChangesNothing) {
  StrongPtr<ConnectionRaw> raw = ConnectionRaw::Func__New();
  raw->m_Port = 80;
  StrongPtr<ConnectionRPC> rpc = ConnectionRPC::Func__New();
  StrongPtr<RequestResult> request = RequestResult::Func__New();
  for (const StrongPtr<TAV::Abstract>& other : {StrongPtr<TAV::Abstract>(), StrongPtr<TAV::Abstract>(rpc),
                                                 StrongPtr<TAV::Abstract>(request)}) {
    raw->Overwrite(other);
    EXPECT_EQ(raw->m_Port, 80);
  }
  StrongPtr<ConnectionRaw> other = ConnectionRaw::Func__New();
  other->m_Port = 443;
  raw->Overwrite(other);
  EXPECT_EQ(raw->m_Port, 443);
  EXPECT_EQ(raw->GetThis(), raw);
}

}  // namespace
}  // namespace tavtest
