// The application's start and the quit test. Registration makes every
// resource a variable of the App scope, calls the project plug-ins'
// ".PluginStart" nodes and defers the real start (the App's tick functions
// and "App.Start") until every resource has loaded and no plug-in start is
// still waiting. The quit test asks the project plug-ins' ".PluginDone"
// nodes.
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/config/Config.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

bool Callable(const NodePtr& node) { return node && !node->Is(Enum_APINodeType::E_unresolved); }

bool IsA(const NodePtr& type, const TAV::WeakPtr<APINode>& base) {
  NodePtr baseNode = base.lock();
  return type && baseNode && type->Func_IsA(baseNode);
}

// The App scope's value for one resource: object resources (sprites aside)
// through a placeholder that loads them on first use, others as themselves.
Variant ScopeValue(const TAV::StrongPtr<Resource>& resource) {
  NodePtr type = resource->GetType(false).lock();
  NodePtr sprite = APINode::Func_FindURI("Game.Sprite", {}, {});
  const bool isSprite = Callable(sprite) && type && type->Func_IsA(sprite);
  if (IsA(type, ObjectResource::sType) && !isSprite) {
    TAV::StrongPtr<UnloadedResource> placeholder = UnloadedResource::Func__New();
    placeholder->m_Resource = resource;
    return Variant(placeholder, UnloadedResource::sType.lock());
  }
  if (IsA(type, UnloadedResource::sType))
    TAV::FailedAssertion("!resource->GetType()->Func_IsA(Root::UnloadedResource::sType)");
  return Variant(TAV::StrongPtr<TAV::Abstract>(resource));
}

bool IsTick(const NodePtr& node) {
  return node->Is(Enum_APINodeType::E_function) && node->Has(Enum_APINodeFlags::E_tick);
}

void RegisterTick(const NodePtr& function) {
  SystemInfo::Func_RegisterTick(Callback(function, StreamMemory(), TAV::StrongPtr<TAV::Abstract>()));
}

// True once the project has gone, or every resource has finished and no
// wait callback of this host is still to call a started plug-in node.
bool IsReadyToStart(const TAV::WeakPtr<Project>& project, const TAV::Array<NodePtr>& started) {
  if (project.expired()) return true;
  for (const TAV::WeakPtr<Resource>& weak : SystemInfo::Get_Resources()) {
    TAV::StrongPtr<Resource> resource = weak.lock();
    if (resource && !resource->Func_Finished()) return false;
  }
  for (WaitCallback& wait : SystemInfo::s_WaitCallbacks) {
    if (wait.m_Action.mOwnerEngine != TAV::gEngine) continue;
    NodePtr function = wait.m_Action.Get_Function();
    if (!function) continue;
    for (const NodePtr& node : started)
      if (node.Ptr() == function.Ptr()) return false;
  }
  return true;
}

void StartApp(const TAV::WeakPtr<Project>& weakProject) {
  TAV::StrongPtr<Project> project = weakProject.lock();
  if (!project) return;
  TAV::Log(0, TAV::Level::Verbose, "Starting App.Start and tick functions.");
  const NodePtr& app = project->m_AppNode;
  if (app) {
    for (const NodePtr& child : TAV::Array<NodePtr>(app->Get_Children())) {
      if (!child) continue;
      if (IsTick(child)) RegisterTick(child);
      if (!child->Is(Enum_APINodeType::E_class)) continue;
      for (const NodePtr& member : TAV::Array<NodePtr>(child->Get_Children()))
        if (member && IsTick(member) && member->Has(Enum_APINodeFlags::E_static)) RegisterTick(member);
    }
  }
  if (TAV::gEngine) TAV::gEngine->mStarted = true;
  NodePtr start = app ? APINode::Func_FindURI(app->m_Name + ".Start", {}, {}) : NodePtr();
  if (Callable(start)) {
    StreamMemory arguments;
    start->Func_Call(arguments, {});
  }
  // A script may have set the counter to any int32: the lowest wraps to the
  // highest, as int32 arithmetic does, rather than overflow.
  SystemInfo::Set_TestInstanceStartedCounter(
      static_cast<int32_t>(static_cast<uint32_t>(SystemInfo::Get_TestInstanceStartedCounter()) - 1u));
}

Project::BrandingSplash gBrandingSplash = nullptr;

}  // namespace

void Project::SetBrandingSplash(BrandingSplash hook) { gBrandingSplash = hook; }

template <class Each> void Project::ForEachPluginNode(const char* suffix, Each&& each) {
  for (const ProjectPlugin& entry : TAV::Array<ProjectPlugin>(m_Plugins)) {
    // A project may name a plug-in that plugins.xml lacks: its entry refers
    // to nothing and is skipped.
    TAV::StrongPtr<Plugin> plugin = entry.m_Plugin.lock();
    if (!plugin) continue;
    NodePtr node = APINode::Func_FindURI(plugin->m_Name + suffix, {}, {});
    if (!Callable(node)) continue;
    if (!each(entry, node)) return;
  }
}

void Project::Func_Register(bool start) {
  TAV::Engine* engine = TAV::gEngine;
  if (!engine || !m_AppNode) return;
  if (TAV::gAPI) engine->RegisterTypeAll(TAV::gAPI->GetRootNode());
  engine->RegisterTypeAll(m_AppNode);

  TAV::AbstractMeta& scope = engine->mScopes[m_AppNode->m_Name];
  for (const TAV::StrongPtr<Resource>& resource : m_Resources)
    if (resource) scope.mValues[resource->Get_AppNodeIdentifier()] = ScopeValue(resource);
  for (auto& [name, value] : scope.mValues) engine->RegisterVariableAll(name, 1, &value, false);
  scope.InitializeMembers(TAV::StrongPtr<TAV::Abstract>(), m_AppNode);
  if (!start) return;

  // The Root configuration is made when the project has none. Its pop-up
  // splash (the default) is shown by the plug-in that installed the hook,
  // before any plug-in starts.
  if (NodePtr rootConfig = RootConfig::sType.lock()) {
    TAV::StrongPtr<TAV::Abstract> config = Func_GetPluginConfig(rootConfig);
    auto* branding = dynamic_cast<RootConfig*>(config.Ptr());
    const int32_t popup = static_cast<int32_t>(Enum_BrandingType::E_PopupSplash);
    if (gBrandingSplash && branding && branding->m_BrandingType == popup) gBrandingSplash(branding->GetBrandingText());
  }
  TAV::Array<NodePtr> started;
  ForEachPluginNode(".PluginStart", [&started](const ProjectPlugin& entry, const NodePtr& node) {
    StreamMemory arguments;
    arguments.Func_WritePointer(entry.m_Config);
    node->Func_Call(arguments, {});
    started.push_back(node);
    return true;
  });

  TAV::WeakPtr<Project> self = GetThis();
  TAV::WaitUntil(
      __FILE__, __LINE__, [self, started] { return IsReadyToStart(self, started); }, [self] { StartApp(self); });
}

bool Project::PluginsDone() {
  bool done = true;
  ForEachPluginNode(".PluginDone", [&done](const ProjectPlugin&, const NodePtr& node) {
    StreamMemory arguments;
    done = node->Func_CallBool(arguments, {});
    return done;
  });
  return done;
}

}  // namespace Root
