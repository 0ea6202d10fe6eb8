#pragma once
// What the networking benchmarks' live lines share: the per-frame step run
// as a live process runs it (the real clock, its sleeps, every connection's
// registered tick at the default interval), rates in wall time (a live
// process is judged by how much crosses per second, sleeps included), the
// best of a few runs, and the floor: two connected loopback sockets, one
// non-blocking send per unit as a plain program would write them, the
// receiver reading what has arrived whenever the sender has to wait.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchRegistry.h"
#include "model/system/SystemInfo.h"
#include "platform/net/Sockets.h"
#include "plugins/networking/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace tavbench {

// The registry of Root and Networking, registered as start-up does, so that
// each connection registers its tick.
inline TAV::API* NetworkingRegistry() {
  TAV::API* api = ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/Networking.xml"});
  Root::Preregister();
  Root::Register();
  Networking::Preregister();
  Networking::Register();
  return api;
}

inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Frames of the per-frame step until `done` holds or `bound` seconds pass;
// false when the bound passed.
inline bool LiveFramesUntil(const std::function<bool()>& done, double bound = 120) {
  const double start = WallSeconds();
  while (!done()) {
    if (WallSeconds() - start > bound) return false;
    Root::SystemInfo::Tick();
  }
  return true;
}

// Rounds of a live run and of its floor alike, the best of which counts: on
// a shared machine any one round of either may lose its core for a while,
// and a floor taken from fewer rounds than the live side would flatter it.
inline constexpr int kLiveRounds = 7;

// The best of `runs` rates of `amount` per second, each run's seconds given
// by `run` (negative: the run failed, and so does the rate, 0).
inline double BestRate(int runs, double amount, const std::function<double()>& run) {
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    const double seconds = run();
    if (seconds < 0) return 0;
    if (seconds > 0 && amount / seconds > best) best = amount / seconds;
  }
  return best;
}

// Two connected non-blocking loopback sockets.
struct LoopbackPair {
  platform::net::Socket a, b;
  LoopbackPair() {
    namespace net = platform::net;
    int error = 0;
    net::Socket listener = net::Socket::Open(net::Transport::Stream, error);
    std::vector<uint32_t> loopback;
    net::Resolve("127.0.0.1", loopback);
    listener.Bind({loopback.at(0), 0});
    listener.Listen();
    net::Address address;
    listener.LocalAddress(address);
    a = net::Socket::Open(net::Transport::Stream, error);
    a.Connect(address);
    net::Address peer;
    while (!listener.Accept(b, peer).ok()) {
    }
  }
};

// Seconds for `count` units sent from a to b, one send per unit (what the
// socket does not take yet is offered again), b reading into a block of
// 1 MiB whatever has arrived each time a cannot send.
inline double PlainTransfer(LoopbackPair& pair, const std::string& unit, int64_t count) {
  std::vector<char> block(1 << 20);
  const int64_t total = static_cast<int64_t>(unit.size()) * count;
  int64_t received = 0;
  const auto drain = [&] {
    const platform::net::Result got = pair.b.Receive(block.data(), block.size());
    if (got.ok()) received += got.count;
  };
  const double start = WallSeconds();
  for (int64_t i = 0; i < count; ++i) {
    for (size_t sent = 0; sent < unit.size();) {
      const platform::net::Result result = pair.a.Send(unit.data() + sent, unit.size() - sent);
      if (result.ok())
        sent += static_cast<size_t>(result.count);
      else
        drain();
    }
  }
  while (received < total) drain();
  return WallSeconds() - start;
}

// "<what>: <live / plain>x (<live> against <plain> <unit> per second; goal:
// <goal>)".
inline void PrintLiveRatio(const char* what, double live, double plain, const char* unit, const char* goal) {
  if (plain <= 0) return;
  std::printf("%s: %.2fx (%.4g against %.4g %s per second; goal: %s)\n", what, live / plain, live, plain, unit, goal);
}

}  // namespace tavbench
