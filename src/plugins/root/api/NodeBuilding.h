#pragma once
// Small steps of the code that builds API nodes at run time (the App node,
// object resources' class nodes): a new node of a kind and name, and the
// first child of a name found by a direct scan (a node's lookup cache may
// still hold children removed since).
#include "model/api/APINode.h"

namespace Root {

inline TAV::StrongPtr<APINode> NewNode(Enum_APINodeType kind, const String& name) {
  TAV::StrongPtr<APINode> node = APINode::Func__New();
  node->m_NodeType = kind;
  node->m_Name = name;
  return node;
}

inline TAV::StrongPtr<APINode> ChildNamed(const TAV::StrongPtr<APINode>& parent, const String& name) {
  for (const TAV::StrongPtr<APINode>& child : parent->Get_Children())
    if (child && child->m_Name == name) return child;
  return {};
}

}  // namespace Root
