// The intrinsic operations: every row's Lua form and result type with its
// operand conversions and type promotion, the errors, and the forms run in
// a real Lua state.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <utility>
#include <vector>

#include "CompilerAPI.h"
#include "engine/compiler/Intrinsics.h"
#include "engine/lua/LuaNames.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using Operands = std::vector<std::pair<const char*, const char*>>;  // (text, type name or "")

struct OperationCase {
  // The dotted path that Node() looks up; the test of the Lua forms also compares it as text to
  // pick out the two statement rows.
  const char* function;
  Operands operands;
  const char* text;
  const char* type;
  int32_t flags;
};

// The function with its operands, as "text:type".
String Call(const char* function, const Operands& operands) {
  String call = String(function) + "(";
  // The separator goes in front of each operand but the first, so an empty list gives
  // "Root.LoopBreak()". An operand without a type ends in a bare colon, as in "x:".
  for (size_t i = 0; i < operands.size(); ++i)
    call += (i ? ", " : "") + String(operands[i].first) + ":" + operands[i].second;
  return call + ")";
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of OperationCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << Call(c.function, c.operands); }

// The Lua expected for an operand whose text is the variable name. At run time the pattern accepts
// one or more letters, digits, underscores and dots, so an empty name or one with a blank raises
// the error before anything is loaded. The assert returns its message as well as the match; the
// extra parentheses around it keep the match alone, or the message would reach Transcribe as a
// third argument.
const char kGetByName[] =
    "assert(load(\"return(\" .. Root.Structure.Transcribe(Root.ScriptLanguage.Lua, "
    "(assert(string.match(name, \"^[%w_%.]+$\"), \"Invalid name path.\"))) .. \")\"))()";

// Each row serves two tests: one compares it with the transcription, the other compiles its text
// as Lua, so a new row needs a form that is valid Lua. Conversions depend on the operand's type.
// DivideInt leaves an int as it stands, wraps a float in math.floor, and ModulusInt turns a String
// into math.floor(tonumber(y)). Clamp takes its type from v and lo, int and float giving double,
// and accepts hi without a type. IIf keeps the type of its first value, so 1 and 2.5 give int
// while the text still holds 2.5.
const OperationCase kOperations[] = {
    // Arithmetic with the common type of the first two operands.
    {"Root.Math.Add", {{"x", "int"}, {"y", "int"}}, "((x) + (y))", "int", 0},
    {"Root.Math.Add", {{"x", "int"}, {"y", "float"}}, "((x) + (y))", "double", 0},
    {"Root.Math.Add", {{"x", "String"}, {"y", "String"}}, "((tonumber(x)) + (tonumber(y)))", "double", 0},
    {"Root.Math.Add", {{"x", "Long"}, {"y", "int"}}, "((x) + (y))", "Long", 0},
    {"Root.Math.Add", {{"x", "bool"}, {"y", "byte"}}, "((x) + (y))", "int", 0},
    {"Root.Math.Subtract", {{"x", "double"}, {"y", "String"}}, "((x) - (tonumber(y)))", "double", 0},
    {"Root.Math.Multiply", {{"x", "float"}, {"y", "float"}}, "((x) * (y))", "float", 0},
    {"Root.Math.Maximum", {{"x", "int"}, {"y", "int"}}, "math.max(x, y)", "int", 0},
    {"Root.Math.Minimum", {{"x", "float"}, {"y", "int"}}, "math.min(x, y)", "double", 0},
    {"Root.Math.Clamp", {{"v", "int"}, {"lo", "float"}, {"hi", ""}}, "math.max(lo, math.min(hi, v))", "double", 0},
    // Fixed operand and result types.
    {"Root.Math.Divide", {{"x", "int"}, {"y", "int"}}, "(x / y)", "double", 0},
    {"Root.Math.Divide", {{"x", "String"}, {"y", "int"}}, "(tonumber(x) / y)", "double", 0},
    {"Root.Math.DivideInt", {{"x", "int"}, {"y", "int"}}, "(x // y)", "int", 0},
    {"Root.Math.DivideInt", {{"x", "float"}, {"y", "double"}}, "(math.floor(x) // math.floor(y))", "int", 0},
    {"Root.Math.ModulusInt", {{"x", "int"}, {"y", "String"}}, "(x % math.floor(tonumber(y)))", "int", 0},
    {"Root.Math.BitAnd", {{"x", "int"}, {"y", "int"}}, "(x & y)", "int", 0},
    {"Root.Math.BitOr", {{"x", "int"}, {"y", "int"}}, "(x | y)", "int", 0},
    {"Root.Math.BitXor", {{"x", "int"}, {"y", "float"}}, "(x ~ math.floor(y))", "int", 0},
    {"Root.Math.PowerOf", {{"x", "int"}, {"y", "int"}}, "(x ^ y)", "double", 0},
    {"Root.Math.Modulus", {{"x", "float"}, {"y", "int"}}, "math.fmod(x, y)", "double", 0},
    {"Root.Math.BitNot", {{"x", "float"}}, "~(math.floor(x))", "int", 0},
    {"Root.Math.Arctangent", {{"x", "int"}}, "math.atan(x)", "double", 0},
    {"Root.Math.Cosine", {{"x", "float"}}, "math.cos(x)", "double", 0},
    {"Root.Math.Sine", {{"Angle", "float"}}, "math.sin(Angle)", "double", 0},
    {"Root.Math.Tangent", {{"x", "float"}}, "math.tan(x)", "double", 0},
    {"Root.Math.Tangent", {{"x", "String"}}, "math.tan(tonumber(x))", "double", 0},
    {"Root.Math.SquareRoot", {{"x", "String"}}, "math.sqrt(tonumber(x))", "double", 0},
    {"Root.Math.Absolute", {{"x", "int"}}, "math.abs(x)", "int", 0},
    {"Root.Math.Absolute", {{"x", "String"}}, "math.abs(tonumber(x))", "double", 0},
    // Comparisons and logic: 0 or 1.
    {"Root.Structure.Equal", {{"x", "int"}, {"y", "double"}}, "(((x) == (y)) and 1 or 0)", "bool", 0},
    {"Root.Structure.Equal",
     {{"s", "String"}, {"y", "int"}},
     "(((math.floor(tonumber(s))) == (y)) and 1 or 0)",
     "bool",
     0},
    {"Root.Structure.Equal", {{"a", "Game.Actor"}, {"b", "Game.Actor"}}, "(((a) == (b)) and 1 or 0)", "bool", 0},
    {"Root.Structure.NotEqual",
     {{"v", "Root.Variant"}, {"y", "float"}},
     "(((_TAV_TONUMBER(v)) ~= (y)) and 1 or 0)",
     "bool",
     0},
    {"Root.Structure.LessThan", {{"x", "int"}, {"y", "int"}}, "(((x) < (y)) and 1 or 0)", "bool", 0},
    {"Root.Structure.GreaterThan", {{"x", "int"}, {"y", "int"}}, "(((x) > (y)) and 1 or 0)", "bool", 0},
    {"Root.Structure.LessEqual", {{"x", "int"}, {"y", "int"}}, "(((x) <= (y)) and 1 or 0)", "bool", 0},
    {"Root.Structure.GreaterEqual", {{"x", "String"}, {"y", "String"}}, "(((x) >= (y)) and 1 or 0)", "bool", 0},
    {"Root.Structure.And", {{"x", "int"}, {"y", "float"}}, "(((x) ~= 0 and (y) ~= 0) and 1 or 0)", "bool", 0},
    {"Root.Structure.Or", {{"x", "bool"}, {"y", "bool"}}, "(((x) ~= 0 or (y) ~= 0) and 1 or 0)", "bool", 0},
    {"Root.Structure.Xor", {{"x", "bool"}, {"y", "bool"}}, "((((x) ~= 0) == not ((y) ~= 0)) and 1 or 0)", "bool", 0},
    {"Root.Structure.Not", {{"x", "float"}}, "((not ((math.floor(x)) ~= 0)) and 1 or 0)", "bool", 0},
    {"Root.Structure.Not", {{"x", ""}}, "((not ((x) ~= 0)) and 1 or 0)", "bool", 0},
    {"Root.Structure.IIf", {{"c", "bool"}, {"1", "int"}, {"2.5", "float"}}, "((c ~= 0) and 1 or 2.5)", "int", 0},
    {"Root.Structure.GetByName", {{"name", "String"}}, kGetByName, "Root.Variant", 0},
    // Compare with a constant in the middle is that comparison.
    {"Root.Structure.Compare",
     {{"a", "int"}, {"Root.Structure.CompareOperation.LessThan", "int"}, {"b", "int"}},
     "(((a) < (b)) and 1 or 0)",
     "bool",
     0},
    {"Root.Structure.Compare", {{"a", "int"}, {"5", "int"}, {"b", "double"}}, "(((a) >= (b)) and 1 or 0)", "bool", 0},
    // Flow, arrays and text.
    {"Root.Return", {{"x", "int"}}, "return(x)", "", 0},
    {"Root.LoopBreak", {}, "break", "", 0},
    {"Root.Array.Size", {{"items", "Root.Variant"}}, "#items", "int", 0},
    {"Root.Array.Make", {}, "{}", "Root.Variant", 0x800},
    {"Root.Array.Make", {{"1", "int"}, {"2", "int"}, {"x", ""}}, "{1, 2, x}", "int", 0x800},
    {"Root.Array.Merge", {{"a", ""}, {"b", "Game.Point"}}, "_TAV_ARRAY_MERGE(a, b)", "Root.Variant", 0x800},
    {"Root.Array.Mid", {{"a", "String"}, {"1", "int"}, {"2", "int"}}, "_TAV_ARRAY_MID(a, 1, 2)", "String", 0x800},
    {"Root.Text.Concatenate", {{"Name", "String"}, {"\"!\"", "String"}}, "(Name) .. (\"!\")", "String", 0},
    {"Root.Text.Concatenate", {{"x", "int"}, {"v", "Root.Variant"}}, "(x) .. (v)", "String", 0},
};

// Shared base of the table, error and run tests. It turns the text pairs of a row into operands
// and sends them to TranscribeOperation with the context of CompilerAPI, where the tests then look
// for the pushed result or the failure mark.
class OperationTest : public CompilerAPI {
 protected:
  // Keeps the order of the pairs, since an operand's position decides which argument it is:
  // Subtract with x and y has to give x minus y.
  TAV::Array<TAV::TranscriptionOperand> MakeOperands(const Operands& operands) {
    TAV::Array<TAV::TranscriptionOperand> result;
    for (const auto& [text, type] : operands) result.push_back(Operand(text, type));
    return result;
  }
  // True means that a result was pushed on mContext.mOperands. False has two meanings, which
  // mContext.mCompileFailed tells apart: set after a reported error, clear when the function is
  // left to the caller.
  bool Transcribe(const char* function, const Operands& operands) {
    return TAV::TranscribeOperation(mContext, Node(function), MakeOperands(operands));
  }
};

// The parameter interface is added here and not in OperationTest, because that fixture also serves
// TEST_F tests, which take no parameter.
class OperationTable : public OperationTest, public testing::WithParamInterface<OperationCase> {};

// Besides text, type and flags, a success has to be quiet: one operand on the stack, no failure
// mark and no log message.
TEST_P(OperationTable, LuaFormAndResultType) {
  const OperationCase& c = GetParam();
  // Created before the transcription, so that a message logged during the call is counted at the
  // end.
  LogCapture log;
  ASSERT_TRUE(Transcribe(c.function, c.operands));
  // An assertion that stops the test, because the back() that follows needs an operand to be
  // there.
  ASSERT_EQ(mContext.mOperands.size(), 1u);
  const TAV::TranscriptionOperand& result = mContext.mOperands.back();
  EXPECT_EQ(result.text, c.text);
  EXPECT_EQ(TypeName(result), c.type);
  EXPECT_EQ(result.flags, c.flags);
  // The result is a plain expression and must not point at a function node. TranscribeOperand
  // appends "()" to an operand that refers to a function, so a node kept here would turn the
  // finished text into a call when it is used as an operand in turn.
  EXPECT_TRUE(result.node.expired());
  EXPECT_FALSE(mContext.mCompileFailed);
  EXPECT_EQ(log.Count(), 0u);
}

// No name generator is given, so GoogleTest names the rows by index, counting from 0. A row
// inserted in the middle shifts the names of those after it.
INSTANTIATE_TEST_SUITE_P(Intrinsics, OperationTable, testing::ValuesIn(kOperations));

// Every form is Lua that compiles: expressions after "return", statements
// inside a block.
TEST(OperationForms, EveryFormIsLua) {
  // No libraries are opened, because the chunks are compiled and not run: a global such as math or
  // _TAV_ARRAY_MID is looked up only when a chunk executes.
  lua_State* lua = luaL_newstate();
  for (const OperationCase& c : kOperations) {
    // A return or break is a statement and cannot follow "return", and break compiles only inside
    // a loop. Root.LoopBreak therefore becomes "repeat break until true", while an expression
    // becomes, for instance, "return (x / y)".
    String chunk = String(c.function) == "Root.Return" || String(c.function) == "Root.LoopBreak"
                       ? "repeat " + String(c.text) + " until true"
                       : "return " + String(c.text);
    // Loading pushes the compiled function, or the message if the chunk has a syntax error. The
    // streamed part is evaluated only on failure, when lua_tostring finds that message on top of
    // the stack.
    EXPECT_EQ(luaL_loadstring(lua, chunk.c_str()), LUA_OK) << chunk << ": " << lua_tostring(lua, -1);
    // Each load leaves one value behind. Clearing it keeps the stack within the 20 free slots that
    // Lua guarantees, which the rows together would exceed.
    lua_settop(lua, 0);
  }
  lua_close(lua);
}

// One row holds a call that must fail with exactly one message and push no operand.
struct ErrorCase {
  const char* function;
  Operands operands;
  // The core of the message only: the test puts "Transcription Error: " in front and the
  // expression behind.
  const char* message;
};

// An overload for this row type, giving the same readable form as the successful rows, for example
// "Root.Math.Add(a:int)".
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << Call(c.function, c.operands); }

// Several rows fix which check speaks first. The operand count comes before support: Hypotenuse
// with one operand is told that it required 2, and with two that it is not supported. Operand
// types also come before support, as Identity with an undefined y and Compare with an undefined a
// and the constant 9 show. Of two bad operands the first is reported: Add with an Actor and an
// undefined y names the Actor. Types appear by their short name, "Actor" and not "Game.Actor".
const ErrorCase kErrors[] = {
    {"Root.Math.Sine", {{"a", "float"}, {"b", "float"}}, "Operation required \"1\" but received \"2\" instead."},
    {"Root.Math.Add", {{"a", "int"}}, "Operation required \"2\" but received \"1\" instead."},
    {"Root.Math.Clamp", {{"a", "int"}}, "Operation required \"3\" but received \"1\" instead."},
    {"Root.LoopBreak", {{"a", "int"}}, "Operation required \"0\" but received \"1\" instead."},
    {"Root.Math.Add", {{"x", ""}, {"y", "int"}}, "Math operator used on undefined \"x\"."},
    {"Root.Math.Add", {{"x", "int"}, {"y", ""}}, "Math operator used on undefined \"y\"."},
    {"Root.Math.Add",
     {{"a", "Game.Actor"}, {"y", ""}},
     "Math operator used on non-intrinsic type \"Actor\" returned by \"a\"."},
    {"Root.Math.Multiply",
     {{"x", "int"}, {"v", "Root.Variant"}},
     "Math operator used on non-intrinsic type \"Variant\" returned by \"v\"."},
    {"Root.Math.Tangent",
     {{"v", "Root.Variant"}},
     "Math operator used on non-intrinsic type \"Variant\" returned by \"v\"."},
    {"Root.Structure.Equal", {{"x", ""}, {"y", ""}}, "Comparison operator used on undefined \"x\"."},
    {"Root.Structure.And", {{"x", "int"}, {"y", ""}}, "Comparison operator used on undefined \"y\"."},
    {"Root.Structure.Compare",
     {{"a", "int"}, {"op", "String"}, {"b", "int"}},
     "Intrinsic function not supported: Root.Structure.Compare"},
    {"Root.Structure.Compare",
     {{"a", "int"}, {"Nothing", "int"}, {"b", "int"}},
     "Intrinsic function not supported: Root.Structure.Compare"},
    {"Root.Structure.Compare",
     {{"a", "int"}, {"9", "int"}, {"b", "int"}},
     "Intrinsic function not supported: Root.Structure.Compare"},
    {"Root.Structure.Compare", {{"a", ""}, {"9", "int"}, {"b", "int"}}, "Comparison operator used on undefined \"a\"."},
    {"Root.Math.Hypotenuse", {{"x", "int"}, {"y", "int"}}, "Intrinsic function not supported: Root.Math.Hypotenuse"},
    {"Root.Math.Hypotenuse", {{"x", "int"}}, "Operation required \"2\" but received \"1\" instead."},
    {"Root.Structure.Identity", {{"x", "int"}, {"y", ""}}, "Comparison operator used on undefined \"y\"."},
    {"Root.Structure.Identity",
     {{"x", "int"}, {"y", "int"}},
     "Intrinsic function not supported: Root.Structure.Identity"},
    {"Root.Text.Reverse", {{"x", ""}, {"y", ""}}, "Intrinsic function not supported: Root.Text.Reverse"},
};

// Adds functions that are marked intrinsic but have no Lua form, so that the message for
// unsupported functions can be reached.
class OperationErrors : public OperationTest, public testing::WithParamInterface<ErrorCase> {
 protected:
  // The base fixture is set up first, since the new nodes are added below parents that Node() has
  // to find. The intrinsic flag matters: without it TranscribeOperation would return false
  // silently and leave the function to its caller.
  void SetUp() override {
    OperationTest::SetUp();
    // Intrinsic functions without a row of their own.
    AddNode(Node("Root.Math"), Kind::E_function, "Hypotenuse", "double", Flag::E_intrinsic);
    // Has a place in Root.Structure, so its operands are checked as those of a comparison before
    // it is found to be unsupported.
    AddNode(Node("Root.Structure"), Kind::E_function, "Identity", "bool", Flag::E_intrinsic);
    // Its row passes two operands without types and still expects the unsupported message, so
    // functions of this group get no complaint about undefined operands first.
    AddNode(Node("Root.Text"), Kind::E_function, "Reverse", "String", Flag::E_intrinsic);
  }
};

// Checks all the traces of an error together: the false result, the empty operand stack, the
// failure mark and the log.
TEST_P(OperationErrors, ReportedOnceAndNothingPushed) {
  const ErrorCase& c = GetParam();
  LogCapture log;
  // The log message ends with the expression being compiled, so a known value is needed for the
  // exact comparison below.
  mContext.mExpression = "e";
  EXPECT_FALSE(Transcribe(c.function, c.operands));
  EXPECT_TRUE(mContext.mOperands.empty());
  EXPECT_TRUE(mContext.mCompileFailed);
  // The whole list is compared, so a second message for the same error would fail the row as well.
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Transcription Error: " + String(c.message) + "\n\nExpression: e"});
}

INSTANTIATE_TEST_SUITE_P(Intrinsics, OperationErrors, testing::ValuesIn(kErrors));

// Here false is not an error: the caller is expected to go on and treat the function as an
// ordinary call, so nothing may be logged, pushed or marked as failed.
TEST_F(OperationTest, FunctionsWithoutTheFlagAreLeftToTheCaller) {
  LogCapture log;
  // The assignment replaces all flags, which removes the intrinsic one. The call that follows
  // passes one operand where Add needs two; that it stays silent shows that the flag is tested
  // before the operand count.
  Node("Root.Math.Add")->m_Flags = Flag::E_static;
  EXPECT_FALSE(Transcribe("Root.Math.Add", {{"x", "int"}}));
  EXPECT_FALSE(Transcribe("Game.Actor.Jump", {{"x", "int"}, {"y", "int"}}));
  // A null function counts as one that is left to the caller, with an empty operand list.
  EXPECT_FALSE(TAV::TranscribeOperation(mContext, nullptr, {}));
  // A comparison constant that names an ordinary text function.
  EXPECT_FALSE(Transcribe("Root.Structure.Compare",
                          {{"a", "String"}, {"Root.Structure.CompareOperation.StartsWith", "int"}, {"b", "String"}}));
  // Checked once for all the calls above, since none of them may leave a trace in the context.
  EXPECT_TRUE(mContext.mOperands.empty());
  EXPECT_FALSE(mContext.mCompileFailed);
  EXPECT_EQ(log.Count(), 0u);
}

// An operand may name a function instead of holding its value. The operation must then use the
// result of the call, both where types are converted and where they are not looked at.
TEST_F(OperationTest, FunctionReferencesAreCalled) {
  NodePtr now = AddNode(mGame, Kind::E_function, "Now", "float");
  // The first operand carries the function's result type along with its node. The type lets Add
  // treat it as a number, and the node makes its text "Game.Now()".
  TAV::Array<TAV::TranscriptionOperand> operands{{"Game.Now", now->Get_Type(), 0, now}, Operand("2", "int")};
  ASSERT_TRUE(TAV::TranscribeOperation(mContext, Node("Root.Math.Add"), operands));
  EXPECT_EQ(mContext.mOperands.back().text, "((Game.Now()) + (2))");
  // No type is given this time, which Root.Array.Size accepts, and the reference still becomes a
  // call. The results of both operations stay on the stack, so back() is the later one.
  ASSERT_TRUE(TAV::TranscribeOperation(mContext, Node("Root.Array.Size"), {{"Game.Now", {}, 0, now}}));
  EXPECT_EQ(mContext.mOperands.back().text, "#Game.Now()");
}

// The parentheses keep each operand whole, because ".." binds tighter than comparisons, "and" and
// "or". Without them an operand "p or q" would be split and only q joined to the text.
TEST_F(OperationTest, ConcatenationForm) { EXPECT_EQ(TAV::TranscribeConcat(mContext, "a", "\"b\""), "(a) .. (\"b\")"); }

// The integer division and the tangent, run: Lua's floor division of the
// floored operands, and math.tan of the operand.
class OperationRun : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    mLua = luaL_newstate();
    // Needed here, unlike in the test that only compiles, because the chunks call math.floor,
    // tonumber and math.tan when they run.
    luaL_openlibs(mLua);
  }
  // Undoes SetUp in reverse order: the Lua state first, then the base fixture.
  void TearDown() override {
    lua_close(mLua);
    OperationTest::TearDown();
  }
  // Sets x and y, runs "return " + the operation's text and gives the value
  // as text ("integer " or "float " + the number).
  String Run(const char* function, const Operands& operands, double x, double y) {
    EXPECT_TRUE(Transcribe(function, operands));
    // Both values go in as Lua floats, whatever types the operands declare, so an integer result
    // can only come from the conversions in the transcribed text. y is set even for operations
    // that do not read it.
    lua_pushnumber(mLua, x);
    TAV::LuaSetField(mLua, "x", true, true);
    lua_pushnumber(mLua, y);
    TAV::LuaSetField(mLua, "y", true, true);
    String chunk = "return " + mContext.mOperands.back().text;
    // A Lua error is returned as text, so that it shows up in the comparison of the calling test
    // together with its message.
    if (luaL_dostring(mLua, chunk.c_str()) != LUA_OK) return String("error ") + lua_tostring(mLua, -1);
    // Lua keeps 3 and 3.0 apart as integer and float, and the prefix makes that difference part of
    // the comparison. std::to_string writes floats with six decimals, so 0.0 reads "float
    // 0.000000".
    String value = lua_isinteger(mLua, -1) ? "integer " + std::to_string(lua_tointeger(mLua, -1))
                                           : "float " + std::to_string(lua_tonumber(mLua, -1));
    // Leaves the stack empty for the next call, since one test calls Run several times.
    lua_settop(mLua, 0);
    return value;
  }

  // Owned by the fixture: created in SetUp and closed in TearDown, so each test gets fresh
  // globals.
  lua_State* mLua = nullptr;
};

TEST_F(OperationRun, IntegerDivisionFloorsItsOperands) {
  const Operands floats{{"x", "float"}, {"y", "float"}};
  // 7.9 is floored to 7, and 7 // 2 is 3. Without the flooring the quotient would be the float 3.0
  // and the prefix would differ.
  EXPECT_EQ(Run("Root.Math.DivideInt", floats, 7.9, 2.0), "integer 3");
  // Floor division rounds down and not towards zero: -3.5 becomes -4, where C++ integer division
  // would give -3.
  EXPECT_EQ(Run("Root.Math.DivideInt", floats, -7.0, 2.0), "integer -4");
  // The divisor is floored as well: 9 // 2 is 4, while 9.0 // 2.5 would be 3.0.
  EXPECT_EQ(Run("Root.Math.DivideInt", floats, 9.0, 2.5), "integer 4");
}

TEST_F(OperationRun, TangentOfTheOperand) {
  // Both sides pass through std::to_string, so they are compared to six decimals, here 1.557408,
  // and a difference in the last bits does not matter.
  EXPECT_EQ(Run("Root.Math.Tangent", {{"x", "float"}}, 1.0, 0.0), "float " + std::to_string(std::tan(1.0)));
  // An int operand needs no conversion, and math.tan still returns a float.
  EXPECT_EQ(Run("Root.Math.Tangent", {{"x", "int"}}, 0.0, 0.0), "float " + std::to_string(0.0));
}

}  // namespace
}  // namespace tavtest
