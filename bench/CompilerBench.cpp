// The visual-script compiler beside Lua's own load: a generated Flow graph,
// a chain of calls with expression arguments over the Root description,
// compiled to Lua text, against luaL_loadbuffer of the text it produces.
// Measured at 1,000, 10,000 and 100,000 nodes, so the ratios show both the
// compiler's cost against the floor and its growth with the graph's size.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/compiler/Transcribe.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/registration/Registration.h"

namespace {

using tavbench::Measure;
using GraphPtr = TAV::StrongPtr<Root::ScriptNode>;

constexpr int kLua = static_cast<int>(Root::Enum_ScriptLanguage::E_Lua);
constexpr int kSizes[] = {1000, 10000, 100000};

// The Root description loaded and registered once, as a project's start
// leaves it.
void LoadRoot() {
  tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml"});
  Root::Preregister();
  Root::Register();
}

// The kinds of node the chain cycles through: calls whose arguments are
// expressions of several shapes.
struct NodeKind {
  const char* function;
  TAV::Array<String> arguments;
};
const NodeKind& KindAt(int i) {
  static const NodeKind kinds[] = {
      {"Root.Math.RoundInt", {"1.5 * 2 + 3", "1"}},
      {"Root.Text.Replace", {"\"banana\" & \"s\"", "\"a\"", "\"o\""}},
      {"Root.Math.GCD", {"12", "(4 + 4) * 2"}},
      {"Root.Math.RoundDownInt", {"7 / 2", "2"}},
  };
  return kinds[i % std::size(kinds)];
}

// A script whose start leads through `count` nodes in a chain.
TAV::StrongPtr<Root::Script> Chain(int count) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Func_Clear();
  GraphPtr previous = script->m_RootNode->m_Nodes[0];
  for (int i = 0; i < count; ++i) {
    GraphPtr node = Root::ScriptNode::Func__New();
    Root::ScriptNodeEntry entry;
    entry.m_Node = KindAt(i).function;
    entry.m_Arguments = KindAt(i).arguments;
    node->Func__Add_Entries(entry);
    script->m_RootNode->Func__Add_Nodes(node);
    node->Set_Script(script);
    if (i == 0)
      previous->m_Connections[0].m_Node = node;
    else
      previous->Func__Add_Connections(Root::ScriptConnection(previous, node));
    previous = node;
  }
  return script;
}

struct Graph {
  TAV::StrongPtr<Root::Script> script;
  String text;  // the compiled text, loaded by the floor
};
std::map<int, Graph>& Graphs() {
  static std::map<int, Graph> graphs;
  return graphs;
}

std::string Name(const char* what, int count) { return std::string(what) + " " + std::to_string(count); }

void Compile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Graph& graph = Graphs().at(count);
  Measure(state, Name("compile", count).c_str(), [&] {
    String text = TAV::TranscribeScript(nullptr, graph.script, kLua, false);
    benchmark::DoNotOptimize(text.data());
  });
}

void Load(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const String& text = Graphs().at(count).text;
  lua_State* lua = luaL_newstate();
  Measure(state, Name("load", count).c_str(), [&] {
    if (luaL_loadbuffer(lua, text.data(), text.size(), "graph") != LUA_OK) state.SkipWithError(lua_tostring(lua, -1));
    lua_pop(lua, 1);
  });
  lua_close(lua);
}

BENCHMARK(Compile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  LoadRoot();
  for (int count : kSizes) {
    Graph& graph = Graphs()[count];
    graph.script = Chain(count);
    graph.text = TAV::TranscribeScript(nullptr, graph.script, kLua, false);
    if (graph.text.empty()) {
      std::fprintf(stderr, "The generated graph of %d nodes did not compile.\n", count);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int count : kSizes) {
    const std::string what = "graph of " + std::to_string(count) + " nodes, compile / Lua load of its text";
    tavbench::PrintRatio(what.c_str(), Name("compile", count).c_str(), Name("load", count).c_str());
  }
  // Linear growth keeps these near 10x.
  tavbench::PrintRatio("compile, 10,000 / 1,000 nodes", "compile 10000", "compile 1000");
  tavbench::PrintRatio("compile, 100,000 / 10,000 nodes", "compile 100000", "compile 10000");
  return 0;
}
