// The cost of making and releasing connections as the number of live ones
// grows: 1,000 and 10,000 raw connections made by their factory (each joins
// the list of live connections and the tick list) and released, in creation
// order and in reverse, beside the same counts of a plain object class made
// and released the same way, and of the same raw connections made without
// their factory (the object alone: its members and their memory, neither
// list). Printed: each count's ratio to the plain objects, the time per
// connection of 10,000 over that of 1,000 (1.0 for a cost that grows with
// the number alone), and the same for the share of joining and leaving the
// two lists (the factory's connections less the unlisted ones). A raw
// connection's own memory is a few kilobytes in a score of blocks (its
// three streams, the tick's callback), so 10,000 of them outgrow the caches
// where 1,000 do not: that part of the growth is the memory's.
// The live line: 64 MiB between two raw TCP connections of this process on
// 127.0.0.1 through the per-frame step as a live process runs it
// (LiveLoop.h), in bytes per second against a plain socket pair. Every
// contender allocates as tav does (BenchAllocator.h): the live runs queue
// 64 MiB at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "LiveLoop.h"
#include "base/Abstract.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "plugins/networking/connection/ConnectionRaw.h"

namespace {

using tavbench::MeasureEach;

// An object class with nothing of its own: the floor of making and
// releasing an object through its factory.
class Plain : public TAV::ApiObject<Plain> {};

constexpr int kCounts[] = {1000, 10000};

std::string Name(const char* what, int count, bool reverse) {
  return std::string(what) + " " + std::to_string(count) + (reverse ? " reverse" : " in order");
}

// Makes `count` objects with `make` (not measured), then releases them.
template <class T, class Make> void MakeAndRelease(benchmark::State& state, const char* what, Make make) {
  const int count = static_cast<int>(state.range(0));
  const bool reverse = state.range(1) != 0;
  std::vector<TAV::StrongPtr<T>> objects;
  objects.reserve(count);
  const std::string name = Name(what, count, reverse);
  MeasureEach(
      state, name.c_str(), [] {},
      [&] {
        for (int i = 0; i < count; ++i) objects.push_back(make());
        if (reverse) {
          while (!objects.empty()) objects.pop_back();
        } else {
          for (TAV::StrongPtr<T>& object : objects) object.reset();
          objects.clear();
        }
      },
      [] {});
}

void Connections(benchmark::State& state) {
  MakeAndRelease<Networking::ConnectionRaw>(state, "connections", [] { return Networking::ConnectionRaw::Func__New(); });
}

// The same objects without the factory: no list, no tick.
void UnlistedConnections(benchmark::State& state) {
  MakeAndRelease<Networking::ConnectionRaw>(state, "unlisted connections", [] {
    return TAV::StrongPtr<Networking::ConnectionRaw>(TAV::NewPtr<Networking::ConnectionRaw>());
  });
}

void PlainObjects(benchmark::State& state) {
  MakeAndRelease<Plain>(state, "plain objects", [] { return Plain::Func__New(); });
}

void Arguments(benchmark::internal::Benchmark* bench) {
  for (int count : kCounts)
    for (int reverse : {0, 1}) bench->Args({count, reverse});
}

// Repeated: the fastest repetition counts (BenchTimes.h), so that the heap
// left by building the registry weighs on none.
BENCHMARK(Connections)->Apply(Arguments)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(UnlistedConnections)->Apply(Arguments)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainObjects)->Apply(Arguments)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Two raw TCP connections on 127.0.0.1, a client and the host's end of it,
// connected; kept for the run.
struct RawPair {
  TAV::StrongPtr<Networking::ConnectionRaw> host, client, server;
};
RawPair& Raws() {
  static RawPair pair = [] {
    using Protocol = Networking::ConnectionRaw::Enum_ConnectionProtocol;
    RawPair made;
    made.host = Networking::ConnectionRaw::Func__New();
    made.host->Func_Host("127.0.0.1", 0, Protocol::E_TCP, "", "");
    made.client = Networking::ConnectionRaw::Func__New();
    made.client->Func_Connect("127.0.0.1", made.host->m_Port, Protocol::E_TCP, "", "");
    for (int round = 0; round < 100000 && (!made.server || !made.client->m_StatusSend); ++round) {
      made.client->Func_Tick();
      if (!made.server) made.server = made.host->Func_Accept();
    }
    return made;
  }();
  return pair;
}

constexpr int kLiveMessages = 64;
constexpr int kLiveMessageSize = 1 << 20;

// Bytes per second between them in a live process: 64 messages of 1 MiB
// queued at once, the receiver taking what is complete after each frame as
// a script would.
double LiveRawBytes() {
  RawPair& raws = Raws();
  const int64_t total = int64_t{kLiveMessages} * kLiveMessageSize;
  Root::StreamMemory data(std::string(kLiveMessageSize, 'r'));
  Root::StreamMemory metadata;
  return tavbench::BestRate(tavbench::kLiveRounds, static_cast<double>(total), [&] {
    int64_t received = 0;
    const double start = tavbench::WallSeconds();
    for (int i = 0; i < kLiveMessages; ++i) raws.client->Func_SendMessage(1, data, metadata);
    const bool done = tavbench::LiveFramesUntil([&] {
      while (raws.server->Func_ReceiveMessage()) received += raws.server->m_ReceivedMessageData.Get_Size();
      return received >= total;
    });
    return done ? tavbench::WallSeconds() - start : -1.0;
  });
}

// The same frames' bytes per second through a plain socket pair.
double PlainRawBytes() {
  static tavbench::LoopbackPair pair;
  const std::string frame(kLiveMessageSize + 9, 'r');
  return tavbench::BestRate(tavbench::kLiveRounds, static_cast<double>(int64_t{kLiveMessages} * kLiveMessageSize),
                            [&] { return tavbench::PlainTransfer(pair, frame, kLiveMessages); });
}

}  // namespace

int main(int argc, char** argv) {
  TAV::API* api = tavbench::NetworkingRegistry();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& timings = tavbench::Timings();
  for (bool reverse : {false, true}) {
    const char* order = reverse ? "reverse" : "creation order";
    for (int count : kCounts) {
      const std::string what = "Networking connections / plain objects, " + std::to_string(count) + ", " + order;
      tavbench::PrintRatio(what.c_str(), Name("connections", count, reverse).c_str(),
                           Name("plain objects", count, reverse).c_str());
    }
    auto perRun = [&](const char* what, int count) {
      const std::string name = Name(what, count, reverse);
      return timings.count(name) ? timings[name].seconds : 0.0;
    };
    const double large = perRun("connections", kCounts[1]), small = perRun("connections", kCounts[0]);
    if (large > 0 && small > 0)
      std::printf("Networking connections, 10,000 against 1,000, per connection, %s: %.2fx\n", order,
                  large / small * kCounts[0] / kCounts[1]);
    const double joinLarge = large - perRun("unlisted connections", kCounts[1]);
    const double joinSmall = small - perRun("unlisted connections", kCounts[0]);
    if (joinLarge > 0 && joinSmall > 0)
      std::printf("Joining and leaving the lists, 10,000 against 1,000, per connection, %s: %.2fx\n", order,
                  joinLarge / joinSmall * kCounts[0] / kCounts[1]);
  }
  tavbench::PrintLiveRatio("raw TCP live, bytes per second / plain socket pair", LiveRawBytes(), PlainRawBytes(),
                           "bytes", "at least 0.5x");
  Raws() = RawPair();
  TAV::gAPI = nullptr;
  delete api;
  return 0;
}
