// A toolbar in a shown window on the headless window system, its Tools set
// to 1,000 and to 16,000 labelled tools while it shows as many: the time
// per tool at 16,000 beside that at 1,000 (goal: at most 1.5x: linear).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchTimes.h"
#include "GuiBenchStart.h"
#include "GuiShownControl.h"
#include "plugins/gui/controls/Toolbar.h"

namespace {

using ToolPtr = TAV::StrongPtr<GUI::ToolbarTool>;

// A shown window holding one toolbar.
struct Shown : tavbench::ShownControl<GUI::Toolbar> {
  Shown() : ShownControl({800, 300}, {780, 40}, [](GUI::Toolbar&) {}) {}
  TAV::StrongPtr<GUI::Toolbar>& toolbar = control;
};

TAV::Array<ToolPtr> Tools(int count) {
  TAV::Array<ToolPtr> tools;
  tools.Reserve(count);
  for (int i = 0; i < count; ++i) {
    ToolPtr tool = GUI::ToolbarTool::Func__New();
    tool->m_Text = "Tool " + std::to_string(i);
    tool->m_TooltipText = "The tool numbered " + std::to_string(i);
    tool->m_ToolID = i;
    tools.push_back(tool);
  }
  return tools;
}

// The same tools set again and again, as a script that rebuilds its bar:
// each run takes the shown tools out and pushes every one anew.
template <int count> void SetTools(benchmark::State& state) {
  tavbench::StartGUI();
  Shown shown;
  const TAV::Array<ToolPtr> tools = Tools(count);
  shown.toolbar->Set_Tools(tools);
  tavbench::Measure(state, tavbench::SizedName("tools", count), [&] { shown.toolbar->Set_Tools(tools); });
  GUI::Func_Tick();
}

BENCHMARK(SetTools<1000>)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5);
BENCHMARK(SetTools<16000>)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintPerUnit("GUI toolbar tools set, per tool 16,000 vs 1,000", "tools", 16000, 1000);
  return 0;
}
