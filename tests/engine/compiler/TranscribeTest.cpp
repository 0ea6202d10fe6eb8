// Expression transcription (cases as a table) and script-node graph
// transcription (the worked examples as golden texts).
#include <gtest/gtest.h>

#include "CompilerAPI.h"
#include "base/Log.h"
#include "base/Variant.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "model/array/RootArray.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"

namespace tavtest {
namespace {

using ScriptPtr = TAV::StrongPtr<Root::Script>;
using GraphPtr = TAV::StrongPtr<Root::ScriptNode>;

// Combined with E_branches for Choose. MoveBy is registered without it, and the expressions below
// call it on an object, as Target:MoveBy(1, 2).
constexpr Flag kStaticFunction = Flag::E_static;

// The registry of the examples: Game.Reset, Game.Step and Game.Stop without
// parameters or value, Player.IsAlive giving a bool, Game.Choose an int with
// the flag branches, Game.Spawn(count, visible = true), Game.SetValues(int
// array), Game.Place(spot, where: Game.Point); the flow nodes of Root; and a
// running function Game.Run whose parameters are the names the expressions
// use.
class Transcription : public CompilerAPI {
 protected:
  void SetUp() override {
    CompilerAPI::SetUp();
    // The empty fourth argument means no return type. The NoValue case depends on it: Game.Reset()
    // + 1 must fail because Reset gives nothing to add to.
    for (const char* name : {"Reset", "Step", "Stop"}) AddNode(mGame, Kind::E_function, name, "", kStaticFunction);
    NodePtr player = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Player");
    AddNode(player, Kind::E_function, "IsAlive", "bool", kStaticFunction);
    // The branches flag makes a node of this function pick its connection by the returned number,
    // not by zero against non-zero as Player.IsAlive does.
    AddNode(mGame, Kind::E_function, "Choose", "int", kStaticFunction | Flag::E_branches);
    NodePtr spawn = AddNode(mGame, Kind::E_function, "Spawn", "", kStaticFunction);
    AddNode(spawn, Kind::E_arg, "count", "int");
    // The default is stored as source text and transcribed when a call leaves the argument out, so
    // Game.Spawn(5) is expected as Game.Spawn(5, 1), with true written as 1.
    AddNode(spawn, Kind::E_arg, "visible", "bool")->m_Default = "true";
    NodePtr setValues = AddNode(mGame, Kind::E_function, "SetValues", "", kStaticFunction);
    AddNode(setValues, Kind::E_arg, "values", "int", Flag::E_array);
    NodePtr place = AddNode(mGame, Kind::E_function, "Place", "", kStaticFunction);
    AddNode(place, Kind::E_arg, "spot", "Game.Point");
    AddNode(place, Kind::E_arg, "where", "Game.Point");
    // The nameless function returning Game.Point is its constructor. A brace list given for a
    // Game.Point parameter turns into a call of it: {1, 2} becomes Game.Point(1, 2). It is both a
    // child of the structure and listed among its generated functions.
    NodePtr constructor = AddNode(mPoint, Kind::E_function, "", "Game.Point", kStaticFunction);
    AddNode(constructor, Kind::E_arg, "X", "float");
    AddNode(constructor, Kind::E_arg, "Y", "float");
    mPoint->m_GeneratedFunctions.Edit() = {constructor};
    NodePtr moveBy = AddNode(mActor, Kind::E_function, "MoveBy");
    AddNode(moveBy, Kind::E_arg, "x", "float");
    AddNode(moveBy, Kind::E_arg, "y", "float");

    // Functions called on an array value, such as Items.Add(5), are looked up on this class, so
    // Items.Fly() fails as "not an array function". The C++ type is registered under the same full
    // name once the node exists.
    NodePtr arrays = AddNode(mRoot, Kind::E_class, "ArrayValue", "Root.Abstract");
    AddNode(AddNode(arrays, Kind::E_function, "Add"), Kind::E_arg, "Value", "Root.Variant");
    mAPI->RegisterType<Root::ArrayValue>("Root.ArrayValue");

    for (const char* name : {"Start", "Comment", "SubScript", "LoopInfinite"}) AddNode(mRoot, Kind::E_function, name);
    AddNode(AddNode(mRoot, Kind::E_function, "Identifier"), Kind::E_arg, "Name", "String");
    NodePtr value = AddNode(mRoot, Kind::E_class, "Value");
    AddNode(AddNode(value, Kind::E_function, "Set", "", kStaticFunction), Kind::E_arg, "Value", "Root.Variant");
    AddNode(AddNode(mRoot, Kind::E_function, "LoopRepeat"), Kind::E_arg, "Count", "int");
    AddNode(AddNode(mRoot, Kind::E_function, "LoopWhile"), Kind::E_arg, "Condition", "bool");
    AddNode(AddNode(mRoot, Kind::E_function, "LoopUntil"), Kind::E_arg, "Condition", "bool");
    for (const char* loop : {"LoopArray", "LoopArrayReverse"}) {
      NodePtr node = AddNode(mRoot, Kind::E_function, loop);
      AddNode(node, Kind::E_arg, "Element", "Root.Variant");
      AddNode(node, Kind::E_arg, "Array", "Root.Variant");
    }
    NodePtr numeric = AddNode(mRoot, Kind::E_function, "LoopNumeric");
    for (const char* name : {"Variable", "Start", "End", "Step"}) AddNode(numeric, Kind::E_arg, name, "Root.Variant");
    NodePtr branchSwitch = AddNode(mRoot, Kind::E_function, "BranchSwitch");
    AddNode(branchSwitch, Kind::E_arg, "Value", "Root.Variant");
    AddNode(branchSwitch, Kind::E_arg, "Cases", "Root.Variant");
    for (const char* branch : {"BranchRange", "BranchDifference"}) {
      NodePtr node = AddNode(mRoot, Kind::E_function, branch);
      for (const char* name : {"A", "B", "C"}) AddNode(node, Kind::E_arg, name, "Root.Variant");
    }
    // Must follow the registration of the Root nodes, since the handles refer to nodes of this
    // tree. A test that changes the tree afterwards has to call it again, as the one removing
    // Root.Math does.
    Root::FillHandles();

    mRun = AddNode(mGame, Kind::E_function, "Run", "", kStaticFunction);
    // The types matter as much as the names: Count = Ratio needs an int target and a float source
    // to bring out math.floor, and Speed(1) fails because Speed is not an array.
    for (const char* name : {"Speed", "Index", "Item", "Count", "Total", "Step"})
      AddNode(mRun, Kind::E_arg, name, "int");
    AddNode(mRun, Kind::E_arg, "Items", "int", Flag::E_array);
    AddNode(mRun, Kind::E_arg, "Ratio", "float");
    AddNode(mRun, Kind::E_arg, "Angle", "float");
    AddNode(mRun, Kind::E_arg, "Name", "String");
    AddNode(mRun, Kind::E_arg, "Spot", "Game.Point");
    AddNode(mRun, Kind::E_arg, "Target", "Game.Actor");

    mScript = Root::Script::Func__New();
    // Clearing leaves a root node whose first child is the start node with one open connection.
    // Begin depends on that shape, and tests that build a second graph clear again to get it back.
    mScript->Func_Clear();
    mRunning = std::make_unique<TAV::ScriptContext>(nullptr);
    mRunning->mFunction = mRun;
    mRunning->mScript = mScript;
    // A plain pointer: mRunning keeps ownership and has to outlive each transcription made with
    // mContext.
    mContext.mScriptContext = mRunning.get();
  }
  void TearDown() override {
    // The context refers to both the script and Game.Run, so it goes first, and both it and the
    // script go before the base fixture takes down its own setup.
    mRunning.reset();
    mScript = nullptr;
    CompilerAPI::TearDown();
  }

  // A node with one entry per (API name, arguments), placed under `parent`
  // (the script's root by default).
  GraphPtr Add(std::initializer_list<std::pair<const char*, TAV::Array<String>>> entries, GraphPtr parent = {}) {
    // Adding a node does not make it run. It has to be reached from the start node through Begin
    // and Connect, or be the first node placed in the body of a loop or subscript that is reached.
    // Several entries in one node form one statement, as in IdentifierAndAssignment.
    GraphPtr node = Root::ScriptNode::Func__New();
    for (const auto& [name, arguments] : entries) {
      Root::ScriptNodeEntry entry;
      entry.m_Node = name;
      entry.m_Arguments = arguments;
      node->Func__Add_Entries(entry);
    }
    (parent ? parent : mScript->m_RootNode)->Func__Add_Nodes(node);
    node->Set_Script(mScript);
    return node;
  }
  GraphPtr Add(const char* name, TAV::Array<String> arguments = {}, GraphPtr parent = {}) {
    return Add({{name, arguments}}, parent);
  }
  // The order of the calls is the meaning: the first connection is the then-part of a condition,
  // value 0 of a numbered branch or the first case of a switch. A null `to` makes a connection
  // that leads nowhere.
  static void Connect(const GraphPtr& from, const GraphPtr& to) {
    from->Func__Add_Connections(Root::ScriptConnection(from, to));
  }
  // The first node after the start is `name` with three connections: to
  // Game.Step, Game.Reset and Game.Stop.
  void BeginWithThreeWays(const char* name, TAV::Array<String> arguments) {
    GraphPtr node = Add(name, std::move(arguments));
    Begin(node);
    // With the cases {1, 2} of a switch, Step belongs to 1, Reset to 2 and Stop to the rest. For a
    // range they stand for below, within and above.
    for (const char* target : {"Game.Step", "Game.Reset", "Game.Stop"}) Connect(node, Add(target));
  }
  // The start node's open connection leads to `first`.
  void Begin(const GraphPtr& first) { mScript->m_RootNode->m_Nodes[0]->m_Connections[0].m_Node = first; }
  // Compiling also has side effects that tests look at: quick locals such as var1 are entered in
  // the script's variables and in the running context's locals. The 3 selects the language of the
  // golden texts.
  String Compile() { return TAV::TranscribeScript(mRunning.get(), mScript, 3, false); }

  NodePtr mRun;
  ScriptPtr mScript;
  std::unique_ptr<TAV::ScriptContext> mRunning;
};

// ---- expressions ----

struct ExpressionCase {
  // Becomes the last part of the test's name, so it must be unique in the table and, as GoogleTest
  // demands, consist of letters, digits and underscores.
  const char* name;
  const char* text;
  // Decides what a lone "=" at the top level means: a comparison when true, an assignment when
  // false. Inside a call's arguments it compares either way, as AssignmentInsideCompares shows.
  bool condition;
  const char* lua;   // "" when the text fails
  const char* type;  // the result's type, or the error message when it fails
};

// Booleans are the numbers 1 and 0 in the expected Lua. A comparison therefore ends in "and 1 or
// 0", and a number used as a condition is tested with "~= 0", because Lua treats 0 as true. With
// Count = 2, "Count > 1 ? Index : Total" gives 1, then 1 ~= 0 holds, so Index is chosen. Array
// indices count from 0 in the source and from 1 in Lua: Items(0) reads Items[1], hence the added
// 1.
const ExpressionCase kExpressions[] = {
    {"LoneEqualsCompares", "Count = 3", true, "(((Count) == (3)) and 1 or 0)", "bool"},
    {"NotEqualStays", "Count != 3", true, "(((Count) ~= (3)) and 1 or 0)", "bool"},
    {"LessEqualStays", "Count <= 3", true, "(((Count) <= (3)) and 1 or 0)", "bool"},
    {"Assignment", "Total = Total + Step * 2", false, "Total = ((Total) + (((Step) * (2))))", "int"},
    {"AssignmentConverts", "Count = Ratio", false, "Count = math.floor(Ratio)", "int"},
    {"AssignmentInsideCompares", "Game.Spawn(Count = Index)", false, "Game.Spawn((((Count) == (Index)) and 1 or 0))",
     ""},
    {"Concatenation", "Name & \"!\"", false, "(Name) .. (\"!\")", "String"},
    {"Method", "Target.MoveBy(1, 2)", false, "Target:MoveBy(1, 2)", ""},
    {"FunctionThroughClassName", "Game.Actor.MoveBy(1, 2)", false, "Game.Actor.MoveBy(1, 2)", ""},
    {"Intrinsic", "Root.Math.Sine(Angle)", false, "math.sin(Angle)", "double"},
    {"Element", "Items(Index)", false, "Items[(Index) + 1]", "int"},
    {"ArrayFunction", "Items.Add(5)", false, "Items:Add(5)", "int"},
    {"BraceListAsConstructor", "Game.Place(Spot, {1, 2})", false, "Game.Place(Spot, Game.Point(1, 2))", ""},
    {"Not", "!Count", true, "((not ((Count) ~= 0)) and 1 or 0)", "bool"},
    {"Minus", "-Ratio", false, "(-((Ratio)))", "int"},
    {"Ternary", "Count > 1 ? Index : Total", true, "(((((Count) > (1)) and 1 or 0) ~= 0) and Index or Total)", "int"},
    {"StringEscapes", "\"a\\\"b\\tc\"", false, "\"a\\\"b\\x09c\"", "String"},
    {"LineBreakInsideALiteral", "Name & \"a\nb\"\n& \"c\"", false, "((Name) .. (\"a\\x0ab\")) .. (\"c\")", "String"},
    {"BooleansAreNumbers", "false", true, "0", "bool"},
    {"TrueIsOne", "Count = true", true, "(((Count) == (1)) and 1 or 0)", "bool"},
    // An "=" inside a literal is text, not a comparison.
    {"EqualsInsideALiteralStays", "Name = \"a=b\"", true, "(((Name) == (\"a=b\")) and 1 or 0)", "bool"},
    {"BinaryLiteralInDecimal", "Count + 0b101", false, "((Count) + (5))", "int"},
    {"HexadecimalStays", "Count + 0x1F", false, "((Count) + (0x1F))", "int"},
    {"Constant", "Game.Mood.Angry", false, "Game.Mood.Angry", "int"},
    // Failures, with their message.
    {"CompoundAssignment", "Count += 1", false, "", "Operator not supported: +="},
    {"BitOr", "Count | Index", false, "", "Operator not supported: |"},
    {"Scope", "Game::Reset", false, "", "Invalid scoping operator. Use period instead."},
    {"Brackets", "Items[1]", false, "", "Square brackets are not supported."},
    {"Character", "'x'", false, "", "Unknown internal token."},
    {"NotAnArray", "Speed(1)", false, "", "Attempting to index \"Speed\" which is not an array."},
    {"LoneBraceList", "{1, 2}", false, "", "Open curly bracket missing closing curly bracket."},
    {"Undefined", "Nowhere", false, "", "Identifier \"Nowhere\" not defined."},
    {"NotAMember", "Target.Flies", false, "", "\"Flies\" is not a member of \"Actor\"."},
    {"NotAnArrayFunction", "Items.Fly()", false, "", "\"Fly\" is not an array function."},
    {"NoValue", "Game.Reset() + 1", false, "", "Function \"Game.Reset\" does not return a value."},
    {"UnknownFunction", "Nowhere(1)", false, "", "Function \"Nowhere\" does not exist."},
    {"ParseError", "Count +", false, "", "Unexpected end of input."},
};

// Each case gets a new fixture object and so a new context. A failing case sets mCompileFailed,
// which would otherwise carry over into the next one.
class ExpressionCases : public Transcription, public testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionCases, GiveTheirLuaTextOrTheirError) {
  const ExpressionCase& c = GetParam();
  LogCapture log;
  String lua = TAV::TranscribeExpression(mContext, c.text, c.condition);
  EXPECT_EQ(lua, c.lua);
  // An empty expected text marks a failing case, and `type` then holds the message to look for in
  // the log.
  if (String(c.lua).empty()) {
    EXPECT_TRUE(mContext.mCompileFailed);
    EXPECT_TRUE(log.Contains(String("Transcription Error: ") + c.type))
        << (log.Messages().empty() ? "" : log.Messages()[0]);
  } else {
    // Stops the test here if no operand was left, since the next line reads the last one. That
    // operand carries the type of the whole expression.
    ASSERT_FALSE(mContext.mOperands.empty());
    EXPECT_EQ(TypeName(mContext.mOperands.back()), c.type);
    // The streamed message is evaluated only when the check fails, that is, when there is at least
    // one message, so the index is in range.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Transcription, ExpressionCases, testing::ValuesIn(kExpressions),
                         [](const testing::TestParamInfo<ExpressionCase>& info) { return info.param.name; });

TEST_F(Transcription, AnExpressionMetAgainIsTakenFromTheCompilationsResults) {
  EXPECT_EQ(TAV::TranscribeExpression(mContext, "Count + 1", false), "((Count) + (1))");
  // Emptied so that the later size of 1 can only come from the second call: a remembered result
  // must supply its type again as well as its text.
  mContext.mOperands.clear();
  // Another meaning of Count would show if the text were walked again.
  mRunning->mFunction = nullptr;
  EXPECT_EQ(TAV::TranscribeExpression(mContext, "Count + 1", false), "((Count) + (1))");
  EXPECT_EQ(mContext.mOperands.size(), 1u);
  // An empty expression gives empty text and adds no operand, so the count stays at 1.
  EXPECT_EQ(TAV::TranscribeExpression(mContext, "", false), "");
  EXPECT_EQ(mContext.mOperands.size(), 1u);
}

TEST_F(Transcription, OnlyTheFirstErrorOfACompilationIsLogged) {
  LogCapture log;
  EXPECT_EQ(TAV::TranscribeExpression(mContext, "Count +", false), "");
  EXPECT_EQ(TAV::TranscribeExpression(mContext, "Count +", false), "");
  // The second call fails as well but stays silent, as the context is already marked as failed.
  // The assertion stops the test before an index into an empty list.
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(log.Messages()[0], "Transcription Error: Unexpected end of input.\n\nExpression: Count +");
}

TEST_F(Transcription, RewritingsBeforeParsing) {
  // Braces outside a literal turn into a _TAV_CURLY call, which lets a brace list be parsed like a
  // function call. Those inside "{x}" are text and stay.
  EXPECT_EQ(TAV::TranscribeCurly("f({1, \"{x}\"})"), "f(_TAV_CURLY(1, \"{x}\"))");
  // A line break outside a literal is dropped, while one inside becomes the two characters \n. The
  // escaped quote before the last break must not end the literal, or that break would be dropped
  // too.
  EXPECT_EQ(TAV::FoldNewlines("a +\nb & \"x\ny\\\"\nz\""), "a +b & \"x\\ny\\\"\\nz\"");
  // Only commas outside parentheses, braces and literals separate, so four arguments come out. The
  // blank after each comma stays with the argument that follows it.
  EXPECT_EQ(TAV::SplitArguments("1, f(2, 3), {4, 5}, \"6,7\""),
            (TAV::Array<String>{"1", " f(2, 3)", " {4, 5}", " \"6,7\""}));
  // Empty text gives one empty argument, not an empty list; callers that count arguments have to
  // allow for that.
  EXPECT_EQ(TAV::SplitArguments(""), (TAV::Array<String>{""}));
}

// An escaped quote or backslash inside a literal neither ends it nor lets
// the rewritings touch the rest of it.
TEST_F(Transcription, EscapesInsideLiteralsKeepTheLiteralWhole) {
  EXPECT_EQ(TAV::TranscribeCurly("f({\"a\\\"{b}\", 1})"), "f(_TAV_CURLY(\"a\\\"{b}\", 1))");
  // The literal holds an escaped backslash, so the quote after it does close the literal. The
  // break that follows is then outside and is dropped instead of being escaped.
  EXPECT_EQ(TAV::FoldNewlines("\"a\\\\\"\n& \"b\""), "\"a\\\\\"& \"b\"");
  EXPECT_EQ(TAV::SplitArguments("\"a\\\", b\", 1"), (TAV::Array<String>{"\"a\\\", b\"", " 1"}));
  // Here too the second backslash is used up by the first, so the literal ends and the comma
  // separates. The parenthesis left open does no harm: the rest of the text becomes the last
  // argument.
  EXPECT_EQ(TAV::SplitArguments("\"a\\\\\", (b"), (TAV::Array<String>{"\"a\\\\\"", " (b"}));
}

// ---- graphs: the worked examples ----

TEST_F(Transcription, StatementsFollowTheirFirstConnection) {
  GraphPtr reset = Add("Game.Reset");
  GraphPtr step = Add("Game.Step");
  Begin(reset);
  Connect(reset, step);
  Connect(reset, Add("Game.Stop"));  // a second connection of a statement is not followed
  EXPECT_EQ(Compile(), "Game.Reset();\nGame.Step();\n");
}

TEST_F(Transcription, IdentifierAndAssignment) {
  // The two entries of one node make one assignment: the identifier gives the target and Set the
  // value.
  Begin(Add({{"Root.Identifier", {"Speed"}}, {"Root.Value.Set", {"Speed * 2"}}}));
  EXPECT_EQ(Compile(), "Speed = ((Speed) * (2));\n");
}

TEST_F(Transcription, MissingArgumentsTakeTheirDefaults) {
  Begin(Add("Game.Spawn", {"5"}));
  EXPECT_EQ(Compile(), "Game.Spawn(5, 1);\n");
}

TEST_F(Transcription, ABraceListForAnArrayBecomesAMerge) {
  // The array flag of the parameter selects the merge; for a Game.Point parameter a brace list
  // becomes a constructor call instead.
  Begin(Add("Game.SetValues", {"{1, 2, 3}"}));
  EXPECT_EQ(Compile(), "Game.SetValues(_TAV_ARRAY_MERGE(1, 2, 3));\n");
}

TEST_F(Transcription, ConditionNode) {
  GraphPtr alive = Add("Player.IsAlive");
  Begin(alive);
  Connect(alive, Add("Game.Step"));
  Connect(alive, Add("Game.Reset"));
  EXPECT_EQ(Compile(), "if (Player.IsAlive()) ~= 0 then\n\tGame.Step();\nelse\n\tGame.Reset();\nend\n");
}

TEST_F(Transcription, ANodeReachedTwiceIsLabelledAndJumpedTo) {
  GraphPtr alive = Add("Player.IsAlive");
  GraphPtr step = Add("Game.Step");
  GraphPtr reset = Add("Game.Reset");
  Begin(alive);
  Connect(alive, step);
  Connect(alive, reset);
  // The walk goes down the then-part first, so Reset is written after Step, where it gets the
  // label. The else-part reaches it second and holds nothing but the jump.
  Connect(step, reset);
  EXPECT_EQ(Compile(),
            "if (Player.IsAlive()) ~= 0 then\n\tGame.Step();\n::g1::\n\tGame.Reset();\nelse\ngoto g1\nend\n");
  // Compiling again gives the same text: marks and numbers start afresh.
  EXPECT_EQ(Compile(),
            "if (Player.IsAlive()) ~= 0 then\n\tGame.Step();\n::g1::\n\tGame.Reset();\nelse\ngoto g1\nend\n");
}

// The first node of the script or of a body is entered by the walk: a
// connection back to it is a second way in, so it gets a label to jump to.
TEST_F(Transcription, AConnectionBackToAFirstNodeJumpsToItsLabel) {
  GraphPtr loop = Add("Root.LoopInfinite");
  GraphPtr step = Add("Game.Step", {}, loop);
  GraphPtr reset = Add("Game.Reset", {}, loop);
  Connect(step, reset);
  Connect(reset, step);
  Begin(loop);
  EXPECT_EQ(Compile(), "while (1) ~= 0 do\n::g1::\n\tGame.Step();\n\tGame.Reset();\ngoto g1\nend\n");
  mScript->Func_Clear();
  GraphPtr again = Add("Game.Step");
  Begin(again);
  // The start node writes no statement of its own, so its label stands directly before Game.Step
  // and the jump repeats that call.
  Connect(again, mScript->m_RootNode->m_Nodes[0]);
  EXPECT_EQ(Compile(), "::g1::\nGame.Step();\ngoto g1\n");
}

TEST_F(Transcription, WaitingNode) {
  GraphPtr alive = Add("Player.IsAlive");
  // A waiting node polls instead of branching. While IsAlive gives 0, the negated condition is 1
  // and the loop delays; once it gives 1, the loop ends and the first connection follows as plain
  // statements, without an if.
  alive->m_Wait = true;
  Begin(alive);
  Connect(alive, Add("Game.Reset"));
  EXPECT_EQ(Compile(),
            "while (((not ((Player.IsAlive()) ~= 0)) and 1 or 0)) ~= 0 do\n\tRoot.Delay(Root.Time(0));\nend\n"
            "Game.Reset();\n");
}

TEST_F(Transcription, NumberedBranchNode) {
  GraphPtr choose = Add("Game.Choose");
  Begin(choose);
  Connect(choose, Add("Game.Step"));
  Connect(choose, Add("Game.Reset"));
  // The result is kept in var1 so that Choose is called once however many branches compare it. The
  // connection's position is the value it stands for: 0 runs Step, 1 runs Reset, and 2 would run
  // neither because no else is written.
  EXPECT_EQ(Compile(),
            "var1 = Game.Choose()\nif ((((var1) == (0)) and 1 or 0)) ~= 0 then\n\tGame.Step();\n"
            "elseif ((((var1) == (1)) and 1 or 0)) ~= 0 then\n\tGame.Reset();\nend\n");
  // The quick local takes its type from Choose's return type, and it is recorded in the script as
  // well as in the running context.
  EXPECT_EQ(mScript->m_Variables.mValues["var1"].Get_Type().lock(), Node("int"));
  EXPECT_EQ(mRunning->mLocals.mValues["var1"].Get_Type().lock(), Node("int"));
}

TEST_F(Transcription, SwitchNode) {
  BeginWithThreeWays("Root.BranchSwitch", {"Speed", "{1, 2}"});
  // One connection more than there are cases makes the last one the else-part: Speed 1 runs Step,
  // 2 runs Reset and 7 runs Stop.
  EXPECT_EQ(Compile(),
            "var1 = Speed\nif ((((var1) == (1)) and 1 or 0)) ~= 0 then\n\tGame.Step();\n"
            "elseif ((((var1) == (2)) and 1 or 0)) ~= 0 then\n\tGame.Reset();\nelse\n\tGame.Stop();\nend\n");
  EXPECT_EQ(mScript->m_Variables.mValues["var1"].Get_Type().lock(), Node("int")) << "deduced from Speed";
}

TEST_F(Transcription, ASwitchWithOneConnectionAlwaysRunsIt) {
  // With a single connection no comparison is written, so Step runs for Speed 7 although the only
  // case is 1. The value is still assigned to var1.
  GraphPtr branch = Add("Root.BranchSwitch", {"Speed", "{1}"});
  Begin(branch);
  Connect(branch, Add("Game.Step"));
  EXPECT_EQ(Compile(), "var1 = Speed\nGame.Step();\n");
}

TEST_F(Transcription, RepeatLoop) {
  GraphPtr loop = Add("Root.LoopRepeat", {"3"});
  Add("Game.Step", {}, loop);
  Begin(loop);
  // The counter takes the values 0, 1 and 2, which makes three rounds, and it is raised after the
  // body.
  EXPECT_EQ(Compile(),
            "var1 = 0\nwhile ((((var1) < (3)) and 1 or 0)) ~= 0 do\n\tGame.Step();\n\tvar1 = ((var1) + (1))\nend\n");
}

TEST_F(Transcription, ArrayLoop) {
  GraphPtr loop = Add("Root.LoopArray", {"Item", "Items"});
  Add("Game.Step", {}, loop);
  Begin(loop);
  // The counter runs from 0 to one less than the length, and the element is fetched before the
  // body with 1 added for Lua. For an empty array 0 < 0 is false at once, so Item keeps its value.
  EXPECT_EQ(Compile(),
            "var1 = 0\nwhile ((((var1) < (#Items)) and 1 or 0)) ~= 0 do\n\tItem = Items[(var1) + 1]\n\tGame.Step();\n"
            "\tvar1 = ((var1) + (1))\nend\n");
}

TEST_F(Transcription, NumericLoop) {
  // The loop counts in the named variable itself, so no quick local appears. The end value is
  // included: 0 to 9 with step 1 makes ten rounds.
  GraphPtr loop = Add("Root.LoopNumeric", {"Index", "0", "9", "1"});
  Add("Game.Step", {}, loop);
  Begin(loop);
  EXPECT_EQ(
      Compile(),
      "Index = 0\nwhile ((((Index) <= (9)) and 1 or 0)) ~= 0 do\n\tGame.Step();\n\tIndex = ((Index) + (1))\nend\n");
}

TEST_F(Transcription, ANumericLoopWithADownwardOrUnknownStep) {
  GraphPtr down = Add("Root.LoopNumeric", {"Index", "9", "0", "-1"});
  Add("Game.Step", {}, down);
  Begin(down);
  // The sign of a literal step is known while compiling, so -1 simply turns the comparison round
  // to >=.
  EXPECT_NE(Compile().find("while ((((Index) >= (0)) and 1 or 0)) ~= 0 do\n"), String::npos);
  // Argument 3 is the step. With a variable there, the sign has to be tested at run time, and both
  // comparisons are written: <= for a step of 0 or more, >= otherwise. The "and ... or" choice
  // works because its middle part is 1 or 0, and Lua takes both as true, so a failed first
  // comparison does not fall through to the second.
  down->m_Entries[0].m_Arguments[3] = "Step";
  EXPECT_NE(Compile().find("while ((((((Step) >= (0)) and 1 or 0) ~= 0) and (((Index) <= (0)) and 1 or 0) or "
                           "(((Index) >= (0)) and 1 or 0))) ~= 0 do\n"),
            String::npos);
}

TEST_F(Transcription, RangeAndDifferenceBranches) {
  // Both bounds belong to the middle way: Speed 0 runs Step, 1 and 5 run Reset, and 6 runs Stop.
  // Value and bounds are stored first, so each is evaluated once.
  BeginWithThreeWays("Root.BranchRange", {"Speed", "1", "5"});
  EXPECT_EQ(
      Compile(),
      "var1 = Speed\nvar2 = 1\nvar3 = 5\nif ((((var1) < (var2)) and 1 or 0)) ~= 0 then\n\tGame.Step();\n"
      "elseif (((((((var2) <= (var1)) and 1 or 0)) ~= 0 and ((((var1) <= (var3)) and 1 or 0)) ~= 0) and 1 or 0)) ~= 0 "
      "then\n\tGame.Reset();\nelseif ((((var1) > (var3)) and 1 or 0)) ~= 0 then\n\tGame.Stop();\nend\n");
  mScript->Func_Clear();
  GraphPtr difference = Add("Root.BranchDifference", {"Speed", "Index", "2"});
  Begin(difference);
  Connect(difference, Add("Game.Step"));
  // The open second connection yields no else-part. With Speed 5 and Index 3 the difference is 2,
  // which still counts as within the limit and runs Step.
  Connect(difference, nullptr);
  EXPECT_EQ(Compile(), "if ((((math.abs(((Speed) - (Index)))) <= (2)) and 1 or 0)) ~= 0 then\n\tGame.Step();\nend\n");
}

TEST_F(Transcription, OtherLoopsAndTheSubScript) {
  // The nodes are chained in this order, so the golden text lists them one after another.
  // LoopUntil tests its negated condition before the body, and the reverse loop starts at the
  // length minus 1, which is -1 for an empty array and ends it at once. The subscript writes its
  // body in place, without a block of its own.
  GraphPtr loops[] = {Add("Root.LoopWhile", {"Speed < 3"}),
                      Add("Root.LoopUntil", {"Speed < 3"}),
                      Add("Root.LoopArrayReverse", {"Item", "Items"}),
                      Add("Root.SubScript"),
                      Add("Root.LoopInfinite"),
                      Add("Root.LoopRepeat", {"2"})};
  // One body fewer than there are loops: the LoopRepeat at the end stays empty on purpose.
  const char* bodies[] = {"Game.Step", "Game.Step", "Game.Step", "Game.Stop", "Root.LoopBreak"};
  for (int i = 0; i < 5; ++i) Add(bodies[i], {}, loops[i]);
  Begin(loops[0]);
  for (int i = 0; i < 5; ++i) Connect(loops[i], loops[i + 1]);
  // A loop without body node writes nothing.
  EXPECT_EQ(Compile(),
            "while ((((Speed) < (3)) and 1 or 0)) ~= 0 do\n\tGame.Step();\nend\n"
            "while (((not (((((Speed) < (3)) and 1 or 0)) ~= 0)) and 1 or 0)) ~= 0 do\n\tGame.Step();\nend\n"
            "var1 = ((#Items) - (1))\nwhile ((((var1) >= (0)) and 1 or 0)) ~= 0 do\n\tItem = Items[(var1) + 1]\n"
            "\tGame.Step();\n\tvar1 = ((var1) - (1))\nend\n"
            "Game.Stop();\n"
            "while (1) ~= 0 do\n\tbreak;\nend\n");
}

TEST_F(Transcription, LabelsAndQuickLocalsShareTheCounter) {
  GraphPtr alive = Add("Player.IsAlive");
  GraphPtr step = Add("Game.Step");
  GraphPtr loop = Add("Root.LoopRepeat", {"2"});
  Add("Game.Stop", {}, loop);
  Begin(alive);
  Connect(alive, step);
  // Both ways lead to the same node, so it needs label number 1. The loop's counter, named later,
  // therefore becomes var2 and not var1.
  Connect(alive, step);
  Connect(step, loop);
  EXPECT_EQ(Compile(),
            "if (Player.IsAlive()) ~= 0 then\n::g1::\n\tGame.Step();\n\tvar2 = 0\n"
            "\twhile ((((var2) < (2)) and 1 or 0)) ~= 0 do\n\t\tGame.Stop();\n\t\tvar2 = ((var2) + (1))\n\tend\n"
            "else\ngoto g1\nend\n");
}

TEST_F(Transcription, ScriptsAlreadyInTheLanguageOrWithOnlyTheStartNode) {
  // Nothing is connected yet, and the start node alone produces no text.
  EXPECT_EQ(Compile(), "");
  ScriptPtr lua = Root::Script::Func__New();
  lua->Setup(Root::Enum_ScriptLanguage::E_Lua, nullptr, "x = 1");
  // The script already holds Lua, so its text comes back unchanged and no graph is walked.
  EXPECT_EQ(TAV::TranscribeScript(mRunning.get(), lua, 3, false), "x = 1");
  // A graph asked for in a language without transcription gives nothing.
  Begin(Add("Game.Step"));
  EXPECT_EQ(TAV::TranscribeScript(mRunning.get(), mScript, 4, false), "");
}

TEST_F(Transcription, AFailedExpressionDropsTheWholeText) {
  Begin(Add("Game.Spawn", {"Count +"}));
  LogCapture log;
  EXPECT_EQ(Compile(), "");
  // The last argument makes no difference to a failure: the text is empty with true as well.
  EXPECT_EQ(TAV::TranscribeScript(mRunning.get(), mScript, 3, true), "");
}

// An API description without the operators' class: each operator is an
// error that names the node it needs, and a graph whose loop counts with one
// compiles to nothing rather than to a loop whose counter never advances.
TEST_F(Transcription, AnOperatorWhoseNodeIsMissingIsAnError) {
  mRoot->Func__Remove_Children(Node("Root.Math"));
  // Filling the handles again makes the removal take effect for the operators, which are found
  // through them.
  Root::FillHandles();
  for (const auto& [text, node] :
       {std::pair{"Count + 1", "Root.Math.Add"}, std::pair{"Count * 2", "Root.Math.Multiply"},
        std::pair{"Count \\ 2", "Root.Math.DivideInt"}}) {
    // A new context for each operator, since a context reports only its first error and stays
    // failed afterwards.
    TAV::TranscriptionContext context(3, mRunning.get());
    LogCapture log;
    EXPECT_EQ(TAV::TranscribeExpression(context, text, false), "") << text;
    EXPECT_TRUE(context.mCompileFailed) << text;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{String("Transcription Error: Operator not found: ") + node +
                                                       "\n\nExpression: " + text});
  }
  // No operator is written in this graph; the addition comes from the loop's own counter, var1 +
  // 1, and its error must fail the compilation too.
  GraphPtr loop = Add("Root.LoopRepeat", {"3"});
  Add("Game.Step", {}, loop);
  Begin(loop);
  LogCapture log;
  EXPECT_EQ(Compile(), "");
  EXPECT_TRUE(log.Contains("Operator not found: Root.Math.Add"));
}

TEST_F(Transcription, AnUnresolvedEntryIsSkippedWithAWarning) {
  GraphPtr unknown = Add("Game.Vanished");
  Begin(unknown);
  Connect(unknown, Add("Game.Step"));
  LogCapture log;
  // Skipping the entry does not cut the chain: the node's connection is still followed, and the
  // compilation does not count as failed.
  EXPECT_EQ(Compile(), "Game.Step();\n");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Unresolved script node: Game.Vanished"));
}

TEST_F(Transcription, DefaultValuesOfParameters) {
  NodePtr f = AddNode(mGame, Kind::E_function, "Defaults");
  AddNode(f, Kind::E_arg, "off", "bool")->m_Default = "false";
  AddNode(f, Kind::E_arg, "text", "String");
  AddNode(f, Kind::E_arg, "list", "int", Flag::E_array);
  AddNode(f, Kind::E_arg, "mood", "Game.Mood");
  AddNode(f, Kind::E_arg, "actor", "Game.Actor");
  AddNode(f, Kind::E_arg, "any", "Root.Variant");
  AddNode(f, Kind::E_arg, "none");
  // One entry per parameter, in the order added above. The loop runs over the parameters, so a new
  // one needs its expected text here, or the index would leave this array.
  const char* expected[] = {"0", "\"\"", "{}", "Game.Mood.Calm", "null", "0", ""};
  for (int i = 0; i < f->m_Children.size(); ++i) EXPECT_EQ(TAV::TranscribeLiteral(f->m_Children[i]), expected[i]) << i;
  // A structure: its constructor's defaults, or {0} without one.
  NodePtr zero = AddNode(mPoint, Kind::E_function, "", "Game.Point");
  NodePtr holder = AddNode(mGame, Kind::E_function, "Hold");
  AddNode(holder, Kind::E_arg, "at", "Game.Point");
  EXPECT_EQ(TAV::TranscribeLiteral(holder->m_Children[0]), "{}");
  // Added after the first call on purpose: the changed result shows that the literal is worked out
  // from the constructor's current parameters.
  AddNode(zero, Kind::E_arg, "X", "float")->m_Default = "1.5";
  EXPECT_EQ(TAV::TranscribeLiteral(holder->m_Children[0]), "{1.5}");
}

TEST_F(Transcription, NestedBraceListsInArrays) {
  NodePtr f = AddNode(mGame, Kind::E_function, "Points");
  AddNode(f, Kind::E_arg, "points", "Game.Point", Flag::E_array);
  // The parameter is an array of Game.Point, so each inner list becomes a constructor call and the
  // outer one merges them.
  EXPECT_EQ(TAV::TranscribeArguments(mContext, f, {"{{1,2},{3,4}}"}, {}, 0),
            "Root.Array.Merge(Game.Point(1, 2), Game.Point(3, 4))");
  EXPECT_EQ(TAV::TranscribeArguments(mContext, f, {"{{1,2}, {3,4}}"}, {}, 0),
            "Root.Array.Merge(Game.Point(1, 2),  {3,4})");
}

TEST_F(Transcription, AQuickLocalWithoutTypeIsRecordedUntyped) {
  LogCapture log;
  String name;
  // With no value there is nothing to assign, so only the line end is returned, without the
  // indent. The name is still chosen and handed back through the second argument.
  EXPECT_EQ(TAV::DeduceQuickLocal(mContext, name, {}, "", "\t"), "\n");
  EXPECT_EQ(name, "var1");
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not deduce type for quick local var1, from: "));
  EXPECT_TRUE(mScript->m_Variables.mValues.count("var1"));
}

TEST_F(Transcription, AContextWithoutScriptCompilesWithTheScriptItRuns) {
  GraphPtr branch = Add("Root.BranchSwitch", {"Speed", "{1}"});
  Begin(branch);
  Connect(branch, Add("Game.Step"));
  // Compile passes mScript itself, and the compilation puts it into the context, where it remains
  // afterwards. Without it the quick local var1 would have no script to be recorded in.
  mRunning->mScript = nullptr;
  EXPECT_EQ(Compile(), "var1 = Speed\nGame.Step();\n");
  EXPECT_EQ(mRunning->mScript, mScript);
  EXPECT_TRUE(mScript->m_Variables.mValues.count("var1"));
}

// Stored graphs are input: a long chain of nodes compiles without a deep
// recursion, and bodies nested beyond any real script end the compilation.
TEST_F(Transcription, LongChainsAndDeepNesting) {
  GraphPtr previous;
  for (int i = 0; i < 20000; ++i) {
    GraphPtr node = Add("Game.Step");
    previous ? Connect(previous, node) : Begin(node);
    previous = node;
  }
  // Each statement takes 13 characters, so 260000 are expected. Comparing sizes avoids printing
  // the whole text on a failure.
  EXPECT_EQ(Compile().size(), 20000u * String("Game.Step();\n").size());

  mScript->Func_Clear();
  // Without this the first node of the new graph would be connected to the old chain instead of to
  // the start node.
  previous = nullptr;
  for (int i = 0; i < 300; ++i) {
    GraphPtr alive = Add("Player.IsAlive");
    if (previous) {
      // The first connection of a condition opens its then-part, so each node lies one block
      // deeper than the one before. A chain of plain statements stays at one level, which is why
      // 20000 of those pass and 300 of these do not.
      Connect(previous, alive);
      Connect(previous, nullptr);
    } else {
      Begin(alive);
    }
    previous = alive;
  }
  LogCapture log;
  EXPECT_EQ(Compile(), "");
  EXPECT_TRUE(log.Contains("Script nodes nested too deeply."));
}

TEST(TranscriptionDeathTest, AQuickLocalNeedsAScript) {
  // Uses no fixture, because the point is a context without a running script: there is nowhere to
  // record the variable, so the assertion has to end the process.
  TAV::TranscriptionContext context(3, nullptr);
  String name;
  EXPECT_DEATH(TAV::DeduceQuickLocal(context, name, {}, "", ""), "Failed assertion: script");
}

}  // namespace
}  // namespace tavtest
