// The event call on the headless window system, beside its floors: 100,000
// injected mouse moves routed through the window system and the toolkit to
// a button whose MouseMoved is an Internal handler, beside the same moves to
// the same widget without a handler (goal: at most 1.5x); and 10,000 clicks
// delivered by the toolkit to a button whose Clicked is a Lua script that
// counts in the button's Index, beside the same compiled script run 10,000
// times through the script host in one context made once that holds the
// same locals (goal: at most 2x): what a click adds is the event call and a
// context of its own. And a vertical container's Func_Create with 1,000,
// 10,000 and 100,000 spacers: the time per child at 100,000 beside that at
// 1,000 (goal: at most 1.5x, linear). The ratios are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchGUI.h"
#include "BenchTimes.h"
#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Spacer.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Application.h"
#include "toolkit/Window.h"

namespace {

using tavbench::Measure;

constexpr int kMoves = 100000;
constexpr int kClicks = 10000;

int gHandled = 0;

void CountMove(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++gHandled;
}

// The registry of Root and GUI, a script host with the API in its Lua
// state, and a shown toolkit window holding one live button.
struct Scene {
  Scene() {
    api = tavbench::StartRegisteredGUI();
    TAV::gEngine = new TAV::Engine();
    static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->RegisterType(api->GetRootNode());
    TAV::gSuppressNativeCalls = false;
    window = std::make_unique<gui_window>("Bench", 100, 100, 300, 200, 0, nullptr);
    button = GUI::Button::Func__New();
    button->m_Text = "Go";
    button->Func_Create();
    window->add_child(button->GetWidget(), 0, 0, false);
    button->GetWidget()->move({10, 10});
    button->GetWidget()->set_inner_size({100, 40});
    window->show(true, nullptr);
    Drain();
  }

  static void Drain() {
    platform::ui::QueuedMessage message;
    while (platform::ui::PeekMessage(message)) {
      platform::ui::TranslateMessage(message);
      platform::ui::DispatchMessage(message);
    }
  }

  // Moves the pointer back and forth inside the button.
  void Moves() {
    const platform::ui::WindowHandle handle = button->GetWidget()->get_handle();
    const platform::ui::Point a = platform::ui::ClientToScreen(handle, {20, 20});
    const platform::ui::Point b = platform::ui::ClientToScreen(handle, {21, 20});
    for (int i = 0; i < kMoves; ++i) {
      platform::ui::InjectPointerMove(i % 2 ? a : b);
      Drain();
    }
  }

  TAV::API* api = nullptr;
  std::unique_ptr<gui_window> window;
  TAV::StrongPtr<GUI::Button> button;
};

Scene& Shared() {
  static Scene scene;
  return scene;
}

TAV::StrongPtr<Root::Script> CountingScript() {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Setup(Root::Enum_ScriptLanguage::E_Lua, nullptr, "this.Index = this.Index + 1");
  return script;
}

void MovesInternal(benchmark::State& state) {
  Scene& scene = Shared();
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Setup(Root::Enum_ScriptLanguage::E_Internal, &CountMove, "");
  scene.button->evt_MouseMoved = script;
  Measure(state, "moves, Internal handler", [&] { scene.Moves(); });
  scene.button->evt_MouseMoved.reset();
}

void MovesBare(benchmark::State& state) {
  Scene& scene = Shared();
  scene.button->evt_MouseMoved.reset();
  Measure(state, "moves, no handler", [&] { scene.Moves(); });
}

void ClicksLua(benchmark::State& state) {
  Scene& scene = Shared();
  scene.button->evt_Clicked = CountingScript();
  gui_widget* widget = scene.button->GetWidget();
  Measure(state, "clicks, Lua handler", [&] {
    for (int i = 0; i < kClicks; ++i) {
      gui_mouse_event event(widget, {5, 5}, 1);
      gui_dispatch(event, &gui_event_handler::on_click);
    }
  });
  scene.button->evt_Clicked.reset();
}

void RunScriptOnce(benchmark::State& state) {
  Scene& scene = Shared();
  TAV::StrongPtr<Root::Script> script = CountingScript();
  TAV::ScriptContext context(TAV::gEngine, TAV::StrongPtr<Root::APINode>(), nullptr, TAV::StrongPtr<TAV::Abstract>(),
                             scene.button, TAV::StrongPtr<Root::APINode>(), script);
  // The locals a click's run has too.
  context.mLocals.mValues["Position"] = Root::Variant(new Root::Vector2(5.f, 5.f), Root::Vector2::sType.lock());
  context.mLocals.mValues["Button"] = Root::Variant(1);
  Measure(state, "script runs, one context", [&] {
    for (int i = 0; i < kClicks; ++i) {
      context.mLine = 0;
      TAV::gEngine->RunScript(script, &context);
    }
  });
}

// A vertical container of `count` spacers made with its sizer and the
// spacers' widgets; building the tree and releasing the widgets are not
// measured.
template <int count> void ContainerCreate(benchmark::State& state) {
  Shared();
  TAV::StrongPtr<GUI::Container> container;
  tavbench::MeasureEach(
      state, count == 1000 ? "container create, 1,000" : count == 10000 ? "container create, 10,000"
                                                                        : "container create, 100,000",
      [&] {
        container = GUI::Container::Func__New();
        container->m_ContainerStyle = GUI::Container::Enum_Style::E_Vertical;
        for (int i = 0; i < count; ++i) container->Func__Add_Children(GUI::Spacer::Func__New());
      },
      [&] { container->Func_Create(); },
      [&] {
        container->Func_Destroy();
        container.reset();
        GUI::Func_Tick();
      });
}

BENCHMARK(MovesInternal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(MovesBare)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ClicksLua)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(RunScriptOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(ContainerCreate<1000>)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);
BENCHMARK(ContainerCreate<10000>)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(ContainerCreate<100000>)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using tavbench::PrintRatio;
  PrintRatio("GUI event call, Internal handler per move", "moves, Internal handler", "moves, no handler");
  PrintRatio("GUI event call, Lua handler per click", "clicks, Lua handler", "script runs, one context");
  // Every click and every run counted.
  std::printf("Counted: %d\n", Shared().button->m_Index);
  // Per child: the 100,000 run is a hundred times the children of the 1,000 one.
  auto& times = tavbench::Timings();
  if (times.count("container create, 100,000") && times.count("container create, 1,000"))
    std::printf("GUI container, create per child 100,000 vs 1,000: %.1fx\n",
                times["container create, 100,000"].seconds / 100.0 / times["container create, 1,000"].seconds);
  return 0;
}
