// The socket layer on 127.0.0.1: connect, accept, send and receive without
// waiting, the poll's view of a peer that closed, datagrams with their
// senders, the name lookup with its hook, and the frame's sleep that ends
// once a socket a tick waits on is ready.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/Sockets.h"
#include "platform/sys/Clock.h"

namespace {

using platform::net::Address;
using platform::net::PollState;
using platform::net::Result;
using platform::net::Socket;
using platform::net::Transport;

// Drives non-blocking sockets over loopback from a single thread and checks call results, poll
// states and the frame's sleep. Stream tests get a connected pair from Connect, which builds its
// sockets through Open and Bound. No call waits for the other end, so a step that depends on it
// comes after WaitFor has seen the expected state. The resolver hook and the frame's wake requests
// live outside the sockets, so the tests that set them also take them back.
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Polls until the state satisfies the test, at most a bounded number of short waits.
bool WaitFor(const Socket& socket, const std::function<bool(const PollState&)>& test) {
  // The state is tested before each wait, so a ready socket returns at once. The bound turns a
  // state that never comes into a false for the caller to assert on, not a hang.
  for (int round = 0; round < 500; ++round) {
    if (test(socket.Poll())) return true;
    socket.Wait(2000);
  }
  return false;
}

Socket Open(Transport transport) {
  int error = 0;
  Socket socket = Socket::Open(transport, error);
  // EXPECT, because ASSERT returns without a value and would not compile in a function that
  // returns a Socket.
  EXPECT_TRUE(socket.IsOpen()) << error;
  return socket;
}

// A bound socket on 127.0.0.1 with the port the system chose.
Socket Bound(Transport transport, Address& address) {
  Socket socket = Open(transport);
  // Port 0 lets the system pick a free port, so the address can only be read back after the bind.
  EXPECT_TRUE(socket.Bind(Address{kLoopback, 0}).ok());
  EXPECT_TRUE(socket.LocalAddress(address));
  EXPECT_NE(address.port, 0);
  return socket;
}

struct TcpPair {
  Socket listener, client, server;
  Address listening;
};

// Returns void so that ASSERT can be used. A failed ASSERT leaves only this function, with the
// pair half filled, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void Connect(TcpPair& pair) {
  pair.listener = Bound(Transport::Stream, pair.listening);
  ASSERT_TRUE(pair.listener.Listen().ok());
  pair.client = Open(Transport::Stream);
  const Result connect = pair.client.Connect(pair.listening);
  // A connect still in progress is fine here; only Failed is not. Becoming writable then marks its
  // end.
  ASSERT_NE(connect.kind, Result::Failed) << connect.error;
  ASSERT_TRUE(WaitFor(pair.client, [](const PollState& s) { return s.writable; }));
  Address peer;
  // The client can be connected before anyone accepts; a readable listener means that a connection
  // is queued for Accept.
  ASSERT_TRUE(WaitFor(pair.listener, [](const PollState& s) { return s.readable; }));
  ASSERT_TRUE(pair.listener.Accept(pair.server, peer).ok());
  Address clientLocal;
  ASSERT_TRUE(pair.client.LocalAddress(clientLocal));
  EXPECT_EQ(peer, clientLocal);
}

TEST(Resolve, DottedNamesResolveToThemselvesAndTheHookReplacesTheLookup) {
  std::vector<uint32_t> found;
  EXPECT_TRUE(platform::net::Resolve("127.0.0.1", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(platform::net::DottedText(found[0]), "127.0.0.1");
  EXPECT_FALSE(platform::net::Resolve("", found));

  std::vector<std::string> asked;
  platform::net::SetResolver([&](const std::string& name, std::vector<uint32_t>& addresses) {
    asked.push_back(name);
    if (name == "known.test") addresses.push_back(htonl(0x7f000002));
    // Relies on the vector arriving empty: with known.test's address still in it, unknown.test
    // would count as found.
    return !addresses.empty();
  });
  EXPECT_TRUE(platform::net::Resolve("known.test", found));
  // 0x7f000002 is 7f.00.00.02, so 127.0.0.2. It must be at index 0, with nothing from the earlier
  // lookup before it.
  EXPECT_EQ(platform::net::DottedText(found.at(0)), "127.0.0.2");
  EXPECT_FALSE(platform::net::Resolve("unknown.test", found));
  EXPECT_TRUE(platform::net::Resolve("10.1.2.3", found));
  // The hook holds a reference to the local list, so it must be gone before the test returns.
  platform::net::SetResolver(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"known.test", "unknown.test"}));
}

TEST(Sockets, ATcpListenerAcceptsAndBytesFlowWithoutWaiting) {
  TcpPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(pair));
  Socket none;
  Address peer;
  // Connect already took the only queued connection.
  EXPECT_EQ(pair.listener.Accept(none, peer).kind, Result::WouldBlock);

  char buffer[16] = {};
  EXPECT_EQ(pair.server.Receive(buffer, sizeof buffer).kind, Result::WouldBlock);
  ASSERT_EQ(pair.client.Send("hello", 5).count, 5);
  ASSERT_TRUE(WaitFor(pair.server, [](const PollState& s) { return s.readable; }));
  // Pending counts the bytes without taking them; the Receive below still gets all five.
  EXPECT_EQ(pair.server.Pending().count, 5);
  EXPECT_FALSE(pair.server.Poll().hangUp);
  ASSERT_EQ(pair.server.Receive(buffer, sizeof buffer).count, 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_TRUE(pair.server.SetUserTimeout(5000));
}

TEST(Sockets, APeerThatClosedIsAHangUpOnceItsBytesAreRead) {
  TcpPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(pair));
  ASSERT_EQ(pair.client.Send("bye", 3).count, 3);
  pair.client.Close();
  ASSERT_TRUE(WaitFor(pair.server, [](const PollState& s) { return s.readable; }));
  PollState state = pair.server.Poll();
  // The hang-up is held back while the three bytes are unread, so a caller that stops at hangUp
  // loses no data.
  EXPECT_FALSE(state.hangUp);
  EXPECT_FALSE(state.errorReported);
  char buffer[8];
  ASSERT_EQ(pair.server.Receive(buffer, sizeof buffer).count, 3);
  state = pair.server.Poll();
  // The end of the stream itself counts as readable, now with nothing pending.
  EXPECT_TRUE(state.readable);
  EXPECT_TRUE(state.hangUp);
  EXPECT_EQ(pair.server.Pending().count, 0);
}

TEST(Sockets, SendingToAPeerThatHasGoneFailsWithoutASignal) {
  TcpPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(pair));
  pair.server.Close();
  const std::string data(4096, 'x');
  Result sent;
  // The first sends may succeed, since the peer's reset only comes back in answer to them. Hence
  // the repeats, with a wait in between.
  for (int round = 0; round < 200 && sent.kind != Result::Failed; ++round) {
    sent = pair.client.Send(data.data(), data.size());
    pair.client.Wait(1000);
  }
  ASSERT_EQ(sent.kind, Result::Failed);
  EXPECT_TRUE(sent.error == EPIPE || sent.error == ECONNRESET) << sent.error;
}

TEST(Sockets, AConnectThatIsRefusedPollsAsAnError) {
  Address address;
  // Receives the address of a socket that is bound but never listens, so the connect finds no
  // listener there.
  Address closed;
  { Socket gone = Bound(Transport::Stream, closed); }
  Socket client = Open(Transport::Stream);
  const Result connect = client.Connect(closed);
  // Loopback may refuse within the connect call or only afterwards through the poll; both are
  // accepted.
  if (connect.kind == Result::Failed) {
    EXPECT_EQ(connect.error, ECONNREFUSED);
    return;
  }
  ASSERT_TRUE(WaitFor(client, [](const PollState& s) { return s.errorReported || s.hangUp; }));
  // Polls again after WaitFor did, so looking at the error must not clear it.
  EXPECT_TRUE(client.Poll().errorReported);
  EXPECT_FALSE(client.PeerAddress(address));
}

TEST(Sockets, DatagramsKeepTheirSendersAndAnEmptyOneIsReadAway) {
  Address first, second;
  Socket a = Bound(Transport::Datagram, first);
  Socket b = Bound(Transport::Datagram, second);
  ASSERT_EQ(a.SendTo("abc", 3, second).count, 3);
  ASSERT_TRUE(WaitFor(b, [](const PollState& s) { return s.readable; }));
  Address sender;
  ASSERT_TRUE(b.PeekSender(sender).ok());
  EXPECT_EQ(sender, first);
  // Peeking left the datagram queued: its three bytes are still pending.
  EXPECT_EQ(b.Pending().count, 3);
  char buffer[8];
  ASSERT_EQ(b.Receive(buffer, sizeof buffer).count, 3);

  ASSERT_EQ(a.SendTo("", 0, second).count, 0);
  ASSERT_TRUE(WaitFor(b, [](const PollState& s) { return s.readable; }));
  EXPECT_EQ(b.Pending().count, 0);
  // Readable with zero bytes pending means a hang-up on a stream, but here it is an empty
  // datagram, which a Receive of count 0 removes.
  EXPECT_FALSE(b.Poll().hangUp);
  const Result empty = b.Receive(buffer, sizeof buffer);
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.count, 0);
  EXPECT_FALSE(b.Poll().readable);

  // A connected datagram socket sends to its peer alone.
  ASSERT_TRUE(a.Connect(second).ok());
  ASSERT_EQ(a.Send("de", 2).count, 2);
  ASSERT_TRUE(WaitFor(b, [](const PollState& s) { return s.readable; }));
  EXPECT_EQ(b.Receive(buffer, sizeof buffer).count, 2);
}

// The frame's sleep ends once a socket asked for is ready, naming the
// object it was asked for, or does not happen at all when asked so (once);
// a forgotten socket, or one that is not ready, lets it take its time.
TEST(Sockets, TheFrameSleepEndsOnceASocketATickWaitsOnIsReady) {
  TcpPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(pair));
  std::vector<const void*> ready;
  const auto slept = [&](int64_t nanoseconds) {
    ready.clear();
    const auto start = std::chrono::steady_clock::now();
    platform::sys::SleepFrame(nanoseconds, [&](const void* object) { ready.push_back(object); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Twenty seconds: a sleep that ends in under five was woken and did not run out.
  constexpr int64_t kLong = 20'000'000'000;
  // Only the addresses matter, as the objects that the sleep names.
  const int reader = 1, writer = 2;
  platform::sys::WakeFrameOn(&pair.server, pair.server.Descriptor(), true, false, &reader);
  EXPECT_GE(slept(20'000'000), 0.015);
  ASSERT_EQ(pair.client.Send("more", 4).count, 4);
  EXPECT_LT(slept(kLong), 5);
  EXPECT_EQ(ready, std::vector<const void*>{&reader});
  platform::sys::WakeFrameOn(&pair.client, pair.client.Descriptor(), false, true, &writer);
  EXPECT_LT(slept(kLong), 5);
  // The server's four bytes were never read, so it is still ready and is named beside the writable
  // client.
  EXPECT_EQ(ready.size(), 2u);
  platform::sys::ForgetFrameWake(&pair.server);
  EXPECT_LT(slept(kLong), 5);
  EXPECT_EQ(ready, std::vector<const void*>{&writer});
  platform::sys::ForgetFrameWake(&pair.client);
  platform::sys::WakeFrameNow();
  EXPECT_LT(slept(kLong), 5);
  // The wake request was used up by the sleep before, so this one runs its 20 ms, checked against
  // 15 to leave some slack.
  EXPECT_GE(slept(20'000'000), 0.015);
  EXPECT_TRUE(ready.empty());
}

}  // namespace
