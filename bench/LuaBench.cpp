// The cost of reaching the API from Lua beside its floor: a call of a native
// API function through the class metatables and the Lua wrapper beside a
// bare lua_CFunction doing the same work, and a property read and write
// through the metamethods beside a plain Lua table field. Each pair's ratio
// is printed.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdlib>

#include "BenchTimes.h"
#include "base/Abstract.h"
#include "bind/LuaWrappers.h"
#include "engine/API.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "plugins/root/api/APINode.h"

namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Kind = Root::Enum_APINodeType;

class Counter : public TAV::ApiObject<Counter> {
 public:
  int Add(int amount) { return m_Value += amount; }
  int m_Value = 0;
};

Counter* CounterOf(void* instance) { return static_cast<Counter*>(static_cast<TAV::Abstract*>(instance)); }

// The property wrappers a binding gives Bench.Counter.Value.
int GetValue(lua_State* state, void* instance) {
  lua_pushinteger(state, CounterOf(instance)->m_Value);
  return 1;
}
int SetValue(lua_State* state, void* instance) {
  CounterOf(instance)->m_Value = static_cast<int>(TAV::LuaPullInteger(state, -1));
  return 0;
}

// The same work as Bench.Counter.Add without the API: the object straight
// from the userdata, the argument, the call, the result.
int BareAdd(lua_State* state) {
  auto* object = static_cast<TAV::StrongPtr<TAV::Abstract>*>(lua_touserdata(state, 1));
  int amount = static_cast<int>(lua_tointeger(state, 2));
  lua_pushinteger(state, static_cast<Counter*>(object->Ptr())->Add(amount));
  return 1;
}

NodePtr AddNode(const NodePtr& parent, Kind kind, const String& name, const String& type = "") {
  NodePtr node = Root::APINode::Func__New();
  node->m_NodeType = kind;
  node->m_Name = name;
  parent->Func__Add_Children(node);
  if (!type.empty()) node->Set_Type(Root::APINode::Func_FindURI(type, {}, {}));
  return node;
}

// A registry with the intrinsic types and the class Bench.Counter, mirrored
// into one Lua state with a counter object as the global "counter".
struct World {
  World() {
    TAV::gAPI = &mAPI;
    NodePtr root = AddNode(mAPI.GetRootNode(), Kind::E_namespace, "Root");
    for (const char* name : {"byte", "short", "int", "Long", "float", "double", "bool"})
      AddNode(root, Kind::E_type, name)->m_Flags = Root::Enum_APINodeFlags::E_intrinsic;
    AddNode(root, Kind::E_type, "String");
    AddNode(root, Kind::E_class, "Abstract");
    mAPI.FindTypeNodes();
    mAPI.RegisterType<TAV::Abstract>("Root.Abstract");
    NodePtr bench = AddNode(mAPI.GetRootNode(), Kind::E_namespace, "Bench");
    mClass = AddNode(bench, Kind::E_class, "Counter", "Root.Abstract");
    mAPI.RegisterType<Counter>("Bench.Counter");
    NodePtr add = AddNode(mClass, Kind::E_function, "Add", "int");
    AddNode(add, Kind::E_arg, "amount", "int");
    add->m_ScripterFunction = &TAV::LuaWrapper<&Counter::Add>;
    NodePtr value = AddNode(mClass, Kind::E_property, "Value", "int");
    value->m_ScripterFunction = &GetValue;
    value->m_ScripterSetter = &SetValue;

    mScripter.RegisterType(mAPI.GetRootNode());
    TAV::gSuppressNativeCalls = false;
    lua_State* state = mScripter.mLuaState;
    TAV::LuaPushStrongPtr(state, mCounter, mClass);
    TAV::LuaSetField(state, "counter", true, true);
    lua_pushcfunction(state, &BareAdd);
    TAV::LuaSetField(state, "bareAdd", true, true);
    lua_newtable(state);
    TAV::LuaSetField(state, "plain", true, true);
  }
  ~World() { TAV::gAPI = nullptr; }

  // A Lua function of the loop body, compiled once.
  int Compile(const char* code) {
    lua_State* state = mScripter.mLuaState;
    if (luaL_loadstring(state, code) != LUA_OK) std::abort();
    return luaL_ref(state, LUA_REGISTRYINDEX);
  }
  void Run(int function) {
    lua_State* state = mScripter.mLuaState;
    lua_rawgeti(state, LUA_REGISTRYINDEX, function);
    if (lua_pcall(state, 0, 0, 0) != LUA_OK) std::abort();
  }

  TAV::API mAPI;
  NodePtr mClass;
  TAV::StrongPtr<Counter> mCounter = Counter::Func__New();
  TAV::ScripterLua mScripter;
};

World& TheWorld() {
  static World* world = new World();  // lives to the end of the process
  return *world;
}

void Loop(benchmark::State& state, const char* name, const char* code) {
  World& world = TheWorld();
  int function = world.Compile(code);
  tavbench::Measure(state, name, [&] { world.Run(function); });
}

constexpr const char* kAPICall = "local c = counter for i = 1, 1000 do c:Add(1) end";
constexpr const char* kBareCall = "local c, add = counter, bareAdd for i = 1, 1000 do add(c, 1) end";
constexpr const char* kProperty = "local c = counter for i = 1, 1000 do c.Value = c.Value + 1 end";
constexpr const char* kTableField = "local t = plain t.Value = 0 for i = 1, 1000 do t.Value = t.Value + 1 end";

void APICall(benchmark::State& state) { Loop(state, "api call", kAPICall); }
void BareCall(benchmark::State& state) { Loop(state, "bare call", kBareCall); }
void PropertyReadWrite(benchmark::State& state) { Loop(state, "property", kProperty); }
void TableField(benchmark::State& state) { Loop(state, "table field", kTableField); }

BENCHMARK(APICall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(PropertyReadWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableField)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("API call / bare lua_CFunction", "api call", "bare call");
  tavbench::PrintRatio("property read+write / table field", "property", "table field");
  return 0;
}
