// What the GUI's bindings cost a script beside Root's, headless: from Lua, a
// control's Index read (a field) beside a Root instance's ID read the same
// way (a field of the same kind), and a control's Position.X (its getter,
// the member lent with the control kept alive, then the field) beside a
// Root script node's Position.X (a stored Root.Vector2 lent the same way).
// Each run is a script's own loop of 1,000 reads, as a running script reads
// them; no frame is involved. Goal: at most 1.5x each, the GUI paying
// nothing beyond the kit's cost. A later GUI binding adds its pair here.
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
  }

  void Global(const char* name, const TAV::StrongPtr<TAV::Abstract>& object, const char* type) {
    TAV::LuaPushStrongPtr(lua, object, TAV::gAPI->Find(type));
    TAV::LuaSetField(lua, name, true, true);
  }

  // A function summing the expression over kReads reads, kept in the
  // registry.
  int Loop(const char* read) {
    const std::string code = "return function() local sum = 0 for i = 1, " + std::to_string(kReads) +
                             " do sum = sum + " + read + " end return sum end";
    if (luaL_dostring(lua, code.c_str()) != LUA_OK) {
      std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
      std::exit(1);
    }
    return luaL_ref(lua, LUA_REGISTRYINDEX);
  }

  void Run(int loop) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, loop);
    if (lua_pcall(lua, 0, 1, 0) != LUA_OK) {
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
  int index = 0, id = 0, position = 0, nodePosition = 0;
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
#undef GUI_BIND_BENCH

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using tavbench::PrintRatio;
  PrintRatio("GUI bindings, control property read vs Root", "control Index", "instance ID");
  PrintRatio("GUI bindings, control position read vs Root", "control Position.X", "script node Position.X");
  return 0;
}
