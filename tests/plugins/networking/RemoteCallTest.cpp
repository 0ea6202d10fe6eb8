// Network functions over an RPC link: the senders and Func_SendRPC (the
// channel, the kind and the counter by the function's flags), and receiving
// a call as a peer's input (its own length fields, its flags, its counter,
// its arguments read with the peer's scripts dropped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "RpcLinks.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/networking/rpc/NetworkFunction.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using Message = Networking::ConnectionRPC::Enum_Message;
using Networking::ConnectionRPC;

struct Frame {
  int kind;
  std::string payload;
};

// The messages queued in a raw connection's send buffer, in order.
std::vector<Frame> Queued(const Raw& raw) {
  const std::string& bytes = raw->m_BufferSend.Get_Data();
  std::vector<Frame> frames;
  for (size_t at = static_cast<size_t>(raw->m_BufferSendOffset); at + 9 <= bytes.size();) {
    int32_t length = 0, payload = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    std::memcpy(&payload, bytes.data() + at + 5, 4);
    frames.push_back({static_cast<uint8_t>(bytes[at + 4]), bytes.substr(at + 9, static_cast<size_t>(payload))});
    at += static_cast<size_t>(length);
  }
  return frames;
}

std::string IntArgument(int32_t value) {
  Root::StreamMemory stream;
  stream.Func_WriteInt(value);
  return stream.Get_Data();
}

int IdOf(const char* name) { return probe::Node(name)->m_NetworkFunctionID; }

class RemoteCalls : public RpcLinks {
 protected:
  // A host and a client through the handshake, and the host's link for it.
  void Connect() {
    mHost = Host();
    mClient = Client(mHost);
    ASSERT_TRUE(Handshake(mHost, {mClient}));
    mServer = Accepted(mHost, mClient);
    probe::Calls().clear();
  }

  Link mHost, mClient, mServer;
};

// The node's flags pick the channel and the kind, and only ordered calls
// that may be lost carry a counter. Without UDP everything goes ordered and
// guaranteed over TCP; a guaranteed call goes over TCP also where UDP is up.
TEST_F(RemoteCalls, FlagsPickChannelKindAndCounter) {
  Connect();
  const struct {
    const char* function;
    bool canUDP;
    bool overUDP;
    Message kind;
  } cases[] = {
      {"Plain", false, false, Message::E_RPC_Plain},      {"Plain", true, true, Message::E_RPC_Plain},
      {"Ordered", false, false, Message::E_RPC_Plain},    {"Ordered", true, true, Message::E_RPC_Counter},
      {"Guaranteed", true, false, Message::E_RPC_Plain},  {"Echo", true, false, Message::E_RPC_Plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + (c.canUDP ? " with UDP" : " without UDP"));
    mClient->m_CanUDP = c.canUDP;
    const Raw channel = c.overUDP ? mClient->m_ConnectionUDP : mClient->m_ConnectionTCP;
    const size_t before = Queued(channel).size();
    mClient->m_TimeLastSent = 3.f;
    if (std::string(c.function) == "Echo") {
      ASSERT_TRUE(probe::SendEcho(mClient, 1, "a", {}, nullptr));
    } else {
      ASSERT_TRUE(probe::Send(c.function, mClient, 7));
    }
    EXPECT_EQ(mClient->m_TimeLastSent, 0.f);
    const std::vector<Frame> frames = Queued(channel);
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames.back().kind, static_cast<int>(c.kind));
    EXPECT_EQ(frames.back().payload.substr(0, 2), CallBody(IdOf(c.function), std::nullopt, "").substr(0, 2));
  }
  // The counters of an ordered function go 1, 2 on the link.
  const std::vector<Frame> udp = Queued(mClient->m_ConnectionUDP);
  mClient->m_CanUDP = true;
  ASSERT_TRUE(probe::Send("Ordered", mClient, 8));
  const Frame second = Queued(mClient->m_ConnectionUDP).back();
  EXPECT_EQ(udp.back().payload, CallBody(IdOf("Ordered"), 1, IntArgument(7)));
  EXPECT_EQ(second.payload, CallBody(IdOf("Ordered"), 2, IntArgument(8)));
  // Everything queued reaches the host's side and runs there.
  ASSERT_TRUE(Frames([] { return probe::Calls().size() == 7; }));
  for (const probe::Call& call : probe::Calls()) EXPECT_EQ(call.link, mServer) << call.function;
}

// Refused sends: each logged with the function's name, false, nothing queued.
// A relayed UDP peer that the raw layer closes leaves its relay's routing,
// and the link then sends what would go over UDP over the stream instead of
// piling it into a send buffer that nothing drains.
TEST_F(RemoteCalls, AClosedUdpSideLeavesTheRelayAndCallsGoOverTheStream) {
  Connect();
  const Raw peer = mServer->m_ConnectionUDP;
  const Raw relay = peer->m_RelaySend;
  ASSERT_TRUE(relay);
  ASSERT_EQ(relay->m_RelayReceive.size(), 1);
  peer->Func_Close();
  EXPECT_EQ(relay->m_RelayReceive.size(), 0);
  ASSERT_TRUE(mServer->m_CanUDP);
  const size_t before = Queued(mServer->m_ConnectionTCP).size();
  ASSERT_TRUE(probe::Send("Plain", mServer, 7));
  ASSERT_EQ(Queued(mServer->m_ConnectionTCP).size(), before + 1);
  EXPECT_EQ(Queued(mServer->m_ConnectionTCP).back().kind, static_cast<int>(Message::E_RPC_Plain));
  EXPECT_EQ(peer->m_BufferSend.Get_Size(), 0);
  ASSERT_TRUE(Frames([] { return probe::Calls().size() == 1; }));
  EXPECT_EQ(probe::Calls()[0].link, mClient);
}

TEST_F(RemoteCalls, RefusedSends) {
  Connect();
  const Link idle = NewLink();
  const size_t queued = Queued(mServer->m_ConnectionTCP).size();
  LogCapture log;
  EXPECT_FALSE(probe::Send("ClientOnly", mServer, 1));
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Network function is not intended to be sent by the server: RpcProbe.Probe.ClientOnly"));
  EXPECT_FALSE(probe::Send("ServerOnly", mClient, 1));
  EXPECT_TRUE(
      log.Has(TAV::Level::Error, "Network function is not intended to be sent by a client: RpcProbe.Probe.ServerOnly"));
  EXPECT_FALSE(ConnectionRPC::Func__Send_NetNoOp(idle));
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Network function requiring connection could not be sent: Networking.ConnectionRPC.NetNoOp"));
  EXPECT_FALSE(ConnectionRPC::Func__Send_NetNoOp(Link()));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "No connection to send 'Func__Send_NetNoOp'."));
  EXPECT_EQ(Queued(mServer->m_ConnectionTCP).size(), queued);
}

// NetNoOp's call is its ID and an empty argument stream; NetResourceChunk
// with no data is still sent; the four functions have the IDs 1 to 4.
TEST_F(RemoteCalls, TheLinksOwnSenders) {
  Connect();
  EXPECT_EQ(Networking::g_function_Networking_ConnectionRPC_NetNoOp->m_NetworkFunctionID, 1);
  EXPECT_EQ(Networking::g_function_Networking_ConnectionRPC_NetResourceChunk->m_NetworkFunctionID, 4);
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetNoOp(mClient));
  const Frame noop = Queued(mClient->m_ConnectionTCP).back();
  EXPECT_EQ(noop.kind, static_cast<int>(Message::E_RPC_Plain));
  EXPECT_EQ(noop.payload, std::string("\x01\x00\x00\x00\x00\x00", 6));
  ASSERT_TRUE(ConnectionRPC::Func__Send_NetResourceChunk(mClient, 1, 2, 3, 4, {}));
  Root::StreamMemory arguments;
  for (int32_t value : {1, 2, 3}) arguments.Func_WriteInt(value);
  arguments.Func_WriteLong(4);
  arguments.Func_WriteArrayByte({});
  EXPECT_EQ(Queued(mClient->m_ConnectionTCP).back().payload, CallBody(4, std::nullopt, arguments.Get_Data()));
}

// A script that calls a network function's node sends the call over the
// link it names; the count errors name the sender's node.
TEST_F(RemoteCalls, AScriptCallSends) {
  Connect();
  SetGlobal("link", mClient, ConnectionRPC::sType.lock());
  const size_t queued = Queued(mClient->m_ConnectionTCP).size();
  EXPECT_EQ(Try("assert(Networking.ConnectionRPC.NetNoOp(link) == 1)"), "");
  EXPECT_EQ(Queued(mClient->m_ConnectionTCP).size(), queued + 1);
  EXPECT_EQ(Try("Networking.ConnectionRPC.NetNoOp()"),
            "Function 'Networking::ConnectionRPC::_Send_NetNoOp' expected 1 argument(s), but 0 was provided.");
  EXPECT_EQ(Try("Networking.ConnectionRPC.NetResourceRequest(link)"),
            "Function 'Networking::ConnectionRPC::_Send_NetResourceRequest' expected 2 argument(s), but 1 was "
            "provided.");
}

// A call with every kind of argument runs on the host with equal values and
// its link; the object comes without the event script it was sent with.
TEST_F(RemoteCalls, ArgumentsArriveWithoutThePeersScripts) {
  Connect();
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Limit = 25;
  timer->m_Event_Ticked = Root::Script::Func__New();
  timer->m_Event_Ticked->m_Code = "print('peer code')";
  ASSERT_TRUE(probe::SendEcho(mClient, -12, "Grüße", {1, -2, int64_t(1) << 40}, timer));
  ASSERT_TRUE(Frames([] { return probe::Calls().size() == 1; }));
  const probe::Call& call = probe::Calls()[0];
  EXPECT_EQ(call.number, -12);
  EXPECT_EQ(call.text, "Grüße");
  EXPECT_EQ(std::vector<int64_t>(call.longs.begin(), call.longs.end()), (std::vector<int64_t>{1, -2, int64_t(1) << 40}));
  ASSERT_TRUE(call.timer);
  EXPECT_NE(call.timer, timer);
  EXPECT_EQ(call.timer->m_Limit, 25);
  EXPECT_FALSE(call.timer->m_Event_Ticked);
  EXPECT_EQ(call.link, mServer);
  EXPECT_FALSE(ConnectionRPC::s_ReceivedMessageConnection);
}

// An object argument names its class: one that is not the argument's is
// refused before anything of it is made (a connection would join the live
// list), and the call is dropped as invalid.
TEST_F(RemoteCalls, AnObjectArgumentOfAnotherClassIsNeverMade) {
  const Link link = Loose(true);
  Root::StreamMemory arguments;
  Networking::network::Write<int32_t>(arguments, 1, false);
  Networking::network::Write<String>(arguments, String("x"), false);
  Networking::network::Write<TAV::Array<int64_t>>(arguments, TAV::Array<int64_t>(), false);
  arguments.Func_WriteObject(Networking::ConnectionRaw::Func__New());
  auto live = [] {
    int count = 0;
    const TAV::Array<TAV::WeakPtr<Networking::Connection>> listed = Networking::Connection::Get_Connections();
    for (const TAV::WeakPtr<Networking::Connection>& weak : listed)
      if (weak.lock()) ++count;
    return count;
  };
  const int before = live();
  probe::Calls().clear();
  LogCapture log;
  Deliver(link, 5, CallBody(IdOf("Echo"), std::nullopt, arguments.Get_Data()));
  EXPECT_TRUE(log.Has(TAV::Level::Error,
                      "Received an object argument that is no 'Root.Timer': Networking.ConnectionRaw."))
      << ::testing::PrintToString(log.Messages());
  EXPECT_EQ(probe::Calls().size(), 0u);
  EXPECT_EQ(live(), before);
  for (int i = 0; i < 4; ++i) Deliver(link, 5, CallBody(IdOf("Echo"), std::nullopt, arguments.Get_Data()));
  EXPECT_FALSE(link->m_Connected);
}

// A received call is read by its own length fields; a call whose fields
// claim what the message does not hold, or name no live network function,
// is dropped with the Error. Flags that do not let the sending side call
// the function drop the call too.
TEST_F(RemoteCalls, ReceivedCallsThatAreRefused) {
  const struct {
    const char* label;
    bool hosting;
    int kind;
    std::string body;
    const char* message;
  } cases[] = {
      {"ID 0", true, 5, CallBody(0, std::nullopt, ""), "Received invalid network function."},
      {"ID 40000", true, 5, CallBody(40000, std::nullopt, ""), "Received invalid network function."},
      {"ID beyond the table", true, 5, CallBody(3000, std::nullopt, ""), "Received invalid network function."},
      {"no room for the ID", true, 5, std::string("\x01", 1), "Received invalid network function."},
      {"no room for the counter", true, 6, CallBody(IdOf("Plain"), std::nullopt, ""),
       "Received invalid network function."},
      {"arguments longer than the message", true, 5, CallBody(IdOf("Plain"), std::nullopt, IntArgument(1), 5),
       "Received invalid network function."},
      {"a negative argument length", true, 5, CallBody(IdOf("Plain"), std::nullopt, "", -1),
       "Received invalid network function."},
      {"server-only on a host", true, 5, CallBody(IdOf("ServerOnly"), std::nullopt, IntArgument(1)),
       "Network function is not intended to be received by a client."},
      {"client-only on a client", false, 5, CallBody(IdOf("ClientOnly"), std::nullopt, IntArgument(1)),
       "Network function is not intended to be received by the server."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    Deliver(Loose(c.hosting), c.kind, c.body);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(probe::Calls().empty());
  }
}

// A call whose argument record is too short for its parameters is dropped
// as invalid: the body never runs on what the record lacks. The whole
// record runs it.
TEST_F(RemoteCalls, AShortArgumentRecordDropsTheCall) {
  Root::StreamMemory bytes;
  bytes.Func_WriteInt(3);
  bytes.Func_WriteByte(7);
  const struct {
    const char* label;
    const char* function;
    std::string arguments;
  } cases[] = {
      {"1 byte of an int", "Plain", IntArgument(5).substr(0, 1)},
      {"no bytes for an int", "Plain", ""},
      {"1 byte of 3 claimed", "Bytes", bytes.Get_Data()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    Deliver(Loose(true), 5, CallBody(IdOf(c.function), std::nullopt, c.arguments));
    EXPECT_TRUE(probe::Calls().empty());
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Received invalid network function."))
        << testing::PrintToString(log.Messages());
  }
  LogCapture log;
  Deliver(Loose(true), 5, CallBody(IdOf("Plain"), std::nullopt, IntArgument(5)));
  ASSERT_EQ(probe::Calls().size(), 1u);
  EXPECT_EQ(probe::Calls()[0].number, 5);
  EXPECT_EQ(log.Count(), 0u);
}

// Byte arrays of every size cross a real link whole and in order: those
// larger than a read arrive in pieces and land whole in the argument record,
// and the sizes around the copies' 2 KiB pieces keep every byte.
TEST_F(RemoteCalls, ByteArraysOfEverySizeArriveWhole) {
  Connect();
  const int sizes[] = {0, 1, 2047, 2049, 16384 + 3, 70001, 300007};
  const auto pattern = [](int size, int salt) {
    TAV::Array<uint8_t> bytes;
    bytes.resize(size);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 253 + salt);
    return bytes;
  };
  for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) ASSERT_TRUE(probe::SendBytes(mClient, pattern(sizes[i], i)));
  ASSERT_TRUE(Frames([&] { return probe::Calls().size() == std::size(sizes); }));
  for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) {
    SCOPED_TRACE(sizes[i]);
    const TAV::Array<uint8_t> expected = pattern(sizes[i], i);
    const TAV::Array<uint8_t>& bytes = probe::Calls()[i].bytes;
    EXPECT_TRUE(bytes.size() == expected.size() && std::equal(bytes.begin(), bytes.end(), expected.begin()));
    EXPECT_EQ(probe::Calls()[i].link, mServer);
  }
}

// A few invalid messages in a row are each said; the next closes the link,
// said once. A valid message between them starts the count again.
TEST_F(RemoteCalls, InvalidMessagesInARowCloseTheLink) {
  const Link link = Loose(true);
  const std::string unknown = CallBody(3000, std::nullopt, "");
  LogCapture log;
  for (int run = 0; run < 3; ++run) {
    for (int i = 0; i < 4; ++i) Deliver(link, i % 2 ? 5 : 42, unknown);
    Deliver(link, 5, CallBody(IdOf("Plain"), std::nullopt, IntArgument(run)));
  }
  EXPECT_TRUE(link->m_Connected);
  EXPECT_EQ(probe::Calls().size(), 3u);
  EXPECT_EQ(log.Count(), 12u);
  for (int i = 0; i < 10; ++i) Deliver(link, 5, unknown);
  EXPECT_FALSE(link->m_Connected);
  EXPECT_EQ(log.Count(), 12u + 5u + 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Closed the RPC link to an unknown peer: 5 invalid messages in a row."));
}

// A peer on a real socket that floods calls to a function this side does
// not have is closed after a few, with one Error naming its address and
// port; the rest of the flood is never read.
TEST_F(RemoteCalls, APeerFloodingInvalidCallsIsClosed) {
  const Link host = Host();
  const Raw peer = Networking::ConnectionRaw::Func__New();
  ASSERT_TRUE(peer->Func_Connect("127.0.0.1", host->m_ConnectionTCP->m_Port,
                                 Networking::ConnectionRaw::Enum_ConnectionProtocol::E_TCP, "", ""));
  platform::net::Address local;
  ASSERT_TRUE(peer->mNative.get()->socket.LocalAddress(local));
  Root::StreamMemory call(CallBody(3000, std::nullopt, "")), metadata;
  for (int i = 0; i < 2000; ++i) peer->Func_SendMessage(5, call, metadata);
  LogCapture log;
  bool accepted = false;
  ASSERT_TRUE(Frames([&] {
    accepted = accepted || host->m_Clients.size() > 0;
    return accepted && host->m_Clients.size() == 0;
  }));
  ASSERT_TRUE(Frames([&] { return !peer->mNative.get() || !peer->mNative.get()->socket.IsOpen(); }));
  size_t errors = 0;
  for (const Root::LogEntry& entry : log.Entries()) errors += entry.Level == TAV::Level::Error;
  EXPECT_EQ(errors, 6u) << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Closed the RPC link to 127.0.0.1:" + std::to_string(local.port) +
                                             ": 5 invalid messages in a row."))
      << testing::PrintToString(log.Messages());
}

// Counted calls run only with a counter above the last one taken.
TEST_F(RemoteCalls, AnOlderOrRepeatedCounterIsDropped) {
  const Link link = Loose(true);
  for (int32_t counter : {1, 2, 2, 1, 5, 3}) Deliver(link, 6, CallBody(IdOf("Ordered"), counter, IntArgument(counter)));
  std::vector<int32_t> ran;
  for (const probe::Call& call : probe::Calls()) ran.push_back(call.number);
  EXPECT_EQ(ran, (std::vector<int32_t>{1, 2, 5}));
}

// A byte array that claims 2^31 elements is refused by the stream's reader:
// the body gets no bytes, and nothing is allocated for the claim.
TEST_F(RemoteCalls, AHugeArrayCountIsRefused) {
  Root::StreamMemory arguments;
  arguments.Func_WriteInt(INT32_MIN);
  arguments.Func_WriteByte(7);
  LogCapture log;
  Deliver(Loose(true), 5, CallBody(IdOf("Bytes"), std::nullopt, arguments.Get_Data()));
  ASSERT_EQ(probe::Calls().size(), 1u);
  EXPECT_EQ(probe::Calls()[0].bytes.size(), 0);
}

// The receive stub runs the body only for a connected link being
// dispatched: after its reads on a link that closed, and never outside a
// dispatch (a script calling the node's invoker), which names the class.
TEST_F(RemoteCalls, TheBodyRunsOnlyForAConnectedLink) {
  const TAV::StrongPtr<Root::APINode> node = probe::Node("Plain");
  Root::StreamMemory arguments(IntArgument(3));
  LogCapture log;
  node->Func_Call(arguments, TAV::StrongPtr<TAV::Abstract>());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Networking.ConnectionRPC"));
  const Link closed = NewLink();
  ConnectionRPC::s_ReceivedMessageConnection = closed;
  arguments.Set_Seek(0);
  node->Func_Call(arguments, TAV::StrongPtr<TAV::Abstract>());
  EXPECT_EQ(arguments.Get_Seek(), 4);
  ConnectionRPC::s_ReceivedMessageConnection = Link();
  EXPECT_TRUE(probe::Calls().empty());
}

// A call of plain arguments is read where it arrived in the receive
// buffer, and leaves it before its body runs: the body finds the bytes
// behind it as they came (the first of them too, where the record ended),
// whether a whole call, part of a frame or nothing follows, and a call
// behind it runs as sent.
TEST_F(RemoteCalls, APlainCallLeavesTheReceiveBufferBeforeItsBodyRuns) {
  static Raw sRaw;
  static std::string sSeen;
  Root::StreamMemory bytes;
  bytes.Func_WriteArrayByte(TAV::Array<uint8_t>{1, 2, 3});
  const auto frame = [](const std::string& body) {
    Root::StreamMemory stream;
    stream.Func_WriteInt(static_cast<int32_t>(body.size() + 9));
    stream.Func_WriteByte(static_cast<uint8_t>(Message::E_RPC_Plain));
    stream.Func_WriteInt(static_cast<int32_t>(body.size()));
    stream.WriteRaw(body.data(), static_cast<int64_t>(body.size()));
    return stream.Get_Data();
  };
  const std::string next = frame(CallBody(IdOf("Plain"), std::nullopt, IntArgument(9)));
  const struct {
    const char* label;
    std::string behind;
    size_t calls;
  } cases[] = {{"a whole call", next, 2}, {"part of a frame", next.substr(0, 6), 1}, {"nothing", "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    probe::Calls().clear();
    const Link link = Loose(true);
    sRaw = Networking::ConnectionRaw::Func__New();
    const std::string first = frame(CallBody(IdOf("Bytes"), std::nullopt, bytes.Get_Data()));
    sRaw->m_BufferReceive.WriteRaw(first.data(), static_cast<int64_t>(first.size()));
    sRaw->m_BufferReceive.WriteRaw(c.behind.data(), static_cast<int64_t>(c.behind.size()));
    sSeen = "(body not run)";
    probe::DuringNextCall([] { sSeen = std::string(sRaw->UnreadReceived()); });
    ConnectionRPC::Func_ProcessConnection(link, sRaw);
    ConnectionRPC::Func_ProcessConnection(link, sRaw);
    EXPECT_EQ(sSeen, c.behind);
    ASSERT_EQ(probe::Calls().size(), c.calls);
    EXPECT_EQ(probe::Calls()[0].bytes, (TAV::Array<uint8_t>{1, 2, 3}));
    if (c.calls == 2) {
      EXPECT_EQ(probe::Calls()[1].number, 9);
    }
    EXPECT_EQ(std::string(sRaw->UnreadReceived()), c.calls == 2 ? "" : c.behind);
  }
  sRaw = Raw();
}

// A body that dispatches another link's message gets its own link back.
TEST_F(RemoteCalls, ANestedDispatchRestoresTheOuterLink) {
  static Link sInner;
  static Link sSeenAfter;
  sInner = Loose(true);
  probe::DuringNextCall([] {
    Deliver(sInner, 5, CallBody(IdOf("Plain"), std::nullopt, IntArgument(2)));
    sSeenAfter = ConnectionRPC::s_ReceivedMessageConnection;
  });
  const Link outer = Loose(true);
  Deliver(outer, 5, CallBody(IdOf("Plain"), std::nullopt, IntArgument(1)));
  ASSERT_EQ(probe::Calls().size(), 2u);
  EXPECT_EQ(probe::Calls()[1].link, sInner);
  EXPECT_EQ(sSeenAfter, outer);
  EXPECT_FALSE(ConnectionRPC::s_ReceivedMessageConnection);
  sInner = sSeenAfter = Link();
}

// A sender writes plain arguments straight into the send buffer: the
// bytes, the send position, the chunks and the total sent are those
// Func_SendRPC queues for the same record, at the buffer's end and where a
// script moved its position back to (written over there, as any message is).
TEST_F(RemoteCalls, PlainArgumentsWrittenInPlaceQueueTheRecordsFrame) {
  Connect();
  mClient->m_CanUDP = false;
  const Raw tcp = mClient->m_ConnectionTCP;
  TAV::Array<uint8_t> bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + i / 251));
  const struct {
    const char* what;
    bool bytes;
    int64_t seek;
  } cases[] = {{"a number at the end", false, -1}, {"bytes at the end", true, -1}, {"bytes at a moved position", true, 3}};
  struct Queue {
    std::string data;
    int64_t seek, sent;
    std::vector<std::pair<int32_t, int32_t>> chunks;
    bool operator==(const Queue&) const = default;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto queue = [&](bool sender) {
      tcp->m_BufferSend.Func_Clear();
      tcp->m_BufferSendChunks.clear();
      tcp->m_BufferSendOffset = 0;
      Root::StreamMemory before(String("0123456789")), empty;
      tcp->Func_SendMessage(3, before, empty);
      if (c.seek >= 0) tcp->m_BufferSend.Set_Seek(c.seek);
      const int64_t total = tcp->m_TotalBytesSent;
      if (sender) {
        EXPECT_TRUE(c.bytes ? probe::SendBytes(mClient, bytes) : probe::Send("Plain", mClient, 7));
      } else {
        Root::StreamMemory record;
        record.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
        TAV::Array<uint8_t> copy = bytes;
        int32_t number = 7;
        if (c.bytes) TAV::family::WriteArgument(record, copy);
        else TAV::family::WriteArgument(record, number);
        EXPECT_TRUE(mClient->Func_SendRPC(probe::Node(c.bytes ? "Bytes" : "Plain"), record, empty));
      }
      Queue queued{tcp->m_BufferSend.Get_Data(), tcp->m_BufferSend.Get_Seek(), tcp->m_TotalBytesSent - total, {}};
      for (const Networking::SendingChunk& chunk : tcp->m_BufferSendChunks)
        queued.chunks.emplace_back(chunk.m_Offset, chunk.m_Size);
      return queued;
    };
    const Queue inPlace = queue(true), record = queue(false);
    EXPECT_TRUE(inPlace == record);
    EXPECT_EQ(inPlace.chunks.size(), 2u);
  }
  tcp->m_BufferSend.Func_Clear();
  tcp->m_BufferSendChunks.clear();
}

// Two redundant calls with equal metadata while the first still waits: only
// the second goes out. Without UDP the flag is dropped and both go.
TEST_F(RemoteCalls, RedundantCallsReplaceTheQueuedOne) {
  Connect();
  const TAV::StrongPtr<Root::APINode> node = probe::Node("Redundant");
  auto send = [&](int32_t number) {
    Root::StreamMemory arguments(IntArgument(number)), metadata("key");
    return mClient->Func_SendRPC(node, arguments, metadata);
  };
  mClient->m_CanUDP = false;
  ASSERT_TRUE(send(1) && send(2));
  for (const Networking::SendingChunk& chunk : mClient->m_ConnectionTCP->m_BufferSendChunks)
    EXPECT_FALSE(chunk.m_Suppress);
  ASSERT_TRUE(Frames([] { return probe::Calls().size() == 2; }));
  probe::Calls().clear();
  mClient->m_CanUDP = true;
  ASSERT_TRUE(send(3) && send(4));
  ASSERT_TRUE(Frames([] { return !probe::Calls().empty(); }));
  Frames([] { return false; }, 20);
  ASSERT_EQ(probe::Calls().size(), 1u);
  EXPECT_EQ(probe::Calls()[0].number, 4);
}

// Two nodes with one fixed ID stop the program naming both.
TEST_F(RemoteCalls, AnIdConflictStops) {
  const TAV::StrongPtr<Root::APINode> twin = probe::Node("Plain")->Func__Clone();
  twin->m_Name = "Twin";
  EXPECT_DEATH(ConnectionRPC::Func_RegisterNetworkFunction(twin),
               "Network function ID conflict: [0-9]+ with: '.*Twin' and 'RpcProbe.Probe.Plain'");
}

}  // namespace
}  // namespace tavtest
