// Windows of one label and of 1,000, 10,000 and 100,000 labels in one
// container, on the headless window system: the window's Func_Create with
// its layout pass, the window resource's instantiation (Func_Start, which
// clones the window, names and registers its instances, up to Func_Finish)
// and a whole GetNextInstance walk; and chains of 1,000 and 100,000
// containers, each the only child of the one before, under a window: added,
// shown, cloned, destroyed and released. Each prints the time per control
// (per level) at the largest size beside that at 1,000 (goal: at most 1.5x
// each: linear), and the window of one label its time (goal: 5 ms at most).
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "GuiBenchStart.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/root/resource/InternalFormat.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;

void Start() { tavbench::StartGUI(); }

// A window holding one vertical container of `count` labels, each named.
TAV::StrongPtr<GUI::Window> NewWindow(int count) {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->m_Name = "Bench";
  window->m_Size = Root::Vector2(400, 300);
  TAV::StrongPtr<GUI::Container> container = GUI::Container::Func__New();
  container->m_Name = "Column";
  container->m_ContainerStyle = GUI::Container::Enum_Style::E_Vertical;
  for (int i = 0; i < count; ++i) {
    TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
    label->m_Name = "Label" + std::to_string(i + 1);
    container->Func__Add_Children(label);
  }
  window->Func__Add_Children(container);
  return window;
}

// A window resource of such a window, loaded from its object.
TAV::StrongPtr<GUI::WindowResource> NewResource(int count) {
  TAV::StrongPtr<GUI::WindowResource> resource = GUI::WindowResource::Func__New();
  resource->m_Name = "Bench" + std::to_string(count);
  resource->Func__Add_Formats(Root::RFInternal::Func__New());
  resource->Set_Type(GUI::Window::sType);
  resource->Set_Object(NewWindow(count));
  return resource;
}

const char* Name(const char* what, int count) { return tavbench::SizedName(what, count); }

template <int count> void Create(benchmark::State& state) {
  Start();
  TAV::StrongPtr<GUI::Window> window;
  MeasureEach(
      state, Name("create", count), [&] { window = NewWindow(count); }, [&] { window->Func_Create(); },
      [&] {
        window->Func_Destroy();
        window.reset();
        GUI::g_Windows.clear();
        GUI::Func_Tick();
      });
}

// The resource's App variable holds its placeholder, as a project's start
// leaves it: the started copy then goes there and lives on, as in a running
// application, and is released after the measurement.
void PlaceHolder(const TAV::StrongPtr<GUI::WindowResource>& resource) {
  TAV::StrongPtr<Root::UnloadedResource> placeholder = Root::UnloadedResource::Func__New();
  placeholder->m_Resource = resource;
  TAV::gEngine->mScopes["App"].mValues[resource->Get_AppNodeIdentifier()] =
      Root::Variant(placeholder, Root::UnloadedResource::sType.lock());
}

template <int count> void Instantiate(benchmark::State& state) {
  Start();
  TAV::StrongPtr<GUI::WindowResource> resource;
  MeasureEach(
      state, Name("start", count),
      [&] {
        resource = NewResource(count);
        PlaceHolder(resource);
      },
      [&] { resource->Func_Start(); },
      [&] {
        TAV::gEngine->mScopes.clear();
        Root::SystemInfo::s_WaitCallbacks.clear();
        resource.reset();
      });
}

// A chain of `count` containers under a window, from its making to its
// release and the tick that deletes its widgets.
template <int count> void Nesting(benchmark::State& state) {
  Start();
  MeasureEach(
      state, Name("nesting", count), [] {},
      [] {
        TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
        window->m_Size = Root::Vector2(400, 300);
        TAV::StrongPtr<GUI::Control> deepest = window;
        for (int i = 0; i < count; ++i) {
          TAV::StrongPtr<GUI::Container> next = GUI::Container::Func__New();
          deepest->Func__Add_Children(next);
          deepest = next;
        }
        deepest.reset();
        window->Func_Show(nullptr, false);
        TAV::StrongPtr<GUI::Window> clone = window->Func__Clone();
        window->Func_Destroy();
        GUI::Func_Tick();
      },
      [] { Root::SystemInfo::s_WaitCallbacks.clear(); });
}

template <int count> void Walk(benchmark::State& state) {
  Start();
  const TAV::StrongPtr<GUI::WindowResource> resource = NewResource(count);
  const TAV::StrongPtr<TAV::Abstract> window = resource->Get_Object();
  Measure(state, Name("walk", count), [&] {
    int visited = 0;
    for (auto instance = resource->Func_GetNextInstance(window, nullptr); instance;
         instance = resource->Func_GetNextInstance(window, instance))
      ++visited;
    benchmark::DoNotOptimize(visited);
  });
}

BENCHMARK(Create<1>)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);
BENCHMARK(Create<1000>)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(Create<10000>)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(Create<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Instantiate<1000>)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(Instantiate<10000>)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(Instantiate<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Nesting<1000>)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(Nesting<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Walk<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Walk<10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (const auto one = tavbench::Timings().find(Name("create", 1)); one != tavbench::Timings().end())
    std::printf("GUI window, create with one label (goal <= 5 ms): %.2f ms\n", one->second.seconds * 1e3);
  tavbench::PrintPerUnit("GUI window, create per control 100,000 vs 1,000 (goal <= 1.5x)", "create", 100000, 1000);
  tavbench::PrintPerUnit("GUI window resource, start per control 100,000 vs 1,000 (goal <= 1.5x)", "start", 100000,
                         1000);
  tavbench::PrintPerUnit("GUI window resource, instance walk per control 10,000 vs 1,000", "walk", 10000, 1000);
  tavbench::PrintPerUnit("GUI nesting, per level 100,000 vs 1,000", "nesting", 100000, 1000);
  return 0;
}
