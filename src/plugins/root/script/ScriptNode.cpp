#include "model/script/ScriptNode.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"
#include "model/script/Script.h"

namespace Root {

namespace {

using NodePtr = TAV::StrongPtr<ScriptNode>;

constexpr uint32_t kContainerFlag = static_cast<uint32_t>(Enum_APINodeFlags::E_container);

String URIOf(const TAV::StrongPtr<APINode>& node) { return node ? node->Func_GetURI() : String(); }

// The children of owner's Parent, or null when owner is no node or has none.
TAV::Array<NodePtr>* SiblingsOf(const TAV::StrongPtr<TAV::Abstract>& owner) {
  auto* node = dynamic_cast<ScriptNode*>(owner.Ptr());
  if (!node) return nullptr;
  NodePtr parent = node->m_Parent.lock();
  return parent ? &parent->m_Nodes : nullptr;
}

void ClearCloneDestinations(ScriptNode& node) {
  node.m_CloneDestination.reset();
  for (const NodePtr& child : node.m_Nodes)
    if (child) ClearCloneDestinations(*child);
}

bool IsInside(const NodePtr& node, const ScriptNode& top) {
  for (NodePtr at = node; at; at = at->m_Parent.lock())
    if (at.Ptr() == &top) return true;
  return false;
}

// Connections of `copy` and its descendants that lead to a node of the
// source subtree lead to that node's copy instead.
void RedirectConnections(ScriptNode& copy, const ScriptNode& source) {
  for (ScriptConnection& connection : copy.m_Connections) {
    NodePtr target = connection.m_Node.lock();
    if (!target) continue;
    NodePtr destination = target->m_CloneDestination.lock();
    // A node outside the copied subtree may still carry the destination of
    // an earlier copy; links to it stay as they are.
    if (destination && IsInside(target, source)) connection.m_Node = destination;
  }
  for (const NodePtr& child : copy.m_Nodes)
    if (child) RedirectConnections(*child, source);
}

}  // namespace

// ---- ScriptConnection ----

// Not the rule: the target as its index among the siblings, linked once they
// are read.
void ScriptConnection::Serialize(TAV::Serial* serial) {
  if (serial->mReading) m_Parent = serial->GetParentScriptNode();
  serial->SerializeConnection("Node", m_Node);
}

// ---- ScriptNodeEntry ----

TAV::WeakPtr<APINode>& ScriptNodeEntry::Get_NodeObject() {
  TAV::StrongPtr<APINode> node = m_NodeObject.lock();
  if (node && !node->Is(Enum_APINodeType::E_unresolved)) return m_NodeObject;
  node = APINode::Func_FindURI(m_Node, {}, {});
  m_NodeObject = node;
  if (node && node->Is(Enum_APINodeType::E_unresolved)) {
    NodePtr parent = m_Parent.lock();
    if (!parent) {
      // A script's own entry (made alone, or its node gone) has no script
      // to search: it stays with the unresolved node.
      TAV::Log(0, TAV::Level::Error, "Failed assertion: m_Parent");
      return m_NodeObject;
    }
    TAV::StrongPtr<Script> script = parent->m_Script.lock();
    if (script && script->m_API) {
      for (const TAV::StrongPtr<APINode>& child : script->m_API->m_Children) {
        if (child && child->m_Name == m_Node) {
          m_NodeObject = child;
          break;
        }
      }
    }
  }
  return m_NodeObject;
}

void ScriptNodeEntry::Set_NodeObject(const TAV::StrongPtr<APINode>& node) {
  m_NodeObject = node;
  m_Node = URIOf(node);
}

TAV::WeakPtr<APINode>& ScriptNodeEntry::Get_OverrideType() {
  if (m_OverrideType.expired() && !m__TypeName_OverrideType.empty())
    m_OverrideType = APINode::Func_FindURI(m__TypeName_OverrideType, {}, {});
  return m_OverrideType;
}

void ScriptNodeEntry::Set_OverrideType(const TAV::StrongPtr<APINode>& node) {
  m_OverrideType = node;
  m__TypeName_OverrideType = URIOf(node);
}

// Not the rule: the override type by its dotted name through its accessors
// and the flags by their names, and a reader then takes the owning node.
void ScriptNodeEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Node", m_Node, String());
  serial->SerializeAPINode(
      "OverrideType", m_OverrideType, *this, [](ScriptNodeEntry& e) { return e.Get_OverrideType(); },
      [](ScriptNodeEntry& e, const TAV::WeakPtr<APINode>& type) { e.Set_OverrideType(type.lock()); });
  serial->SerializeFlags("OverrideFlags", EnumNames_APINodeFlags, m_OverrideFlags, 0);
  serial->Serialize("Arguments", m_Arguments);
  if (serial->mReading) m_Parent = serial->GetParentScriptNode();
}

// ---- ScriptNode ----

ScriptNode::ScriptNode() = default;
ScriptNode::ScriptNode(const ScriptNode& other) = default;
ScriptNode::~ScriptNode() = default;

namespace {
// `path` holds the nodes being walked, outermost first.
void CollectNodes(ScriptNode& node, bool all, std::vector<const ScriptNode*>& path, TAV::Array<NodePtr>& nodes,
                  bool& containsItself) {
  path.push_back(&node);
  for (const NodePtr& child : node.m_Nodes) {
    if (child && std::find(path.begin(), path.end(), child.Ptr()) != path.end()) {
      if (!containsItself) TAV::Log(0, TAV::Level::Error, "Script node contains itself.");
      containsItself = true;
      continue;
    }
    if (child && (all || child->Func_Expanded())) CollectNodes(*child, all, path, nodes, containsItself);
    nodes.push_back(child);
  }
  path.pop_back();
}
}  // namespace

TAV::Array<NodePtr> AllNodes(ScriptNode& top, bool all, bool& containsItself) {
  containsItself = false;
  TAV::Array<NodePtr> nodes;
  std::vector<const ScriptNode*> path;
  CollectNodes(top, all, path, nodes, containsItself);
  return nodes;
}

TAV::Array<NodePtr> ScriptNode::Func_GetAllNodes(bool all) {
  bool containsItself = false;
  return AllNodes(*this, all, containsItself);
}

void ScriptNode::Func_InitializeStart() {
  m_Nodes.clear();
  NodePtr start = ScriptNode::Func__New();
  ScriptNodeEntry entry;
  // Without the node (a registry that lacks it) the entry keeps its name and
  // resolves it once the node exists.
  if (g_function_Root_Start)
    entry.Set_NodeObject(g_function_Root_Start);
  else
    entry.m_Node = HandleName(g_function_Root_Start);
  start->Func__Add_Entries(entry);
  start->Func__Add_Connections(ScriptConnection(start, {}));
  Func__Add_Nodes(start);
}

int32_t ScriptNode::Func_GetID(const TAV::StrongPtr<TAV::Abstract>&, const TAV::StrongPtr<TAV::Abstract>& owner) {
  TAV::Array<NodePtr>* siblings = SiblingsOf(owner);
  if (!siblings) {
    TAV::Log(0, TAV::Level::Warning, "Script connection outside of node.");
    return -1;
  }
  for (int i = 0; i < siblings->size(); ++i)
    if ((*siblings)[i].Ptr() == this) return i;
  return -1;
}

TAV::WeakPtr<TAV::Abstract> ScriptNode::Func_FindID(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract> owner,
                                                    int index) {
  TAV::Array<NodePtr>* siblings = SiblingsOf(owner);
  if (!siblings || index < 0 || index >= siblings->size()) return {};
  return TAV::WeakPtr<TAV::Abstract>((*siblings)[index]);
}

bool ScriptNode::Func_Expanded() {
  if (m_Condensed) return false;
  if (!m_Nodes.empty()) return true;
  if (m_Entries.empty()) return false;
  TAV::StrongPtr<APINode> node = m_Entries[m_Entries.size() - 1].Get_NodeObject().lock();
  return node && (static_cast<uint32_t>(node->m_Flags) & kContainerFlag) != 0;
}

TAV::StrongPtr<APINode> ScriptNode::Get_ObjectVariantType() {
  if (m_Entries.size() < 2) return Variant::sType.lock();
  ScriptNodeEntry& entry = m_Entries[m_Entries.size() - 2];
  if (TAV::StrongPtr<APINode> type = entry.Get_OverrideType().lock()) return type;
  TAV::StrongPtr<APINode> node = entry.Get_NodeObject().lock();
  TAV::StrongPtr<APINode> type = node ? node->Get_Type().lock() : TAV::StrongPtr<APINode>();
  return type ? type : Variant::sType.lock();
}

int32_t ScriptNode::Get_ObjectVariantFlags() {
  if (m_Entries.size() < 2) return 0;
  ScriptNodeEntry& entry = m_Entries[m_Entries.size() - 2];
  if (!entry.Get_OverrideType().expired()) return entry.m_OverrideFlags;
  TAV::StrongPtr<APINode> node = entry.Get_NodeObject().lock();
  return node && !node->Get_Type().expired() ? static_cast<int32_t>(node->m_Flags) : 0;
}

void ScriptNode::Set_Script(const TAV::StrongPtr<Script>& script) {
  m_Script = script;
  for (const NodePtr& child : m_Nodes)
    if (child) child->Set_Script(script);
}

TAV_DEFINE_MEMBERS(ScriptNodeEntry, ROOT_SCRIPT_NODE_ENTRY_MEMBERS)
TAV_DEFINE_MEMBERS(ScriptNode, ROOT_SCRIPT_NODE_MEMBERS)

#define ROOT_SCRIPT_NODE_LIST_SETTER(T, Name)                                                          \
  void ScriptNode::Set_##Name(const T& value) {                                                        \
    TAV::SetBackLinkedArray(m_##Name, value, [this](auto& element) { element.m_Parent = GetThis(); }); \
  }
ROOT_SCRIPT_NODE_LISTS(ROOT_SCRIPT_NODE_LIST_SETTER)
#undef ROOT_SCRIPT_NODE_LIST_SETTER

// Beyond the rule: a reader first takes the owning node as Parent, and the
// children are owned objects made by the node's class.
void ScriptNode::Serialize(TAV::Serial* serial) {
  if (serial->mReading) m_Parent = serial->GetParentScriptNode();
  serial->SetThis(*this);
  serial->SerializeChildren("Nodes", m_Nodes, sType.lock(), &ScriptNode::Func__New);
  TAV_SERIALIZE_FIELDS(ROOT_SCRIPT_NODE_MEMBERS)
  TAV::Abstract::Serialize(serial);
}

void ScriptNode::CopyConstructor(const ScriptNode& source) {
  TAV::Abstract::CopyConstructor(source);
  m_Nodes.clear();
  m_Parent.reset();
  m_CloneDestination.reset();
  // The source is only marked with its copy; the mark is scratch state.
  auto& marked = const_cast<ScriptNode&>(source);
  ClearCloneDestinations(marked);
  marked.m_CloneDestination = GetThis();
  for (const NodePtr& child : source.m_Nodes) Func__Add_Nodes(child ? child->Func__Clone() : NodePtr());
  for (ScriptNodeEntry& entry : m_Entries) entry.m_Parent = GetThis();
  RedirectConnections(*this, source);
}

void ScriptNode::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace Root
