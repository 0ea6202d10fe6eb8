// The visual-script graph classes as scripts reach them: Root.Script,
// Root.ScriptNode, Root.ScriptNodeEntry, Root.ScriptConnection and
// Root.ScriptEvaluation, down to a graph built entirely from Lua that
// compiles and runs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootExpressions.h"
#include "kit/LogCapture.h"
#include "model/script/ScriptNode.h"

namespace tavtest {
namespace {

using Root::ScriptConnection;
using Root::ScriptNodeEntry;

class ScriptGraphBindings : public RootExpressions {
 protected:
  // `top` with the children a, b and c; b holds d. Each node's comment is
  // its name.
  void MakeTree() {
    Run("top = Root.ScriptNode._New() a = Root.ScriptNode._New() b = Root.ScriptNode._New() "
        "c = Root.ScriptNode._New() d = Root.ScriptNode._New() top:_Add_Nodes(a) top:_Add_Nodes(b) "
        "top:_Add_Nodes(c) b:_Add_Nodes(d) a.Comment = 'a' b.Comment = 'b' c.Comment = 'c' d.Comment = 'd'");
  }
  // The names of the nodes of the table, in order.
  String Names(const String& expression) {
    return Text("(function() local t = {} for _, n in ipairs(" + expression +
                ") do t[#t + 1] = n.Comment end return table.concat(t) end)()");
  }
};

TEST_F(ScriptGraphBindings, FindIDAndGetIDLookAmongTheSiblingsOfTheNodeGiven) {
  MakeTree();
  EXPECT_EQ(ObjectOf("Root.ScriptNode.FindID(Root.null, a, 1)"), ObjectOf("b"));
  EXPECT_EQ(ObjectOf("Root.ScriptNode.FindID(top, c, 0)"), ObjectOf("a"));
  EXPECT_EQ(Integer("c:GetID(Root.null, a)"), 2);
  LogCapture log;
  // Outside the list, the script-side null and a node without parent.
  EXPECT_FALSE(ObjectOf("Root.ScriptNode.FindID(Root.null, a, -1)"));
  EXPECT_FALSE(ObjectOf("Root.ScriptNode.FindID(Root.null, a, 3)"));
  EXPECT_FALSE(ObjectOf("Root.ScriptNode.FindID(Root.null, Root.null, 0)"));
  EXPECT_FALSE(ObjectOf("Root.ScriptNode.FindID(Root.null, top, 0)"));
  EXPECT_EQ(Integer("d:GetID(Root.null, a)"), -1);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(Integer("a:GetID(Root.null, Root.null)"), -1);
  EXPECT_EQ(Integer("a:GetID(Root.null, top)"), -1);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Script connection outside of node."));
  // FindID counts every argument; GetID those after the instance.
  EXPECT_NE(Error("Root.ScriptNode.FindID(a, 1)").find("expected 3 argument(s), but 2 was provided."), String::npos);
  EXPECT_NE(Error("a:GetID(a)").find("Function 'Root::ScriptNode::GetID' expected 2 argument(s), but 1"), String::npos);
}

TEST_F(ScriptGraphBindings, AllNodesComeChildrenFirstAndOnlyExpandedOnesAreEntered) {
  MakeTree();
  EXPECT_EQ(Names("top:GetAllNodes(1)"), "adbc");
  // b is expanded (it has children) unless condensed.
  EXPECT_EQ(Integer("b.Expanded"), 1);
  EXPECT_EQ(Names("top:GetAllNodes(0)"), "adbc");
  Run("b.Condensed = 1");
  EXPECT_EQ(Integer("b:_Branch_Expanded()"), 0);
  EXPECT_EQ(Names("top:GetAllNodes(0)"), "abc");
  EXPECT_EQ(Names("top:GetAllNodes(1)"), "adbc");
  EXPECT_NE(Error("top:GetAllNodes()").find("expected 1 argument(s), but 0"), String::npos);
}

// A node without children is expanded when the node of its last entry is a
// container.
TEST_F(ScriptGraphBindings, ExpandedFollowsTheLastEntrysNode) {
  const NodePtr box = Node("Root.Quit");
  box->m_Flags = box->m_Flags | Root::Enum_APINodeFlags::E_container;
  Run("n = Root.ScriptNode._New() e = Root.ScriptNodeEntry._New() e.Node = 'Root.Quit' n:_Add_Entries(e)");
  EXPECT_EQ(Integer("n.Expanded"), 1);
  Run("e.Node = 'Root.Delay' n:_Add_Entries(e)");
  EXPECT_EQ(Integer("n.Expanded"), 0);
}

// Fewer than two entries: no object to act on, which reads as the variant
// type with no flags.
TEST_F(ScriptGraphBindings, ObjectVariantOfANodeWithOneEntryIsTheVariantType) {
  Run("n = Root.ScriptNode._New() e = Root.ScriptNodeEntry._New() e.Node = 'Root.Delay' n:_Add_Entries(e)");
  EXPECT_EQ(NodeOf("n.ObjectVariantType"), Node("Root.Variant"));
  EXPECT_EQ(Integer("n.ObjectVariantFlags"), 0);
  Run("o = Root.ScriptNodeEntry._New() o.Node = 'Root.APINode.Flags' n:_InsertAt_Entries(0, o)");
  EXPECT_EQ(NodeOf("n.ObjectVariantType"), Node("Root.APINodeFlags"));
}

TEST_F(ScriptGraphBindings, InitializeStartLeavesOneStartNodeWithAnOpenConnection) {
  MakeTree();
  Run("top:InitializeStart(1)");
  EXPECT_EQ(Integer("#top.Nodes"), 1);
  EXPECT_EQ(Text("top.Nodes[1].Entries[1].Node"), "Root.Start");
  EXPECT_EQ(NodeOf("top.Nodes[1].Entries[1].NodeObject"), Node("Root.Start"));
  EXPECT_EQ(Integer("top.Nodes[1]:_Size_Connections()"), 1);
  EXPECT_FALSE(ObjectOf("top.Nodes[1]:_GetAt_Connections(0).Node"));
  EXPECT_EQ(ObjectOf("top.Nodes[1]:_GetAt_Connections(0).Parent"), ObjectOf("top.Nodes[1]"));
  EXPECT_EQ(ObjectOf("top.Nodes[1].Parent"), ObjectOf("top"));
}

TEST_F(ScriptGraphBindings, ClearTurnsALuaScriptIntoAnEmptyFlowScript) {
  Run("s = Root.Script._New() s.Language = 3 s.Code = 'x = 1'");
  EXPECT_EQ(Integer("s.Valid"), 1);
  Run("s:Clear()");
  EXPECT_EQ(Integer("s.Language"), 1);
  EXPECT_EQ(Integer("s:_Branch_Valid()"), 0);
  EXPECT_EQ(Integer("#s.RootNode.Nodes"), 1);
  EXPECT_TRUE(ObjectOf("s:_Clone()"));
}

// The getter's table lends the stored entries; the accessor hands out a
// copy, as every reading accessor of an array does.
TEST_F(ScriptGraphBindings, AddedEntriesAreCopiesWhileReadOnesAreBorrowed) {
  Run("n = Root.ScriptNode._New() e = Root.ScriptNodeEntry._New() e.Node = 'Root.Delay' n:_Add_Entries(e) "
      "e.Node = 'Root.Quit'");
  EXPECT_EQ(Text("n:_GetAt_Entries(0).Node"), "Root.Delay");
  EXPECT_EQ(ObjectOf("n:_GetAt_Entries(0).Parent"), ObjectOf("n"));
  Run("n.Entries[1].Node = 'Root.Start' n.Entries[1]:_Add_Arguments('3') n:_GetAt_Entries(0).Node = 'Root.Quit'");
  EXPECT_EQ(Text("n.Entries[1].Node"), "Root.Start");
  EXPECT_EQ(Text("n.Entries[1].Arguments[1]"), "3");
  EXPECT_EQ(Text("e.Node"), "Root.Quit");
}

TEST_F(ScriptGraphBindings, AConnectionToTheScriptSideNullIsOpenAndNilIsRefused) {
  Run("n = Root.ScriptNode._New() open = Root.ScriptConnection._New2(n, Root.null)");
  EXPECT_EQ(ObjectOf("open.Parent"), ObjectOf("n"));
  EXPECT_FALSE(ObjectOf("open.Node"));
  EXPECT_EQ(Integer("open.InsertSelected"), 0);
  EXPECT_EQ(Text("open.InsertGlow"), "0.0");
  EXPECT_NE(Error("Root.ScriptConnection._New2(n, nil)"), "");
  EXPECT_NE(Error("Root.ScriptConnection._New2(n)").find("expected 2 argument(s), but 1"), String::npos);
  EXPECT_FALSE(ObjectOf("Root.ScriptConnection._New(5).Node"));
}

TEST_F(ScriptGraphBindings, BooleansReadAsZeroAndOne) {
  Run("n = Root.ScriptNode._New() n.Wait = 1 n.Marked = 1");
  EXPECT_EQ(Integer("n.Wait"), 1);
  EXPECT_EQ(Integer("n:_Branch_Wait()"), 1);
  EXPECT_EQ(Integer("n.Selected"), 0);
  EXPECT_EQ(Integer("n:_Branch_Marked()"), 1);
  EXPECT_EQ(Integer("n:_Branch_Condensed()"), 0);
}

// An entry of the script's own naming a node nothing knows: the failed
// check is logged and the entry gives the unresolved node.
TEST_F(ScriptGraphBindings, AnEntryWithoutParentNamingAnUnknownNodeGivesItUnresolved) {
  LogCapture log;
  Run("e = Root.ScriptNodeEntry._New() e.Node = 'Nowhere.Entry'");
  EXPECT_EQ(Integer("e.NodeObject.NodeType"), static_cast<int>(Kind::E_unresolved));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_Parent"));
}

TEST_F(ScriptGraphBindings, AGraphBuiltFromLuaCompilesAndRuns) {
  LogCapture log;
  Run("g = Root.Script._New() g:Clear() start = g.RootNode.Nodes[1] "
      "n = Root.ScriptNode._New() e = Root.ScriptNodeEntry._New() e.Node = 'Root.Log.Add' "
      "e:_Add_Arguments('Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, \"Built in Lua.\")') "
      "n:_Add_Entries(e) g.RootNode:_Add_Nodes(n) start.Connections[1].Node = n");
  EXPECT_EQ(Integer("g.Valid"), 1);
  EXPECT_EQ(ObjectOf("start:_GetAt_Connections(0).Node"), ObjectOf("n"));
  Run("f = Root.APINode._New() f.NodeType = 6 f.Name = 'Built' f.Script = g "
      "f:Call(Root.StreamMemory._New(), Root.null)");
  EXPECT_TRUE(log.Has(TAV::Level::Info, "Built in Lua.")) << testing::PrintToString(log.Messages());
}

TEST_F(ScriptGraphBindings, AnEvaluationWithoutRunReturnsNothing) {
  Run("v = Root.ScriptEvaluation._New() v:Terminate(1)");
  EXPECT_EQ(Text("v.Return"), "nil");
  EXPECT_TRUE(ObjectOf("v:_Clone()"));
  EXPECT_TRUE(ObjectOf("Root.ScriptNodeProxy._New():_Clone()"));
}

}  // namespace
}  // namespace tavtest
