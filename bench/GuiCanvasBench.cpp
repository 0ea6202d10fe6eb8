// A canvas's paint on the headless window system, beside its floor: a
// 640 × 480 GUI.Canvas in a shown window, whose Draw is an Internal handler
// that draws nothing, repainted 1,000 times through the window system's
// paint messages, beside the same toolkit canvas repainted as often with no
// control on it (goal: at most 1.5x: the event, the render context and its
// binding cost little beside the paint). The ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "base/Variant.h"
#include "engine/API.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Window.h"

namespace {

using tavbench::Measure;

constexpr int kPaints = 1000;

int gDrawn = 0;

void DrawNothing(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gDrawn;
}

// The registry of Root and GUI and a shown toolkit window holding a live
// canvas control and, hidden until its turn, a bare toolkit canvas.
struct Scene {
  Scene() {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    api = tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    gui_application::instance()->initialize(0, nullptr);
    window = std::make_unique<gui_window>("Bench", 0, 0, 700, 540, 0, nullptr);
    canvas = GUI::Canvas::Func__New();
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->Setup(Root::Enum_ScriptLanguage::E_Internal, &DrawNothing, "");
    canvas->evt_Draw = script;
    canvas->Func_Create();
    Place(canvas->GetWidget());
    bare = std::make_unique<gui_canvas>();
    Place(bare.get());
    window->show(true, nullptr);
    Drain();
  }

  void Place(gui_widget* widget) {
    window->add_child(widget, 0, 0, false);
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

  // The widget shown alone, repainted whole `kPaints` times.
  void Paints(gui_widget* shown, gui_widget* hidden) {
    hidden->show(false);
    shown->show(true);
    Drain();
    for (int i = 0; i < kPaints; ++i) {
      shown->refresh(0, nullptr);
      Drain();
    }
  }

  TAV::API* api = nullptr;
  std::unique_ptr<gui_window> window;
  TAV::StrongPtr<GUI::Canvas> canvas;
  std::unique_ptr<gui_canvas> bare;
};

Scene& Shared() {
  static Scene scene;
  return scene;
}

void PaintsWithDraw(benchmark::State& state) {
  Scene& scene = Shared();
  Measure(state, "paints, Draw handler", [&] { scene.Paints(scene.canvas->GetWidget(), scene.bare.get()); });
}

void PaintsBare(benchmark::State& state) {
  Scene& scene = Shared();
  Measure(state, "paints, bare canvas", [&] { scene.Paints(scene.bare.get(), scene.canvas->GetWidget()); });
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
  std::printf("Drawn: %d\n", gDrawn);
  return 0;
}
