#include "plugins/root/registration/Registration.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/LuaWrappers.h"
#include "engine/API.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/array/RootArray.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/callback/WaitCallback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/filesystem/Filesystem.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/lifecycle/Lifecycle.h"
#include "plugins/root/log/Log.h"
#include "plugins/root/log/SystemLogOptions.h"
#include "plugins/root/map/MapString.h"
#include "plugins/root/map/MapStringVariant.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/project/Project.h"
#include "plugins/root/registration/RootHandles.h"
#include "plugins/root/resource/ObjectResource.h"
#include "plugins/root/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/script/ScriptNode.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/selftest/TestClasses.h"
#include "plugins/root/stream/Stream.h"
#include "plugins/root/stream/StreamMemory.h"
#include "plugins/root/stream/StreamVariants.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/text/Text.h"
#include "plugins/root/timer/Timer.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Math.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"

namespace Root {

namespace {

template <class T, TypeKind Kind> void RegisterClass(TAV::API& api, const char* name) {
  if constexpr (Kind == TypeKind::Type) {
    api.RegisterType<T>(name);
  } else {
    api.RegisterStruct<T>(name);
  }
}
template <class T> constexpr TypeRow Type(const char* name) {
  return {name, TypeKind::Type, &RegisterClass<T, TypeKind::Type>};
}
template <class T> constexpr TypeRow Struct(const char* name) {
  return {name, TypeKind::Struct, &RegisterClass<T, TypeKind::Struct>};
}

// Every Root class with a class node: object classes (a factory and a clone)
// as types, value structures, classes of static members and abstract bases
// as structures. The order is the registration order; a class that is not
// built yet takes its place in it when it comes.
constexpr TypeRow kTypeRows[] = {
    Type<APINode>("Root.APINode"),
    Struct<Vector2>("Root.Vector2"),
    Struct<Vector3>("Root.Vector3"),
    Struct<Vector4>("Root.Vector4"),
    Struct<Matrix4x4>("Root.Matrix4x4"),
    Struct<Rect>("Root.Rect"),
    Struct<RectInt>("Root.RectInt"),
    Struct<MatrixProjectionInfo>("Root.MatrixProjectionInfo"),
    Struct<Box>("Root.Box"),
    Struct<Color>("Root.Color"),
    Struct<ColorHDR>("Root.ColorHDR"),
    Struct<Time>("Root.Time"),
    Struct<MapStringVariant>("Root.MapStringVariant"),
    Struct<MapStringInt>("Root.MapStringInt"),
    Struct<MapStringFloat>("Root.MapStringFloat"),
    Struct<MapStringString>("Root.MapStringString"),
    Struct<MapStringPointer>("Root.MapStringPointer"),
    Struct<MapStringWeak>("Root.MapStringWeak"),
    Struct<Variant>("Root.Variant"),
    Struct<DatabaseResult>("Root.DatabaseResult"),
    Struct<Database>("Root.Database"),
    Struct<Stream>("Root.Stream"),
    Struct<StreamMemory>("Root.StreamMemory"),
    Struct<StreamVariants>("Root.StreamVariants"),
    Struct<ScriptConnection>("Root.ScriptConnection"),
    Struct<ScriptNodeEntry>("Root.ScriptNodeEntry"),
    Type<ScriptNodeProxy>("Root.ScriptNodeProxy"),
    Type<ScriptNode>("Root.ScriptNode"),
    Type<Script>("Root.Script"),
    Struct<Callback>("Root.Callback"),
    Type<CCallback>("Root.CCallback"),
    Struct<Tween>("Root.Tween"),
    Struct<LogEntry>("Root.LogEntry"),
    Struct<Log>("Root.Log"),
    Type<ArrayValue>("Root.ArrayValue"),
    Struct<Array>("Root.Array"),
    Type<Timer>("Root.Timer"),
    Struct<Filesystem>("Root.Filesystem"),
    Struct<Text>("Root.Text"),
    Struct<Math>("Root.Math"),
    Struct<Cursor>("Root.Cursor"),
    Type<ScriptEvaluation>("Root.ScriptEvaluation"),
    Struct<Structure>("Root.Structure"),
    Struct<ResourceFormat>("Root.ResourceFormat"),
    Type<Resource>("Root.Resource"),
    Type<ThemeInfo>("Root.ThemeInfo"),
    Type<SystemThemeSet>("Root.SystemThemeSet"),
    Type<UnloadedResource>("Root.UnloadedResource"),
    Type<ObjectResource>("Root.ObjectResource"),
    Type<Module>("Root.Module"),
    Type<Image>("Root.Image"),
    Struct<ResourceFilename>("Root.ResourceFilename"),
    Struct<ResourceMemoryFile>("Root.ResourceMemoryFile"),
    Type<RFFilenames>("Root.RFFilenames"),
    Type<RFMemoryFiles>("Root.RFMemoryFiles"),
    Type<Plugin>("Root.Plugin"),
    Struct<EditorToolbarTool>("Root.EditorToolbarTool"),
    Type<Config>("Root.Config"),
    Type<RootConfig>("Root.RootConfig"),
    Struct<ProjectPlugin>("Root.ProjectPlugin"),
    Struct<ProjectResourceFolder>("Root.ProjectResourceFolder"),
    Struct<ProjectResourceURIHistory>("Root.ProjectResourceURIHistory"),
    Type<Project>("Root.Project"),
    Struct<WaitCallback>("Root.WaitCallback"),
    Struct<SystemLogOptions>("Root.SystemLogOptions"),
    Struct<SystemInfo>("Root.SystemInfo"),
    Type<TestClassesParent>("Root.TestClassesParent"),
    Type<TestClassesChild>("Root.TestClassesChild"),
    Type<TestSerialObject>("Root.TestSerialObject"),
};

template <class T> void RegisterURIOf(TAV::API& api) { api.RegisterURI<T>(); }

// The classes whose class node has a static "FindURI" function, each given
// its own resolver, in the order of those nodes.
constexpr void (*kURIRows[])(TAV::API&) = {
    &RegisterURIOf<APINode>, &RegisterURIOf<Resource>, &RegisterURIOf<ObjectResource>,
    &RegisterURIOf<Module>,  &RegisterURIOf<Image>,    &RegisterURIOf<Plugin>,
};

}  // namespace

std::span<const TypeRow> TypeRows() { return kTypeRows; }

void Preregister() {
  TAV::API& api = *TAV::gAPI;
  for (const TypeRow& row : kTypeRows) row.bind(api, row.name);
  for (auto registerURI : kURIRows) registerURI(api);
}

namespace {

// A native invoker for a body without arguments or result.
template <void (*Body)()> Variant Invoke(Stream&, TAV::StrongPtr<TAV::Abstract>) {
  Body();
  return Variant();
}
Variant Nothing(Stream&, TAV::StrongPtr<TAV::Abstract>) { return Variant(); }

// The constructor of "Root.LogEntry" from a process, a level and a message.
LogEntry NewLogEntry(int process, int level, String message) { return LogEntry(process, level, std::move(message)); }

// Root.Structure.IsType, whose last argument (derived) defaults to true.
int LuaIsType(lua_State* state, void* instance) {
  if (lua_gettop(state) == 2) lua_pushinteger(state, 1);
  return TAV::LuaWrapper<&Structure::Func_IsType>(state, instance);
}

// One row per node: its dotted name, its native invoker and its Lua wrapper
// (`TAV::LuaWrapper<&F>`, bind/LuaWrappers.h), by which scripts call it.
const struct {
  const char* name;
  APINode::ScripterCaller invoker;
  APINode::ScripterFunction function = nullptr;
} kRows[] = {
    {"Root.PluginInit", Invoke<&Func_PluginInit>},
    {"Root.TestClasses", Invoke<&Func_TestClasses>},
    {"Root.TestGeneral", Invoke<&Func_TestGeneral>},
    {"Root.TestText", Invoke<&Func_TestText>},
    {"Root.TestVariant", Invoke<&Func_TestVariant>},
    {"Root.TestVector", Invoke<&Func_TestVector>},
    {"Root.TestMatrix", Invoke<&Func_TestMatrix>},
    {"Root.TestColor", Nothing},
    {"Root.TestStreams", Nothing},
    // Scripts only: these take arguments or end the run.
    {"Root.Delay", nullptr, TAV::LuaWrapper<&Func_Delay>},
    {"Root.Quit", nullptr, TAV::LuaWrapper<&Func_Quit>},
    {"Root.Log.Start", Invoke<&Log::Func_Start>, TAV::LuaWrapper<&Log::Func_Start>},
    {"Root.Log.End", Invoke<&Log::Func_End>, TAV::LuaWrapper<&Log::Func_End>},
    {"Root.Log.Add", nullptr, TAV::LuaWrapper<&Log::Func_Add>},
    {"Root.LogEntry._New2", nullptr, TAV::LuaWrapper<&NewLogEntry>},
    {"Root.Time.CreateMilliseconds", nullptr, TAV::LuaWrapper<&Time::Func_CreateMilliseconds>},
    {"Root.Timer.Tick", &Timer::InvokeTick, TAV::LuaWrapper<&Timer::Func_Tick>},
    {"Root.Timer.Reset", nullptr, TAV::LuaWrapper<&Timer::Func_Reset>},
    // Read by scripts; they change with the run, not through scripts.
    {"Root.SystemInfo.LaunchMode", nullptr, TAV::LuaWrapper<&SystemInfo::Get_LaunchMode>},
    {"Root.SystemInfo.State", nullptr, TAV::LuaWrapper<&SystemInfo::Get_State>},
    {"Root.SystemInfo.TickInterval", nullptr, TAV::LuaWrapper<&SystemInfo::Get_TickInterval>},
    {"Root.SystemInfo.AppName", nullptr, TAV::LuaWrapper<&SystemInfo::Get_AppName>},
    {"Root.SystemInfo.Version", nullptr, TAV::LuaWrapper<&SystemInfo::Get_Version>},
    {"Root.SystemInfo.AppProject", nullptr, TAV::LuaWrapper<&SystemInfo::Get_AppProject>},
    {"Root.Project.Load", nullptr, TAV::LuaWrapper<&Project::Func_Load>},
    {"Root.Project.NewResourceID", nullptr, TAV::LuaWrapper<&Project::Func_NewResourceID>},
    {"Root.Project.CreateResource", nullptr, TAV::LuaWrapper<&Project::Func_CreateResource>},
    {"Root.Project.IsUniqueResourceName", nullptr, TAV::LuaWrapper<&Project::Func_IsUniqueResourceName>},
    {"Root.Project.HasPlugin", nullptr, TAV::LuaWrapper<&Project::Func_HasPlugin>},
    {"Root.Project.GetPluginConfig", nullptr, TAV::LuaWrapper<&Project::Func_GetPluginConfig>},
    {"Root.Project.Unload", nullptr, TAV::LuaWrapper<&Project::Func_Unload>},
    {"Root.Project.Finished", nullptr, TAV::LuaWrapper<&Project::Func_Finished>},
    {"Root.Project.CreateAppNode", nullptr, TAV::LuaWrapper<&Project::Func_CreateAppNode>},
    {"Root.Project.Register", nullptr, TAV::LuaWrapper<&Project::Func_Register>},
    // Compiled scripts call Transcribe (names read at run time) and
    // PointerValid (objects used as numbers); the others are script nodes.
    {"Root.Structure.Transcribe", nullptr, TAV::LuaWrapper<&Structure::Func_Transcribe>},
    {"Root.Structure.Validate", nullptr, TAV::LuaWrapper<&Structure::Func_Validate>},
    {"Root.Structure.Run", nullptr, TAV::LuaWrapper<&Structure::Func_Run>},
    {"Root.Structure.PointerValid", nullptr, TAV::LuaWrapper<&Structure::Func_PointerValid>},
    {"Root.Structure.PointerEqual", nullptr, TAV::LuaWrapper<&Structure::Func_PointerEqual>},
    {"Root.Structure.Evaluate", nullptr, TAV::LuaWrapper<&Structure::Func_Evaluate>},
    {"Root.Structure.SetByName", nullptr, TAV::LuaWrapper<&Structure::Func_SetByName>},
    {"Root.Structure.Interpolate", nullptr, TAV::LuaWrapper<&Structure::Func_Interpolate>},
    {"Root.Structure.IsType", nullptr, &LuaIsType},
    {"Root.Structure.CallByName", nullptr, TAV::LuaWrapper<&Structure::Func_CallByName>},
};

}  // namespace

void Register() {
  // The cached node handles first, from this registry: handles of an earlier
  // one would keep nodes that the code could no longer match.
  FillHandles();
  for (const auto& row : kRows) {
    TAV::StrongPtr<APINode> node = TAV::gAPI->Find(row.name);
    // The description file and the table are made together: a missing node is a build fault.
    if (!node) TAV::FatalError(String("Could not find API node to register: ") + row.name);
    node->m_ScripterCaller = row.invoker;
    node->m_ScripterFunction = row.function;
    node->m_GeneratedFlags =
        static_cast<Enum_APINodeGeneratedFlags>(static_cast<uint32_t>(node->m_GeneratedFlags) |
                                                static_cast<uint32_t>(Enum_APINodeGeneratedFlags::E_registered));
  }
}

}  // namespace Root
