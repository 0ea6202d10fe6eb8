#include "plugins/root/registration/Registration.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "bind/LuaWrappers.h"
#include "engine/API.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/callback/Callback.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "plugins/root/image/Image.h"
#include "plugins/root/lifecycle/Lifecycle.h"
#include "plugins/root/log/Log.h"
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
#include "plugins/root/structure/Structure.h"
#include "plugins/root/system/Cursor.h"
#include "plugins/root/system/SystemInfo.h"
#include "plugins/root/timer/Timer.h"
#include "plugins/root/value/Color.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Rect.h"
#include "plugins/root/value/Time.h"
#include "plugins/root/value/Vector.h"

namespace Root {

void Preregister() {
  TAV::API& api = *TAV::gAPI;
  api.RegisterType<APINode>("Root.APINode");
  api.RegisterType<Script>("Root.Script");
  api.RegisterType<ScriptNode>("Root.ScriptNode");
  api.RegisterType<ScriptNodeProxy>("Root.ScriptNodeProxy");
  api.RegisterStruct<ScriptConnection>("Root.ScriptConnection");
  api.RegisterStruct<ScriptNodeEntry>("Root.ScriptNodeEntry");
  api.RegisterType<Plugin>("Root.Plugin");
  api.RegisterURI<Plugin>();
  api.RegisterType<Project>("Root.Project");
  api.RegisterStruct<ProjectPlugin>("Root.ProjectPlugin");
  api.RegisterStruct<ProjectResourceFolder>("Root.ProjectResourceFolder");
  api.RegisterStruct<ProjectResourceURIHistory>("Root.ProjectResourceURIHistory");
  api.RegisterType<Resource>("Root.Resource");
  api.RegisterURI<Resource>();
  api.RegisterType<ResourceFormat>("Root.ResourceFormat");
  api.RegisterType<RFFilenames>("Root.RFFilenames");
  api.RegisterType<RFMemoryFiles>("Root.RFMemoryFiles");
  api.RegisterStruct<ResourceFilename>("Root.ResourceFilename");
  api.RegisterStruct<ResourceMemoryFile>("Root.ResourceMemoryFile");
  api.RegisterType<UnloadedResource>("Root.UnloadedResource");
  api.RegisterType<ObjectResource>("Root.ObjectResource");
  api.RegisterURI<ObjectResource>();
  api.RegisterType<Module>("Root.Module");
  api.RegisterURI<Module>();
  api.RegisterType<Image>("Root.Image");
  api.RegisterURI<Image>();
  api.RegisterType<Config>("Root.Config");
  api.RegisterType<RootConfig>("Root.RootConfig");
  api.RegisterType<ThemeInfo>("Root.ThemeInfo");
  api.RegisterType<SystemThemeSet>("Root.SystemThemeSet");
  api.RegisterStruct<EditorToolbarTool>("Root.EditorToolbarTool");
  api.RegisterType<ScriptEvaluation>("Root.ScriptEvaluation");
  api.RegisterAbstract<Database>("Root.Database");
  api.RegisterAbstract<DatabaseResult>("Root.DatabaseResult");
  api.RegisterStruct<Cursor>("Root.Cursor");
  api.RegisterStruct<MapStringVariant>("Root.MapStringVariant");
  api.RegisterStruct<Variant>("Root.Variant");
  api.RegisterStruct<Vector2>("Root.Vector2");
  api.RegisterStruct<Vector3>("Root.Vector3");
  api.RegisterStruct<Vector4>("Root.Vector4");
  api.RegisterStruct<Rect>("Root.Rect");
  api.RegisterStruct<RectInt>("Root.RectInt");
  api.RegisterStruct<Box>("Root.Box");
  api.RegisterStruct<Color>("Root.Color");
  api.RegisterStruct<ColorHDR>("Root.ColorHDR");
  api.RegisterStruct<Matrix4x4>("Root.Matrix4x4");
  api.RegisterStruct<MatrixProjectionInfo>("Root.MatrixProjectionInfo");
  api.RegisterStruct<Time>("Root.Time");
  api.RegisterStruct<LogEntry>("Root.LogEntry");
  api.RegisterType<CCallback>("Root.CCallback");
  api.RegisterType<Timer>("Root.Timer");
  api.RegisterType<TestClassesParent>("Root.TestClassesParent");
  api.RegisterType<TestClassesChild>("Root.TestClassesChild");
  api.RegisterType<TestSerialObject>("Root.TestSerialObject");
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
