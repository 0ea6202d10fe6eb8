#pragma once
// A walk over the registry's tree in API::GetNextNode's order (a node, then
// its children, then its next sibling). Each step knows the node's place
// among its siblings from the step before and searches the siblings only
// where the tree has changed since: a walk over a whole tree of n nodes
// takes about n steps, where GetNextNode alone searches the siblings of
// every leaf it leaves.
#include <vector>

#include "engine/API.h"
#include "model/api/APINode.h"

namespace TAV {

// Runs visit(node) on every node under `top` (itself included), once per
// place it holds, until one answers false (then answers false), for the
// visits whose order does not matter: the nodes are taken level by level
// from a list rather than down a chain of parents, so that over a large tree
// the lines fetch(node) names, and the node's children's list, are asked for
// kVisitAhead nodes before it is reached (the list's own memory half as far)
// and their cache misses overlap; asking changes nothing but the time.
// `visit` must not change the children of any node under `top`.
template <class Fetch, class Visit> bool VisitEachNode(Root::APINode& top, Fetch fetch, Visit visit) {
  constexpr size_t kVisitAhead = 16;
  std::vector<Root::APINode*> nodes{&top};
  for (size_t index = 0; index < nodes.size(); ++index) {
    if (index + kVisitAhead < nodes.size()) {
      const Root::APINode& ahead = *nodes[index + kVisitAhead];
      fetch(ahead);
      __builtin_prefetch(&ahead.m_Children);
    }
    if (index + kVisitAhead / 2 < nodes.size()) __builtin_prefetch(nodes[index + kVisitAhead / 2]->m_Children.data());
    Root::APINode& node = *nodes[index];
    if (!visit(node)) return false;
    for (const API::NodePtr& child : node.m_Children)
      if (child) nodes.push_back(child.Ptr());
  }
  return true;
}

class NodeWalk {
 public:
  explicit NodeWalk(API::NodePtr start) : mNode(std::move(start)) {}
  // Starts at the first node from `start` on (itself included) for which
  // match(node) holds, as NextWhere goes.
  template <class Match> NodeWalk(API::NodePtr start, Match match) : mNode(std::move(start)) {
    if (mNode && !match(*mNode)) NextWhere(match);
  }
  const API::NodePtr& Node() const { return mNode; }
  // Moves to the node GetNextNode(Node(), {}) gives; empty at the end.
  void Next();
  // Moves on as Next() does until a node for which match(node) holds, or
  // the end. The nodes passed are looked at without a count of their own:
  // `match` must not change the tree.
  template <class Match> void NextWhere(Match match) {
    const API::NodePtr* slot = mNode ? Step(mNode.Ptr()) : nullptr;
    while (slot && !match(**slot)) slot = StepOn(slot->Ptr());
    if (slot) {
      mNode = API::NodePtr(*slot);  // copied first: the slot may go with the node left
    } else {
      mNode.reset();
    }
  }

 private:
  // The step after `node`: the slot that holds the next node in its
  // parent's children, or null at the end.
  const API::NodePtr* Step(const Root::APINode* node);
  // Step's most frequent case in line: a node without children followed by
  // its next sibling in the parent the walk came down from, which is still
  // its parent and still holds it where the walk last saw it. The next
  // node's address comes from the walk's own record, so reading it need
  // not wait for the node's parent link (checked beside it).
  const API::NodePtr* StepOn(const Root::APINode* node) {
    if (node->m_Children.size() == 0 && !mPlaces.empty() && !node->Is(Root::Enum_APINodeType::E_root)) {
      const Root::APINode* parent = mParents.back();
      int& place = mPlaces.back();
      if (node->m_Parent.RawPtr() == parent && !node->m_Parent.expired()) {
        const Array<API::NodePtr>& siblings = parent->m_Children;
        if (place >= 0 && place + 1 < siblings.size() && siblings[place].Ptr() == node) {
          FetchAhead(siblings, place + 1);
          return &siblings[++place];
        }
      }
    }
    return Step(node);
  }

  // Over a large tree each node the walk reads is a few cache misses (a
  // node spans many lines and the nodes lie far apart), and each step waits
  // for the one before. The lines a step reads of a node are asked for
  // kAhead places before the walk reaches it among its siblings, so that
  // their fetches overlap. Asking changes nothing but the time.
  static constexpr int kAhead = 8;
  static void Fetch(const Root::APINode* node) {
    __builtin_prefetch(&node->m_NodeType);
    __builtin_prefetch(&node->m_Parent);
    __builtin_prefetch(&node->m_Children);
    __builtin_prefetch(&node->m_Visibility);
  }
  // Asks for the node kAhead places after `place`, as the walk takes the
  // node at `place`.
  static void FetchAhead(const Array<API::NodePtr>& siblings, int place) {
    if (place + kAhead < siblings.size()) {
      if (const Root::APINode* node = siblings[place + kAhead].Ptr()) Fetch(node);
    }
  }

  API::NodePtr mNode;
  // Per node on the way down from the start, its place among its parent's
  // children when the walk last saw it.
  std::vector<int> mPlaces;
  // Per place, the node whose children it counts (the node the walk went
  // down from); compared with a node's own parent link before it is used.
  std::vector<const Root::APINode*> mParents;
};

}  // namespace TAV
