#include "engine/start/StartUp.h"

#include <algorithm>
#include <unordered_set>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/CommandLineOptions.h"
#include "engine/Files.h"
#include "engine/NodeWalk.h"
#include "engine/lua/Engine.h"
#include "engine/start/Main.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/Log.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamVariants.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"

namespace TAV {

namespace {

bool IsClient() { return Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client; }

// An XML reader over a start-up file; a text it cannot parse is a fatal stop
// naming the file.
void ParseOrStop(SerialXMLRead& reader, const String& path, const String& label) {
  reader.Parse(ReadPlainFile(path));
  if (reader.HasError()) FatalError(label + " - " + reader.GetError());
}

// Keeps the first entry of each plug-in name: a plug-in listed twice would
// have its API description loaded, and its nodes made, twice.
void DropRepeatedPlugins() {
  Array<StrongPtr<Root::Plugin>> kept;
  std::unordered_set<String> names;
  for (StrongPtr<Root::Plugin>& plugin : Root::g_Plugins) {
    if (plugin && !names.insert(plugin->m_Name).second) {
      Log(0, Level::Warning, "Plugin listed twice: " + plugin->m_Name);
      continue;
    }
    kept.push_back(std::move(plugin));
  }
  Root::g_Plugins = std::move(kept);
}

// Opens "app.tav" into the process-wide package, or stops with one line that
// names the file: missing, unreadable, or damaged (its table did not read
// without a complaint). The package's own complaints stay in the log, not on
// the terminal: before a log file is open, the fatal line is all a person
// starting the program sees, and it says which file to mend.
void OpenPackage() {
  const String path = "app.tav";
  Root::gPackage = Root::Package::Func__New();
  const int32_t terminalLevel = Root::Log::s_TerminalLevel;
  Root::Log::s_TerminalLevel = std::max(terminalLevel, Level::Fatal);
  // Counted, not looked up: a damaged package may log past the list's limit.
  const int64_t warnings = Root::Log::WarningCount();
  const bool opened = Root::gPackage->Open(path);
  const String absolute = Root::Filesystem::Func_GetAbsolutePath(path);
  Root::Log::s_TerminalLevel = terminalLevel;
  const bool damaged = Root::Log::WarningCount() > warnings;
  if (opened && !damaged) return;
  const char* what = !FileExists(absolute) ? "Missing" : !opened ? "Unreadable" : "Damaged";
  FatalError(String("Could not read from external resource. ") + what + " package: " + absolute);
}

// The project of "project.xml", or null after an Error that says what was
// wrong and where (the reader's message names the line): a stored file that
// cannot be read ends the start with a line a person sees, not a stop at the
// project's first use.
StrongPtr<Abstract> ReadProject() {
  SerialXMLRead reader;
  reader.Parse(ReadPlainFile("project.xml"));
  if (reader.HasError()) {
    Log(0, Level::Error, "project.xml - " + reader.GetError());
    return nullptr;
  }
  StrongPtr<Abstract> project = Root::ReadXMLObject(reader, Root::Project::sType.lock(), true, true);
  if (!project) Log(0, Level::Error, "project.xml - holds no Root.Project.");
  return project;
}

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
// True when freeing the node frees memory and nothing else: it has no meta
// record, scripts, icon, spawn function or default value that holds an
// object.
bool FreesMemoryOnly(const Root::APINode& node) {
  const auto holds = [](const auto& box) { return box.Made() && box.Get(); };
  return !(node.mMeta || holds(node.m_Icon) || holds(node.m_SpawnFunction) || node.m_BranchesScript ||
           node.m_GetterScript || node.m_SetterScript || holds(node.m_EnumScript) || node.m_Script ||
           (node.m_DefaultObject.Made() && !node.m_DefaultObject->HoldsPlainValue()));
}

// FreesMemoryOnly of every node of the subtree (the answer does not depend
// on the order in which they are looked at).
bool SubtreeFreesMemoryOnly(Root::APINode& top) {
  const auto fetch = [](const Root::APINode& node) {
    __builtin_prefetch(&node.mMeta);
    __builtin_prefetch(&node.m_DefaultObject);
    __builtin_prefetch(&node.m_Icon);
    __builtin_prefetch(&node.m_SpawnFunction);
    __builtin_prefetch(&node.m_BranchesScript);
    __builtin_prefetch(&node.m_Script);
  };
  return VisitEachNode(top, fetch, [](const Root::APINode& node) { return FreesMemoryOnly(node); });
}
#endif

// The process ends after the shut-down, and the memory of the plug-ins'
// description trees goes with it: freeing their thousands of nodes one by
// one (here and as the registrars let go of their rows at exit) is a tenth
// of a quick run's time. In an optimised build without the leak check, the
// top nodes whose subtrees hold nothing but memory are kept, held from a
// list that is never freed; a subtree that holds an object (a script, a
// default object, a user value) is freed as before, so every destructor
// that does more than free runs. Builds with assertions or the sanitizers
// free everything, so the leak check still sees every real leak.
void KeepPlainDescriptionTrees() {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  const StrongPtr<Root::APINode> root = gAPI ? gAPI->GetRootNode() : nullptr;
  if (!root) return;
  static auto* kept = new Array<StrongPtr<Root::APINode>>();
  for (const StrongPtr<Root::APINode>& top : root->m_Children)
    if (top && SubtreeFreesMemoryOnly(*top)) kept->push_back(top);
#endif
}

}  // namespace

void ProcessResourceFormats() {
  Root::ResourceFormat::s_ResourceFormats.clear();
  for (const StrongPtr<Root::APINode>& node : gAPI->FindDerivedClasses(Root::ResourceFormat::sType.lock())) {
    if (!node->m_TypeNew) {
      Log(0, Level::Error, "Resource format not registered.");
      continue;
    }
    Root::ResourceFormat::Func__Add_ResourceFormats(StaticCast<Root::ResourceFormat>(node->Func_New()));
  }
}

void BindPackageEntries(Root::Project& project) {
  if (!IsClient()) return;
  const StrongPtr<Root::APINode> type = Root::RFPackageEntry::sType.lock();
  for (const StrongPtr<Root::Resource>& resource : project.m_Resources) {
    if (!resource) continue;
    if (StrongPtr<Root::ResourceFormat> format = resource->Func_FindFormat(type))
      static_cast<Root::RFPackageEntry&>(*format).m_Package = Root::gPackage;
  }
}

bool StartUp(std::span<const PluginRegistration> plugins) {
  if (IsClient()) OpenPackage();

  Log(0, Level::Verbose, "Loading plugins.");
  {
    SerialXMLRead reader;
    ParseOrStop(reader, "API/plugins.xml", "plugins.xml");
    reader.SerializeChildren("Plugin", Root::g_Plugins, Root::Plugin::sType.lock(), &Root::Plugin::Func__New);
  }
  DropRepeatedPlugins();

  Log(0, Level::Verbose, "Building API.");
  gAPI = new API();
  // The plug-ins whose description was read.
  std::unordered_set<String> described;
  for (const StrongPtr<Root::Plugin>& plugin : Root::g_Plugins) {
    if (!plugin || !plugin->m_ProjectName.empty()) continue;
    SerialXMLRead reader;
    ParseOrStop(reader, "API/" + plugin->m_Name + ".xml", plugin->m_Name + ".xml");
    gAPI->AddDescription(&reader);
    described.insert(plugin->m_Name);
  }
  gAPI->Spawn(gAPI->GetRootNode());

  Log(0, Level::Verbose, "Registering classes.");
  for (const PluginRegistration& registration : plugins) {
    // A plug-in that plugins.xml does not list has no description read, so
    // no nodes to bind: it is not part of this application.
    if (!described.contains(registration.name)) continue;
    if (registration.preregister) registration.preregister();
    if (registration.registerNodes) registration.registerNodes();
  }

  Log(0, Level::Verbose, "Initializing root plugin.");
  Root::Func_PluginInit();

  Log(0, Level::Verbose, "Processing resource formats.");
  ProcessResourceFormats();

  Log(0, Level::Verbose, "Serializing project info and resources.");
  AssignMemberObject(Root::gProject, ReadProject());
  if (!Root::gProject) return false;
  Root::gProject->Func_Load();
  Root::gProject->Func_CreateAppNode("App", true);
  Root::gCurrentProject = Root::gProject;
  Root::SystemInfo::Set_AppProject(Root::gProject);
  BindPackageEntries(*Root::gProject);

  Log(0, Level::Verbose, "Spawning API.");
  gAPI->Spawn(gAPI->GetRootNode());
  return true;
}

void RunProject(CommandLineOptions& options) {
  MainLoop::Start();
  Log(0, Level::Verbose, "Initializing plugins.");
  for (const Root::ProjectPlugin& entry : Root::gProject->m_Plugins) {
    // An entry naming a plug-in that plugins.xml lacks is skipped, as every
    // other walk over the project's plug-ins does.
    StrongPtr<Root::Plugin> plugin = entry.m_Plugin.lock();
    if (!plugin) continue;
    const String& name = plugin->m_Name;
    Log(0, Level::Verbose, "Initializing " + name + " plugin.");
    StrongPtr<Root::APINode> node = gAPI->Find(name + ".PluginInit");
    // The Root plug-in was initialised during start-up.
    if (!node || node->Is(Root::Enum_APINodeType::E_unresolved) || Root::Holds(Root::g_function_Root_PluginInit, node))
      continue;
    Root::StreamVariants arguments;
    node->Func_Call(arguments, {});
  }
  if (Root::SystemInfo::Get_LaunchMode() != Root::Enum_SystemLaunchMode::E_Server) {
    Log(0, Level::Verbose, "Running standard self-tests.");
    Root::RunTests(Root::Enum_APINodeVisibility::E_test);
  }
  Root::gProject->Func_UpdateAppNode();
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  gEngine = new Engine();
  Root::gProject->Func_Register(true);
  Log(0, Level::Verbose, "Displaying user interface.");
  MainLoop::Run(EngineIdle);
}

void ShutDown(std::span<const PluginRegistration> plugins) {
  Log(0, Level::Verbose, "Terminating API.");
  KeepPlainDescriptionTrees();
  delete gAPI;
  gAPI = nullptr;
  for (auto registration = plugins.rbegin(); registration != plugins.rend(); ++registration)
    if (registration->end) registration->end();
}

}  // namespace TAV
