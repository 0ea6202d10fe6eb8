#pragma once
// The small registry with the script classes registered, Root.Start, and a
// function of the Game plug-in flagged container; helpers that build graphs.
#include "kit/SmallAPI.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"

namespace tavtest {

using ScriptPtr = TAV::StrongPtr<Root::Script>;
using GraphPtr = TAV::StrongPtr<Root::ScriptNode>;

class ScriptFixture : public SmallAPI {
 protected:
  void SetUp() override;

  // A node with one entry per name (its arguments empty).
  static GraphPtr Graph(std::initializer_list<const char*> entries = {});
  // Appends to `owner` a connection to `target` (none: an open output).
  static void Connect(const GraphPtr& owner, const GraphPtr& target);
  // A Flow script whose root holds `count` plain nodes (no start node).
  static ScriptPtr MakeFlow(int count);
  static GraphPtr Child(const ScriptPtr& script, int index) { return script->m_RootNode->m_Nodes[index]; }
};

}  // namespace tavtest
