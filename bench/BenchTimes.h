#pragma once
// What every comparison benchmark shares: each measured body's time per run
// by name, and the ratio of two of them printed after the run. Times are
// the process's processor time, and with repetitions the fastest repetition
// counts: on a shared machine wall time and the other repetitions measure
// the neighbours too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <span>
#include <string>

#include "BenchAllocator.h"

namespace tavbench {

struct Timing {
  int64_t runs = 0;
  double seconds = 0;  // per run
};

inline std::map<std::string, Timing>& Timings() {
  static std::map<std::string, Timing> timings;
  return timings;
}

// The processor time the process has used.
inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Keeps `runs` runs of `seconds` in all as the time of `name`. The library
// first calls with growing run counts to size the measured runs; only calls
// of the largest count count, the fastest among them.
inline void Keep(const char* name, int64_t runs, double seconds) {
  if (runs == 0) return;
  const double perRun = seconds / static_cast<double>(runs);
  auto [kept, added] = Timings().try_emplace(name, Timing{runs, perRun});
  if (!added && (runs > kept->second.runs || (runs == kept->second.runs && perRun < kept->second.seconds)))
    kept->second = Timing{runs, perRun};
}

template <class F> void Measure(benchmark::State& state, const char* name, F&& body) {
  const std::clock_t start = std::clock();
  int64_t runs = 0;
  for (auto _ : state) {
    body();
    ++runs;
  }
  Keep(name, runs, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
}

// The same for a body that needs a fresh state each run: `prepare` makes it
// and `finish` drops it, neither of them measured (the library's own figures
// leave them out too).
template <class P, class F, class D>
void MeasureEach(benchmark::State& state, const char* name, P&& prepare, F&& body, D&& finish) {
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const double start = ProcessSeconds();
    body();
    seconds += ProcessSeconds() - start;
    ++runs;
    state.PauseTiming();
    finish();
    state.ResumeTiming();
  }
  Keep(name, runs, seconds);
}

// Prints "<what>: <a / b>x" when both were measured, and the goal after it
// when there is one ("at most 2x").
inline void PrintRatio(const char* what, const char* a, const char* b, const char* goal = nullptr) {
  auto& t = Timings();
  if (!t.count(a) || !t.count(b) || t[b].seconds <= 0) return;
  std::printf("%s: %.1fx", what, t[a].seconds / t[b].seconds);
  if (goal) std::printf(" (goal: %s)", goal);
  std::printf("\n");
}

// One line of a ratio table: the kind compared, what, the two bodies, and
// the ratio the line aims at, when it has a goal ("<= 1.3x").
struct RatioRow {
  const char* kind;
  const char* what;
  const char* a;
  const char* b;
  const char* goal = nullptr;
};

// Prints the rows measured as one table: kind, what, the two times per run
// in microseconds, their ratio and the row's goal.
inline void PrintRatioTable(const char* title, std::span<const RatioRow> rows) {
  auto& t = Timings();
  std::printf("%s\n%-19s %-56s %10s %10s %7s  %s\n", title, "kind", "what", "entry us", "bare us", "ratio", "goal");
  for (const RatioRow& row : rows) {
    if (!t.count(row.a) || !t.count(row.b) || t[row.b].seconds <= 0) continue;
    std::printf("%-19s %-56s %10.1f %10.1f %6.1fx  %s\n", row.kind, row.what, t[row.a].seconds * 1e6,
                t[row.b].seconds * 1e6, t[row.a].seconds / t[row.b].seconds, row.goal ? row.goal : "");
  }
}

}  // namespace tavbench
