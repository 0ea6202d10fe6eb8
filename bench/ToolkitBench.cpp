// The toolkit's routing of input against the window system's own loop, and
// the listener table's dispatch as the number of sources grows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchTimes.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace {

namespace ui = platform::ui;
using tavbench::Measure;

// Does nothing but take its paints, which the queue would otherwise make again.
ui::LResult Nothing(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  return message == ui::Message::Paint ? ui::DefaultWindowProcedure(window, message, wParam, lParam) : 0;
}

// A widget over a top-level window of the class "Bench".
class BenchWidget : public gui_widget {
 public:
  BenchWidget() {
    adopt_window(ui::CreateWindow(0, "Bench", "", ui::Style::Popup, 100, 100, 200, 200, ui::kNoWindow, 0), true);
    set_current_size({200, 200});
  }
};

class Counter : public gui_event_handler {
 public:
  long long events = 0;
  void on_mouse_move(gui_mouse_event&, std::intptr_t) override { ++events; }
  void on_click(gui_mouse_event&, std::intptr_t) override { ++events; }
};

// Pointer moves over the window, with a click after every tenth, arriving
// a hundred moves between two passes of the loop.
constexpr int kBatch = 100;

void Inject(int first) {
  for (int i = first; i < first + kBatch; ++i) {
    ui::InjectPointerMove({110 + i % 50, 110 + (i / 50) % 50});
    if (i % 10 == 9) {
      ui::InjectButton(ui::MouseButton::Left, true);
      ui::InjectButton(ui::MouseButton::Left, false);
    }
  }
}

void Start() {
  ui::StartWindowSystem(ui::BackendKind::Headless);
  ui::RegisterWindowClass({"Bench", 0, &Nothing});
}

void ToolkitRouting(benchmark::State& state, const char* name, int moves) {
  Start();
  gui_application::instance()->initialize(0, nullptr);
  auto widget = std::make_unique<BenchWidget>();
  Counter counter;
  widget->add_listener(&counter, 0, false, false);
  Measure(state, name, [&] {
    for (int first = 0; first < moves; first += kBatch) {
      Inject(first);
      gui_application::instance()->do_events();
    }
  });
  benchmark::DoNotOptimize(counter.events);
  widget.reset();
  ui::StopWindowSystem();
}

void LayerRouting(benchmark::State& state, const char* name, int moves) {
  Start();
  const ui::WindowHandle window =
      ui::CreateWindow(0, "Bench", "", ui::Style::Popup | ui::Style::Visible, 100, 100, 200, 200, ui::kNoWindow, 0);
  Measure(state, name, [&] {
    for (int first = 0; first < moves; first += kBatch) {
      Inject(first);
      ui::QueuedMessage message;
      while (ui::PeekMessage(message)) ui::DispatchMessage(message);
    }
  });
  ui::DestroyWindow(window);
  ui::StopWindowSystem();
}

void Toolkit100k(benchmark::State& state) { ToolkitRouting(state, "toolkit 100k", 100000); }
void Layer100k(benchmark::State& state) { LayerRouting(state, "layer 100k", 100000); }
void Toolkit1M(benchmark::State& state) { ToolkitRouting(state, "toolkit 1M", 1000000); }

// One source's dispatch among many sources with listeners.
void Dispatch(benchmark::State& state, const char* name, int sources) {
  std::vector<std::unique_ptr<gui_object>> objects(static_cast<std::size_t>(sources));
  Counter counter;
  for (auto& object : objects) {
    object = std::make_unique<gui_object>();
    object->add_listener(&counter, 0, false, false);
  }
  gui_object* target = objects[objects.size() / 2].get();
  Measure(state, name, [&] {
    for (int i = 0; i < 1000; ++i) {
      gui_mouse_event event(target, {0, 0}, 1);
      gui_dispatch(event, &gui_event_handler::on_click);
    }
  });
  benchmark::DoNotOptimize(counter.events);
}

void Dispatch10k(benchmark::State& state) { Dispatch(state, "dispatch 10k", 10000); }
void Dispatch1k(benchmark::State& state) { Dispatch(state, "dispatch 1k", 1000); }

BENCHMARK(Toolkit100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Layer100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Toolkit1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(Dispatch10k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Dispatch1k)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("toolkit routing against the layer's loop", "toolkit 100k", "layer 100k");
  tavbench::PrintRatio("toolkit routing, ten times the input", "toolkit 1M", "toolkit 100k");
  tavbench::PrintRatio("listener dispatch, ten times the sources", "dispatch 10k", "dispatch 1k");
  return 0;
}
