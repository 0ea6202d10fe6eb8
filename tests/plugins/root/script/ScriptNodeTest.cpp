/*
 * Checks the script graph model directly from C++: clearing, validity, listing, name lookup,
 * sibling indices, deep copies and equality. Many cases take a Flow script from the fixture, reach
 * its top nodes by index and set fields by hand before asking the model. Children are held
 * strongly, while parent, script and connection links are weak, so a test keeps in a local
 * whatever such a link must still find. Entry names resolve through the global registry first and
 * then through the script's own API node.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "base/Log.h"
#include "base/Variant.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using Language = Root::Enum_ScriptLanguage;

class ScriptModel : public ScriptFixture {};

TEST_F(ScriptModel, AClearedScriptHoldsOnlyTheStartNodeAndIsNotValid) {
  ScriptPtr script = Root::Script::Func__New();
  script->Func_Clear();
  EXPECT_EQ(script->m_Language, Language::E_Flow);
  ASSERT_EQ(script->m_RootNode->m_Nodes.size(), 1);
  GraphPtr start = Child(script, 0);
  EXPECT_EQ(start->m_Parent.lock(), script->m_RootNode);
  EXPECT_EQ(start->m_Script.lock(), script);
  ASSERT_EQ(start->m_Entries.size(), 1);
  EXPECT_EQ(start->m_Entries[0].m_Node, "Root.Start");
  EXPECT_EQ(start->m_Entries[0].m_NodeObject.lock(), Node("Root.Start"));
  EXPECT_EQ(start->m_Entries[0].m_Parent.lock(), start);
  ASSERT_EQ(start->m_Connections.size(), 1);
  EXPECT_TRUE(start->m_Connections[0].m_Node.expired());
  EXPECT_EQ(start->m_Connections[0].m_Parent.lock(), start);
  // The start node alone does not make a Flow script valid. A second node does, even one without
  // entries, as the next two steps show.
  EXPECT_FALSE(script->Func_Valid());
  script->m_RootNode->Func__Add_Nodes(Graph());
  EXPECT_TRUE(script->Func_Valid());
}

TEST_F(ScriptModel, ValidityByLanguage) {
  const struct {
    Language language;
    const char* code;
    bool valid;
  } cases[] = {
      {Language::E_None, "x", false},      {Language::E_Internal, "", true}, {Language::E_Expression, "", false},
      {Language::E_Expression, "1", true}, {Language::E_Lua, "x = 1", true}, {Language::E_Flow, "x", false},
  };
  // Code decides for Expression, where "" fails and "1" passes, but not for None, which is invalid
  // even with "x", nor for Internal, which is valid with none. The Flow row has code but gets no
  // node, so text does not stand in for a graph.
  for (const auto& c : cases) {
    ScriptPtr script = Root::Script::Func__New();
    script->Setup(c.language, nullptr, c.code);
    EXPECT_EQ(script->Func_Valid(), c.valid) << static_cast<int>(c.language) << " " << c.code;
  }
}

TEST_F(ScriptModel, ListingIsPostOrderAndSkipsDescendantsOfCondensedNodes) {
  ScriptPtr script = MakeFlow(2);
  GraphPtr folded = Child(script, 0);
  GraphPtr inner = Graph();
  folded->Func__Add_Nodes(inner);
  // Condensing hides what lies below the node, not the node itself: the short listing is folded,
  // other, and the full one is inner, folded, other, with the child ahead of its parent.
  folded->m_Condensed = true;
  GraphPtr other = Child(script, 1);

  TAV::Array<GraphPtr> some = script->m_RootNode->Func_GetAllNodes(false);
  ASSERT_EQ(some.size(), 2);
  EXPECT_EQ(some[0], folded);
  EXPECT_EQ(some[1], other);
  TAV::Array<GraphPtr> all = script->m_RootNode->Func_GetAllNodes(true);
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0], inner);
  EXPECT_EQ(all[1], folded);
  EXPECT_EQ(all[2], other);
}

TEST_F(ScriptModel, AChildlessNodeEndingInAContainerIsExpandedUnlessCondensed) {
  GraphPtr node = Graph({"Game.Actor.Health", "Game.Group"});
  EXPECT_TRUE(node->Func_Expanded());
  // The container flag of the last entry is still there; condensing overrides it.
  node->m_Condensed = true;
  EXPECT_FALSE(node->Func_Expanded());
  EXPECT_FALSE(Graph({"Root.Start"})->Func_Expanded());
  EXPECT_FALSE(Graph()->Func_Expanded());
}

TEST_F(ScriptModel, TheObjectTypeComesFromTheEntryBeforeTheLast) {
  GraphPtr single = Graph({"Game.Actor.Health"});
  // With one entry there is nothing before the last, so the getters fall back to the variant type
  // and zero flags.
  EXPECT_EQ(single->Get_ObjectVariantType(), Node("Root.Variant"));
  EXPECT_EQ(single->Get_ObjectVariantFlags(), 0);

  GraphPtr pair = Graph({"Game.Actor.Health", "Game.Group"});
  EXPECT_EQ(pair->Get_ObjectVariantType(), Node("int"));
  // Without an override, both type and flags are those of the node the first entry names.
  EXPECT_EQ(pair->Get_ObjectVariantFlags(), static_cast<int32_t>(Node("Game.Actor.Health")->m_Flags));

  // An override on the entry replaces what its node would give. The setter also records the type's
  // name, which later allows the type to be found again.
  pair->m_Entries[0].Set_OverrideType(mPoint);
  pair->m_Entries[0].m_OverrideFlags = 0x800;
  EXPECT_EQ(pair->m_Entries[0].m__TypeName_OverrideType, "Game.Point");
  EXPECT_EQ(pair->Get_ObjectVariantType(), mPoint);
  EXPECT_EQ(pair->Get_ObjectVariantFlags(), 0x800);

  // A node without a type (a namespace) gives the variant's type.
  GraphPtr untyped = Graph({"Game", "Game.Group"});
  EXPECT_EQ(untyped->Get_ObjectVariantType(), Node("Root.Variant"));
  EXPECT_EQ(untyped->Get_ObjectVariantFlags(), 0);
}

TEST_F(ScriptModel, AnEntryResolvesAMemberOfTheScriptsOwnAPINode) {
  ScriptPtr script = MakeFlow(1);
  script->m_API = tavtest::MakeNode(Kind::E_node, "Locals");
  NodePtr counter = AddNode(script->m_API, Kind::E_property, "Counter", "int");
  GraphPtr node = Child(script, 0);
  // The entry is copied out of a temporary node. Adding it makes this node its parent, and the
  // lookup needs that parent to get to the script and its API node, since the registry has no
  // "Counter".
  node->Func__Add_Entries(Graph({"Counter"})->m_Entries[0]);
  EXPECT_EQ(node->m_Entries[0].Get_NodeObject().lock(), counter);
  // A registry name wins and stays cached.
  node->m_Entries[0].m_Node = "Game.Actor.Health";
  // Assigning the name leaves the link resolved for "Counter" in place, so it is dropped by hand
  // to force a new lookup.
  node->m_Entries[0].m_NodeObject.reset();
  EXPECT_EQ(node->m_Entries[0].Get_NodeObject().lock(), Node("Game.Actor.Health"));
}

// A script reaches this with an entry of its own: the failed check is
// logged, and the entry keeps the unresolved node.
TEST(ScriptModelNoParent, AnEntryThatMustSearchTheScriptButHasNoParentKeepsTheUnresolvedNode) {
  TAV::API api;
  TAV::API* previous = TAV::gAPI;
  // An empty registry guarantees that the name is not found there and the search has to go on to
  // the script, which needs the parent.
  TAV::gAPI = &api;
  {
    tavtest::LogCapture log;
    Root::ScriptNodeEntry entry;
    entry.m_Node = "Nowhere.Thing";
    TAV::StrongPtr<Root::APINode> node = entry.Get_NodeObject().lock();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->Is(Root::Enum_APINodeType::E_unresolved));
    EXPECT_EQ(node->m_Name, "Nowhere.Thing");
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_Parent"));
  }
  // The registry above is a local, so the global pointer has to go back before it is destroyed.
  TAV::gAPI = previous;
}

TEST_F(ScriptModel, AnExpiredOverrideTypeIsFoundAgainByItsName) {
  Root::ScriptNodeEntry entry;
  // Only the name is set and the link is empty, as after the type it pointed to has gone.
  entry.m__TypeName_OverrideType = "Game.Point";
  EXPECT_EQ(entry.Get_OverrideType().lock(), mPoint);
  entry.Set_OverrideType(nullptr);
  // The name has to be cleared together with the link; otherwise the getter would find the old
  // type again.
  EXPECT_EQ(entry.m__TypeName_OverrideType, "");
  EXPECT_TRUE(entry.Get_OverrideType().expired());
}

TEST_F(ScriptModel, SiblingIndicesAndTheirLimits) {
  ScriptPtr script = MakeFlow(3);
  GraphPtr first = Child(script, 0), third = Child(script, 2);
  EXPECT_EQ(third->Func_GetID(nullptr, first), 2);
  EXPECT_EQ(Root::ScriptNode::Func_FindID(nullptr, first, 1).lock(), Child(script, 1));
  EXPECT_TRUE(Root::ScriptNode::Func_FindID(nullptr, first, 3).expired());
  EXPECT_TRUE(Root::ScriptNode::Func_FindID(nullptr, first, -1).expired());
  // A node of another branch is no sibling.
  GraphPtr nested = Graph();
  first->Func__Add_Nodes(nested);
  EXPECT_EQ(nested->Func_GetID(nullptr, third), -1);
  // The capture starts here, so the exact list below covers the next lookup alone. The root has no
  // parent and thus no siblings, which gives a warning besides the -1.
  LogCapture log;
  EXPECT_EQ(first->Func_GetID(nullptr, script->m_RootNode), -1);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Script connection outside of node."}));
}

TEST_F(ScriptModel, ADeepCopyLinksItsNodesToEachOther) {
  ScriptPtr script = MakeFlow(1);
  GraphPtr top = Child(script, 0);
  GraphPtr a = Graph({"Game.Group"}), b = Graph();
  top->Func__Add_Nodes(a);
  top->Func__Add_Nodes(b);
  // The links run both ways, so whichever node is copied first, one link points at a node not yet
  // copied. Both must still end up inside the copy.
  Connect(a, b);
  Connect(b, a);

  GraphPtr copy = top->Func__Clone();
  ASSERT_EQ(copy->m_Nodes.size(), 2);
  GraphPtr ca = copy->m_Nodes[0], cb = copy->m_Nodes[1];
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->m_Parent.lock(), copy);
  // The copy stands alone: it is not inserted under the parent of its source.
  EXPECT_TRUE(copy->m_Parent.expired());
  EXPECT_EQ(ca->m_Connections[0].m_Node.lock(), cb);
  EXPECT_EQ(cb->m_Connections[0].m_Node.lock(), ca);
  EXPECT_EQ(ca->m_Entries[0].m_Parent.lock(), ca);
  EXPECT_EQ(a->m_Connections[0].m_Node.lock(), b) << "the source keeps its links";
  EXPECT_EQ(top->m_CloneDestination.lock(), copy);
}

// The copied top node's link to a sibling outside the copy stays on that
// sibling, even when the sibling still carries the mark of an earlier copy.
TEST_F(ScriptModel, ADeepCopyKeepsLinksToNodesOutsideIt) {
  ScriptPtr script = MakeFlow(2);
  GraphPtr first = Child(script, 0), second = Child(script, 1);
  Connect(first, second);
  // The mark on the source is a weak link. Holding the earlier copy keeps that mark alive, so the
  // second copy really meets it.
  GraphPtr earlier = second->Func__Clone();
  ASSERT_EQ(second->m_CloneDestination.lock(), earlier);

  GraphPtr copy = first->Func__Clone();
  EXPECT_EQ(copy->m_Connections[0].m_Node.lock(), second);
}

TEST_F(ScriptModel, ADeepCopyOfAScriptHasItsOwnTreeAndAPINode) {
  ScriptPtr script = MakeFlow(2);
  script->m_API = tavtest::MakeNode(Kind::E_node, "Locals");
  ScriptPtr linked = Root::Script::Func__New();
  script->m_LinkedScript = linked;
  ScriptPtr copy = script->Func__Clone();
  EXPECT_NE(copy->m_RootNode, script->m_RootNode);
  ASSERT_EQ(copy->m_RootNode->m_Nodes.size(), 2);
  EXPECT_NE(copy->m_RootNode->m_Nodes[0], Child(script, 0));
  EXPECT_EQ(copy->m_RootNode->m_Nodes[0]->m_Script.lock(), copy);
  EXPECT_NE(copy->m_API, script->m_API);
  ASSERT_TRUE(copy->m_API);
  EXPECT_EQ(copy->m_API->m_Name, "Locals");
  // The linked script is still held by the local above, so the empty link means that a copy does
  // not take it over.
  EXPECT_TRUE(copy->m_LinkedScript.expired());
  EXPECT_EQ(copy->m_Language, Language::E_Flow);
}

TEST_F(ScriptModel, EqualityComparesMembersAndIgnoresParents) {
  Root::ScriptConnection a, b;
  b.m_Parent = Graph();
  EXPECT_EQ(a, b);
  b.m_InsertGlow = 1.f;
  EXPECT_NE(a, b);
  Root::ScriptNodeEntry x, y;
  y.m_Parent = Graph();
  EXPECT_EQ(x, y);
  y.m_Arguments.push_back("1");
  EXPECT_NE(x, y);
  GraphPtr n = Graph({"Root.Start"}), m = Graph({"Root.Start"});
  // The parents differ at two levels, since each node's entry also points back at its own node,
  // and the nodes still compare equal.
  m->m_Parent = n;
  EXPECT_TRUE(*n == *m);
  // One differing member is enough, and m_Visits is among those compared.
  m->m_Visits = 2;
  EXPECT_FALSE(*n == *m);
}

}  // namespace
}  // namespace tavtest
