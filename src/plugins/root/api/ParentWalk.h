#pragma once
// Walks from a node up through its parents. A parent link can be set to
// anything, so a chain that comes back to a node already passed ends the
// walk there: a looping chain reads as a chain without more parents.
//
// Both walks here run on every member call from scripts, so they keep no
// set of passed nodes: the number of distinct nodes on a chain is counted
// first with Brent's cycle finding (constant memory), and the walk stops
// after that many nodes.
#include <cstddef>

#include "model/api/APINode.h"

namespace Root {

// The number of distinct nodes on the chain that starts at `start` and goes
// on through `next` (a node's next node, null at the end of the chain). A
// chain that loops counts each of its nodes once.
template <class Next> std::size_t ChainLength(const TAV::StrongPtr<APINode>& start, Next next) {
  if (!start) return 0;
  // Brent: the hare runs ahead, the tortoise jumps to it at each power of
  // two; they meet once the hare has gone round the loop.
  std::size_t power = 1;
  std::size_t loop = 1;
  std::size_t steps = 1;
  TAV::StrongPtr<APINode> tortoise = start;
  TAV::StrongPtr<APINode> hare = next(*start);
  while (hare.Ptr() != tortoise.Ptr()) {
    if (!hare) return steps;
    if (power == loop) {
      tortoise = hare;
      power *= 2;
      loop = 0;
      if (power == 0) return steps;  // unreachable: the chain is finite
    }
    hare = next(*hare);
    ++loop;
    ++steps;
  }
  // A loop of `loop` nodes; the tail before it is where a walker `loop`
  // nodes ahead first meets one starting at the beginning.
  std::size_t tail = 0;
  tortoise = start;
  hare = start;
  for (std::size_t i = 0; i < loop; ++i) hare = next(*hare);
  while (hare.Ptr() != tortoise.Ptr()) {
    tortoise = next(*tortoise);
    hare = next(*hare);
    ++tail;
  }
  return tail + loop;
}

inline TAV::StrongPtr<APINode> ParentOf(const APINode& node) { return node.m_Parent.lock(); }

// The parent while it lives, without taking a reference: only for a count
// in which nothing runs that could let a node go.
inline const APINode* LiveParentOf(const APINode& node) {
  return node.m_Parent.expired() ? nullptr : node.m_Parent.RawPtr();
}

class ParentWalk {
 public:
  explicit ParentWalk(const APINode* start) : mNode(start), mLeft(Parents(start)) { Look(); }

  // The number of parents a walk from `start` passes: the start node is
  // passed already, so a parent chain that comes back to it ends before it.
  static std::size_t Parents(const APINode* start) {
    // A chain that ends, or comes back to the start, within a description's
    // depth is counted as it is walked: its nodes before the end or the
    // start are distinct (a loop that left out the start would never reach
    // it). Only a longer chain is counted with the loop finding.
    constexpr std::size_t kCountedAsWalked = 64;
    std::size_t distinct = 0;
    for (const APINode* node = LiveParentOf(*start);; node = LiveParentOf(*node)) {
      if (!node || node == start) return distinct;
      if (++distinct == kCountedAsWalked) break;
    }
    TAV::StrongPtr<APINode> parent = ParentOf(*start);
    const std::size_t length = ChainLength(parent, &ParentOf);
    distinct = 0;
    for (TAV::StrongPtr<APINode> node = parent; distinct < length && node.Ptr() != start; node = ParentOf(*node))
      ++distinct;
    return distinct;
  }
  const APINode* Node() const { return mNode; }
  // The current node's parent; null at the top of the chain.
  const TAV::StrongPtr<APINode>& Parent() const { return mParent; }
  // Moves to the parent; false (staying put) at the top.
  bool Up() {
    if (!mParent) return false;
    mHeld = mParent;
    mNode = mHeld.Ptr();
    --mLeft;
    Look();
    return true;
  }

 private:
  void Look() { mParent = mLeft ? ParentOf(*mNode) : TAV::StrongPtr<APINode>(); }

  const APINode* mNode;
  TAV::StrongPtr<APINode> mHeld;
  TAV::StrongPtr<APINode> mParent;
  // The parents still to come.
  std::size_t mLeft;
};

}  // namespace Root
