// The control tree's walks, GetAllChildren and Find (a name that matches
// nothing, so every control is visited), over trees of 1,000, 10,000 and
// 100,000 controls with ten children per control and over a chain 10,000
// deep, beside a bare recursive walk of the same TAV::Array trees that does
// the same work (collects, or compares names). The ratios should stay near
// 1 (goal: at most 3x), and the time per control flat from 1,000 to
// 100,000 (linear walks).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "BenchTimes.h"
#include "plugins/gui/control/Control.h"

namespace {

using tavbench::Measure;
using ControlPtr = TAV::StrongPtr<GUI::Control>;

// A tree of `count` controls below the root (breadth first, ten children
// each), or a chain, built top-down so that building stays cheap.
ControlPtr Tree(int count, bool chain) {
  // The root is not part of `count` and keeps its default name; only the controls below it are
  // counted and named.
  ControlPtr root = GUI::Control::Func__New();
  // Works as a queue without removal: controls stay in creation order and `next` marks the one to
  // fill. With 1,000 controls, the root and the first 99 made take ten children each, and the rest
  // stay leaves.
  std::vector<ControlPtr> open{root};
  std::size_t next = 0;
  for (int made = 0; made < count;) {
    // Copied rather than bound by reference, because the push_back below may reallocate `open`
    // while the parent is still in use.
    ControlPtr parent = open[next];
    // In a chain each parent takes one child, which is the next parent in the queue, so the depth
    // equals `count`. The second test stops in the middle of a parent when `count` is reached.
    for (int i = 0; i < (chain ? 1 : 10) && made < count; ++i, ++made) {
      ControlPtr child = GUI::Control::Func__New();
      child->m_Name = "control";
      parent->Func__Add_Children(child);
      open.push_back(child);
    }
    ++next;
  }
  return root;
}

// Builds each shape on first use and keeps it for the process, so all benchmarks and repetitions
// of one size walk the same tree. The returned reference stays valid when other sizes are added,
// since a std::map does not move its elements.
const ControlPtr& Shared(int count, bool chain) {
  static std::map<std::pair<int, bool>, ControlPtr> trees;
  ControlPtr& tree = trees[{count, chain}];
  // The lookup above inserts a null pointer for a new key, and null here means not built yet.
  if (!tree) tree = Tree(count, chain);
  return tree;
}

// Appends in pre-order, each child before its own descendants, and leaves out the starting
// control. The recursion is as deep as the tree, so the chain needs 10,000 nested calls.
void BareCollect(const GUI::Control& control, TAV::Array<ControlPtr>& into) {
  for (const ControlPtr& child : control.m_Children) {
    into.push_back(child);
    if (child) BareCollect(*child, into);
  }
}

// Depth first, and the starting control's own name is not compared. The first match ends the whole
// walk; null means that every control below was visited.
const GUI::Control* BareFind(const GUI::Control& control, const String& name) {
  for (const ControlPtr& child : control.m_Children) {
    if (!child) continue;
    if (child->m_Name == name) return child.Ptr();
    if (const GUI::Control* found = BareFind(*child, name)) return found;
  }
  return nullptr;
}

// Must differ from the name given in Tree, or both searches would stop at the first child.
const String kNoName = "no such control";

#define GUI_CONTROL_BENCH_SIZES(X) \
  X(1000, false, "1,000")          \
  X(10000, false, "10,000")        \
  X(100000, false, "100,000")      \
  X(10000, true, "a 10,000 chain")

// The count and chain tokens are pasted into the function names, so `All_10000false` and
// `All_10000true` stay distinct. The tree is fetched before Measure, which keeps its building out
// of the measured lambda. The label completes the timing name and must match the strings in main.
#define GUI_CONTROL_BENCH(count, chain, label)                                                          \
  void All_##count##chain(benchmark::State& state) {                                                   \
    const ControlPtr& tree = Shared(count, chain);                                                      \
    Measure(state, "GetAllChildren of " label, [&] { benchmark::DoNotOptimize(tree->Func_GetAllChildren()); }); \
  }                                                                                                     \
  void BareAll_##count##chain(benchmark::State& state) {                                               \
    const ControlPtr& tree = Shared(count, chain);                                                      \
    Measure(state, "bare collect of " label, [&] {                                                      \
      TAV::Array<ControlPtr> all;                                                                       \
      BareCollect(*tree, all);                                                                          \
      benchmark::DoNotOptimize(all);                                                                    \
    });                                                                                                 \
  }                                                                                                     \
  void Find_##count##chain(benchmark::State& state) {                                                  \
    const ControlPtr& tree = Shared(count, chain);                                                      \
    Measure(state, "Find of " label, [&] { benchmark::DoNotOptimize(tree->Func_Find({}, kNoName, -1)); }); \
  }                                                                                                     \
  void BareFind_##count##chain(benchmark::State& state) {                                              \
    const ControlPtr& tree = Shared(count, chain);                                                      \
    Measure(state, "bare find of " label, [&] { benchmark::DoNotOptimize(BareFind(*tree, kNoName)); }); \
  }                                                                                                     \
  BENCHMARK(All_##count##chain)->Unit(benchmark::kMicrosecond)->Repetitions(3);                         \
  BENCHMARK(BareAll_##count##chain)->Unit(benchmark::kMicrosecond)->Repetitions(3);                     \
  BENCHMARK(Find_##count##chain)->Unit(benchmark::kMicrosecond)->Repetitions(3);                        \
  BENCHMARK(BareFind_##count##chain)->Unit(benchmark::kMicrosecond)->Repetitions(3);
GUI_CONTROL_BENCH_SIZES(GUI_CONTROL_BENCH)
#undef GUI_CONTROL_BENCH

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using tavbench::PrintRatio;
  PrintRatio("GUI control tree, GetAllChildren of 100,000", "GetAllChildren of 100,000", "bare collect of 100,000");
  PrintRatio("GUI control tree, Find of 100,000", "Find of 100,000", "bare find of 100,000");
  PrintRatio("GUI control tree, GetAllChildren of a 10,000 chain", "GetAllChildren of a 10,000 chain",
             "bare collect of a 10,000 chain");
  // Linear: 100x from 1,000 to 100,000 controls.
  PrintRatio("GUI control tree, GetAllChildren of 100,000 / of 1,000 (linear: 100x)", "GetAllChildren of 100,000",
             "GetAllChildren of 1,000");
  // Whole times are compared here, not times per control: a result of 150x would mean 1.5 times
  // the cost per control.
  PrintRatio("GUI control tree, Find of 100,000 / of 1,000 (linear: 100x)", "Find of 100,000", "Find of 1,000");
  return 0;
}
