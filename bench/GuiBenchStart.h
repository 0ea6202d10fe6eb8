#pragma once
// What a GUI benchmark runs against, made once per process: the registry of
// Root's and GUI's descriptions with both registrations, a script host, and
// the toolkit on the headless window system; and the names and ratios of
// runs by size.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "BenchGUI.h"
#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "engine/lua/Engine.h"

namespace tavbench {

inline void StartGUI() {
  static const bool sStarted = [] {
    StartHeadlessGUI();
    TAV::gEngine = new TAV::Engine();
    return true;
  }();
  (void)sStarted;
}

// "<what>, <count>", a name kept for the run's whole length.
inline const char* SizedName(const char* what, int count) {
  static std::map<std::pair<std::string, int>, std::string> names;
  std::string& name = names[{what, count}];
  if (name.empty()) name = std::string(what) + ", " + std::to_string(count);
  return name.c_str();
}

// "<what>: <ratio>x": the time per unit (control, item) of the larger run of
// the kind beside that of the smaller.
inline void PrintPerUnit(const char* what, const char* kind, int large, int small) {
  auto& t = Timings();
  const char* a = SizedName(kind, large);
  const char* b = SizedName(kind, small);
  if (!t.count(a) || !t.count(b) || t[b].seconds <= 0) return;
  std::printf("%s: %.1fx\n", what, (t[a].seconds / large) / (t[b].seconds / small));
}

}  // namespace tavbench
