#pragma once
// Walks from a node up through its parents. A parent link can be set to
// anything, so a chain that comes back to a node already passed ends the
// walk there: a looping chain reads as a chain without more parents.
#include <unordered_set>

#include "plugins/root/api/APINode.h"

namespace Root {

class ParentWalk {
 public:
  explicit ParentWalk(const APINode* start) : mNode(start) {
    mPassed.insert(start);
    Look();
  }
  const APINode* Node() const { return mNode; }
  // The current node's parent; null at the top of the chain.
  const TAV::StrongPtr<APINode>& Parent() const { return mParent; }
  // Moves to the parent; false (staying put) at the top.
  bool Up() {
    if (!mParent) return false;
    mHeld = mParent;
    mNode = mHeld.Ptr();
    mPassed.insert(mNode);
    Look();
    return true;
  }

 private:
  void Look() {
    mParent = mNode->m_Parent.lock();
    if (mParent && mPassed.count(mParent.Ptr())) mParent = nullptr;
  }

  const APINode* mNode;
  TAV::StrongPtr<APINode> mHeld;
  TAV::StrongPtr<APINode> mParent;
  std::unordered_set<const APINode*> mPassed;
};

}  // namespace Root
