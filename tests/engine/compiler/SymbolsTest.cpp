// What names mean in the running script context, the operand checks, operand
// texts, conversions to a target type, operator forms and the conditional
// operator.
#include <gtest/gtest.h>

#include "CompilerAPI.h"
#include "base/Variant.h"
#include "engine/compiler/Symbols.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using TAV::TranscriptionOperand;
using Visibility = Root::Enum_APINodeVisibility;

// A running context for Game.Actor.Jump(height, loud) of a Game.Actor,
// compiling a script whose own API node declares a local "Health" (String)
// and whose variables hold "Counter" (int).
class SymbolsTest : public CompilerAPI {
 protected:
  // The script is created here but not yet tied to the running context. Tests that want its nodes
  // and variables to be seen set mRunning->mScript themselves; in the others only function, class
  // and registry answer.
  void SetUp() override {
    CompilerAPI::SetUp();
    mScript = Root::Script::Func__New();
    mScript->m_API = MakeNode(Kind::E_node, "Script");
    mRunning = std::make_unique<TAV::ScriptContext>(nullptr);
    mRunning->mFunction = Node("Game.Actor.Jump");
    mRunning->mClassNode = mActor;
    // A raw pointer, so the context does not keep mRunning alive; the fixture has to hold it for
    // as long as names are resolved.
    mContext.mScriptContext = mRunning.get();
  }
  // Releases the fixture's own objects before the base fixture is torn down, the reverse of SetUp.
  void TearDown() override {
    mRunning.reset();
    mScript = nullptr;
    CompilerAPI::TearDown();
  }

  TranscriptionOperand Resolve(const String& name) { return TAV::ResolveSymbol(mContext, name); }
  // "type|flags|node" of an operand, each as a dotted name or number.
  String Describe(const TranscriptionOperand& operand) {
    // The operand refers to its node weakly. If there is no node or it is gone, lock() gives null
    // and the last part stays empty, as in "int|0|" for a script variable.
    NodePtr node = operand.node.lock();
    return TypeName(operand) + "|" + std::to_string(operand.flags) + "|" + (node ? node->Func_GetURI() : "");
  }

  TAV::StrongPtr<Root::Script> mScript;
  std::unique_ptr<TAV::ScriptContext> mRunning;
};

// Names are tried as parameters of the running function, then as members of its class, and as full
// paths in the registry. A class name gives a node but no type, which is how later checks tell it
// from a value. An unknown name is not an error at this point: it comes back with its text but
// without type and node, and ResolveIdentifier reports it.
TEST_F(SymbolsTest, NamesOfTheRunningFunctionClassAndRegistry) {
  AddNode(mActor, Kind::E_property, "loud", "String");  // shadowed by the parameter
  EXPECT_EQ(Describe(Resolve("height")), "float|0|Game.Actor.Jump.height");
  EXPECT_EQ(Describe(Resolve("loud")), "bool|0|Game.Actor.Jump.loud");
  EXPECT_EQ(Describe(Resolve("Health")), "int|0|Game.Actor.Health");
  EXPECT_EQ(Describe(Resolve("Game.Actor")), "|0|Game.Actor");
  EXPECT_EQ(Describe(Resolve("Game.Player.Score")), "int|0|Game.Player.Score");
  // The flags of the function node show up in the operand, here intrinsic and static together.
  EXPECT_EQ(Describe(Resolve("Root.Math.Sine")),
            "double|" + std::to_string(TAV::kOperandIntrinsic | TAV::kOperandStatic) + "|Root.Math.Sine");
  EXPECT_EQ(Describe(Resolve("Nowhere")), "|0|");
  EXPECT_EQ(Resolve("Nowhere").text, "Nowhere");
}

// With a script attached, its names win over the parameter and the class property of the same
// name: "height" is no longer the float parameter, and "Health" no longer the int of Game.Actor.
TEST_F(SymbolsTest, TheScriptsOwnNodesAndVariablesComeFirst) {
  mRunning->mScript = mScript;
  AddNode(mScript->m_API, Kind::E_property, "Health", "String");
  // A variable has no node, so its type is taken from the value it holds: an int32_t gives "int".
  mScript->m_Variables.mValues["Counter"] = Root::Variant(int32_t(3));
  mScript->m_Variables.mValues["height"] = Root::Variant(String("x"));
  EXPECT_EQ(Describe(Resolve("Health")), "String|0|Script.Health");
  EXPECT_EQ(Describe(Resolve("Counter")), "int|0|");
  EXPECT_EQ(Describe(Resolve("height")), "String|0|");
  EXPECT_EQ(Describe(Resolve("Script")), "|0|Script");
}

// With no object set, the type is the class the running method belongs to. Once there is an
// object, its own type is used instead.
TEST_F(SymbolsTest, ThisIsTheObjectOrTheMethodsClass) {
  EXPECT_EQ(Describe(Resolve("this")), "Game.Actor|0|");
  mRunning->mThis = mPlayer;  // an API node object
  EXPECT_EQ(Describe(Resolve("this")), "Root.APINode|0|");
  mRunning->mThis = nullptr;
  // The class node is still Game.Actor here, so it is the static function that leaves "this"
  // without a type.
  mRunning->mFunction = Node("Root.Math.Sine");  // static: no instance
  EXPECT_EQ(Describe(Resolve("this")), "|0|");
}

// The answer does not depend on a running script, so it has to be the same after the script
// context is taken away.
TEST_F(SymbolsTest, NullIsAPointerOfTheObjectBase) {
  EXPECT_EQ(Describe(Resolve("null")), "Root.Abstract|256|");
  mContext.mScriptContext = nullptr;
  EXPECT_EQ(Describe(Resolve("null")), "Root.Abstract|256|");
}

// The running function is a property here. The name alone is not enough: without a local called
// "Value" it stays undefined.
TEST_F(SymbolsTest, ValueInAPropertyScriptNeedsTheLocal) {
  mRunning->mFunction = Node("Game.Actor.Name");
  EXPECT_EQ(Describe(Resolve("Value")), "|0|");
  // The local holds an empty Variant, so the type String has to come from the property and not
  // from the value.
  mRunning->mLocals.mValues["Value"] = Root::Variant();
  EXPECT_EQ(Describe(Resolve("Value")), "String|0|");
}

// The event declares an int argument of the same name, yet the class node decides. It is set to
// Game.Player although the event belongs to Game.Actor, to show that the running class counts and
// not the declaring one.
TEST_F(SymbolsTest, OwnerInAnEventIsTheClass) {
  mRunning->mFunction = AddNode(mActor, Kind::E_event, "Hit");
  AddNode(mRunning->mFunction, Kind::E_arg, "owner", "int");
  mRunning->mClassNode = mPlayer;
  EXPECT_EQ(Describe(Resolve("owner")), "Game.Player|0|");
  // Without a class node the name falls back to the declared argument.
  mRunning->mClassNode = nullptr;
  EXPECT_EQ(Describe(Resolve("owner")), "int|0|Game.Actor.Hit.owner");
}

// An operand fails if it has neither type nor node, if its type or node is secret, or if it names
// a class where the called function expects a value.
TEST_F(SymbolsTest, OperandChecksReportEachOperandThatIsNoValue) {
  NodePtr secretType = AddNode(mGame, Kind::E_class, "Hidden");
  secretType->m_Visibility = Visibility::E_secret;
  NodePtr secretNode = AddNode(mGame, Kind::E_property, "Secret", "int");
  secretNode->m_Visibility = Visibility::E_secret;
  // Takes an int first and an API node second, so the same class name is wrong at position 0 and
  // right at position 1.
  NodePtr takesNode = AddNode(mGame, Kind::E_function, "Describe", "String");
  AddNode(takesNode, Kind::E_arg, "value", "int");
  AddNode(takesNode, Kind::E_arg, "node", "Root.APINode");

  struct Case {
    TranscriptionOperand operand;
    NodePtr function;
    // The index of the checked operand, which is matched with the argument of the function at the
    // same index.
    int position;
    String message;  // "" when the operand is fine
  };
  // With no function given, a class name passes. With mActor as the function and position 5 there
  // is no argument to match, and the class name is reported as a type.
  const Case cases[] = {
      {Operand("x", "int"), nullptr, 0, ""},
      {Operand("h", "Game.Hidden"), nullptr, 0, "Identifier \"h\" not defined."},
      {{"Game.Actor", {}, 0, mActor}, nullptr, 0, ""},
      {{"Game.Actor", {}, 0, mActor}, takesNode, 1, ""},
      {{"Game.Actor", {}, 0, mActor},
       takesNode,
       0,
       "Identifier \"Game.Actor\" specifies a type and not a variable or expression."},
      {{"Game.Actor", {}, 0, mActor},
       mActor,
       5,
       "Identifier \"Game.Actor\" specifies a type and not a variable or expression."},
      {{"Game.Secret", {}, 0, secretNode}, nullptr, 0, "Identifier \"Game.Secret\" not defined."},
      {Operand("nothing"), nullptr, 0, "Identifier \"nothing\" not defined."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand.text + " at " + std::to_string(c.position));
    LogCapture log;
    // A new context for each row, because the failure mark of one row would otherwise still be set
    // in the next.
    TAV::TranscriptionContext context(3, nullptr);
    TAV::Array<TranscriptionOperand> operands;
    // Valid operands fill the places before the checked one, so that a failure can only come from
    // that one.
    for (int i = 0; i < c.position; ++i) operands.push_back(Operand("filler", "int"));
    operands.push_back(c.operand);
    TAV::ResolveIdentifier(context, operands, c.function);
    EXPECT_EQ(context.mCompileFailed, !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_TRUE(log.Contains("Transcription Error: " + c.message));
    }
  }
}

// Both a and c are undefined, with a good operand between them, and the log must hold the message
// for a alone. No expression was set, so the message ends after "Expression: ".
TEST_F(SymbolsTest, EveryOperandIsCheckedAndOnlyTheFirstFailureLogged) {
  LogCapture log;
  TAV::ResolveIdentifier(mContext, {Operand("a"), Operand("b", "int"), Operand("c")}, nullptr);
  EXPECT_TRUE(mContext.mCompileFailed);
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Transcription Error: Identifier \"a\" not defined.\n\nExpression: "});
}

// A reference to a function or event is written as a call, while a reference to a class keeps its
// plain text.
TEST_F(SymbolsTest, FunctionReferencesBecomeCalls) {
  NodePtr noArguments = AddNode(mGame, Kind::E_function, "Now", "float");
  LogCapture log;
  EXPECT_EQ(TAV::TranscribeOperand(mContext, {"Game.Now", {}, 0, noArguments}), "Game.Now()");
  EXPECT_EQ(TAV::TranscribeOperand(mContext, Operand("x", "int")), "x");
  EXPECT_FALSE(mContext.mCompileFailed);
  // Jump takes arguments, so a bare reference is an error. The call text is returned all the same,
  // and the failure shows in the log.
  EXPECT_EQ(TAV::TranscribeOperand(mContext, {"self:Jump", {}, 0, Node("Game.Actor.Jump")}), "self:Jump()");
  EXPECT_TRUE(log.Contains("Transcription Error: Function used without arguments."));
  NodePtr event = AddNode(mActor, Kind::E_event, "Landed");
  // Events are written as calls in the same way as functions.
  EXPECT_EQ(TAV::TranscribeOperand(mContext, {"self:Landed", {}, 0, event}), "self:Landed()");
  EXPECT_EQ(TAV::TranscribeOperand(mContext, {"Game.Actor", {}, 0, mActor}), "Game.Actor");
}

// The target decides the conversion. Whole-number targets floor what may have a fraction, float
// targets only turn texts and variants into numbers, and the bool and String rows leave the text
// alone.
TEST_F(SymbolsTest, ConversionsToATargetType) {
  NodePtr now = AddNode(mGame, Kind::E_function, "Now", "float");
  struct Case {
    TranscriptionOperand operand;
    const char* target;
    const char* text;
  };
  // A String for an int needs two steps, so "2.5" becomes 2.5 and then 2. An object becomes 1 or 0
  // by its validity; the comparison with 0 is needed because Lua takes the number 0 as true. An
  // enumeration and an operand without a type pass unchanged. In the last row the function is
  // called first and its result floored.
  const Case cases[] = {
      {Operand("x", "int"), "int", "x"},
      {Operand("x", "String"), "int", "math.floor(tonumber(x))"},
      {Operand("x", "Root.Variant"), "int", "math.floor(_TAV_TONUMBER(x))"},
      {Operand("x", "float"), "int", "math.floor(x)"},
      {Operand("x", "double"), "Long", "math.floor(x)"},
      {Operand("x", "Game.Actor"), "int", "((Root.Structure.PointerValid(x) ~= 0) and 1 or 0)"},
      {Operand("x", "Game.Mood"), "int", "x"},
      {Operand("x"), "int", "x"},
      {Operand("x", "Root.Variant"), "double", "_TAV_TONUMBER(x)"},
      {Operand("x", "String"), "float", "tonumber(x)"},
      {Operand("x", "int"), "double", "x"},
      {Operand("x", "String"), "bool", "x"},
      {Operand("x", "Root.Variant"), "bool", "x"},
      {Operand("x", "double"), "String", "x"},
      {Operand("x", "int"), "", "x"},
      {{"Game.Now", now->Get_Type(), 0, now}, "int", "math.floor(Game.Now())"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeName(c.operand) + " to " + c.target);
    // An empty target stands for a null node, which must leave the operand as it is.
    NodePtr target = String(c.target).empty() ? NodePtr() : Node(c.target);
    EXPECT_EQ(TAV::TranscribeToNumber(mContext, c.operand, target), c.text);
  }
}

// Script logic works with 0 and 1, but in Lua the number 0 is true. Operands of logical operators
// are therefore compared with 0, and a Lua boolean is turned back by "and 1 or 0".
TEST(LogicOperator, FormsOfEveryOperator) {
  struct Case {
    const char* op;
    // Empty for an operator with one operand; this is how "-" is recognised as a sign here.
    const char* b;
    const char* text;
  };
  // The form of "^^" holds when exactly one side is set: for 1 and 0 it compares true with not
  // false and gives 1, for 1 and 1 it compares true with not true and gives 0. Lua writes
  // exclusive or as "~", so "^" changes its sign.
  const Case cases[] = {
      {"=", "b", "((a == b) and 1 or 0)"},
      {"!=", "b", "((a ~= b) and 1 or 0)"},
      {"<", "b", "((a < b) and 1 or 0)"},
      {">", "b", "((a > b) and 1 or 0)"},
      {"<=", "b", "((a <= b) and 1 or 0)"},
      {">=", "b", "((a >= b) and 1 or 0)"},
      {"&&", "b", "((a ~= 0 and b ~= 0) and 1 or 0)"},
      {"||", "b", "((a ~= 0 or b ~= 0) and 1 or 0)"},
      {"^^", "b", "(((a ~= 0) == not (b ~= 0)) and 1 or 0)"},
      {"!", "", "((not (a ~= 0)) and 1 or 0)"},
      {"~", "", "~(a)"},
      {"^", "b", "(a ~ b)"},
      {"?", "b", "((a ~= 0) and b or c)"},
      {"/", "b", "(a / b)"},
      {"-", "", "(-(a))"},
  };
  TAV::TranscriptionContext context(3, nullptr);
  // The third text is passed for each operator, but only "?" makes use of it.
  for (const Case& c : cases) EXPECT_EQ(TAV::TranscribeLogicOperator(context, c.op, "a", c.b, "c"), c.text) << c.op;
}

// The result takes its type from the value after the condition, and the other value is converted
// only where TranscribeToNumber does so for that type. The float 2.5 beside an int stays 2.5.
TEST_F(SymbolsTest, TheConditionalOperatorKeepsTheTypeOfItsFirstValue) {
  NodePtr ready = AddNode(mGame, Kind::E_function, "Ready", "bool");
  struct Case {
    TranscriptionOperand condition, yes, no;
    const char* text;
    const char* type;
  };
  // The variant rows show that order matters: after an int it is converted and floored, but as the
  // first value it makes the result a Root.Variant and the 1 beside it stays unchanged. A first
  // value without a type leaves the result without one. In the last row the condition is a
  // function reference and becomes a call.
  const Case cases[] = {
      {Operand("c", "bool"), Operand("1", "int"), Operand("2.5", "float"), "((c ~= 0) and 1 or 2.5)", "int"},
      {Operand("c", "bool"), Operand("s", "String"), Operand("2", "int"), "((c ~= 0) and s or 2)", "String"},
      {Operand("c", "bool"), Operand("1", "int"), Operand("v", "Root.Variant"),
       "((c ~= 0) and 1 or math.floor(_TAV_TONUMBER(v)))", "int"},
      {Operand("c", "bool"), Operand("v", "Root.Variant"), Operand("1", "int"), "((c ~= 0) and v or 1)",
       "Root.Variant"},
      {Operand("c", "bool"), Operand("x"), Operand("s", "String"), "((c ~= 0) and x or s)", ""},
      {{"Game.Ready", ready->Get_Type(), 0, ready},
       Operand("1", "int"),
       Operand("2", "int"),
       "((Game.Ready() ~= 0) and 1 or 2)",
       "int"},
  };
  for (const Case& c : cases) {
    TranscriptionOperand result = TAV::TranscribeTernary(mContext, c.condition, c.yes, c.no);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(TypeName(result), c.type) << c.text;
    EXPECT_TRUE(result.node.expired());
  }
  // The flags come from the first value too, so its 0x800 has to survive in the result.
  TranscriptionOperand flagged =
      TAV::TranscribeTernary(mContext, Operand("c", "bool"), Operand("a", "int", 0x800), Operand("b", "int"));
  EXPECT_EQ(flagged.flags, 0x800);
}

// A pair of types with the common type expected in each of the two modes.
struct PromotionCase {
  const char* a;
  const char* b;
  const char* arithmetic;
  const char* conditional;
};

void PrintTo(const PromotionCase& c, std::ostream* out) { *out << c.a << " and " << c.b; }

class Promotion : public CompilerAPI, public testing::WithParamInterface<PromotionCase> {};

// The modes part ways when one side is a String: arithmetic has to turn it into a number and gives
// double, while a conditional can keep the text and gives String. Types are compared by full path,
// such as "Game.Mood".
TEST_P(Promotion, CommonTypeOfTwoValueTypes) {
  NodePtr a = Node(GetParam().a), b = Node(GetParam().b);
  EXPECT_EQ(TAV::PromoteTypes(a, b, TAV::TypePromotion::Arithmetic)->Func_GetURI(), GetParam().arithmetic);
  EXPECT_EQ(TAV::PromoteTypes(a, b, TAV::TypePromotion::Conditional)->Func_GetURI(), GetParam().conditional);
}

// String appears once on each side, so its rule must not depend on the order. Small types widen to
// int, as for an enumeration with a byte, and int with float goes to double and not to float.
INSTANTIATE_TEST_SUITE_P(Symbols, Promotion,
                         testing::Values(PromotionCase{"int", "float", "double", "double"},
                                         PromotionCase{"double", "Long", "double", "double"},
                                         PromotionCase{"String", "int", "double", "String"},
                                         PromotionCase{"float", "String", "double", "String"},
                                         PromotionCase{"int", "Long", "Long", "Long"},
                                         PromotionCase{"bool", "int", "int", "int"},
                                         PromotionCase{"Game.Mood", "byte", "int", "int"}));

}  // namespace
}  // namespace tavtest
