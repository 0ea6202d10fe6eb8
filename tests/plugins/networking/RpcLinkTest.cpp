// The RPC link over 127.0.0.1: hosting, accepting one client per tick, the
// UDP handshake, the handshake's refusals, closing, and the keep-alive.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>

#include "RpcLinks.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/TestCertificates.h"
#include "model/log/SystemLogOptions.h"

namespace tavtest {
namespace {

using Message = Networking::ConnectionRPC::Enum_Message;

void SendKind(const Raw& raw, Message kind, int32_t port = -1) {
  Root::StreamMemory data, metadata;
  if (port >= 0) data.Func_WriteInt(port);
  raw->Func_SendMessage(static_cast<int32_t>(kind), data, metadata);
}

// Two clients connecting in one frame: the host accepts one per tick and
// names it in AcceptedConnection, which is empty when none waited; both
// complete the four-message handshake, and hosting logs nothing (the RPC
// host's UDP endpoint is no Error).
TEST_F(RpcLinks, AcceptsOneClientPerTickAndCompletesTheHandshake) {
  LogCapture log;
  const Link host = Host();
  Round(0.001);
  EXPECT_FALSE(host->m_AcceptedConnection);
  const Link first = Client(host), second = Client(host);
  // Each round ticks the host once.
  int accepted = 0, before = 0;
  ASSERT_TRUE(Frames([&] {
    EXPECT_LE(host->m_Clients.size() - before, 1);
    before = host->m_Clients.size();
    if (host->m_AcceptedConnection) {
      EXPECT_EQ(host->m_AcceptedConnection, host->m_Clients[host->m_Clients.size() - 1]);
      ++accepted;
    }
    return host->m_Clients.size() == 2;
  }));
  EXPECT_EQ(accepted, 2);
  ASSERT_TRUE(Handshake(host, {first, second}));
  for (const Link& client : {first, second}) {
    const Link link = Accepted(host, client);
    EXPECT_TRUE(link->m_Hosting && link->m_Connected && link->m_ConnectionUDP);
    EXPECT_EQ(link->m_Owner.lock(), TAV::StaticCast<Networking::Connection>(host));
    EXPECT_FALSE(client->m_Hosting);
  }
  EXPECT_EQ(log.Messages(), std::vector<std::string>());
  Round(0.001);
  EXPECT_FALSE(host->m_AcceptedConnection);
}

// Hosting answers whether the stream listener is up: a port another host
// listens on is refused, with the raw layer's bind Warning.
TEST_F(RpcLinks, HostingFailsWhenTheListenerCannotBind) {
  const Link first = Host();
  const Link second = NewLink();
  LogCapture log;
  EXPECT_FALSE(second->Func_Host("127.0.0.1", first->m_ConnectionTCP->m_Port, "", ""));
  EXPECT_TRUE(log.Has(TAV::Level::Warning,
                      "Socket bind on port " + std::to_string(first->m_ConnectionTCP->m_Port) + " error: 98"));
  EXPECT_TRUE(second->m_Hosting);
}

// A client over TLS never offers UDP.
TEST_F(RpcLinks, ATlsClientNeverSendsClientUdp) {
  const TestCertificates& certificates = TestCertificates::Get();
  ASSERT_EQ(certificates.error, "");
  const Link host = NewLink();
  ASSERT_TRUE(host->Func_Host("127.0.0.1", 0, certificates.serverCertificate, certificates.serverKey));
  EXPECT_FALSE(host->m_ConnectionUDP);
  const Link client = NewLink();
  ASSERT_TRUE(client->Func_Connect("127.0.0.1", host->m_ConnectionTCP->m_Port, certificates.authority, "localhost"));
  ASSERT_TRUE(Frames([&] { return client->m_Connected && host->m_Clients.size() == 1; }));
  Frames([] { return false; }, 20);
  EXPECT_FALSE(client->m_ConnectionUDP);
  EXPECT_FALSE(client->m_CanUDP);
  EXPECT_FALSE(host->m_Clients[0]->m_ConnectionUDP);
}

// Messages a peer may send out of turn: each logged and dropped, the link up.
TEST_F(RpcLinks, RefusedHandshakeMessagesAndUnknownKinds) {
  const Link host = Host();
  const Link client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  const Link link = Accepted(host, client);
  const struct {
    Message kind;
    int32_t port;
    int level;
    const char* message;
  } cases[] = {
      {Message::E_Client_UDP, 9, TAV::Level::Warning, "Received client UDP message multiple times."},
      {Message::E_Null, -1, TAV::Level::Error, "Unknown RPC message received: 0."},
      {static_cast<Message>(7), -1, TAV::Level::Error, "Unknown RPC message received: 7."},
      {Message::E_Server_UDP, -1, TAV::Level::Error, "Received server UDP message as a server."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    SendKind(client->m_ConnectionTCP, c.kind, c.port);
    EXPECT_TRUE(Frames([&] { return log.Has(c.level, c.message); }));
    EXPECT_TRUE(link->m_Connected);
  }
  // An offer without a usable port (to a link whose UDP peer is gone).
  const Link plain = Client(host);
  ASSERT_TRUE(Handshake(host, {client, plain}));
  const Link offered = Accepted(host, plain);
  offered->m_ConnectionUDP = Raw();
  {
    LogCapture log;
    SendKind(plain->m_ConnectionTCP, Message::E_Client_UDP, 70000);
    EXPECT_TRUE(Frames([&] { return log.Has(TAV::Level::Error, "Received client UDP message with invalid port: 70000."); }));
  }
  const Raw udp = link->m_ConnectionUDP;
  LogCapture log;
  SendKind(link->m_ConnectionTCP, Message::E_Server_UDP);
  EXPECT_TRUE(Frames([&] { return log.Has(TAV::Level::Error, "Expected to receive server UDP message via UDP."); }));
  SendKind(link->m_ConnectionTCP, Message::E_Client_UDP, 9);
  EXPECT_TRUE(Frames([&] { return log.Has(TAV::Level::Error, "Received client UDP message as a client."); }));
  EXPECT_EQ(link->m_ConnectionUDP, udp);
}

// The handshake's replies count only through the link's own UDP side: sent
// over the stream, on either side, they set nothing.
TEST_F(RpcLinks, HandshakeRepliesOverTheStreamAreRefused) {
  const Link host = Host();
  const Link client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  const Link link = Accepted(host, client);
  const struct {
    Link receiver;
    Link sender;
    Message kind;
  } cases[] = {
      {link, client, Message::E_Client_UDP_Received},
      {link, client, Message::E_Server_UDP_Received},
      {client, link, Message::E_Client_UDP_Received},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    c.receiver->m_CanUDP = false;
    LogCapture log;
    SendKind(c.sender->m_ConnectionTCP, c.kind);
    EXPECT_TRUE(Frames([&] { return log.Has(TAV::Level::Error, "Expected to receive UDP handshake reply via UDP."); }));
    Frames([] { return false; }, 5);
    EXPECT_FALSE(c.receiver->m_CanUDP);
  }
}

// The host's own UDP endpoint only routes to its clients: datagrams from
// anyone else are dropped, before and after a client has UDP, never kept.
TEST_F(RpcLinks, TheHostsUdpEndpointDropsStrangersDatagrams) {
  const Link host = Host();
  const Raw udp = host->m_ConnectionUDP;
  ASSERT_TRUE(udp);
  int error = 0;
  platform::net::Socket stranger = platform::net::Socket::Open(platform::net::Transport::Datagram, error);
  const platform::net::Address to{htonl(INADDR_LOOPBACK), static_cast<uint16_t>(udp->m_Port)};
  const std::string frame = std::string("\x0d\0\0\0\x05\x04\0\0\0", 9) + "junk";
  Root::gSystemLogOptions.m_LogNetworkingVerbose = true;
  for (bool withClient : {false, true}) {
    SCOPED_TRACE(withClient);
    if (withClient) {
      ASSERT_TRUE(Handshake(host, {Client(host)}));
    }
    // The handshake's datagrams count where they arrive; a stranger's do not.
    const int64_t counted = udp->m_TotalBytesReceived;
    LogCapture log;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(stranger.SendTo(frame.data(), frame.size(), to).count, 13);
    platform::net::Address from;
    ASSERT_TRUE(stranger.LocalAddress(from));
    const std::string line = "Dropped datagram from unknown peer: 127.0.0.1:" + std::to_string(from.port);
    EXPECT_TRUE(Frames([&] {
      const std::vector<std::string> messages = log.Messages();
      return std::count(messages.begin(), messages.end(), line) == 3;
    }));
    EXPECT_EQ(udp->m_BufferReceive.Get_Size(), 0);
    EXPECT_EQ(udp->m_TotalBytesReceived, counted);
    EXPECT_TRUE(udp->mNative.get()->socket.IsOpen());
  }
  Root::gSystemLogOptions.m_LogNetworkingVerbose = false;
}

// A client whose socket vanished is closed on both sides and leaves the
// host's Clients; the other client stays.
TEST_F(RpcLinks, AVanishedSocketClosesTheLink) {
  const Link host = Host();
  const Link first = Client(host), second = Client(host);
  ASSERT_TRUE(Handshake(host, {first, second}));
  const Link gone = Accepted(host, first);
  first->m_ConnectionTCP->Func_Close();
  ASSERT_TRUE(Frames([&] { return host->m_Clients.size() == 1 && !first->m_Connected; }));
  EXPECT_EQ(host->m_Clients[0], Accepted(host, second));
  // The host's UDP endpoint routes only to the client still there.
  ASSERT_EQ(host->m_ConnectionUDP->m_RelayReceive.size(), 1);
  EXPECT_EQ(host->m_ConnectionUDP->m_RelayReceive[0], host->m_Clients[0]->m_ConnectionUDP);
  EXPECT_FALSE(gone->m_Connected);
  EXPECT_FALSE(gone->m_ConnectionTCP);
  EXPECT_TRUE(gone->m_Owner.expired());
  EXPECT_FALSE(first->m_ConnectionTCP);
}

// A client removed from Clients while the host processes it (its call's
// body closes its link) does not make the host skip the next client.
TEST_F(RpcLinks, AClientRemovedDuringProcessingSkipsNoOther) {
  const Link host = Host();
  const Link first = Client(host), second = Client(host);
  ASSERT_TRUE(Handshake(host, {first, second}));
  const Link one = Accepted(host, first), two = Accepted(host, second);
  probe::Calls().clear();
  ASSERT_TRUE(probe::Send("ClientOnly", first, 1));
  ASSERT_TRUE(probe::Send("ClientOnly", second, 2));
  first->m_ConnectionTCP->Func_Tick();
  second->m_ConnectionTCP->Func_Tick();
  // Only the host's own tick processes: the accepted links' raw connections
  // are ticked by hand until both calls wait in their buffers.
  bool waiting = false;
  for (int round = 0; round < 1000 && !waiting; ++round) {
    WaitForBytes();
    one->m_ConnectionTCP->Func_Tick();
    two->m_ConnectionTCP->Func_Tick();
    waiting = one->m_ConnectionTCP->m_BufferReceive.Get_Size() > 0 &&
              two->m_ConnectionTCP->m_BufferReceive.Get_Size() > 0;
  }
  ASSERT_TRUE(waiting);
  probe::DuringNextCall([] { Networking::ConnectionRPC::s_ReceivedMessageConnection->Func_Close(); });
  host->Func_Tick();
  ASSERT_EQ(probe::Calls().size(), 2u);
  EXPECT_EQ(probe::Calls()[0].number + probe::Calls()[1].number, 3);
  EXPECT_EQ(host->m_Clients.size(), 1);
}

// A tick dispatches every call that has arrived, in order: a few ticks of
// the frame loop take 300 calls, not one tick each.
TEST_F(RpcLinks, ATickDispatchesEveryCallThatArrivedInOrder) {
  const Link host = Host();
  const Link client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  probe::Calls().clear();
  constexpr size_t kCalls = 300;
  for (size_t i = 0; i < kCalls; ++i) ASSERT_TRUE(probe::Send("Guaranteed", client, static_cast<int32_t>(i)));
  StartLiveFrames();
  const int64_t start = mNow;
  while (probe::Calls().size() < kCalls && mNow - start < 1'000'000'000) {
    RunFrame(0.001);
    WaitForBytes();
  }
  ASSERT_EQ(probe::Calls().size(), kCalls);
  for (size_t i = 0; i < kCalls; ++i) EXPECT_EQ(probe::Calls()[i].number, static_cast<int32_t>(i));
  EXPECT_LT(mNow - start, 100'000'000);
}

// A link that has taken every message of its buffer reads what its
// stream's socket holds next in its own tick: a call that waits in the
// socket runs without the raw connection's tick.
TEST_F(RpcLinks, ALinkReadsWhatItsStreamHoldsOnceItsBufferIsTaken) {
  const auto [host, client, server] = HandshakenLink();
  ASSERT_TRUE(server);
  const int64_t before = client->m_ConnectionTCP->m_TotalBytesSent;
  ASSERT_TRUE(probe::Send("Guaranteed", client, 7));
  const int64_t bytes = client->m_ConnectionTCP->m_TotalBytesSent - before;
  client->m_ConnectionTCP->Func_Tick();
  const Networking::NativeConnection* native = server->m_ConnectionTCP->mNative.get();
  ASSERT_TRUE(native);
  for (int round = 0; round < 1000 && native->socket.Pending().count < bytes; ++round) WaitForBytes();
  ASSERT_EQ(native->socket.Pending().count, bytes);
  EXPECT_EQ(server->m_ConnectionTCP->m_BufferReceive.Get_Size(), 0);
  const int64_t received = server->m_ConnectionTCP->m_TotalBytesReceived;
  server->Func_Tick();
  ASSERT_EQ(probe::Calls().size(), 1u);
  EXPECT_EQ(probe::Calls()[0].number, 7);
  EXPECT_EQ(server->m_ConnectionTCP->m_TotalBytesReceived - received, bytes);
}

// A flood waits: a tick dispatches while its share of the frame lasts (here
// each reading of the clock takes 1 ms), the rest follow in order.
TEST_F(RpcLinks, AFloodOfCallsWaitsForTheNextTicks) {
  const auto [host, client, server] = HandshakenLink();
  ASSERT_TRUE(server);
  constexpr size_t kCalls = 300;
  const int64_t before = client->m_ConnectionTCP->m_TotalBytesSent;
  for (size_t i = 0; i < kCalls; ++i) ASSERT_TRUE(probe::Send("Guaranteed", client, static_cast<int32_t>(i)));
  const int64_t bytes = client->m_ConnectionTCP->m_TotalBytesSent - before;
  // Every call's bytes at the host before its link looks.
  for (int round = 0; round < 1000 && server->m_ConnectionTCP->m_BufferReceive.Get_Size() < bytes; ++round) {
    client->m_ConnectionTCP->Func_Tick();
    WaitForBytes();
    server->m_ConnectionTCP->Func_Tick();
  }
  ASSERT_EQ(server->m_ConnectionTCP->m_BufferReceive.Get_Size(), bytes);
  platform::sys::SetSteadyClock([this] { return mNow += 1'000'000; });
  StartLiveFrames();
  for (int frame = 0; frame < 100 && probe::Calls().empty(); ++frame) RunFrame(0.001);
  EXPECT_GT(probe::Calls().size(), 1u);
  EXPECT_LT(probe::Calls().size(), kCalls);
  for (int frame = 0; frame < 1000 && probe::Calls().size() < kCalls; ++frame) RunFrame(0.001);
  ASSERT_EQ(probe::Calls().size(), kCalls);
  for (size_t i = 0; i < kCalls; ++i) EXPECT_EQ(probe::Calls()[i].number, static_cast<int32_t>(i));
}

// A quiet link sends one NetNoOp after 15 s, whatever the frame rate (the
// link's tick runs every 15 ms of frames), and starts counting again.
TEST_F(RpcLinks, KeepAliveAfterFifteenQuietSecondsAtAnyFrameRate) {
  const Link host = Host();
  const Link client = Client(host);
  ASSERT_TRUE(Handshake(host, {client}));
  StartLiveFrames();
  for (const double frame : {0.001, 0.004, 0.05}) {
    Round(0.001);
    const int64_t sent = client->m_ConnectionTCP->m_TotalBytesSent;
    client->m_TimeLastSent = 0;
    const int64_t start = mNow;
    while (client->m_ConnectionTCP->m_TotalBytesSent == sent && mNow - start < 16'000'000'000) RunFrame(frame);
    EXPECT_NEAR(static_cast<double>(mNow - start) * 1e-9, 15.0, 0.1) << frame;
    // One message: the frame (9), the ID (2) and an empty argument stream (4).
    EXPECT_EQ(client->m_ConnectionTCP->m_TotalBytesSent, sent + 15) << frame;
    EXPECT_LT(client->m_TimeLastSent, 0.1f) << frame;
  }
}

}  // namespace
}  // namespace tavtest
