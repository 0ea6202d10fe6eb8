#include "plugins/root/project/Project.h"

#include "base/SerialMembers.h"
#include "engine/API.h"
#include "engine/Log.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/stream/StreamVariants.h"

namespace Root {

void ProjectPlugin::Serialize(TAV::Serial* serial) { serial->SerializeResource("Plugin", m_Plugin); }

void Project::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Plugins", m_Plugins);
  TAV::Abstract::Serialize(serial);
}

void Project::Func_CreateAppNode(const String& name, bool flag) {
  m_AppNode = APINode::Func__New();
  m_AppNode->m_NodeType = Enum_APINodeType::E_namespace;
  m_AppNode->m_Name = name;
}

void Project::Func_UpdateAppNode() {
  if (TAV::gAPI) TAV::gAPI->ClearCaches();
  TAV::Log(0, TAV::Level::Verbose, "Updated App node.");
}

template <class Each> void Project::ForEachPluginNode(const char* suffix, Each&& each) {
  for (const ProjectPlugin& entry : m_Plugins) {
    // A project may name a plug-in that plugins.xml lacks: its entry is skipped.
    TAV::StrongPtr<Plugin> plugin = entry.m_Plugin.lock();
    if (!plugin || !TAV::gAPI) continue;
    TAV::StrongPtr<APINode> node = TAV::gAPI->Find(plugin->m_Name + suffix);
    if (!node || node->Is(Enum_APINodeType::E_unresolved)) continue;
    if (!each(node)) return;
  }
}

void Project::Func_Register(bool first, bool second) {
  ForEachPluginNode(".PluginStart", [](const TAV::StrongPtr<APINode>& node) {
    StreamVariants arguments;
    node->Func_Call(arguments, {});
    return true;
  });
}

bool Project::ArePluginsDone() {
  bool done = true;
  ForEachPluginNode(".PluginDone", [&done](const TAV::StrongPtr<APINode>& node) {
    StreamVariants arguments;
    done = node->Func_CallBool(arguments, {});
    return done;
  });
  return done;
}

}  // namespace Root
