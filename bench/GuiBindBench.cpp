// What the GUI's bindings cost a script beside Root's, headless: from Lua, a
// control's Index read (a field) beside a Root instance's ID read the same
// way (a field of the same kind), and a control's Position.X (its getter,
// the member lent with the control kept alive, then the field) beside a
// Root script node's Position.X (a stored Root.Vector2 lent the same way).
// Each run is a script's own loop of 1,000 reads, as a running script reads
// them; no frame is involved. Goal: at most 1.5x each, the GUI paying
// nothing beyond the kit's cost. A later GUI binding adds its pair here.
//
// A notebook's tabs: the text of a lent tab read through _GetAt_Tabs on a
// notebook of 10,000 tabs beside one of 10 (a lent element is found by its
// index, whatever the list's length), and _Add_Tabs filling one notebook
// with 10,000 tabs beside a hundred notebooks with 100 each (the same number
// of adds: linear when the two are alike).
//
// The drawing bindings: a graphic list box's whole SelectedKeys array read
// from Lua on lists of 1,000 and of 100,000 items with every tenth
// selected, compared per item (goal at most 1.5x: linear), beside its floor:
// a bare C++ walk reading the two fields of each item the selection walk of
// a list without a widget reads (IndexHandle and Selected), which grows as
// the items outgrow the caches (100,000 items of 168 bytes), and the list's
// own walk (SelectedIndices) called from C++ alone; and a Lua Draw
// handler's 1,000 DrawFilledRectangle calls beside the same calls made from
// C++ on the same painter of a headless bitmap (goal at most 2x).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGUI.h"
#include "BenchLua.h"
#include "GuiBenchStart.h"
#include "BenchTimes.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "model/resource/Instance.h"
#include "model/script/ScriptNode.h"
#include "platform/gdi/Gdi.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Object.h"
#include "toolkit/Painter.h"
#include "toolkit/Widget.h"

namespace {

using tavbench::Measure;

constexpr int kReads = 1000;
constexpr int kRectangles = 1000;

// A list of `count` items keyed by their number, every tenth selected.
TAV::StrongPtr<GUI::GraphicListbox> TenthSelected(int count) {
  TAV::StrongPtr<GUI::GraphicListbox> list = GUI::GraphicListbox::Func__New();
  list->m_Sorted = false;
  TAV::Array<GUI::GraphicListboxItem> items;
  for (int i = 0; i < count; ++i) {
    GUI::GraphicListboxItem item(std::to_string(i), nullptr);
    item.m_Selected = i % 10 == 0;
    items.push_back(item);
  }
  list->Set_Items(items);
  return list;
}

// A widget without a window: the painter's owner.
class BindDrawWidget : public gui_widget {
 public:
  std::int32_t get_type_id() const override { return gui_type::widget; }
};

// The registry of Root and GUI, a script host with the API in its Lua
// state, the objects read as globals and the reading loops compiled once.
struct Reads : tavbench::LuaChunks {
  Reads() {
    TAV::API* api = tavbench::StartRegisteredGUI();
    TAV::gEngine = new TAV::Engine();
    auto* scripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
    scripter->RegisterType(api->GetRootNode());
    lua = scripter->mLuaState;
    TAV::gSuppressNativeCalls = false;
    control = GUI::Control::Func__New();
    control->m_Index = 3;
    control->m_Position = {2.f, 5.f};
    instance = Root::Instance::Func__New();
    instance->m_ID = 3;
    node = Root::ScriptNode::Func__New();
    node->m_Position = {2.f, 5.f};
    Global("control", control, "GUI.Control");
    Global("instance", instance, "Root.Instance");
    Global("node", node, "Root.ScriptNode");
    index = Loop("control.Index", kReads);
    id = Loop("instance.ID", kReads);
    position = Loop("control.Position.X", kReads);
    nodePosition = Loop("node.Position.X", kReads);
    Global("few", Tabbed(10), "GUI.Notebook");
    Global("many", Tabbed(10000), "GUI.Notebook");
    fewTab = Loop("#few:_GetAt_Tabs(i % 10).Text", kReads);
    manyTab = Loop("#many:_GetAt_Tabs(i * 7 % 10000).Text", kReads);
    adds = Chunk("local tab = GUI.NotebookTab._New() tab.Text = 'tab' "
                 "return function(books, tabs) for b = 1, books do local book = GUI.Notebook._New() "
                 "for i = 1, tabs do book:_Add_Tabs(tab) end end return 0 end");
    smallList = TenthSelected(1000);
    largeList = TenthSelected(100000);
    Global("small", smallList, "GUI.GraphicListbox");
    Global("large", largeList, "GUI.GraphicListbox");
    smallKeys = Chunk("return function() return #small.SelectedKeys end");
    largeKeys = Chunk("return function() return #large.SelectedKeys end");
    drawHandler = Chunk(
        ("local rect, colour = Root.Rect._New2(4, 4, 16, 16), Root.Color._New() colour.Red = 200 colour.Alpha = 255 "
         "return function(r) for i = 1, " +
         std::to_string(kRectangles) + " do r:DrawFilledRectangle(rect, colour) end return 0 end")
            .c_str());
    context = GUI::RenderContext::Func__New();
    dc = platform::gdi::CreateCompatibleDC(nullptr);
    platform::gdi::SelectObject(dc, platform::gdi::CreateCompatibleBitmap(dc, 64, 64));
  }

  // A notebook of `count` tabs captioned "tab".
  static TAV::StrongPtr<GUI::Notebook> Tabbed(int count) {
    TAV::StrongPtr<GUI::Notebook> book = GUI::Notebook::Func__New();
    for (int i = 0; i < count; ++i) book->Func_AddTab(nullptr, "tab", nullptr, nullptr, false);
    return book;
  }

  // One Draw event on the bitmap, `draw` run inside it.
  template <class F> void Painting(F&& draw) {
    gui_paint_event event(&widget, gui_rect());
    event.set_dc(dc);
    gui_painter painter(event);
    GUI::DrawingScope scope(context, painter);
    draw();
  }
  void DrawFromLua() {
    Painting([&] {
      lua_rawgeti(lua, LUA_REGISTRYINDEX, drawHandler);
      TAV::LuaPushStrongPtr(lua, context, TAV::gAPI->Find("GUI.RenderContext"));
      Call(1);
    });
  }
  void DrawFromCpp() {
    const Root::Rect rect(4, 4, 16, 16);
    const Root::Color colour(200, 0, 0, 255);
    Painting([&] {
      for (int i = 0; i < kRectangles; ++i) context->Func_DrawFilledRectangle(rect, colour);
    });
  }


  TAV::StrongPtr<GUI::Control> control;
  TAV::StrongPtr<Root::Instance> instance;
  TAV::StrongPtr<Root::ScriptNode> node;
  int index = 0, id = 0, position = 0, nodePosition = 0, fewTab = 0, manyTab = 0, adds = 0;
  TAV::StrongPtr<GUI::GraphicListbox> smallList, largeList;
  int smallKeys = 0, largeKeys = 0, drawHandler = 0;
  TAV::StrongPtr<GUI::RenderContext> context;
  platform::gdi::DeviceContext* dc = nullptr;
  BindDrawWidget widget;
};

Reads& Shared() {
  static Reads reads;
  return reads;
}

#define GUI_BIND_BENCH(Name, loop, label)                                                 \
  void Name(benchmark::State& state) {                                                    \
    Reads& reads = Shared();                                                              \
    Measure(state, label, [&] { reads.Run(reads.loop); });                                \
  }                                                                                       \
  BENCHMARK(Name)->Unit(benchmark::kMicrosecond)->Repetitions(3);
GUI_BIND_BENCH(ControlIndex, index, "control Index")
GUI_BIND_BENCH(InstanceID, id, "instance ID")
GUI_BIND_BENCH(ControlPosition, position, "control Position.X")
GUI_BIND_BENCH(NodePosition, nodePosition, "script node Position.X")
GUI_BIND_BENCH(FewTabsRead, fewTab, "lent tab of 10")
GUI_BIND_BENCH(ManyTabsRead, manyTab, "lent tab of 10,000")
GUI_BIND_BENCH(SelectedKeysSmall, smallKeys, tavbench::SizedName("SelectedKeys", 1000))
GUI_BIND_BENCH(SelectedKeysLarge, largeKeys, tavbench::SizedName("SelectedKeys", 100000))
#undef GUI_BIND_BENCH

// The selection walk's floor: each item's two fields read in order, nothing
// else.
template <int kItems> void BareSelectionWalk(benchmark::State& state) {
  Reads& reads = Shared();
  const TAV::Array<GUI::GraphicListboxItem>& items = (kItems == 1000 ? reads.smallList : reads.largeList)->m_Items;
  Measure(state, tavbench::SizedName("bare selection walk", kItems), [&] {
    int selected = 0;
    for (const GUI::GraphicListboxItem& item : items) selected += item.m_IndexHandle < 0 && item.m_Selected;
    benchmark::DoNotOptimize(selected);
  });
}
// The list's own walk without Lua: SelectedIndices called from C++, run
// after run with nothing else between them.
template <int kItems> void SelectedIndicesFromCpp(benchmark::State& state) {
  Reads& reads = Shared();
  GUI::GraphicListbox& list = *(kItems == 1000 ? reads.smallList : reads.largeList);
  Measure(state, tavbench::SizedName("SelectedIndices from C++", kItems),
          [&] { benchmark::DoNotOptimize(list.Get_SelectedIndices().size()); });
}
BENCHMARK(SelectedIndicesFromCpp<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(SelectedIndicesFromCpp<100000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareSelectionWalk<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareSelectionWalk<100000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The same number of adds either way: 10,000 tabs into one notebook, or 100
// into each of a hundred.
void AddTabsMany(benchmark::State& state) {
  Reads& reads = Shared();
  Measure(state, "_Add_Tabs 10,000", [&] { reads.Run(reads.adds, 1, 10000); });
}
BENCHMARK(AddTabsMany)->Unit(benchmark::kMillisecond)->Repetitions(3);
void AddTabsFew(benchmark::State& state) {
  Reads& reads = Shared();
  Measure(state, "_Add_Tabs 100", [&] { reads.Run(reads.adds, 100, 100); });
}
BENCHMARK(AddTabsFew)->Unit(benchmark::kMillisecond)->Repetitions(3);

void DrawLua(benchmark::State& state) {
  Reads& reads = Shared();
  Measure(state, "DrawFilledRectangle Lua", [&] { reads.DrawFromLua(); });
}
void DrawCpp(benchmark::State& state) {
  Reads& reads = Shared();
  Measure(state, "DrawFilledRectangle C++", [&] { reads.DrawFromCpp(); });
}
BENCHMARK(DrawLua)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawCpp)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using tavbench::PrintRatio;
  PrintRatio("GUI bindings, control property read vs Root", "control Index", "instance ID");
  PrintRatio("GUI bindings, control position read vs Root", "control Position.X", "script node Position.X");
  PrintRatio("GUI bindings, lent tab read per call 10,000 vs 10 tabs", "lent tab of 10,000", "lent tab of 10");
  PrintRatio("GUI bindings, _Add_Tabs per tab 10,000 vs 100", "_Add_Tabs 10,000", "_Add_Tabs 100");
  tavbench::PrintPerUnit("GUI bindings, SelectedKeys per item 100,000 vs 1,000", "SelectedKeys", 100000, 1000);
  tavbench::PrintPerUnit("GUI bindings, SelectedIndices from C++ per item 100,000 vs 1,000", "SelectedIndices from C++",
                         100000, 1000);
  tavbench::PrintPerUnit("GUI bindings, bare selection walk per item 100,000 vs 1,000 (SelectedKeys' floor)",
                         "bare selection walk", 100000, 1000);
  PrintRatio("GUI bindings, DrawFilledRectangle from Lua vs C++", "DrawFilledRectangle Lua", "DrawFilledRectangle C++");
  return 0;
}
