// The Networking classes from Lua through their rule-bound members: array
// setters that take a whole table or nothing, the messages of the array
// and pointer conversions, weak elements, lent record elements, the
// integer and enumeration properties, and the Tick nodes' callbacks.
#include <gtest/gtest.h>

#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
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

// A chunk's metadata reaches scripts whether or not it was queued with
// any: an empty stream for a chunk queued without, the bytes for one queued
// with them, and a write through the lent stream changes the stored chunk.
TEST_F(NetworkingLua, AChunksMetadataIsThereForScripts) {
  Root::StreamMemory none, some;
  some.Func_WriteInt(7);
  mRaw->Func_SendString("a", none);
  mRaw->Func_SendString("b", some);
  ASSERT_EQ(Try("local chunks = raw.BufferSendChunks "
                "assert(chunks[1].Metadata.Size == 0) assert(chunks[2].Metadata.Size == 4) "
                "raw.BufferSendChunks[2].Metadata.Seek = 0 assert(raw.BufferSendChunks[2].Metadata:ReadInt() == 7) "
                "raw.BufferSendChunks[1].Metadata:WriteInt(9)"),
            "");
  Root::StreamMemory nine;
  nine.Func_WriteInt(9);
  EXPECT_EQ(mRaw->m_BufferSendChunks[0].Get_Metadata().Get_Data(), nine.Get_Data());
  EXPECT_EQ(mRaw->m_BufferSendChunks[1].Get_Metadata(), some);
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

// The script surface's edge cases, one row each on fresh objects (the
// fixture's globals where a row names them): optional arguments and their
// counts, callbacks instead of ticks, senders, arrays, setters, records
// that must be given, and the native-call guard. `error` is the Lua error
// the row raises, or its beginning; empty when it raises none.
TEST_F(NetworkingLua, EdgeCasesOfTheScriptSurface) {
  StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  SetGlobal("res", resource, Root::Resource::sType.lock());
  struct Row {
    const char* code;
    const char* error;
  };
  const Row rows[] = {
      // HTTP Connect: the host alone connects over TLS to the protocol's port, named by the host.
      {"local h = Networking.ConnectionHTTP() assert(h:Connect('127.0.0.1') == 1) "
       "assert(h.Secure == 1 and h.Hostname == '127.0.0.1' and h.ConnectionTCP.Protocol == 2)",
       ""},
      {"local h = Networking.ConnectionHTTP() h:Connect('127.0.0.1', 8080, 0) "
       "assert(h.Secure == 0 and h.ConnectionTCP.Protocol == 0)",
       ""},
      {"local h = Networking.ConnectionHTTP() h:Connect('127.0.0.1', 8080, true) "
       "assert(h.Secure == 1 and h.ConnectionTCP.Protocol == 2)",
       ""},
      {"http:Connect()", "Function 'Networking::ConnectionHTTP::Connect' expected 1 to 5 arguments, but 0 was provided."},
      {"http:Connect('a', 1, 0, '', '', '')",
       "Function 'Networking::ConnectionHTTP::Connect' expected 1 to 5 arguments, but 6 was provided."},
      {"assert(Root.Structure.PointerValid(http.ConnectionTCP) == 0 and http.Hostname == '')", ""},
      // RPC Connect and Host.
      {"rpc:Connect('127.0.0.1')", "Function 'Networking::ConnectionRPC::Connect' expected 2 to 4 arguments, but 1 was provided."},
      {"rpc:Host('127.0.0.1', 0, '', '', '')",
       "Function 'Networking::ConnectionRPC::Host' expected 2 to 4 arguments, but 5 was provided."},
      {"local r = Networking.ConnectionRPC() r:Connect('127.0.0.1', 9) assert(r.ConnectionTCP.Protocol == 0)", ""},
      {"local r = Networking.ConnectionRPC() r:Connect('127.0.0.1', 9, 'insecure') assert(r.ConnectionTCP.Protocol == 2)",
       ""},
      // Tick gives a callback and ticks nothing.
      {"local r = Networking.ConnectionRPC() local cb = r:Tick() "
       "assert(Root.Callback._Get_DebugFunctionPath(cb) == 'Networking.ConnectionRPC.Tick' and r.TimeLastSent == 0)",
       ""},
      {"Networking.ConnectionRPC.Tick(rpc, 1)",
       "Function 'Networking::ConnectionRPC::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
      {"Networking.ConnectionHTTP.Tick(http, 1)",
       "Function 'Networking::ConnectionHTTP::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
      // A network function sends over the link it is given and runs nothing here.
      {"assert(Networking.ConnectionRPC.NetResourceChunk(null, 1, 2, 3, 4, {}) == 0)", ""},
      {"local r = Networking.ConnectionRPC() r.Connected = 1 r.ConnectionTCP = Networking.ConnectionRaw() "
       "assert(Networking.ConnectionRPC.NetResourceChunk(r, 1, 2, 3, 4, {5, 6}) == 1) "
       "assert(#r.ConnectionTCP.BufferSendChunks == 1)",
       ""},
      // Raw connections: optional texts, counts, nobody to accept.
      {"local c = Networking.ConnectionRaw() c:Connect('127.0.0.1', 9, 0) c:Connect('127.0.0.1', 9, 0, '') "
       "assert(c.Port == 9)",
       ""},
      {"local c = Networking.ConnectionRaw() assert(c:Host('127.0.0.1', 0, 0) == 1) "
       "assert(Root.Structure.PointerValid(c:Accept()) == 0) "
       "local d = Networking.ConnectionRaw() assert(d:Host('127.0.0.1', 0, 0, '') == 1) d:Close() c:Close()",
       ""},
      {"raw:Connect('127.0.0.1', 9)", "Function 'Networking::ConnectionRaw::Connect' expected 3 to 5 arguments, but 2 was provided."},
      {"raw:Host('127.0.0.1', 9, 0, '', '', '')",
       "Function 'Networking::ConnectionRaw::Host' expected 3 to 5 arguments, but 6 was provided."},
      {"raw:Create()", "Function 'Networking::ConnectionRaw::Create' expected 1 argument(s), but 0 was provided."},
      // Arrays.
      {"local h = Networking.ConnectionHTTP() local last = Networking.RequestResult() last.RequestText = 'last' "
       "h.Requests = {Networking.RequestResult(), last} assert(h:_GetBackAt_Requests(0).RequestText == 'last')",
       ""},
      {"local r = Networking.ConnectionRPC() r:_Add_Clients(Networking.ConnectionRPC()) "
       "r:_Insert_Clients(Networking.ConnectionRPC(), Networking.ConnectionRPC()) assert(#r.Clients == 1)",
       ""},
      {"local r = Networking.ConnectionRPC() r:_Add_ManagedResources(res) r:_Add_ManagedResources(res) "
       "r:_Remove_ManagedResources(res) assert(#r.ManagedResources == 1)",
       ""},
      // Setters.
      {"local c = Networking.ConnectionRaw() c.TotalBytesSent = 8589934593 assert(c.TotalBytesSent == 8589934593) "
       "c.Listening = 2 assert(c.Listening == 1) c.StatusError = true assert(c.StatusError == 1)",
       ""},
      {"local c = Networking.ConnectionRaw() c.BufferSend:WriteInt(7) assert(c.BufferSend.Size == 4) "
       "local s = Root.StreamMemory._New() s:WriteInt(1) c.BufferSend = s s:WriteInt(2) "
       "assert(c.BufferSend.Size == 4 and s.Size == 8)",
       ""},
      {"local c = Networking.ConnectionRPC() assert(#rpc.Connections > 0) c:_Clear_Connections() "
       "assert(#rpc.Connections == 0 and #http.Connections == 0)",
       ""},
      {"raw:_Set_Port()", "Setter function 'Networking::ConnectionRaw::Port' expected 1 argument, but 0 was provided."},
      {"raw:_Set_Port(1, 2)", "Setter function 'Networking::ConnectionRaw::Port' expected 1 argument, but 2 was provided."},
      // Records must be given.
      {"http:SendRequest('GET', '/', null, Root.MapStringVariant(), Root.StreamMemory._New())",
       "Structure of type 'Root.MapStringVariant' is null."},
      {"rpc:SendRPC(Root.APINode(), null, Root.StreamMemory._New())", "Structure of type 'Root.Stream' is null."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    const std::string error = Try(row.code);
    EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error) << error;
    if (*row.error == 0) {
      EXPECT_EQ(error, "");
    }
  }
}

// While native calls are held, the direct calls run and ignore extra
// values; the functions with arguments read them and do nothing.
TEST_F(NetworkingLua, TheGuardHoldsOnlyFunctionsWithArguments) {
  mRPC->Func__Add_Clients(ConnectionRPC::Func__New());
  TAV::gSuppressNativeCalls = true;
  EXPECT_EQ(Try("raw:Reset(1) raw:Close(2) rpc:Reset(3) rpc:Close(4) http:Reset(5) rpc:_Clear_Clients(6) "
                "assert(#rpc.Clients == 0, 'clear') assert(raw:_Clone(7).Port == 0, 'clone') "
                "assert(Networking.ConnectionRaw._New(8) ~= nil, 'new nil') assert(Networking.ConnectionRaw._New(8).Port == 0, 'new') "
                "assert(raw:Create(0) == nil, 'create') assert(rpc:Connect('127.0.0.1', 9) == nil, 'connect') "
                "assert(http:Connect('127.0.0.1') == nil, 'http') raw.Port = 5 assert(raw.Port == 0, 'port')"),
            "");
  TAV::gSuppressNativeCalls = false;
  EXPECT_FALSE(mRPC->m_ConnectionTCP);
  EXPECT_FALSE(mHTTP->m_ConnectionTCP);
}

}  // namespace
}  // namespace tavtest
