// The graphic list box's selection on the headless window system, a list in
// a shown window, over trees of 1,000 and 10,000 items three levels deep
// (per branch one top item, nine children linked to it by key, and ninety
// grandchildren linked to their parent by data): setting SelectedKeys to
// every key and back to none (RefreshChildren off: the widget changes
// quietly), and reading SelectedRecursiveKeys with one item of each
// top-level branch selected. Each is measured on the 10,000-item tree and
// ten times over the 1,000-item one, so the printed ratios are per item
// (goal: at most 1.5x each: a parent found by key or data is not searched
// for item by item, a wanted key not looked up in the list of keys), beside
// the floor of both: a bare walk reading what they read of each item and of
// its record, which grows as the items and records outgrow the caches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchGUI.h"
#include "BenchTimes.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "toolkit/GraphicListBox.h"
#include "toolkit/Window.h"

namespace {

using tavbench::Measure;
using ListPtr = TAV::StrongPtr<GUI::GraphicListbox>;

void DrainGraphicListBench() {
  platform::ui::QueuedMessage message;
  while (platform::ui::PeekMessage(message)) {
    platform::ui::TranslateMessage(message);
    platform::ui::DispatchMessage(message);
  }
}

// A live multiple-selection list of `count` items in a shown window; every
// key, and the top item of each branch.
struct GraphicListScene {
  explicit GraphicListScene(int count) {
    window = std::make_unique<gui_window>("Bench", 100, 100, 400, 300, 0, nullptr);
    list = GUI::GraphicListbox::Func__New();
    list->m_MultiSelect = true;
    list->m_RefreshChildren = false;
    TAV::Array<GUI::GraphicListboxItem> items;
    for (int branch = 0; items.size() < count; ++branch) {
      const String top = "b" + std::to_string(branch);
      tops.push_back(top);
      items.push_back(GUI::GraphicListboxItem(top, {}, "", {}, {40, 20}));
      for (int child = 0; child < 9 && items.size() < count; ++child) {
        TAV::StrongPtr<TAV::Abstract> data = GUI::GraphicListbox::Func__New();
        items.push_back(GUI::GraphicListboxItem(top + "c" + std::to_string(child), data, top, {}, {40, 20}));
        for (int grandchild = 0; grandchild < 10 && items.size() < count; ++grandchild)
          items.push_back(GUI::GraphicListboxItem(top + "c" + std::to_string(child) + "g" + std::to_string(grandchild),
                                                  {}, "", data, {40, 20}));
      }
    }
    for (const GUI::GraphicListboxItem& item : items) keys.push_back(item.m_Key);
    list->m_Items = items;
    list->Func_Create();
    window->add_child(list->GetWidget(), 0, 0, false);
    list->GetWidget()->move({0, 0});
    list->GetWidget()->set_inner_size({400, 300});
    window->show(true, nullptr);
    DrainGraphicListBench();
  }
  ~GraphicListScene() {
    list->Func_Destroy();
    GUI::Func_Tick();
  }

  std::unique_ptr<gui_window> window;
  ListPtr list;
  TAV::Array<String> keys, tops;
};

// Released at the end of main: at exit the window system's state may
// already be gone.
std::unique_ptr<GraphicListScene> gScenes[2];

GraphicListScene& SceneOf(int count) {
  tavbench::StartHeadlessGUI();
  std::unique_ptr<GraphicListScene>& scene = gScenes[count == 1000 ? 0 : 1];
  if (!scene) scene = std::make_unique<GraphicListScene>(count);
  return *scene;
}

// The walks' floor: what every selection walk reads of each item and of
// its record (the key's length, the handle, the list link and the record's
// state), in order, nothing else.
int BareWalk(GraphicListScene& scene) {
  const gui_graphic_listbox* widget = scene.list->List();
  const TAV::Array<GUI::GraphicListboxItem>& items = scene.list->m_Items;
  int seen = 0;
  for (int i = 0; i < items.size(); ++i) {
    const GUI::GraphicListboxItem& item = items[i];
    seen += static_cast<int>(item.m_Key.size()) + (item.m_IndexHandle == i) + (item.m_GraphicListbox.Block() != nullptr) +
            widget->get_item(i)->selected;
  }
  return seen;
}

// Ten times over the 1,000-item list, once over the 10,000-item one.
#define GUI_GRAPHIC_LIST_BENCH(count, rounds, label)                                                     \
  void SelectKeys_##count(benchmark::State& state) {                                                    \
    GraphicListScene& scene = SceneOf(count);                                                           \
    Measure(state, "SelectedKeys of " label, [&] {                                                      \
      for (int r = 0; r < rounds; ++r) {                                                                \
        scene.list->Set_SelectedKeys(scene.keys);                                                       \
        scene.list->Set_SelectedKeys({});                                                               \
      }                                                                                                 \
    });                                                                                                 \
  }                                                                                                     \
  void RecursiveKeys_##count(benchmark::State& state) {                                                 \
    GraphicListScene& scene = SceneOf(count);                                                           \
    scene.list->Set_SelectedKeys({});                                                                   \
    for (const String& top : scene.tops) scene.list->Func__Add_SelectedKeys(top + "c0g0");              \
    Measure(state, "SelectedRecursiveKeys of " label, [&] {                                             \
      for (int r = 0; r < rounds; ++r) benchmark::DoNotOptimize(scene.list->Get_SelectedRecursiveKeys()); \
    });                                                                                                 \
  }                                                                                                     \
  void BareWalk_##count(benchmark::State& state) {                                                      \
    GraphicListScene& scene = SceneOf(count);                                                           \
    Measure(state, "bare walk of " label, [&] {                                                         \
      for (int r = 0; r < rounds; ++r) benchmark::DoNotOptimize(BareWalk(scene));                       \
    });                                                                                                 \
  }                                                                                                     \
  BENCHMARK(SelectKeys_##count)->Unit(benchmark::kMillisecond)->Repetitions(3);                         \
  BENCHMARK(RecursiveKeys_##count)->Unit(benchmark::kMillisecond)->Repetitions(3);                      \
  BENCHMARK(BareWalk_##count)->Unit(benchmark::kMillisecond)->Repetitions(3);
GUI_GRAPHIC_LIST_BENCH(1000, 10, "1,000 (ten times)")
GUI_GRAPHIC_LIST_BENCH(10000, 1, "10,000")
#undef GUI_GRAPHIC_LIST_BENCH

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (std::unique_ptr<GraphicListScene>& scene : gScenes) scene.reset();
  using tavbench::PrintRatio;
  PrintRatio("GUI graphic list box, SelectedKeys per item 10,000 vs 1,000", "SelectedKeys of 10,000",
             "SelectedKeys of 1,000 (ten times)");
  PrintRatio("GUI graphic list box, SelectedRecursiveKeys per item 10,000 vs 1,000", "SelectedRecursiveKeys of 10,000",
             "SelectedRecursiveKeys of 1,000 (ten times)");
  PrintRatio("GUI graphic list box, bare walk of the items and records per item 10,000 vs 1,000 (the walks' floor)",
             "bare walk of 10,000", "bare walk of 1,000 (ten times)");
  return 0;
}
