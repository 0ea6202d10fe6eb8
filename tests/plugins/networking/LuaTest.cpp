// The Networking classes from Lua through their rule-bound members: array
// setters that take a whole table or nothing, the messages of the array
// and pointer conversions, weak elements, lent record elements, the
// integer and enumeration properties, and the Tick nodes' callbacks.
#include <gtest/gtest.h>

#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "kit/LogCapture.h"
#include "model/resource/Resource.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/http/RequestResult.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "NetworkingHost.h"

namespace tavtest {
namespace {

using Networking::ConnectionHTTP;
using Networking::ConnectionRaw;
using Networking::ConnectionRPC;
using Networking::PendingResource;
using Networking::RequestResult;
using TAV::StrongPtr;

constexpr int kError = 5;

// A raw, an RPC and an HTTP connection and a request as the Lua globals
// "raw", "rpc", "http" and "request".
class NetworkingLua : public NetworkingHost {
 protected:
  void SetUp() override {
    NetworkingHost::SetUp();
    mRaw = ConnectionRaw::Func__New();
    mRPC = ConnectionRPC::Func__New();
    mHTTP = ConnectionHTTP::Func__New();
    mRequest = RequestResult::Func__New();
    SetGlobal("raw", mRaw, ConnectionRaw::sType.lock());
    SetGlobal("rpc", mRPC, ConnectionRPC::sType.lock());
    SetGlobal("http", mHTTP, ConnectionHTTP::sType.lock());
    SetGlobal("request", mRequest, RequestResult::sType.lock());
  }
  void TearDown() override {
    mRaw.reset();
    mRPC.reset();
    mHTTP.reset();
    mRequest.reset();
    NetworkingHost::TearDown();
  }
  // A variant as the Lua global of that name, owned by Lua.
  void SetVariant(const char* name, Root::Variant* value) {
    TAV::LuaPushNewCPtr(mLua, value, Root::Variant::sType.lock());
    TAV::LuaSetField(mLua, name, true, true);
  }

  StrongPtr<ConnectionRaw> mRaw;
  StrongPtr<ConnectionRPC> mRPC;
  StrongPtr<ConnectionHTTP> mHTTP;
  StrongPtr<RequestResult> mRequest;
};

TEST_F(NetworkingLua, AnArraySetterWithOneWrongElementChangesNothing) {
  StrongPtr<ConnectionRPC> client = ConnectionRPC::Func__New();
  mRPC->Func__Add_Clients(client);
  EXPECT_EQ(Try("rpc.Clients = {Networking.ConnectionRPC(), raw}"),
            "Value of type 'Networking.ConnectionRPC' expected; found: Class__StrongPtr__Networking__ConnectionRaw");
  ASSERT_EQ(mRPC->m_Clients.size(), 1);
  EXPECT_EQ(mRPC->m_Clients[0], client);
  EXPECT_EQ(Try("raw.BufferSendChunks = {Networking.SendingChunk(), raw}"),
            "Value of type 'Networking.SendingChunk' expected; found: Class__StrongPtr__Networking__ConnectionRaw");
  EXPECT_EQ(mRaw->m_BufferSendChunks.size(), 0);
  EXPECT_EQ(Try("rpc.Clients = {Networking.ConnectionRPC(), Networking.ConnectionRPC()} assert(#rpc.Clients == 2)"),
            "");
}

TEST_F(NetworkingLua, ASingleValueIsNoArray) {
  SetVariant("one", new Root::Variant(7));
  EXPECT_EQ(Try("raw.BufferSendChunks = one"),
            "Array of type 'Networking.SendingChunk' expected but non-array was provided.");
  EXPECT_EQ(Try("rpc.Clients = one"), "Array expected but non-array was provided.");
}

TEST_F(NetworkingLua, ARequestTakesAnHTTPConnectionOnly) {
  EXPECT_EQ(Try("request.Connection = http"), "");
  EXPECT_EQ(mRequest->m_Connection.lock(), mHTTP);
  EXPECT_EQ(Try("request.Connection = raw"),
            "Value of type 'Networking.ConnectionHTTP' expected; found: Class__StrongPtr__Networking__ConnectionRaw");
  EXPECT_EQ(mRequest->m_Connection.lock(), mHTTP);
}

// Connect takes 1 to 5 arguments (port 0, secure, no certificate, the
// address as host name); SendRequest takes its five and queues the request.
TEST_F(NetworkingLua, AnHTTPConnectionConnectsWithDefaultsAndQueuesRequests) {
  EXPECT_EQ(Try("http:Connect('127.0.0.1')"), "");
  ASSERT_TRUE(mHTTP->m_ConnectionTCP);
  EXPECT_EQ(mHTTP->m_ConnectionTCP->m_Port, 443);
  EXPECT_EQ(mHTTP->m_ConnectionTCP->m_Protocol, ConnectionRaw::Enum_ConnectionProtocol::E_TLS);
  EXPECT_TRUE(mHTTP->m_Secure);
  EXPECT_EQ(mHTTP->m_Hostname, "127.0.0.1");
  EXPECT_EQ(Try("http:Connect('127.0.0.1', 8080, 0, '', 'example.test')"), "");
  EXPECT_EQ(mHTTP->m_ConnectionTCP->m_Port, 8080);
  EXPECT_FALSE(mHTTP->m_Secure);
  EXPECT_EQ(mHTTP->m_Hostname, "example.test");
  EXPECT_EQ(Try("local headers = Root.MapStringVariant._New()\n"
                "headers:Set('Accept', 'text/plain')\n"
                "local body = Root.StreamMemory._New()\n"
                "body:WriteByte(65)\n"
                "local r = http:SendRequest('PUT', '/x', headers, Root.MapStringVariant._New(), body)\n"
                "assert(r.Sent == 0 and r.Received == 0)"),
            "");
  ASSERT_EQ(mHTTP->m_Requests.size(), 1);
  EXPECT_EQ(mHTTP->m_Requests[0]->m_RequestText,
            "PUT /x HTTP/1.1\r\nHost: example.test\r\nAccept: text/plain\r\nContent-Length: 1\r\n\r\nA");
}

// The Tick node of each class gives a callback of itself on the object and
// ticks nothing. A variant holding a raw connection passes where a
// connection is expected (the pull of Connection's callback maker, Owner).
TEST_F(NetworkingLua, TickNodesMakeCallbacksAndVariantsPassAsConnections) {
  EXPECT_EQ(Try("local cb = Networking.Connection.Tick(raw) "
                "assert(Root.Callback._Get_DebugFunctionPath(cb) == 'Networking.Connection.Tick')"),
            "");
  EXPECT_EQ(Try("local cb = raw:Tick() "
                "assert(Root.Callback._Get_DebugFunctionPath(cb) == 'Networking.ConnectionRaw.Tick')"),
            "");
  EXPECT_EQ(Try("local cb = http:Tick() "
                "assert(Root.Callback._Get_DebugFunctionPath(cb) == 'Networking.ConnectionHTTP.Tick')"),
            "");
  EXPECT_EQ(Try("raw:Reset() rpc:Reset() http:Reset()"), "");
  SetVariant("held", new Root::Variant(StrongPtr<TAV::Abstract>(mRaw), ConnectionRaw::sType.lock()));
  EXPECT_EQ(Try("rpc.Owner = held"), "");
  EXPECT_EQ(mRPC->m_Owner.lock(), mRaw);
  lua_getglobal(mLua, "held");
  StrongPtr<Networking::Connection> pulled;
  TAV::LuaPullPointer(mLua, -1, pulled);
  lua_pop(mLua, 1);
  EXPECT_EQ(pulled, mRaw);
}

TEST_F(NetworkingLua, BadIndexesAndExpiredElementsGiveEmptyPointers) {
  LogCapture log;
  EXPECT_EQ(Try("assert(Root.Structure.PointerValid(rpc:_GetAt_Clients(-1)) == 0)"), "");
  EXPECT_TRUE(log.Has(kError, "Invalid 'Networking::ConnectionRPC' array index: 4294967295, size: 0"))
      << testing::PrintToString(log.Messages());
  {
    StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
    mRPC->Func__Add_ManagedResources(resource);
  }
  EXPECT_EQ(Try("assert(#rpc.ManagedResources == 1) assert(Root.Structure.PointerValid(rpc.ManagedResources[1]) == 0) "
                "assert(Root.Structure.PointerValid(rpc:_GetAt_ManagedResources(0)) == 0)"),
            "");
}

// A pending resource read through the array is the stored record; once the
// array has shrunk, it reports the bad index instead of reading freed memory.
TEST_F(NetworkingLua, ALentPendingResourceFollowsItsArray) {
  PendingResource pending;
  pending.m_CurrentFile = 4;
  mRPC->Func__Add_PendingResourcesSend(pending);
  mRPC->Func__Add_PendingResourcesSend(pending);
  ASSERT_EQ(Try("rawset(_G, 'kept', rpc.PendingResourcesSend[2]) kept.CurrentOffset = 9 "
                "assert(rpc:_GetAt_PendingResourcesSend(1).CurrentFile == 4)"),
            "");
  EXPECT_EQ(mRPC->m_PendingResourcesSend[1].m_CurrentOffset, 9);
  mRPC->m_PendingResourcesSend.clear();
  LogCapture log;
  Try("return kept.CurrentOffset");
  EXPECT_TRUE(log.Contains("array index: 1, size: 0")) << testing::PrintToString(log.Messages());
  EXPECT_EQ(Try("assert(#rpc.PendingResourcesSend == 0)"), "");
}

TEST_F(NetworkingLua, IntegersAndEnumerationsWrapAsTheirWidth) {
  EXPECT_EQ(Try("raw.Port = 4294967296 + 80 assert(raw.Port == 80) "
                "raw.Protocol = -1 assert(raw.Protocol == 4294967295) "
                "raw.Protocol = Networking.ConnectionRaw.ConnectionProtocol.TLS assert(raw.Protocol == 2)"),
            "");
  EXPECT_EQ(mRaw->m_Port, 80);
  EXPECT_EQ(mRaw->m_Protocol, ConnectionRaw::Enum_ConnectionProtocol::E_TLS);
  // A Lua boolean is read as 1, as the kit reads it.
  EXPECT_EQ(Try("raw.Hosting = true assert(raw.Hosting == 1)"), "");
}

TEST_F(NetworkingLua, ScriptsMakeCloneAndListConnections) {
  EXPECT_EQ(Try("local n = #Networking.Connection.Connections "
                "local c = Networking.ConnectionRPC() assert(#Networking.Connection.Connections == n + 1) "
                "local d = c:_Clone() assert(#Networking.Connection.Connections == n + 1) "
                "assert(Networking.Connection:_Size_Connections() == n + 1) "
                "assert(rpc.AddressIP == '') assert(rpc.TotalBytesSent == 0) "
                "local p = Networking.PendingResource() assert(p.ProgressMax == 0) assert(p.ProgressURI == '') "
                "local f = Networking.RFNetworkFiles() assert(f.ManagedID == -1) assert(f.LocalID == -1)"),
            "");
}

}  // namespace
}  // namespace tavtest
