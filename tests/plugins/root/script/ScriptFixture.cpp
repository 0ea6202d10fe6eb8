/*
 * Builds script graphs for the tests out of the model's own calls, on a registry that also holds
 * the script classes.
 */
#include "ScriptFixture.h"

namespace tavtest {

void ScriptFixture::SetUp() {
  SmallAPI::SetUp();
  AddScriptClasses(*mAPI, mRoot);
  AddNode(mRoot, Kind::E_function, "Start");
  AddNode(mGame, Kind::E_function, "Group", "", Flag::E_container);
  Root::FillHandles();
}

GraphPtr ScriptFixture::Graph(std::initializer_list<const char*> entries) {
  GraphPtr node = Root::ScriptNode::Func__New();
  for (const char* name : entries) {
    Root::ScriptNodeEntry entry;
    // Add_Entries stores a copy, so this local entry may end with each round.
    entry.m_Node = name;
    node->Func__Add_Entries(entry);
  }
  return node;
}

void ScriptFixture::Connect(const GraphPtr& owner, const GraphPtr& target) {
  owner->Func__Add_Connections(Root::ScriptConnection(owner, target));
}

ScriptPtr ScriptFixture::MakeFlow(int count) {
  ScriptPtr script = Root::Script::Func__New();
  script->m_Language = Root::Enum_ScriptLanguage::E_Flow;
  script->m_RootNode = Root::ScriptNode::Func__New();
  for (int i = 0; i < count; ++i) script->m_RootNode->Func__Add_Nodes(Graph());
  // Entries below the root reach the script's own API node through this link.
  script->m_RootNode->Set_Script(script);
  return script;
}

}  // namespace tavtest
