// A multiple-selection list box in a shown window on the headless window
// system: Set_Items of 1,000, 10,000 and 100,000 items, and SelectedIDs set
// to every ID of the list and read back, at 1,000 and 100,000 items. Each
// prints the time per item (per ID) at 100,000 beside that at 1,000 (goal:
// at most 1.5x each: linear). And a shown plain list of 10,000 and of
// 1,000,000 items, one selected, switched to Style Dropdown (the new widget
// gets every item): the time per item at 1,000,000 beside that at 10,000
// (goal: at most 1.5x: linear).
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "GuiBenchStart.h"
#include "GuiShownControl.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/controls/Listbox.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;

// Each run of 100,000 items fills a new list, with the allocator set as tav
// sets it (BenchAllocator.h).
void Start() {
  tavbench::StartGUI();
}

using Style = GUI::Listbox::Enum_ListboxStyle;

// A shown window holding one empty list box, multiple-selection unless
// told otherwise.
struct Shown : tavbench::ShownControl<GUI::Listbox> {
  explicit Shown(Style style = Style::E_MultiSelect)
      : ShownControl({400, 300}, {300, 200}, [&](GUI::Listbox& list) { list.m_Style = style; }) {}
  TAV::StrongPtr<GUI::Listbox>& list = control;
};

TAV::Array<String> Items(int count) {
  TAV::Array<String> items;
  items.Reserve(count);
  for (int i = 0; i < count; ++i) items.push_back("Item " + std::to_string(i));
  return items;
}

const char* Name(const char* what, int count) { return tavbench::SizedName(what, count); }

template <int count> void SetItems(benchmark::State& state) {
  Start();
  Shown shown;
  const TAV::Array<String> items = Items(count);
  Measure(state, Name("items", count), [&] { shown.list->Set_Items(items); });
}

// Every ID selected through SelectedIDs (IDs in reverse order, so that each
// maps to a position of its own), then read back.
template <int count> void SelectedIDs(benchmark::State& state) {
  Start();
  Shown shown;
  shown.list->Set_Items(Items(count));
  TAV::Array<int32_t> ids;
  ids.Reserve(count);
  for (int i = 0; i < count; ++i) ids.push_back(count - i);
  shown.list->m_IDs = ids;
  Measure(state, Name("ids", count), [&] {
    shown.list->Set_SelectedIDs(ids);
    benchmark::DoNotOptimize(shown.list->Get_SelectedIDs().size());
  });
}

// A plain list with its middle item selected, made a drop-down; each run
// starts from the plain list again (not measured).
template <int count> void ToDropdown(benchmark::State& state) {
  Start();
  Shown shown(Style::E_Simple);
  shown.list->Set_Items(Items(count));
  shown.list->Set_SelectedIndex(count / 2);
  MeasureEach(
      state, Name("to dropdown", count), [&] { shown.list->Set_Style(Style::E_Simple); },
      [&] { shown.list->Set_Style(Style::E_Dropdown); }, [] {});
  if (shown.list->Get_SelectedIndex() != count / 2) state.SkipWithError("the selection was lost");
}

BENCHMARK(SetItems<1000>)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);
BENCHMARK(SetItems<10000>)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(SetItems<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SelectedIDs<1000>)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);
BENCHMARK(SelectedIDs<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ToDropdown<10000>)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(ToDropdown<1000000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintPerUnit("GUI list box, Set_Items per item 100,000 vs 1,000", "items", 100000, 1000);
  tavbench::PrintPerUnit("GUI list box, SelectedIDs per ID 100,000 vs 1,000", "ids", 100000, 1000);
  tavbench::PrintPerUnit("GUI list box to Dropdown, per item 1,000,000 vs 10,000", "to dropdown", 1000000, 10000);
  return 0;
}
