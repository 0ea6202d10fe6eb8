// Root.APINode as scripts reach it: the property getters and setters, the
// array accessors of Children, GeneratedFunctions and ConcreteTypeChain, the
// reflective methods with their counts and defaults, and the answers on
// nodes without a parent (made by _New, or unresolved ones from FindURI).
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootExpressions.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;

// Runs short Lua snippets against the script API of nodes and compares what comes back with the
// native objects. Snippets leave globals such as n, p or f in the Lua state, and later lines of
// the same test build on them, so the order within a test matters. SetObject goes the other way
// and puts a natively built node under a global name, while NodeOf, Text and Integer evaluate an
// expression and return its result to C++. Where a refusal is logged rather than raised, a
// LogCapture is opened before the call that causes it.
class APINodeBindings : public RootExpressions {
 protected:
  // A stream of the script's own, at the position given, as the global `s`.
  Root::StreamMemory* MakeStream(int seek) {
    // Eval leaves its result on the Lua stack, where TopPointer reads it. The returned raw pointer
    // owns nothing: the global `s` keeps the stream reachable, so a test must not reassign `s`
    // while it still uses the pointer.
    Eval("Root.StreamMemory._New()");
    auto* stream = static_cast<Root::StreamMemory*>(TopPointer());
    SetGlobal("s");
    for (int i = 0; i < 4; ++i) stream->Func_WriteInt(i);
    // Set after the writes, so that the caller's position is the one in force when the call under
    // test starts.
    stream->Set_Seek(seek);
    return stream;
  }
};

TEST_F(APINodeBindings, GettersPushEachKindAsTheNodeHoldsIt) {
  // Both values have the top bit of their width set: 2147483648 is 2^31 in a 32-bit word, 65535 is
  // all ones in 16 bits. Read as signed they would be -2147483648 and -1, and only the ID is
  // expected to come out that way.
  Run("n = Root.APINode._New() n.Flags = 2147483648 n.NetworkFunctionID = 65535 n.Name = 'N'");
  // Flags words arrive without sign extension, the 16-bit ID with it.
  EXPECT_EQ(Integer("n.Flags"), 2147483648);
  EXPECT_EQ(Integer("n:_Get_Flags()"), 2147483648);
  EXPECT_EQ(Integer("n.NetworkFunctionID"), -1);
  EXPECT_EQ(Integer("n.Spawned"), 0);
  Run("n.Spawned = 1");
  EXPECT_EQ(Integer("n:_Branch_Spawned()"), 1);
  EXPECT_EQ(Integer("n.IsClass"), 0);
  // No alias was set, so the concrete alias falls back to the name.
  EXPECT_EQ(Text("n.ConcreteAlias"), "N");

  // One type link under three names.
  Run("t = Root.APINode._New() t.Name = 'T' n.Type = t");
  const NodePtr type = NodeOf("t");
  for (const char* name : {"n.Type", "n.BaseType", "n.ReturnType", "n:_Get_ReturnType()"})
    EXPECT_EQ(NodeOf(name), type) << name;

  // Every reader ignores what it is given besides the instance.
  EXPECT_TRUE(NodeOf("Root.APINode._New(1, 2)"));
  EXPECT_EQ(Text("n:_Clone(3).Name"), "N");
  EXPECT_EQ(Text("n:_Get_Name(1, 2)"), "N");
  EXPECT_EQ(Integer("n:_Branch_IsClass(7)"), 0);
  EXPECT_EQ(Text("n:GetURI(1)"), "N");
  // The chain of n holds just its type t, as t has no type of its own.
  EXPECT_EQ(Integer("n:_Size_ConcreteTypeChain(1)"), 1);
}

// The types form the ring A, B, C, A. Walking from A collects B and C and stops on meeting A
// again, hence two entries; without that stop the walk would never end.
TEST_F(APINodeBindings, TheTypeChainLeavesOutTheNodeAndEndsOnACycle) {
  Run("a = Root.APINode._New() a.Name = 'A' b = Root.APINode._New() b.Name = 'B' "
      "c = Root.APINode._New() c.Name = 'C' a.Type = b b.Type = c c.Type = a");
  EXPECT_EQ(Text("#a.ConcreteTypeChain"), "2");
  // The property gives a Lua table counted from 1, whereas the accessors below count from 0: entry
  // [2] and _GetAt_(1) are both C. _GetBackAt_ counts from the end, so 1 of 2 entries is B.
  EXPECT_EQ(Text("a.ConcreteTypeChain[1].Name .. a.ConcreteTypeChain[2].Name"), "BC");
  EXPECT_EQ(Integer("a:_Size_ConcreteTypeChain()"), 2);
  EXPECT_EQ(Text("a:_GetAt_ConcreteTypeChain(1).Name"), "C");
  EXPECT_EQ(Text("a:_GetBackAt_ConcreteTypeChain(1).Name"), "B");
  // A type test through the cycle ends too.
  EXPECT_EQ(Integer("a:IsA(Root.APINode._New())"), 0);
  // C is reached through B, two steps along the ring, so an indirect type counts as well.
  EXPECT_EQ(Integer("a:IsA(c)"), 1);
  LogCapture log;
  // The valid indices are 0 and 1. An index past the end gives an empty node and a logged error,
  // not a Lua error.
  EXPECT_FALSE(NodeOf("a:_GetAt_ConcreteTypeChain(2)"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Root::APINode' array index: 2, size: 2"));
}

TEST_F(APINodeBindings, StoredChildrenTakeTheNodeAsParentAndRemovalKeepsIt) {
  Run("p = Root.APINode._New() x = Root.APINode._New() x.Name = 'X' y = Root.APINode._New() y.Name = 'Y' "
      "p:_Add_Children(x) p:_Add_Children(y)");
  const NodePtr parent = NodeOf("p");
  EXPECT_EQ(NodeOf("x.Parent"), parent);
  // Siblings follow from the order in the parent's list: X was added first, so Y is its next. At
  // either end the answer is empty and does not wrap round.
  EXPECT_EQ(Text("x.Next.Name"), "Y");
  EXPECT_EQ(Text("y.Previous.Name"), "X");
  EXPECT_FALSE(NodeOf("x.Previous"));
  EXPECT_FALSE(NodeOf("y.Next"));
  // Removes X. Its parent link stays, so a set Parent does not prove that the node is still among
  // that parent's children.
  Run("p:_RemoveAt_Children(0)");
  EXPECT_EQ(Integer("p:_Size_Children()"), 1);
  EXPECT_EQ(NodeOf("x.Parent"), parent);
}

// An empty node would stop every later walk of the tree: no road stores one.
TEST_F(APINodeBindings, AnEmptyNodeNeverEntersChildren) {
  Run("p = Root.APINode._New() x = Root.APINode._New() p:_Add_Children(x)");
  // The list starts with one node. The size check catches a null that was added or inserted, the
  // check of the first entry one that replaced the stored node.
  for (const char* code :
       {"p:_Add_Children(Root.null)", "p:_InsertAt_Children(0, Root.null)", "p:_Insert_Children(Root.null, x)",
        "p:_SetAt_Children(0, Root.null)", "p:_SetBackAt_Children(0, Root.null)"}) {
    Run(code);
    EXPECT_EQ(Integer("p:_Size_Children()"), 1) << code;
    EXPECT_TRUE(NodeOf("p.Children[1]")) << code;
  }
  // Assigning a whole array drops the null and keeps the rest, so three entries become two.
  Run("p.Children = {x, Root.null, x:_Clone()}");
  EXPECT_EQ(Integer("#p.Children"), 2);
  // The old two entries are replaced and the null is dropped, which leaves none.
  Run("p:_Set_Children({Root.null})");
  EXPECT_EQ(Integer("p:_Size_Children()"), 0);
}

// The getter looks a gone member up again by its kept name; the accessor
// reads the stored list as it is.
TEST_F(APINodeBindings, GeneratedFunctionsFindARegisteredAgainNodeThroughTheGetterOnly) {
  // This is the registered node. The one made next shares its name but is a separate object, so
  // the checks below can tell which of the two was returned.
  const NodePtr again = Node("Root.Delay");
  // A member named as the registered one, then gone.
  NodePtr gone = MakeNode(Kind::E_function, "Root.Delay");
  NodePtr holder = MakeNode(Kind::E_class, "Holder");
  // The list does not keep its members alive; `gone` is the owner on the C++ side.
  holder->Set_GeneratedFunctions({gone});
  SetObject("n", holder);
  EXPECT_EQ(NodeOf("n:_GetAt_GeneratedFunctions(0)"), gone);
  gone.reset();
  // The NodeOf call above passed the node through Lua, which may still hold a reference to it.
  // Without a full collection the node could outlive the reset, and the next check would still
  // find it.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_FALSE(NodeOf("n:_GetAt_GeneratedFunctions(0)"));
  // This read must come between the two accessor checks: the getter finds the node by name and
  // stores it back, which is why the accessor gives an empty node before it and the registered one
  // after.
  EXPECT_EQ(NodeOf("n.GeneratedFunctions[1]"), again);
  EXPECT_EQ(NodeOf("n:_GetAt_GeneratedFunctions(0)"), again);
  EXPECT_EQ(Integer("n:_Size_GeneratedFunctions()"), 1);
  Run("n:_Add_GeneratedFunctions(n) n.GeneratedFunctions = {n}");
  EXPECT_EQ(NodeOf("n:_GetBackAt_GeneratedFunctions(0)"), holder);
  // The kept names must change along with the list. A leftover "Root.Delay" would let the getter
  // bring back a node that was replaced.
  EXPECT_EQ(holder->m__TypeName_GeneratedFunctions, (TAV::Array<String>{"Holder"}));
}

TEST_F(APINodeBindings, FindURIGivesRegisteredNodesAndOneUnresolvedNodePerName) {
  EXPECT_FALSE(NodeOf("Root.APINode.FindURI('')"));
  EXPECT_FALSE(NodeOf("Root.APINode.FindURI('void')"));
  EXPECT_EQ(NodeOf("Root.APINode.FindURI('Root.Vector2')"), Node("Root.Vector2"));
  Run("d = Root.Script._New() u = Root.APINode.FindURI('Nowhere.Unknown', d)");
  EXPECT_EQ(Integer("u.NodeType"), static_cast<int>(Kind::E_unresolved));
  // The whole text becomes the name; it is not split at the dot into a parent and a child.
  EXPECT_EQ(Text("u.Name"), "Nowhere.Unknown");
  EXPECT_FALSE(NodeOf("u.Parent"));
  EXPECT_EQ(ObjectOf("u.UnresolvedDomain"), ObjectOf("d"));
  // Other arguments, same node: an unresolved node is shared by name, so a change made through one
  // holder is seen by the others.
  EXPECT_EQ(NodeOf("Root.APINode.FindURI('Nowhere.Unknown', Root.null, Root.APINode._New())"), NodeOf("u"));
  // A class without a resolver of its own.
  LogCapture log;
  EXPECT_FALSE(ObjectOf("Root.APINode.FindURI('Root.Vector2'):CallFindURI('x')"));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Cannot find URI via type: Root.Vector2"));
  EXPECT_EQ(ObjectOf("Root.APINode.FindURI('Root.APINode'):CallFindURI('Root.Timer')"), Node("Root.Timer"));
}

// Position 3 differs from the rewound 0, so the two outcomes can be told apart: the unresolved
// node leaves the stream alone, the plain new one rewinds it.
TEST_F(APINodeBindings, CallsRewindTheStreamOnlyWhenTheNodeCanRun) {
  Root::StreamMemory* stream = MakeStream(3);
  Run("Root.APINode.FindURI('Nowhere.Call'):Call(s, Root.null)");
  EXPECT_EQ(stream->Get_Seek(), 3);
  Run("Root.APINode._New():Call(s, Root.null)");
  EXPECT_EQ(stream->Get_Seek(), 0);
  // A native node's user-variant call is refused, with an empty variant.
  LogCapture log;
  Eval("Root.APINode.FindURI('Root.APINode._New'):CallUserVariant(s, Root.null)");
  // The type name is compared first because the static_cast on the next line relies on the object
  // being a Variant.
  EXPECT_EQ(TopTypeName(), "Class__NewCPtr__Root__Variant");
  EXPECT_TRUE(static_cast<Variant*>(TopPointer())->Get_IsEmpty());
  // Eval's result was read in place, so it is popped here to leave the stack as it was.
  lua_pop(mLua, 1);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot call user variant function on a system function."));
}

TEST_F(APINodeBindings, AScriptFunctionSeesItsArgumentsAsLocals) {
  NodePtr function = MakeNode(Kind::E_function, "Check");
  AddNode(function, Kind::E_arg, "A", "int");
  AddNode(function, Kind::E_arg, "B", "int");
  // Each use gives the same node a new script, so the argument nodes and the stream are set up
  // only once.
  auto script = [&function](const char* code) {
    function->m_Script = Root::Script::Func__New();
    function->m_Script->Setup(Root::Enum_ScriptLanguage::E_Lua, nullptr, code);
  };
  script("return A == 1 and B == 2");
  SetObject("f", function);
  Eval("Root.StreamVariants._New()");
  auto* arguments = static_cast<Root::StreamVariants*>(TopPointer());
  SetGlobal("v");
  // Values match arguments by position: the first written becomes A, the second B.
  arguments->Func_WriteVariant(Variant(1));
  arguments->Func_WriteVariant(Variant(2));
  EXPECT_EQ(Integer("f:CallBool(v, Root.null)"), 1);
  script("return A == 2");
  // A is still 1 on this second call with the same stream, so the new script answers false.
  EXPECT_EQ(Integer("f:CallBool(v, Root.null)"), 0);
  // A single text is no array of texts.
  script("return 'x'");
  EXPECT_EQ(Integer("#f:CallArrayString(v, Root.null)"), 0);
}

// Functions with an empty name act as constructors. `Both` has one with two arguments, declared
// first, and one with a single argument; `Plain` has one without arguments.
TEST_F(APINodeBindings, ConstructorsAreChosenByTheirArgumentCounts) {
  NodePtr both = MakeNode(Kind::E_class, "Both");
  NodePtr pair = AddNode(both, Kind::E_function, "");
  AddNode(pair, Kind::E_arg, "x", "float");
  AddNode(pair, Kind::E_arg, "y", "float");
  NodePtr single = AddNode(both, Kind::E_function, "");
  AddNode(single, Kind::E_arg, "x", "float");
  NodePtr plain = MakeNode(Kind::E_class, "Plain");
  NodePtr bare = AddNode(plain, Kind::E_function, "");
  SetObject("both", both);
  SetObject("plain", plain);
  EXPECT_EQ(NodeOf("both:GetDefaultConstructor(1)"), single);
  // No constructor takes 0 or 5 arguments, so the answer falls back to `pair`, which is both the
  // first declared and the longest.
  EXPECT_EQ(NodeOf("both:GetDefaultConstructor(0)"), pair);
  EXPECT_EQ(NodeOf("both:GetDefaultConstructor()"), pair);
  EXPECT_EQ(NodeOf("both:GetDefaultConstructor(5)"), pair);
  EXPECT_EQ(NodeOf("both:GetLongestConstructor(9)"), pair);
  EXPECT_EQ(NodeOf("plain:GetDefaultConstructor()"), bare);
  // A constructor without arguments does not count as a longest one, so the result is empty.
  EXPECT_FALSE(NodeOf("plain:GetLongestConstructor()"));
}

// Reflective methods whose answers are texts or numbers.
const struct {
  // A Lua expression over the globals that ReflectiveMethodsAnswerAsTheNodeModel sets; a name used
  // here must be set there first.
  const char* code;
  // Compared as text, numbers included. A failed conversion gives 0, just as an empty string does,
  // so only CanConvertConstantString tells them apart. For flags, '1|2' combines to 3, while a
  // bare '3' is refused because it is not a single constant.
  const char* expected;
} kAnswers[] = {
    {"visibility:ConvertConstantString('')", "0"},
    {"visibility:CanConvertConstantString('')", "1"},
    {"visibility:ConvertConstantString('nowhere')", "0"},
    {"visibility:CanConvertConstantString('nowhere')", "0"},
    {"visibility:ConvertConstantString('Root.APINodeVisibility.design')", "1"},
    {"visibility:ConvertConstantString('2')", "2"},
    {"flags:ConvertConstantString('1|2')", "3"},
    {"flags:ConvertConstantString('3')", "0"},
    {"flags:CanConvertConstantString('3')", "0"},
    {"flags:CanConvertConstantString('1|Root.APINodeFlags.struct')", "1"},
    {"call:GetIdentifierPath()", "Root::APINode::Call"},
    {"call:GetIdentifierPath(false)", "APINode::Call"},
    {"visibility:GetNamesPath(1)", "Root::EnumNames_APINodeVisibility"},
    {"rootNamespace:FindChild({'int'}):GetURI()", "int"},
    {"call:GetURI()", "Root.APINode.Call"},
    {"call:IsA(call)", "1"},
    {"timer:IsA(abstract)", "1"},
    {"vector:IsA(abstract)", "0"},
    {"timer:IsEither({vector, timer})", "1"},
    {"timer:FindChild({'Tick'}).Name", "Tick"},
    {"type(timer:CheckErrors(1))", "table"},
    {"table.concat(Root.APINode.GetPropertyPath({call, event}), '|')", "Call|Event_Ticked"},
    {"#Root.APINode.GetPropertyPath({call, Root.null})", "0"},
    {"#Root.APINode.GetEnumConstantsAliases(timer)", "0"},
    {"Root.APINode.GetEnumConstantsAliases(visibility)[2]", "Design"},
};

TEST_F(APINodeBindings, ReflectiveMethodsAnswerAsTheNodeModel) {
  Run("visibility = Root.APINode.FindURI('Root.APINodeVisibility') flags = Root.APINode.FindURI('Root.APINodeFlags') "
      "call = Root.APINode.FindURI('Root.APINode.Call') timer = Root.APINode.FindURI('Root.Timer') "
      "vector = Root.APINode.FindURI('Root.Vector2') rootNamespace = Root.APINode.FindURI('Root') abstract = "
      "rootNamespace:FindChild({'Abstract'}) "
      "event = Root.APINode._New() event.NodeType = 7 event.Name = 'Ticked'");
  // Stops the test early, since rows below pass this node to IsA and one of them expects 0, an
  // answer that an empty node might give too.
  ASSERT_TRUE(NodeOf("abstract"));
  for (const auto& c : kAnswers) EXPECT_EQ(Text(c.code), c.expected) << c.code;
}

TEST_F(APINodeBindings, WrongCountsAndMissingStreamsAreRaisedBeforeTheBody) {
  Run("n = Root.APINode._New()");
  const struct {
    const char* code;
    const char* message;
  } kErrors[] = {
      {"n:IsA()", "Function 'Root::APINode::IsA' expected 1 argument(s), but 0 was provided."},
      {"n:Call(n)", "Function 'Root::APINode::Call' expected 2 argument(s), but 1 was provided."},
      {"n:GetIdentifierPath(1, 2)", "Function 'Root::APINode::GetIdentifierPath' expected 0 to 1 arguments, but 2"},
      {"n:FindChild()", "Function 'Root::APINode::FindChild' expected 1 to 2 arguments, but 0"},
      {"Root.APINode.FindURI()", "Function 'Root::APINode::FindURI' expected 1 to 3 arguments, but 0"},
      {"n:CallFindURI('a', n, n, n)", "Function 'Root::APINode::CallFindURI' expected 1 to 3 arguments, but 4"},
      {"n:_Add_Children()", "Function 'Root::APINode::_Add_Children' expected 1 argument(s), but 0"},
      {"n:Call(Root.null, Root.null)", "Structure of type 'Root.Stream' is null."},
  };
  // Looks for a part of the message, as the raised text may have more around it. The instance
  // before the colon is not counted: n:Call(n) reports 1 argument. With both arguments present but
  // null, the count passes and the stream check answers.
  for (const auto& c : kErrors) {
    const String message = Error(c.code);
    EXPECT_NE(message.find(c.message), String::npos) << c.code << ": " << message;
  }
}

// The members that climb to the parent answer as for "no parent" on a node
// that has none, whatever its kind.
TEST_F(APINodeBindings, NodesWithoutAParentAnswerEveryParentQuery) {
  // Opened before the loops, so the final check covers the queries on both sorts of node in all
  // nine kinds.
  LogCapture log;
  for (const char* make : {"Root.APINode._New()", "Root.APINode.FindURI('Nowhere.Orphan')"}) {
    for (Kind kind : {Kind::E_namespace, Kind::E_type, Kind::E_class, Kind::E_property, Kind::E_function, Kind::E_enum,
                      Kind::E_flags, Kind::E_const, Kind::E_unresolved}) {
      const String label = String(make) + " of kind " + std::to_string(static_cast<int>(kind));
      // Name, kind and type are set on every round, because FindURI may return the node that the
      // previous round changed.
      Run(String("n = ") + make + " n.Name = 'Orphan' n.NodeType = " + std::to_string(static_cast<int>(kind)) +
          (kind == Kind::E_class ? " n.Type = Root.APINode.FindURI('Root.Timer')"
                                 : " n.Type = Root.APINode.FindURI('Root.Variant')"));
      EXPECT_FALSE(NodeOf("n.Next")) << label;
      EXPECT_FALSE(NodeOf("n.Previous")) << label;
      EXPECT_FALSE(NodeOf("n.PluginNamespace")) << label;
      // Value and index depend on a place in a parent's list, so -1 is the answer even for a
      // constant.
      EXPECT_EQ(Integer("n.ConstantValue"), -1) << label;
      EXPECT_EQ(Integer("n.ConstantIndex"), -1) << label;
      EXPECT_EQ(Integer("n.ConcreteDifficulty"), 0) << label;
      EXPECT_EQ(Integer("n.IsPropertyObjectVariantTyped"), 0) << label;
      const bool named = kind == Kind::E_class || kind == Kind::E_namespace;
      // A class serves as its own category; the other kinds, a namespace included, have none here.
      EXPECT_EQ(Text("n.ConcreteCategory"), kind == Kind::E_class ? "Orphan" : "") << label;
      if (!named) {
        EXPECT_EQ(Text("n.ConcreteSection"), "") << label;
      }
      const bool enumeration = kind == Kind::E_enum || kind == Kind::E_flags;
      EXPECT_EQ(Text("n:GetNamesPath()"), enumeration ? "EnumNames_Orphan" : "Orphan") << label;
      // With no parent the path is the node's own part alone, but the prefix for its kind stays:
      // Enum_ for enums and flags, E_ for constants.
      const char* identifier = enumeration ? "Enum_Orphan" : kind == Kind::E_const ? "E_Orphan" : "Orphan";
      EXPECT_EQ(Text("n:GetIdentifierPath()"), identifier) << label;
    }
  }
  // Levels grow with severity, so warnings are accepted and anything from Error upwards fails.
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Error) << entry.Message;
}

}  // namespace
}  // namespace tavtest
