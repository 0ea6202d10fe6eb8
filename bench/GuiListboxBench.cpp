// A multiple-selection list box in a shown window on the headless window
// system: Set_Items of 1,000, 10,000 and 100,000 items, and SelectedIDs set
// to every ID of the list and read back, at 1,000 and 100,000 items. Each
// prints the time per item (per ID) at 100,000 beside that at 1,000 (goal:
// at most 1.5x each: linear).
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "GuiBenchStart.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;

// Each run of 100,000 items fills a new list: the megabytes freed by the
// one before stay with the process, as they would in a live one.
void Start() {
  tavbench::KeepFreedMemory();
  tavbench::StartGUI();
}

// A shown window holding one empty multiple-selection list box.
struct Shown {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  TAV::StrongPtr<GUI::Listbox> list = GUI::Listbox::Func__New();
  Shown() {
    window->m_Name = "Bench";
    window->m_Size = Root::Vector2(400, 300);
    list->m_Name = "List";
    list->m_Style = GUI::Listbox::Enum_ListboxStyle::E_MultiSelect;
    list->m_Size = Root::Vector2(300, 200);
    window->Func__Add_Children(list);
    window->Func_Show(nullptr, false);
  }
  ~Shown() {
    window->Func_Destroy();
    list.reset();
    window.reset();
    GUI::g_Windows.clear();
    GUI::Func_Tick();
  }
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

BENCHMARK(SetItems<1000>)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);
BENCHMARK(SetItems<10000>)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(SetItems<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SelectedIDs<1000>)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);
BENCHMARK(SelectedIDs<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintPerUnit("GUI list box, Set_Items per item 100,000 vs 1,000", "items", 100000, 1000);
  tavbench::PrintPerUnit("GUI list box, SelectedIDs per ID 100,000 vs 1,000", "ids", 100000, 1000);
  return 0;
}
