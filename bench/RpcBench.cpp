// Remote calls over loopback against a raw TCP echo. Both ends of an RPC
// link live in this process on 127.0.0.1: a client calls a network function
// with one byte array (ordered and guaranteed, so over TCP) and the host
// runs it; every connection is ticked in turn until the host has run every
// call. The floor, in the same run: two connected loopback sockets that
// echo the same framed payloads, one message per round (send, receive,
// send back, receive). Printed: each size's ratio to the echo, and the time
// per call of 100,000 calls over that of 10,000 (1.0 for a cost linear in
// the number of calls). The live lines: calls queued at once and run
// through the per-frame step as a live process runs it (LiveLoop.h), in
// calls per second against the same frames sent through a plain socket pair.
// Every contender allocates as tav does (BenchAllocator.h): the live runs
// queue up to 160 MiB.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "LiveLoop.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"
#include "platform/net/Sockets.h"
#include "plugins/networking/connection/BufferStores.h"
#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/registration/Registration.h"
#include "plugins/networking/rpc/NetworkFunction.h"
#include "plugins/root/registration/Registration.h"

namespace {

using tavbench::MeasureEach;
namespace net = platform::net;
using Link = TAV::StrongPtr<Networking::ConnectionRPC>;

int64_t gTaken = 0;
void Take(const TAV::Array<uint8_t>&) { ++gTaken; }
TAV::StrongPtr<Root::APINode> gTake;
using TakeFunction = Networking::NetworkFunction<&Take, &gTake, TAV::Literal{"Take"}>;

// Every live connection ticks once, in the order they were made.
void TickAll() {
  const TAV::Array<TAV::WeakPtr<Networking::Connection>> connections = Networking::Connection::Get_Connections();
  for (const TAV::WeakPtr<Networking::Connection>& weak : connections)
    if (const TAV::StrongPtr<Networking::Connection> connection = weak.lock()) connection->Func_Tick();
}

// A host and a connected client (the handshake done), kept for the run.
struct Pair {
  Link host, client, server;
  bool Ready() const { return server && client->m_CanUDP && server->m_CanUDP; }
};
Pair& Links() {
  static Pair pair = [] {
    Pair made;
    made.host = Networking::ConnectionRPC::Func__New();
    made.host->Func_Host("127.0.0.1", 0, "", "");
    made.client = Networking::ConnectionRPC::Func__New();
    made.client->Func_Connect("127.0.0.1", made.host->m_ConnectionTCP->m_Port, "", "");
    for (int round = 0; round < 100000 && !made.Ready(); ++round) {
      TickAll();
      if (made.host->m_Clients.size() > 0) made.server = made.host->m_Clients[0];
    }
    return made;
  }();
  return pair;
}

TAV::Array<uint8_t> Payload(int size) {
  TAV::Array<uint8_t> payload;
  for (int i = 0; i < size; ++i) payload.push_back(static_cast<uint8_t>(i));
  return payload;
}

// `count` calls of `size` bytes, all queued, then ticks until the host ran
// every one.
void Calls(benchmark::State& state, const std::string& name) {
  const int count = static_cast<int>(state.range(0));
  const int size = static_cast<int>(state.range(1));
  Pair& links = Links();
  const TAV::Array<uint8_t> payload = Payload(size);
  MeasureEach(
      state, name.c_str(), [] { gTaken = 0; },
      [&] {
        for (int i = 0; i < count; ++i) TakeFunction::Send(links.client, payload);
        while (gTaken < count) TickAll();
      },
      [] {});
}

// The processor seconds a new process takes to queue `count` calls of
// `size` bytes in one step, as a script's loop queues them on a link just
// connected (its send buffer grows from nothing, on memory the process has
// not touched yet): the median of three processes. A child process of
// this one each time, which ends without sending them.
double QueueSeconds(int count, int size) {
  std::vector<double> runs;
  for (int run = 0; run < 3; ++run) {
    int channel[2];
    if (pipe(channel) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      Pair& links = Links();
      const TAV::Array<uint8_t> payload = Payload(size);
      const double start = tavbench::ProcessSeconds();
      for (int i = 0; i < count; ++i) TakeFunction::Send(links.client, payload);
      const double seconds = links.Ready() ? tavbench::ProcessSeconds() - start : 0;
      (void)!write(channel[1], &seconds, sizeof seconds);
      _exit(0);
    }
    close(channel[1]);
    double seconds = 0;
    if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = 0;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (seconds <= 0) return 0;
    runs.push_back(seconds);
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

// The frame a call of that size is: header, ID, argument length, count, bytes.
std::string CallFrame(int size) { return std::string(9 + 2 + 4 + 4 + static_cast<size_t>(size), 'x'); }

void SendAll(net::Socket& socket, const char* data, size_t size) {
  for (size_t sent = 0; sent < size;) {
    const net::Result result = socket.Send(data + sent, size - sent);
    if (result.ok()) sent += static_cast<size_t>(result.count);
  }
}
void ReceiveAll(net::Socket& socket, char* data, size_t size) {
  for (size_t got = 0; got < size;) {
    const net::Result result = socket.Receive(data + got, size - got);
    if (result.ok()) got += static_cast<size_t>(result.count);
  }
}

void Echo(benchmark::State& state, const std::string& name) {
  const int count = static_cast<int>(state.range(0));
  const int size = static_cast<int>(state.range(1));
  static tavbench::LoopbackPair sockets;
  std::string frame = CallFrame(size);
  std::string back(frame.size(), 0);
  MeasureEach(
      state, name.c_str(), [] {},
      [&] {
        for (int i = 0; i < count; ++i) {
          SendAll(sockets.a, frame.data(), frame.size());
          ReceiveAll(sockets.b, back.data(), back.size());
          SendAll(sockets.b, back.data(), back.size());
          ReceiveAll(sockets.a, back.data(), back.size());
        }
      },
      [] {});
}

// ---- between two processes ----

// Waits until the descriptor can be read (or written).
void WaitOn(int descriptor, bool write) {
  pollfd wanted{descriptor, static_cast<short>(write ? POLLOUT : POLLIN), 0};
  poll(&wanted, 1, 1000);
}

// Calls per second from this process to a host in a child process, each
// process running the per-frame step as a live process runs it: `count`
// calls of `size` bytes queued at once, then frames until the host says it
// ran them all (a byte on a pipe); the best of the live rounds.
double LiveCallsBetweenProcesses(int count, int size) {
  int ports[2], done[2];
  if (pipe(ports) != 0 || pipe(done) != 0) return 0;
  const int rounds = tavbench::kLiveRounds;
  const pid_t child = fork();
  if (child == 0) {
    Link host = Networking::ConnectionRPC::Func__New();
    host->Func_Host("127.0.0.1", 0, "", "");
    const int32_t port = host->m_ConnectionTCP->m_Port;
    (void)!write(ports[1], &port, sizeof port);
    gTaken = 0;
    for (int round = 1; round <= rounds; ++round) {
      if (!tavbench::LiveFramesUntil([&] { return gTaken >= int64_t{count} * round; })) break;
      const char byte = 1;
      (void)!write(done[1], &byte, 1);
    }
    _exit(0);
  }
  int32_t port = 0;
  if (child < 0 || read(ports[0], &port, sizeof port) != sizeof port) return 0;
  Link client = Networking::ConnectionRPC::Func__New();
  client->Func_Connect("127.0.0.1", port, "", "");
  const bool ready = tavbench::LiveFramesUntil([&] { return client->m_Connected && client->m_CanUDP; }, 10);
  const TAV::Array<uint8_t> payload = Payload(size);
  const double rate = !ready ? 0 : tavbench::BestRate(rounds, count, [&] {
    const double start = tavbench::WallSeconds();
    for (int i = 0; i < count; ++i) TakeFunction::Send(client, payload);
    pollfd answer{done[0], POLLIN, 0};
    if (!tavbench::LiveFramesUntil([&] { return poll(&answer, 1, 0) == 1; })) return -1.0;
    char byte = 0;
    (void)!read(done[0], &byte, 1);
    return tavbench::WallSeconds() - start;
  });
  client->Func_Close();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (int descriptor : {ports[0], ports[1], done[0], done[1]}) close(descriptor);
  return rate;
}

// The same calls' frames per second through a plain socket pair between
// two processes: this one sends each frame (waiting while the socket takes
// nothing), the child reads into a block of 1 MiB until all arrived and
// answers with a byte.
double PlainCallsBetweenProcesses(int count, int size) {
  tavbench::LoopbackPair pair;
  const std::string frame = CallFrame(size);
  const int64_t total = static_cast<int64_t>(frame.size()) * count;
  const int rounds = tavbench::kLiveRounds;
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char> block(1 << 20);
    for (int round = 0; round < rounds; ++round) {
      for (int64_t received = 0; received < total;) {
        const net::Result got = pair.b.Receive(block.data(), block.size());
        if (got.ok() && got.count > 0)
          received += got.count;
        else
          WaitOn(pair.b.Descriptor(), false);
      }
      const char byte = 1;
      SendAll(pair.b, &byte, 1);
    }
    _exit(0);
  }
  if (child < 0) return 0;
  const double rate = tavbench::BestRate(rounds, count, [&] {
    const double start = tavbench::WallSeconds();
    for (int i = 0; i < count; ++i) {
      for (size_t sent = 0; sent < frame.size();) {
        const net::Result result = pair.a.Send(frame.data() + sent, frame.size() - sent);
        if (result.ok() && result.count > 0)
          sent += static_cast<size_t>(result.count);
        else
          WaitOn(pair.a.Descriptor(), true);
      }
    }
    char byte = 0;
    while (!pair.a.Receive(&byte, 1).ok()) WaitOn(pair.a.Descriptor(), false);
    return tavbench::WallSeconds() - start;
  });
  waitpid(child, nullptr, 0);
  return rate;
}

// Calls per second in a live process: `count` calls of `size` bytes queued
// at once, then the per-frame step until the host ran every one.
double LiveCalls(int count, int size) {
  Pair& links = Links();
  const TAV::Array<uint8_t> payload = Payload(size);
  return tavbench::BestRate(tavbench::kLiveRounds, count, [&] {
    gTaken = 0;
    const double start = tavbench::WallSeconds();
    for (int i = 0; i < count; ++i) TakeFunction::Send(links.client, payload);
    if (!tavbench::LiveFramesUntil([&] { return gTaken >= count; })) return -1.0;
    return tavbench::WallSeconds() - start;
  });
}

// The same calls' frames per second through a plain socket pair.
double PlainCalls(int count, int size) {
  static tavbench::LoopbackPair pair;
  const std::string frame = CallFrame(size);
  return tavbench::BestRate(tavbench::kLiveRounds, count, [&] { return tavbench::PlainTransfer(pair, frame, count); });
}

std::string Name(const char* what, int64_t count, int64_t size) {
  return std::string(what) + " " + std::to_string(count) + " x " + std::to_string(size);
}

void RpcCalls(benchmark::State& state) { Calls(state, Name("rpc", state.range(0), state.range(1))); }
void RawEcho(benchmark::State& state) { Echo(state, Name("echo", state.range(0), state.range(1))); }

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Args({10000, 64});
  bench->Args({1000, 16384});
  bench->Args({100000, 64});
}

BENCHMARK(RpcCalls)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RawEcho)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The registry of Root, Networking and the benchmark's network function,
// registered as start-up does.
TAV::API* Registry() {
  TAV::API* api = tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/Networking.xml", TAV_BENCH_XML});
  Root::Preregister();
  Root::Register();
  Networking::Preregister();
  Networking::Register();
  gTake = api->Find("RpcBench.Sink.Take");
  gTake->Set_ScripterCaller(TakeFunction::kInvoker);
  Networking::ConnectionRPC::Func_RegisterNetworkFunction(gTake);
  return api;
}

}  // namespace

int main(int argc, char** argv) {
  TAV::API* api = Registry();
  // Before this process makes a link of its own: each child makes its own.
  const double queued = QueueSeconds(10000, 16384), fewer = QueueSeconds(1000, 16384);
  const double apart = LiveCallsBetweenProcesses(10000, 16384), plainApart = PlainCallsBetweenProcesses(10000, 16384);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("RPC loopback, 64-byte calls against a raw TCP echo", Name("rpc", 10000, 64).c_str(),
                       Name("echo", 10000, 64).c_str());
  tavbench::PrintRatio("RPC loopback, 16-KiB calls against a raw TCP echo", Name("rpc", 1000, 16384).c_str(),
                       Name("echo", 1000, 16384).c_str(), "at most 1.5x");
  auto& timings = tavbench::Timings();
  const std::string large = Name("rpc", 100000, 64), small = Name("rpc", 10000, 64);
  if (timings.count(large) && timings.count(small) && timings[small].seconds > 0)
    std::printf("RPC loopback, 100,000 calls against 10,000, per call: %.2fx\n",
                timings[large].seconds / timings[small].seconds / 10);
  if (queued > 0 && fewer > 0)
    std::printf("RPC queue, per call 10,000 vs 1,000: %.1fx (%.1f ms against %.1f ms; goal: at most 1.2x)\n",
                queued / fewer / 10, queued * 1e3, fewer * 1e3);
  // In a live process: the frame loop at the default tick interval.
  tavbench::PrintLiveRatio("RPC live, 64-byte calls per second / plain socket pair", LiveCalls(100000, 64),
                           PlainCalls(100000, 64), "calls", "at least 0.25x");
  tavbench::PrintLiveRatio("RPC live in one process, 16-KiB calls per second / plain socket pair",
                           LiveCalls(10000, 16384), PlainCalls(10000, 16384), "calls", "at least 0.5x");
  tavbench::PrintLiveRatio("RPC live, 16-KiB calls per second / plain socket pair", apart, plainApart, "calls",
                           "at least 0.5x; two processes");
  Links() = Pair();
  TAV::gAPI = nullptr;
  delete api;
  return 0;
}
