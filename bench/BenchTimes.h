#pragma once
// What every comparison benchmark shares: each measured body's time per run
// by name, and the ratio of two of them printed after the run. Times are
// the process's processor time, and with repetitions the fastest repetition
// counts: on a shared machine wall time and the other repetitions measure
// the neighbours too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace tavbench {

struct Timing {
  int64_t runs = 0;
  double seconds = 0;  // per run
};

inline std::map<std::string, Timing>& Timings() {
  static std::map<std::string, Timing> timings;
  return timings;
}

template <class F> void Measure(benchmark::State& state, const char* name, F&& body) {
  const std::clock_t start = std::clock();
  int64_t runs = 0;
  for (auto _ : state) {
    body();
    ++runs;
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  if (runs == 0) return;
  // The library first calls with growing run counts to size the measured
  // runs; only calls of the largest count count, the fastest among them.
  const double perRun = seconds / static_cast<double>(runs);
  auto [kept, added] = Timings().try_emplace(name, Timing{runs, perRun});
  if (!added && (runs > kept->second.runs || (runs == kept->second.runs && perRun < kept->second.seconds)))
    kept->second = Timing{runs, perRun};
}

// Prints "<what>: <a / b>x" when both were measured.
inline void PrintRatio(const char* what, const char* a, const char* b) {
  auto& t = Timings();
  if (t.count(a) && t.count(b) && t[b].seconds > 0) std::printf("%s: %.1fx\n", what, t[a].seconds / t[b].seconds);
}

}  // namespace tavbench
