// Raw framing over TCP on 127.0.0.1: 10,000 and 100,000 messages of 64 bytes
// queued at once on a raw connection and ticked until the peer has taken
// them all, beside a bare loop of send and recv over two sockets moving the
// same bytes in the same run. The cost per message must not grow with the
// number queued: sent pieces leave the send buffer's list, and nothing is
// moved once per message.
#include <arpa/inet.h>
#include <poll.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "platform/net/Sockets.h"
#include "plugins/networking/connection/ConnectionRaw.h"

namespace {

using platform::net::Address;
using platform::net::Socket;

constexpr int kPayload = 64;
constexpr int kFrame = kPayload + 9;

// A listener on 127.0.0.1 and its port.
Socket Listener(Address& address) {
  int error = 0;
  Socket listener = Socket::Open(platform::net::Transport::Stream, error);
  listener.Bind(Address{htonl(INADDR_LOOPBACK), 0});
  listener.Listen();
  listener.LocalAddress(address);
  return listener;
}

Socket AcceptOne(Socket& listener) {
  Socket accepted;
  Address peer;
  for (int round = 0; round < 10000 && !accepted.IsOpen(); ++round) {
    pollfd entry{listener.Descriptor(), POLLIN, 0};
    poll(&entry, 1, 10);
    listener.Accept(accepted, peer);
  }
  return accepted;
}

// Reads what is there; the bytes taken.
int64_t Drain(Socket& socket, std::vector<char>& buffer) {
  int64_t taken = 0;
  for (;;) {
    const platform::net::Result read = socket.Receive(buffer.data(), buffer.size());
    if (!read.ok() || read.count == 0) return taken;
    taken += read.count;
  }
}

void RawFraming(benchmark::State& state, const char* name) {
  const int messages = static_cast<int>(state.range(0));
  Address address;
  Socket listener = Listener(address);
  Networking::ConnectionRaw client;
  client.Func_Connect("127.0.0.1", address.port, Networking::ConnectionRaw::Enum_ConnectionProtocol::E_TCP, "", "");
  Socket peer = AcceptOne(listener);
  std::vector<char> buffer(1 << 20);
  // The caller's streams are made once: what is measured is the framing of
  // the bytes a caller has, not the making of its streams.
  Root::StreamMemory data(String(kPayload, 'm'));
  Root::StreamMemory metadata;
  const auto run = [&] {
    for (int i = 0; i < messages; ++i) client.Func_SendMessage(5, data, metadata);
    int64_t received = 0;
    const int64_t total = int64_t{messages} * kFrame;
    for (int round = 0; round < 1000000 && received < total; ++round) {
      client.Func_Tick();
      received += Drain(peer, buffer);
    }
    if (received != total) state.SkipWithError("the peer did not take every message");
  };
  // Once unmeasured: what is measured is the framing, not the first touch of fresh memory.
  run();
  tavbench::Measure(state, name, run);
}

void BareSockets(benchmark::State& state, const char* name) {
  const int64_t total = state.range(0) * kFrame;
  Address address;
  Socket listener = Listener(address);
  int error = 0;
  Socket sender = Socket::Open(platform::net::Transport::Stream, error);
  sender.Connect(address);
  Socket peer = AcceptOne(listener);
  const std::string bytes(static_cast<size_t>(total), 'm');
  std::vector<char> buffer(1 << 20);
  const auto run = [&] {
    int64_t sent = 0, received = 0;
    for (int round = 0; round < 1000000 && received < total; ++round) {
      if (sent < total) {
        const platform::net::Result wrote = sender.Send(bytes.data() + sent, static_cast<size_t>(total - sent));
        if (wrote.ok()) sent += wrote.count;
      }
      received += Drain(peer, buffer);
    }
    if (received != total) state.SkipWithError("the peer did not take every byte");
  };
  run();
  tavbench::Measure(state, name, run);
}

void RawFraming10k(benchmark::State& state) { RawFraming(state, "raw 10k"); }
void RawFraming100k(benchmark::State& state) { RawFraming(state, "raw 100k"); }
void Bare10k(benchmark::State& state) { BareSockets(state, "bare 10k"); }
void Bare100k(benchmark::State& state) { BareSockets(state, "bare 100k"); }

BENCHMARK(RawFraming10k)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Bare10k)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFraming100k)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Bare100k)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("Raw framing, 10,000 messages of 64 bytes / bare send and recv", "raw 10k", "bare 10k",
                       "at most 2x");
  tavbench::PrintRatio("Raw framing, 100,000 messages of 64 bytes / bare send and recv", "raw 100k", "bare 100k",
                       "at most 2x");
  auto& t = tavbench::Timings();
  if (t.count("raw 10k") && t.count("raw 100k") && t["raw 10k"].seconds > 0)
    std::printf("Raw framing, 100,000 messages against 10,000, per message: %.2fx\n",
                (t["raw 100k"].seconds / 100000) / (t["raw 10k"].seconds / 10000));
  return 0;
}
