// The App node: the one namespace through which scripts reach what the
// project defines. Every update rebuilds its children from the project's own
// nodes, the resources' nodes placed in namespaces that follow their folders,
// and, for one script run, the script's nodes, "this", "owner" and the
// function's arguments; then enumerations of the App node compute their
// constants with their scripts.
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "plugins/root/api/NodeBuilding.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<APINode>;

void AppendClones(const NodePtr& target, const NodePtr& source) {
  for (const NodePtr& child : source->Get_Children())
    if (child) target->Func__Add_Children(child->Func__Clone());
}

// The namespace of a resource folder under the App node, made as needed; a
// child of a folder's name that is no namespace gets a namespace beside it.
NodePtr FolderNamespace(const NodePtr& app, const String& folderPath) {
  NodePtr parent = app;
  if (folderPath.empty()) return parent;
  for (const String& component : Text::Func_Split(folderPath, "/", true)) {
    NodePtr child = ChildNamed(parent, component);
    if (!child || !child->Is(Enum_APINodeType::E_namespace)) {
      child = NewNode(Enum_APINodeType::E_namespace, component);
      parent->Func__Add_Children(child);
    }
    parent = child;
  }
  return parent;
}

// A property of the App node standing for an argument of the run.
NodePtr ArgumentProperty(const String& name, const NodePtr& type) {
  NodePtr node = NewNode(Enum_APINodeType::E_property, name);
  node->m_Flags = Enum_APINodeFlags::E_pointer;
  node->m_GeneratedFlags = Enum_APINodeGeneratedFlags::E_argument;
  node->Set_Type(type);
  return node;
}

// Runs the enumeration scripts of the App node's enumerations and flag sets;
// their constants go to the project's source node and to the App copy.
void RunEnumScripts(const NodePtr& app) {
  TAV::Array<NodePtr> enumerations;
  for (const NodePtr& node : app->Get_Children()) {
    if (node && (node->Is(Enum_APINodeType::E_enum) || node->Is(Enum_APINodeType::E_flags)) && node->m_EnumScript.Get() &&
        node->m_EnumScript.Get()->Func_Valid())
      enumerations.push_back(node);
  }
  // No script host is made (a temporary one at start-up) when nothing runs.
  if (enumerations.size() == 0) return;
  const bool engineExisted = TAV::gEngine != nullptr;
  TAV::ScriptContext context(nullptr, NodePtr(), nullptr, TAV::StrongPtr<TAV::Abstract>(),
                             TAV::StrongPtr<TAV::Abstract>(), NodePtr(), TAV::StrongPtr<Script>());
  for (const NodePtr& node : enumerations) {
    NodePtr target = node->m_CloneSource.lock();
    context.mReturn = Variant();
    context.mLine = 0;
    context.mEngine->RunScript(node->m_EnumScript.Get(), &context);
    TAV::Array<Variant> constants = context.mReturn.Get_Array();
    if (target) target->Func__Clear_Children();
    node->Func__Clear_Children();
    for (const Variant& constant : constants) {
      NodePtr created = NewNode(Enum_APINodeType::E_const, Text::Func_CleanIdentifier(constant.Get_String()));
      if (target) target->Func__Add_Children(created);
      node->Func__Add_Children(target ? created->Func__Clone() : created);
    }
  }
  if (!engineExisted) context.Finish();
}

Project::AppNodeUpdated gAppNodeUpdated = nullptr;

}  // namespace

void Project::SetAppNodeUpdated(AppNodeUpdated hook) { gAppNodeUpdated = hook; }

void Project::Func_CreateAppNode(const String& name, bool first) {
  NodePtr root = TAV::gAPI ? TAV::gAPI->GetRootNode() : NodePtr();
  if (root) {
    if (NodePtr existing = ChildNamed(root, name)) root->Func__Remove_Children(existing);
  }
  m_AppNode = NewNode(Enum_APINodeType::E_namespace, name);
  if (!root) return;
  if (first) {
    root->Func__InsertAt_Children(0, m_AppNode);
  } else {
    root->Func__Add_Children(m_AppNode);
  }
}

void Project::Func_UpdateAppNode(TAV::StrongPtr<Script> script, NodePtr function, NodePtr ownerType,
                                 TAV::StrongPtr<TAV::Abstract> object) {
  // A script can ask this of a project that never made its App node: the
  // null dereference that would stop the program is reported instead.
  if (!m_AppNode) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Root.APINode");
    return;
  }
  if (TAV::gAPI) TAV::gAPI->ClearCaches();
  m_CachedAPINodes.Func_Clear();
  TAV::Log(0, TAV::Level::Debug, "Updated App node.");
  APINode& app = *m_AppNode;
  app.Func__Clear_Children();

  if (m_API) {
    AppendClones(m_AppNode, m_API);
    app.m_CloneSource = m_API;
  }

  for (const TAV::StrongPtr<Resource>& resource : m_Resources) {
    if (!resource) continue;
    resource->Func_UpdateAPI("App", "");
    if (!resource->m_API) continue;
    AppendClones(FolderNamespace(m_AppNode, resource->m_FolderPath), resource->m_API);
  }

  if (script && script->m_API) AppendClones(m_AppNode, script->m_API);

  const bool instanceFunction = function && function->Get_HasInstanceParameter();
  if (ownerType || object || instanceFunction) {
    NodePtr type = object ? object->GetType(false).lock() : ownerType ? ownerType : function->m_Parent.lock();
    app.Func__Add_Children(ArgumentProperty("this", type));
  }
  if (ownerType && object) app.Func__Add_Children(ArgumentProperty("owner", ownerType));
  if (function) {
    for (const NodePtr& argument : function->Get_Children()) {
      if (!argument) continue;
      NodePtr copy = argument->Func__Clone();
      copy->m_NodeType = Enum_APINodeType::E_property;
      copy->m_GeneratedFlags =
          static_cast<Enum_APINodeGeneratedFlags>(static_cast<uint32_t>(copy->m_GeneratedFlags) |
                                                  static_cast<uint32_t>(Enum_APINodeGeneratedFlags::E_argument));
      app.Func__Add_Children(copy);
    }
  }

  if (TAV::gAPI) TAV::gAPI->Spawn(m_AppNode);
  if (gAppNodeUpdated) gAppNodeUpdated(*this);
  // A running script host mirrors the new children: what it mirrored before
  // stands for the replaced nodes, so a script's next App.F would reach a
  // node that has left the tree. (At start-up the host is made afterwards
  // and mirrors the node then.)
  if (TAV::gEngine) TAV::gEngine->RegisterTypeAll(m_AppNode);

  if (!script && !function && !ownerType && !object && !gCurrentProject.expired()) RunEnumScripts(m_AppNode);
}

}  // namespace Root
