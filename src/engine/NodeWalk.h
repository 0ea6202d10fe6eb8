#pragma once
// A walk over the registry's tree in API::GetNextNode's order (a node, then
// its children, then its next sibling). Each step knows the node's place
// among its siblings from the step before and searches the siblings only
// where the tree has changed since: a walk over a whole tree of n nodes
// takes about n steps, where GetNextNode alone searches the siblings of
// every leaf it leaves.
#include <vector>

#include "engine/API.h"

namespace TAV {

class NodeWalk {
 public:
  explicit NodeWalk(API::NodePtr start) : mNode(std::move(start)) {}
  const API::NodePtr& Node() const { return mNode; }
  // Moves to the node GetNextNode(Node(), {}) gives; empty at the end.
  void Next();

 private:
  API::NodePtr mNode;
  // Per node on the way down from the start, its place among its parent's
  // children when the walk last saw it.
  std::vector<int> mPlaces;
};

}  // namespace TAV
