#pragma once
// What every comparison benchmark shares: each measured body's time per run
// by name, and the ratio of two of them printed after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace tavbench {

inline std::map<std::string, double>& Times() {
  static std::map<std::string, double> times;
  return times;
}

template <class F> void Measure(benchmark::State& state, const char* name, F&& body) {
  auto start = std::chrono::steady_clock::now();
  int64_t runs = 0;
  for (auto _ : state) {
    body();
    ++runs;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (runs == 0) return;
  // Over repetitions (--benchmark_repetitions) the fastest run counts: on a
  // shared machine the slower ones measure the other work.
  const double time = seconds / static_cast<double>(runs);
  auto [entry, first] = Times().try_emplace(name, time);
  if (!first && time < entry->second) entry->second = time;
}

// Prints "<what>: <a / b>x" when both were measured.
inline void PrintRatio(const char* what, const char* a, const char* b) {
  auto& t = Times();
  if (t.count(a) && t.count(b) && t[b] > 0) std::printf("%s: %.1fx\n", what, t[a] / t[b]);
}

}  // namespace tavbench
