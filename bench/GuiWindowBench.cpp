// Windows of 1,000, 10,000 and 100,000 labels in one container, on the
// headless window system: the window's Func_Create with its layout pass,
// the window resource's instantiation (Func_Start, which clones the window,
// names and registers its instances, up to Func_Finish) and a whole
// GetNextInstance walk; and chains of 1,000 and 100,000 containers, each the
// only child of the one before, under a window: added, shown, cloned,
// destroyed and released. Each prints the time per control (per level) at
// the largest size beside that at 1,000 (goal: at most 1.5x each: linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "BenchGUI.h"
#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "engine/lua/Engine.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Application.h"

namespace {

using tavbench::Measure;
using tavbench::MeasureEach;

// The registry of Root and GUI, a script host and the toolkit.
void Start() {
  static const bool sStarted = [] {
    tavbench::StartHeadlessGUI();
    TAV::gEngine = new TAV::Engine();
    return true;
  }();
  (void)sStarted;
}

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

const char* Name(const char* what, int count) {
  static std::map<std::pair<std::string, int>, std::string> names;
  std::string& name = names[{what, count}];
  if (name.empty()) name = std::string(what) + ", " + std::to_string(count);
  return name.c_str();
}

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

template <int count> void Instantiate(benchmark::State& state) {
  Start();
  TAV::StrongPtr<GUI::WindowResource> resource;
  MeasureEach(
      state, Name("start", count), [&] { resource = NewResource(count); }, [&] { resource->Func_Start(); },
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

// "<what>: <ratio>x": the time per control of the larger run beside that of
// the smaller.
void PrintPerControl(const char* what, const char* kind, int large, int small) {
  auto& t = tavbench::Timings();
  const char* a = Name(kind, large);
  const char* b = Name(kind, small);
  if (!t.count(a) || !t.count(b) || t[b].seconds <= 0) return;
  std::printf("%s: %.1fx\n", what, (t[a].seconds / large) / (t[b].seconds / small));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPerControl("GUI window, create per control 100,000 vs 1,000", "create", 100000, 1000);
  PrintPerControl("GUI window resource, start per control 100,000 vs 1,000", "start", 100000, 1000);
  PrintPerControl("GUI window resource, instance walk per control 10,000 vs 1,000", "walk", 10000, 1000);
  PrintPerControl("GUI nesting, per level 100,000 vs 1,000", "nesting", 100000, 1000);
  return 0;
}
