// A canvas's paint on the headless window system, beside its floor: a
// 640 × 480 GUI.Canvas in a shown window, whose Draw is an Internal handler
// that draws nothing, repainted 1,000 times through the window system's
// paint messages, beside the same toolkit canvas repainted as often with no
// control on it, its paints opened by a bare listener as every paint is
// (goal: at most 1.5x: the event, the render context and its binding cost
// little beside the paint). The ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchGUI.h"
#include "BenchTimes.h"
#include "base/Variant.h"
#include "model/script/Script.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/Canvas.h"
#include "toolkit/Painter.h"
#include "toolkit/Window.h"

namespace {

using tavbench::Measure;

constexpr int kPaints = 1000;

int gDrawn = 0;
int gBarePaints = 0;

// What a paint of a canvas does without a control: a painter opened on it.
class BarePainting : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& event, std::intptr_t) override {
    gui_painter painter(event);
    ++gBarePaints;
  }
};
BarePainting gBarePainting;

void DrawNothing(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gDrawn;
}

// The registry of Root and GUI and two shown toolkit windows, one holding a
// live canvas control, the other a bare toolkit canvas.
struct Scene {
  Scene() {
    api = tavbench::StartRegisteredGUI();
    window = std::make_unique<gui_window>("Bench", 0, 0, 660, 500, 0, nullptr);
    bareWindow = std::make_unique<gui_window>("Floor", 0, 510, 660, 500, 0, nullptr);
    canvas = GUI::Canvas::Func__New();
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->Setup(Root::Enum_ScriptLanguage::E_Internal, &DrawNothing, "");
    canvas->evt_Draw = script;
    canvas->Func_Create();
    Place(*window, canvas->GetWidget());
    bare = std::make_unique<gui_canvas>();
    bare->add_listener(&gBarePainting, 0, false, true);
    // The same look: the control's font (without one every paint makes the
    // system font) and background.
    bare->set_font(canvas->GetWidget()->get_font());
    bare->set_background(canvas->GetWidget()->get_background());
    Place(*bareWindow, bare.get());
    window->show(true, nullptr);
    bareWindow->show(true, nullptr);
    Drain();
  }

  static void Place(gui_window& into, gui_widget* widget) {
    into.add_child(widget, 0, 0, false);
    widget->move({0, 0});
    widget->set_inner_size({640, 480});
  }

  static void Drain() {
    platform::ui::QueuedMessage message;
    while (platform::ui::PeekMessage(message)) {
      platform::ui::TranslateMessage(message);
      platform::ui::DispatchMessage(message);
    }
  }

  // The widget repainted whole `kPaints` times.
  static void Paints(gui_widget* widget) {
    for (int i = 0; i < kPaints; ++i) {
      widget->refresh(0, nullptr);
      Drain();
    }
  }

  TAV::API* api = nullptr;
  std::unique_ptr<gui_window> window;
  std::unique_ptr<gui_window> bareWindow;
  TAV::StrongPtr<GUI::Canvas> canvas;
  std::unique_ptr<gui_canvas> bare;
};

// Never taken down: the process ends with the windows still up, as the
// window system's own teardown is not what is measured.
Scene& Shared() {
  static Scene* scene = new Scene;
  return *scene;
}

void PaintsWithDraw(benchmark::State& state) {
  Scene& scene = Shared();
  Measure(state, "paints, Draw handler", [&] { scene.Paints(scene.canvas->GetWidget()); });
}

void PaintsBare(benchmark::State& state) {
  Scene& scene = Shared();
  Measure(state, "paints, bare canvas", [&] { scene.Paints(scene.bare.get()); });
}

BENCHMARK(PaintsWithDraw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(PaintsBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("GUI canvas, paint with a Draw handler vs a bare canvas", "paints, Draw handler",
                       "paints, bare canvas");
  // Every paint of the control reached its handler.
  std::printf("Drawn: %d, bare paints: %d\n", gDrawn, gBarePaints);
  return 0;
}
