// Raw TCP and UDP connections on 127.0.0.1, ticked in bounded rounds: echoes,
// hosting and accepting, closing, peers that go away, the suppressed pieces
// of the send buffer, sends that meet a full socket, the UDP relay, the
// connect time-out on the frame clock, the frame's sleep that a moving
// stream ends, and the large stores kept for the next buffer.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "RawPeers.h"
#include "platform/sys/Clock.h"
#include "plugins/networking/connection/BufferStores.h"
#include "plugins/networking/connection/Framing.h"
#include "plugins/networking/http/ConnectionHTTP.h"
#include "plugins/networking/rpc/ConnectionRPC.h"

namespace tavtest {
namespace {

using Networking::ConnectionRaw;
using platform::net::Address;

using RawLoopback = RawPeers;

TEST_F(RawLoopback, TcpEcho) {
  Raw host = Host(Protocol::E_TCP);
  ASSERT_TRUE(host->m_Listening);
  ASSERT_NE(host->m_Port, 0);
  Raw client = Client(host, Protocol::E_TCP);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  EXPECT_EQ(server->m_AddressName, "");
  EXPECT_EQ(server->m_AddressIP, "127.0.0.1");
  EXPECT_EQ(server->m_Port, LocalOf(client).port);
  SendText(client, 5, "ping");
  int kind = 0;
  EXPECT_EQ(NextMessage(server, {client, server}, &kind), "ping");
  EXPECT_EQ(kind, 5);
  SendText(server, 6, server->m_ReceivedMessageData.Get_Data() + "!");
  EXPECT_EQ(NextMessage(client, {client, server}), "ping!");
  EXPECT_TRUE(client->m_StatusSend);
  EXPECT_EQ(client->m_TotalBytesSent, 13);
  EXPECT_EQ(client->m_TotalBytesReceived, 14);
  EXPECT_EQ(client->m_BufferSend.Get_Size(), 0);
  EXPECT_EQ(client->m_BufferSendChunks.size(), 0);
}

// A connection whose tick read bytes ticks again in every frame for its
// tick interval, not after its 15 ms: a stream that keeps coming is read at
// the frame's pace.
// The frame's sleep before it ends as soon as more has arrived, so the
// sleep does not cap a stream; after a tick that read nothing it takes its
// time. Bytes for a connection that is not due end the sleep too, and its
// tick comes in that frame.
TEST_F(RawLoopback, ATickThatReadBytesRunsAgainInTheNextFrame) {
  Raw host = Host(Protocol::E_TCP);
  int error = 0;
  platform::net::Socket peer = platform::net::Socket::Open(platform::net::Transport::Stream, error);
  peer.Connect(platform::net::Address{htonl(INADDR_LOOPBACK), static_cast<uint16_t>(host->m_Port)});
  Raw server;
  ASSERT_TRUE(TickUntil({}, [&] { return (server = host->Func_Accept()) != nullptr; }));
  const auto sendAndWait = [&] {
    ASSERT_TRUE(peer.Send("abcd", 4).ok());
    pollfd entry{server->mNative.get()->socket.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 1000), 1);
  };
  StartLiveFrames();
  sendAndWait();
  for (int frame = 0; frame < 100 && server->m_TotalBytesReceived < 4; ++frame) RunFrame(0.001);
  ASSERT_EQ(server->m_TotalBytesReceived, 4);
  // The real sleep, as a live process has it.
  platform::sys::SetSleeper(nullptr);
  const auto slept = [](int64_t nanoseconds) {
    const auto start = std::chrono::steady_clock::now();
    platform::sys::SleepFrame(nanoseconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  sendAndWait();
  EXPECT_LT(slept(20'000'000'000), 5);
  RunFrame(0.001);
  EXPECT_EQ(server->m_TotalBytesReceived, 8);
  RunFrame(0.001);
  EXPECT_GE(slept(20'000'000), 0.015);
  // Within its tick interval of the last bytes it still ticks in every
  // frame; after that, at its interval again.
  sendAndWait();
  RunFrame(0.001);
  EXPECT_EQ(server->m_TotalBytesReceived, 12);
  RunFrame(0.02);
  RunFrame(0.02);
  sendAndWait();
  RunFrame(0.001);
  EXPECT_EQ(server->m_TotalBytesReceived, 12);
  // Those bytes end the next frame's sleep, and its tick comes at once.
  Root::gSystemLogOptions.m_DisableSleep = false;
  RunFrame(0);
  EXPECT_EQ(server->m_TotalBytesReceived, 16);
}

TEST_F(RawLoopback, UdpEchoThreeMessagesOfOneTickLeaveAsOneDatagram) {
  LogCapture log;
  Raw host = Host(Protocol::E_UDP);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid protocol to bind on."));
  EXPECT_FALSE(host->m_Listening);
  Raw client = Client(host, Protocol::E_UDP);
  for (const char* text : {"one", "two", "three"}) SendText(client, 5, text);
  client->Func_Tick();
  EXPECT_EQ(client->m_BufferSend.Get_Size(), 0);
  // One tick of the host reads one datagram: all three are in it.
  ASSERT_TRUE(TickUntil({}, [&] {
    host->Func_Tick();
    return host->m_TotalBytesReceived > 0;
  }));
  for (const char* text : {"one", "two", "three"}) {
    ASSERT_TRUE(host->Func_ReceiveMessage());
    EXPECT_EQ(host->m_ReceivedMessageData.Get_Data(), text);
  }
  // The echo goes out through a relayed peer of the host.
  Raw peer = New();
  ASSERT_TRUE(peer->Func_Create(Protocol::E_UDP));
  ASSERT_TRUE(peer->SetRelay(host, LocalOf(client)));
  SendText(peer, 6, "back");
  EXPECT_EQ(NextMessage(client, {peer, client}), "back");
  EXPECT_EQ(peer->m_TotalBytesSent, 13);
  peer->Func_Close();
  host->Func_Close();
}

TEST_F(RawLoopback, AnUnresolvableNameConnectsNothing) {
  std::vector<std::string> asked;
  platform::net::SetResolver([&](const std::string& name, std::vector<uint32_t>&) {
    asked.push_back(name);
    return false;
  });
  Verbose(true);
  LogCapture log;
  Raw raw = New();
  EXPECT_FALSE(raw->Func_Connect("nowhere.test", 80, Protocol::E_TCP, "", ""));
  EXPECT_EQ(asked, std::vector<std::string>{"nowhere.test"});
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"DNS could not resolve hostname."});
  EXPECT_EQ(raw->m_AddressIP, "");
  raw->Func_Tick();
  EXPECT_FALSE(raw->m_StatusSend);
  // An object that resolved before keeps its old address.
  Raw known = New();
  ASSERT_TRUE(known->Func_Connect("127.0.0.1", 9, Protocol::E_UDP, "", ""));
  EXPECT_TRUE(known->Func_Connect("nowhere.test", 80, Protocol::E_UDP, "", ""));
  EXPECT_EQ(known->m_AddressIP, "127.0.0.1");
  EXPECT_EQ(known->m_Port, 9);
}

TEST_F(RawLoopback, AcceptWithNothingPendingGivesNothingAndSaysNothing) {
  Raw host = Host(Protocol::E_TCP);
  LogCapture log;
  EXPECT_FALSE(host->Func_Accept());
  host->Func_Tick();
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(RawLoopback, ClosingTwiceLogsOnce) {
  Verbose(true);
  Raw host = Host(Protocol::E_TCP);
  LogCapture log;
  host->Func_Close();
  host->Func_Close();
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Closing connection: 127.0.0.1:" + std::to_string(host->m_Port)});
  // Reusable afterwards.
  EXPECT_TRUE(host->Func_Host("127.0.0.1", 0, Protocol::E_TCP, "", ""));
}

TEST_F(RawLoopback, APeerThatClosesIsADisconnectSaidOnlyWhenVerbose) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    Verbose(verbose);
    Raw host = Host(Protocol::E_TCP);
    Raw client = Client(host, Protocol::E_TCP);
    Raw server = Accept(host, {client});
    ASSERT_TRUE(server);
    SendText(client, 5, "last");
    ASSERT_TRUE(TickUntil({client}, [&] { return client->m_BufferSend.Get_Size() == 0; }));
    client->Func_Close();
    LogCapture log;
    ASSERT_TRUE(TickUntil({server}, [&] { return !server->mNative.get()->socket.IsOpen(); }));
    // What came before the close was read first.
    ASSERT_TRUE(server->Func_ReceiveMessage());
    EXPECT_EQ(server->m_ReceivedMessageData.Get_Data(), "last");
    EXPECT_TRUE(server->m_StatusError);
    std::vector<std::string> expected;
    if (verbose)
      expected = {"Remote socket disconnected.", "Closing connection: 127.0.0.1:" + std::to_string(server->m_Port)};
    EXPECT_EQ(log.Messages(), expected);
  }
}

TEST_F(RawLoopback, SuppressedPiecesAfterThePiecesBeingSentAreSkipped) {
  Raw host = Host(Protocol::E_TCP);
  Raw client = Client(host, Protocol::E_TCP);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  ASSERT_TRUE(TickUntil({client}, [&] { return client->m_StatusSend; }));
  // Right after the piece being sent: never sent.
  SendText(client, 1, "a");
  SendText(client, 2, "b");
  SendText(client, 3, "c");
  client->m_BufferSendChunks[1].m_Suppress = true;
  client->Func_Tick();
  client->Func_Tick();
  // Further back: sent with the range before it.
  SendText(client, 4, "d");
  SendText(client, 5, "e");
  SendText(client, 6, "f");
  client->m_BufferSendChunks[2].m_Suppress = true;
  std::string kinds;
  ASSERT_TRUE(TickUntil({client, server}, [&] {
    while (server->Func_ReceiveMessage()) kinds += std::to_string(server->m_ReceivedMessageID);
    return kinds.size() >= 5;
  }));
  EXPECT_EQ(kinds, "13456");
}

TEST_F(RawLoopback, ALastSizeAScriptSetBeyondTheBufferIsSaidAndTheBytesStillGo) {
  Raw host = Host(Protocol::E_TCP);
  Raw client = Client(host, Protocol::E_TCP);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  SendText(client, 5, "whole");
  client->m_BufferSendLastSize = 1000;
  LogCapture log;
  EXPECT_EQ(NextMessage(server, {client, server}), "whole");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_BufferSendLastSize <= (int)m_BufferSend.Get_Size()"));
  EXPECT_EQ(client->m_BufferSendLastSize, 0);
}

TEST_F(RawLoopback, ALargeSendThatMeetsAFullSocketArrivesWhole) {
  Raw host = Host(Protocol::E_TCP);
  Raw client = Client(host, Protocol::E_TCP);
  std::string large(16 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4093);
  SendText(client, 9, large);
  LogCapture log;
  // The peer has not accepted yet: the socket takes what it can, then would block.
  for (int round = 0; round < 20; ++round) client->Func_Tick();
  EXPECT_TRUE(client->mNative.get()->socket.IsOpen());
  EXPECT_GT(client->m_BufferSend.Get_Size(), 0);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  EXPECT_TRUE(NextMessage(server, {client, server}) == large);
  EXPECT_EQ(log.Count(), 0u);
}

// A large frame's memory goes once it is handed over: the receive buffer's
// as the frame leaves it, the received message's once the next call finds
// none, the sender's once all is sent. Small messages go on as before. The
// stores given back are kept a while for the next large buffer to fill (new
// memory costs a page fault every 4 KiB), then freed.
TEST_F(RawLoopback, ALargeFramesMemoryGoesOnceItIsHandedOver) {
  Raw host = Host(Protocol::E_TCP);
  Raw client = Client(host, Protocol::E_TCP);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  const std::string large(4 << 20, 'L');
  SendText(client, 5, large);
  EXPECT_TRUE(NextMessage(server, {client, server}) == large);
  EXPECT_FALSE(server->Func_ReceiveMessage());
  ASSERT_TRUE(TickUntil({client}, [&] { return client->m_BufferSend.Get_Size() == 0; }));
  const size_t small = 1 << 20;
  EXPECT_LT(server->m_BufferReceive.Get_Data().capacity(), small);
  EXPECT_LT(server->m_ReceivedMessageData.Get_Data().capacity(), small);
  EXPECT_LT(client->m_BufferSend.Get_Data().capacity(), small);
  SendText(client, 6, "after");
  int kind = 0;
  EXPECT_EQ(NextMessage(server, {client, server}, &kind), "after");
  EXPECT_EQ(kind, 6);
  const size_t kept = Networking::KeptStoreBytes();
  EXPECT_GE(kept, large.size());
  EXPECT_LE(Networking::KeptStores(), Networking::kKeptStores);
  SendText(client, 6, large);
  EXPECT_LT(Networking::KeptStoreBytes(), kept);
  EXPECT_TRUE(NextMessage(server, {client, server}) == large);
  ASSERT_TRUE(TickUntil({client}, [&] { return client->m_BufferSend.Get_Size() == 0; }));
  EXPECT_GT(Networking::KeptStores(), 0);
  mNow += Networking::kKeptNanoseconds;
  client->Func_Tick();
  EXPECT_EQ(Networking::KeptStores(), 0);
}

// The unread part of a receive buffer stops at one frame of the largest
// size: a stream leaves the rest with the system until messages are taken,
// a datagram that does not fit is dropped.
TEST_F(RawLoopback, UnreadBytesStopAtOneLargestFrame) {
  const int64_t limit = Networking::kMaxFrameLength + Networking::kFrameHeader;
  const std::string filler(static_cast<size_t>(limit - 100), 'f');
  auto fill = [&](const Raw& connection) {
    connection->m_BufferReceive.Func_Clear();
    connection->m_BufferReceive.WriteRaw(filler.data(), static_cast<int64_t>(filler.size()));
    connection->m_BufferReceiveOffset = 0;
  };
  auto unread = [](const Raw& connection) {
    return connection->m_BufferReceive.Get_Size() - connection->m_BufferReceiveOffset;
  };
  {
    SCOPED_TRACE("TCP");
    Raw host = Host(Protocol::E_TCP);
    Raw client = Client(host, Protocol::E_TCP);
    Raw server = Accept(host, {client});
    ASSERT_TRUE(server);
    fill(server);
    SendText(client, 5, std::string(991, 'x'));
    ASSERT_TRUE(TickUntil({client, server}, [&] { return server->m_TotalBytesReceived >= 100; }));
    for (int round = 0; round < 20; ++round) server->Func_Tick();
    EXPECT_EQ(unread(server), limit);
    EXPECT_EQ(server->m_TotalBytesReceived, 100);
    EXPECT_TRUE(server->mNative.get()->socket.IsOpen());
    // Once the messages are taken the rest comes.
    server->m_BufferReceive.Func_Clear();
    EXPECT_TRUE(TickUntil({server}, [&] { return server->m_TotalBytesReceived == 1000; }));
  }
  {
    SCOPED_TRACE("UDP");
    Raw host = Host(Protocol::E_UDP);
    Raw client = Client(host, Protocol::E_UDP);
    fill(host);
    Verbose(true);
    LogCapture log;
    // 200 bytes where 100 fit.
    SendText(client, 5, std::string(191, 'x'));
    ASSERT_TRUE(TickUntil({client, host}, [&] { return log.Has(TAV::Level::Debug, "Dropped datagram: receive buffer full."); }));
    EXPECT_EQ(unread(host), limit - 100);
    EXPECT_EQ(host->m_TotalBytesReceived, 0);
    host->m_BufferReceive.Func_Clear();
    SendText(client, 5, "after");
    EXPECT_EQ(NextMessage(host, {client, host}), "after");
  }
}

// Peers that each start a frame of the largest size and never end it: each
// connection holds its own allowance (1 MiB) unread, and beyond that all of
// them together no more than the shared one (here 4 MiB, a gigabyte
// otherwise); a host that accepts more of them no longer gives each its
// 64 MiB. The rest waits with the system, and comes once messages are taken.
TEST_F(RawLoopback, UnendedFramesOfManyPeersShareOneBound) {
  struct Shared {
    Shared() { Networking::ConnectionRaw::sUnreadShared = int64_t{4} << 20; }
    ~Shared() { Networking::ConnectionRaw::sUnreadShared = int64_t{1} << 30; }
  } shared;
  const int64_t own = Networking::ConnectionRaw::kUnreadOwn;
  std::string started(Networking::kFrameHeader, '\0');
  Networking::WriteFrameHeader(reinterpret_cast<uint8_t*>(started.data()), 5,
                               static_cast<int32_t>(Networking::kMaxFrameLength - Networking::kFrameHeader));
  const std::string sent = started + std::string(size_t{5} << 19, 'p');
  Raw host = Host(Protocol::E_TCP);
  std::vector<Raw> clients, servers;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Client(host, Protocol::E_TCP));
    servers.push_back(Accept(host, {clients.back()}));
    ASSERT_TRUE(servers.back());
    Root::StreamMemory metadata;
    clients.back()->Func_SendString(sent, metadata);
  }
  const auto unread = [](const Raw& connection) {
    return connection->m_BufferReceive.Get_Size() - connection->m_BufferReceiveOffset;
  };
  const auto received = [&] {
    int64_t total = 0;
    for (const Raw& server : servers) total += server->m_TotalBytesReceived;
    return total;
  };
  const auto tick = [&] {
    for (const Raw& client : clients) client->Func_Tick();
    for (const Raw& server : servers) server->Func_Tick();
  };
  ASSERT_TRUE(TickUntil({clients[0], clients[1], clients[2], servers[0], servers[1], servers[2]},
                        [&] { return received() >= 3 * own + (int64_t{4} << 20); }));
  for (int round = 0; round < 50; ++round) tick();
  int64_t beyond = 0;
  for (const Raw& server : servers) {
    EXPECT_TRUE(server->mNative.get()->socket.IsOpen());
    beyond += std::max<int64_t>(unread(server) - own, 0);
  }
  EXPECT_EQ(beyond, int64_t{4} << 20);
  // Closed and its bytes taken, one peer makes room for the others'.
  servers[0]->Func_Close();
  servers[0]->m_BufferReceive.Func_Clear();
  servers[0]->m_BufferReceiveOffset = 0;
  EXPECT_TRUE(TickUntil({clients[0], clients[1], clients[2], servers[0], servers[1], servers[2]},
                        [&] { return servers[1]->m_TotalBytesReceived + servers[2]->m_TotalBytesReceived ==
                                     2 * static_cast<int64_t>(sent.size()); }));
}

// Sent bytes leave the send buffer while the rest still waits: it never
// holds much more than twice what is unsent, and every message arrives.
TEST_F(RawLoopback, TheSentFrontOfTheSendBufferIsDropped) {
  Raw host = Host(Protocol::E_TCP);
  Raw client = Client(host, Protocol::E_TCP);
  Raw server = Accept(host, {client});
  ASSERT_TRUE(server);
  const int count = 48;
  for (int i = 0; i < count; ++i) SendText(client, 5, std::string(256 * 1024 - 9, static_cast<char>('a' + i % 26)));
  int received = 0;
  bool bounded = true, dropped = false;
  ASSERT_TRUE(TickUntil({client, server}, [&] {
    const int64_t size = client->m_BufferSend.Get_Size();
    const int64_t unsent = size - client->m_BufferSendOffset;
    if (size > 2 * unsent + 64 * 1024 + 256 * 1024) bounded = false;
    if (size > 0 && size < int64_t{count} * 256 * 1024) dropped = true;
    if (client->m_BufferSendChunks.size() > 0) {
      const Networking::SendingChunk& last = client->m_BufferSendChunks[client->m_BufferSendChunks.size() - 1];
      EXPECT_EQ(int64_t{last.m_Offset} + last.m_Size, size);
    }
    while (server->Func_ReceiveMessage()) {
      EXPECT_EQ(server->m_ReceivedMessageData.Get_Data(),
                std::string(256 * 1024 - 9, static_cast<char>('a' + received % 26)));
      ++received;
    }
    return received == count;
  }, 20000));
  EXPECT_TRUE(bounded);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(client->m_BufferSend.Get_Size(), 0);
}

// Sent chunks leave the list while the rest waits, whether none of them
// holds a metadata stream (the rest moves as bytes) or some do (one by one): what
// stays is the tail of what was queued, each chunk with its size and
// metadata and its offset moved with the dropped front of the bytes; once
// all is sent no metadata stream is left behind.
TEST_F(RawLoopback, TheChunksLeftAfterAPartialSendAreTheUnsentOnes) {
  const struct {
    const char* what;
    int metadataEvery;
  } cases[] = {{"no chunk with metadata", 0}, {"every third chunk with metadata", 3}};
  const int count = 4096;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool heldBefore = Networking::ChunkMetadata::AnyHeld();
    {
      Raw host = Host(Protocol::E_TCP);
      Raw client = Client(host, Protocol::E_TCP);
      Root::StreamMemory empty, metadata(String("m"));
      const auto hasMetadata = [&](int i) { return c.metadataEvery != 0 && i % c.metadataEvery == 0; };
      std::vector<int64_t> offsets;
      int64_t queued = 0;
      for (int i = 0; i < count; ++i) {
        Root::StreamMemory data(String(2000 + i % 40, static_cast<char>('a' + i % 26)));
        client->Func_SendMessage(i % 200, data, hasMetadata(i) ? metadata : empty);
        offsets.push_back(queued);
        queued += Networking::kFrameHeader + 2000 + i % 40;
      }
      // The peer has not accepted yet: the socket takes part, then would block.
      bool partial = false;
      for (int round = 0; round < 20; ++round) {
        client->Func_Tick();
        const TAV::Array<Networking::SendingChunk>& chunks = client->m_BufferSendChunks;
        const int first = count - chunks.size();
        const int64_t dropped = queued - client->m_BufferSend.Get_Size();
        if (first > 0 && first < count) partial = true;
        for (int i = 0; i < chunks.size(); ++i) {
          const int queuedAs = first + i;
          ASSERT_EQ(chunks[i].m_Offset + dropped, offsets[queuedAs]) << queuedAs;
          ASSERT_EQ(chunks[i].m_Size, Networking::kFrameHeader + 2000 + queuedAs % 40) << queuedAs;
          // (Matches reads without making a stream, as Get_Metadata would.)
          ASSERT_TRUE(chunks[i].m_Metadata.Matches(hasMetadata(queuedAs) ? metadata : empty)) << queuedAs;
        }
      }
      EXPECT_TRUE(partial);
      Raw server = Accept(host, {client});
      ASSERT_TRUE(server);
      int received = 0;
      ASSERT_TRUE(TickUntil({client, server}, [&] {
        while (server->Func_ReceiveMessage()) {
          EXPECT_EQ(server->m_ReceivedMessageID, received % 200);
          EXPECT_EQ(server->m_ReceivedMessageData.Get_Size(), 2000 + received % 40);
          ++received;
        }
        return received == count;
      }, 20000));
      EXPECT_EQ(client->m_BufferSendChunks.size(), 0);
    }
    EXPECT_EQ(Networking::ChunkMetadata::AnyHeld(), heldBefore);
  }
}

// A UDP range ends at the last whole message within one datagram, and a
// message larger than a frame may be is refused before it is queued.
TEST_F(RawLoopback, DatagramsAndFramesKeepTheirLimits) {
  Raw host = Host(Protocol::E_UDP);
  Raw client = Client(host, Protocol::E_UDP);
  LogCapture log;
  for (char c : {'a', 'b', 'c'}) SendText(client, 5, std::string(30000, c));
  client->Func_Tick();
  EXPECT_TRUE(client->mNative.get()->socket.IsOpen());
  EXPECT_TRUE(TickUntil({client}, [&] { return client->m_BufferSend.Get_Size() == 0; }));
  for (char c : {'a', 'b', 'c'}) EXPECT_EQ(NextMessage(host, {client, host}), std::string(30000, c));
  EXPECT_EQ(log.Count(), 0u);
  SendText(client, 5, std::string(static_cast<size_t>(Networking::kMaxFrameLength - 8), 'x'));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Message too large to send: " +
                                             std::to_string(Networking::kMaxFrameLength - 8) + " bytes."));
  EXPECT_EQ(client->m_BufferSend.Get_Size(), 0);
  EXPECT_EQ(client->m_BufferSendChunks.size(), 0);
}

TEST_F(RawLoopback, RelayedPeersOnOneAddressGetTheirOwnDatagrams) {
  Raw host = Host(Protocol::E_UDP);
  Raw first = Client(host, Protocol::E_UDP);
  Raw second = Client(host, Protocol::E_UDP);
  Raw stranger = Client(host, Protocol::E_UDP);
  Raw toFirst = New(), toSecond = New();
  for (const Raw& peer : {toFirst, toSecond}) ASSERT_TRUE(peer->Func_Create(Protocol::E_UDP));
  toFirst->SetRelay(host, LocalOf(first));
  toSecond->SetRelay(host, LocalOf(second));
  ASSERT_EQ(host->m_RelayReceive.size(), 2);
  Verbose(true);
  LogCapture log;
  SendText(second, 2, "from second");
  SendText(stranger, 3, "from stranger");
  SendText(first, 1, "from first");
  EXPECT_EQ(NextMessage(toSecond, {second, stranger, first, host}), "from second");
  EXPECT_EQ(NextMessage(toFirst, {host}), "from first");
  EXPECT_EQ(host->m_BufferReceive.Get_Size(), 0);
  const Address strangerAddress = LocalOf(stranger);
  EXPECT_TRUE(log.Has(TAV::Level::Debug,
                      "Dropped datagram from unknown peer: 127.0.0.1:" + std::to_string(strangerAddress.port)));
  // Each answers through the host's socket.
  SendText(toSecond, 4, "to second");
  EXPECT_EQ(NextMessage(second, {toSecond, second}), "to second");
  // A relay and its peers hold each other until closed.
  host->Func_Close();
  toFirst->Func_Close();
  toSecond->Func_Close();
}

TEST_F(RawLoopback, AnEmptyDatagramLeavesTheHostOpen) {
  Raw host = Host(Protocol::E_UDP);
  int error = 0;
  platform::net::Socket sender = platform::net::Socket::Open(platform::net::Transport::Datagram, error);
  const Address to{htonl(INADDR_LOOPBACK), static_cast<uint16_t>(host->m_Port)};
  ASSERT_EQ(sender.SendTo("", 0, to).count, 0);
  LogCapture log;
  ASSERT_TRUE(TickUntil({host}, [&] { return host->m_StatusReceive; }));
  host->Func_Tick();
  EXPECT_TRUE(host->mNative.get()->socket.IsOpen());
  EXPECT_FALSE(host->m_StatusError);
  EXPECT_EQ(log.Count(), 0u);
  const std::string frame = std::string("\x0d\0\0\0\x05\x04\0\0\0", 9) + "next";
  ASSERT_EQ(sender.SendTo(frame.data(), frame.size(), to).count, 13);
  EXPECT_EQ(NextMessage(host, {host}), "next");
}

TEST_F(RawLoopback, AConnectThatHangsTimesOutOnTheFrameClock) {
  // A listener whose queue is full leaves further connects waiting.
  int error = 0;
  platform::net::Socket listener = platform::net::Socket::Open(platform::net::Transport::Stream, error);
  ASSERT_TRUE(listener.Bind(Address{htonl(INADDR_LOOPBACK), 0}).ok());
  ASSERT_TRUE(listener.Listen(1).ok());
  Address address;
  ASSERT_TRUE(listener.LocalAddress(address));
  std::vector<Raw> queued;
  Raw waiting;
  for (int i = 0; i < 8 && !waiting; ++i) {
    Raw client = New();
    ASSERT_TRUE(client->Func_Connect("127.0.0.1", address.port, Protocol::E_TCP, "", ""));
    TickUntil(
        {client}, [&] { return client->m_StatusSend; }, 20);
    if (client->m_StatusSend) {
      queued.push_back(client);
    } else {
      waiting = client;
    }
  }
  ASSERT_TRUE(waiting) << "every connect completed";
  LogCapture log;
  mNow += 4'900'000'000;
  waiting->Func_Tick();
  EXPECT_TRUE(waiting->mNative.get()->socket.IsOpen());
  mNow += 200'000'000;
  waiting->Func_Tick();
  EXPECT_FALSE(waiting->mNative.get()->socket.IsOpen());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Socket TCP connect error: " + std::to_string(ETIMEDOUT)));
}

TEST_F(RawLoopback, ScriptsReachTheMembers) {
  platform::net::SetResolver([](const std::string&, std::vector<uint32_t>&) { return false; });
  EXPECT_EQ(Try("local raw = Networking.ConnectionRaw._New()\n"
                "assert(raw:Connect('nowhere.test', 80, 0) == 0, '1')\n"
                "assert(raw:Host('127.0.0.1', 0, 0) == 1 and raw.Listening == 1 and raw.Port > 0, '2')\n"
                "raw:Accept()\n"
                "raw:Close()\n"
                "assert(raw:Create(1) == 1, '4')\n"
                "raw:ImportAddress('127.0.0.1', 7)\n"
                "assert(raw.AddressIP == '127.0.0.1' and raw.Port == 7, '5')\n"
                "assert(raw:ImportCertificate('no') == 0 and raw:ImportKey('no') == 0, '6')\n"
                "local data = Root.StreamMemory._New()\n"
                "raw:SendStream(data, Root.StreamMemory._New())\n"
                "raw:SendString('ab', Root.StreamMemory._New())\n"
                "raw:SendMessage(5, data, Root.StreamMemory._New())\n"
                "assert(raw.BufferSend.Size == 11, '7')\n"
                "assert(raw:ReceiveMessage() == 0 and raw.ReceivedMessageID == -1, '8')\n"),
            "");
}

// A port outside 0..65535 once wrapped onto the port it names modulo 65536
// (a connect to port + 65536 reached the listener on port, a host on -1
// listened on 65535): every connection kind refuses it, said, and nothing
// reaches the listener.
TEST_F(RawLoopback, PortsOutsideTheRangeAreRefused) {
  Raw listener = Host(Protocol::E_TCP);
  ASSERT_TRUE(listener->m_Listening);
  const int32_t port = listener->m_Port;
  struct Case {
    const char* what;
    std::function<bool(int32_t)> call;
  };
  const Case cases[] = {
      {"raw TCP connect", [](int32_t p) { return New()->Func_Connect("127.0.0.1", p, Protocol::E_TCP, "", ""); }},
      {"raw UDP connect", [](int32_t p) { return New()->Func_Connect("127.0.0.1", p, Protocol::E_UDP, "", ""); }},
      {"raw TLS connect", [](int32_t p) { return New()->Func_Connect("127.0.0.1", p, Protocol::E_TLS, "", ""); }},
      {"raw TCP host", [](int32_t p) { return New()->Func_Host("127.0.0.1", p, Protocol::E_TCP, "", ""); }},
      {"raw TLS host", [](int32_t p) { return New()->Func_Host("127.0.0.1", p, Protocol::E_TLS, "", ""); }},
      {"RPC connect",
       [](int32_t p) { return Networking::ConnectionRPC::Func__New()->Func_Connect("127.0.0.1", p, "", ""); }},
      {"RPC host", [](int32_t p) { return Networking::ConnectionRPC::Func__New()->Func_Host("127.0.0.1", p, "", ""); }},
      {"HTTP connect",
       [](int32_t p) { return Networking::ConnectionHTTP::Func__New()->Func_Connect("127.0.0.1", p, false, "", ""); }},
  };
  for (const Case& c : cases) {
    for (int32_t bad : {port + 65536, port - 65536, int32_t{-1}, int32_t{65536}, INT32_MAX, INT32_MIN}) {
      LogCapture log;
      EXPECT_FALSE(c.call(bad)) << c.what << " " << bad;
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid port: " + std::to_string(bad)}) << c.what;
    }
  }
  // The first client the listener accepts is one made after them.
  Raw client = Client(listener, Protocol::E_TCP);
  Raw server = Accept(listener, {client});
  ASSERT_TRUE(server);
  EXPECT_EQ(server->m_Port, LocalOf(client).port);
}

}  // namespace
}  // namespace tavtest
