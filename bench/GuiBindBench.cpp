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
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

#include "BenchGUI.h"
#include "BenchTimes.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "model/resource/Instance.h"
#include "model/script/ScriptNode.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/Notebook.h"

namespace {

using tavbench::Measure;

constexpr int kReads = 1000;

// The registry of Root and GUI, a script host with the API in its Lua
// state, the objects read as globals and the reading loops compiled once.
struct Reads {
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
    index = Loop("control.Index");
    id = Loop("instance.ID");
    position = Loop("control.Position.X");
    nodePosition = Loop("node.Position.X");
    Global("few", Tabbed(10), "GUI.Notebook");
    Global("many", Tabbed(10000), "GUI.Notebook");
    fewTab = Loop("#few:_GetAt_Tabs(i % 10).Text");
    manyTab = Loop("#many:_GetAt_Tabs(i * 7 % 10000).Text");
    Chunk("local tab = GUI.NotebookTab._New() tab.Text = 'tab' "
          "return function(books, tabs) for b = 1, books do local book = GUI.Notebook._New() "
          "for i = 1, tabs do book:_Add_Tabs(tab) end end return 0 end");
    adds = luaL_ref(lua, LUA_REGISTRYINDEX);
  }

  // A notebook of `count` tabs captioned "tab".
  static TAV::StrongPtr<GUI::Notebook> Tabbed(int count) {
    TAV::StrongPtr<GUI::Notebook> book = GUI::Notebook::Func__New();
    for (int i = 0; i < count; ++i) book->Func_AddTab(nullptr, "tab", nullptr, nullptr, false);
    return book;
  }

  void Global(const char* name, const TAV::StrongPtr<TAV::Abstract>& object, const char* type) {
    TAV::LuaPushStrongPtr(lua, object, TAV::gAPI->Find(type));
    TAV::LuaSetField(lua, name, true, true);
  }

  // A function summing the expression over kReads reads, kept in the
  // registry.
  int Loop(const char* read) {
    Chunk("return function() local sum = 0 for i = 1, " + std::to_string(kReads) + " do sum = sum + " + read +
          " end return sum end");
    return luaL_ref(lua, LUA_REGISTRYINDEX);
  }

  // Runs the chunk, leaving what it returned on the stack.
  void Chunk(const std::string& code) {
    if (luaL_dostring(lua, code.c_str()) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
      std::exit(1);
    }
  }

  // Calls the registry's function `loop`, with the integer arguments given.
  template <class... Args> void Run(int loop, Args... args) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, loop);
    (lua_pushinteger(lua, args), ...);
    if (lua_pcall(lua, sizeof...(Args), 1, 0) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
      std::exit(1);
    }
    benchmark::DoNotOptimize(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
  }

  lua_State* lua = nullptr;
  TAV::StrongPtr<GUI::Control> control;
  TAV::StrongPtr<Root::Instance> instance;
  TAV::StrongPtr<Root::ScriptNode> node;
  int index = 0, id = 0, position = 0, nodePosition = 0, fewTab = 0, manyTab = 0, adds = 0;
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
#undef GUI_BIND_BENCH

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
  return 0;
}
