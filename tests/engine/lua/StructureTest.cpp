// Root.Structure: expressions evaluated, transcribed and validated at run
// time on the real Lua scripter, named targets, pointer and type tests.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Variant.h"
#include "bind/LuaWrappers.h"
#include "engine/compiler/Symbols.h"
#include "engine/compiler/Transcribe.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/value/Time.h"

namespace tavtest {
namespace {

using Root::Structure;
// The language numbers that Root.Structure's functions take. Tests also pass 0, which validation
// refuses, and 4, which has no interpreter here.
constexpr int kExpression = 2;
constexpr int kLua = 3;

// Adds to the Lua host what the expressions here need: the Variant struct, and the intrinsic
// function Return with one argument of that type.
class StructureTest : public LuaHost {
 protected:
  void SetUp() override {
    LuaHost::SetUp();
    AddNode(mRoot, Kind::E_class, "Variant", "", Flag::E_struct);
    mAPI->RegisterStruct<Root::Variant>("Root.Variant");
    AddNode(AddNode(mRoot, Kind::E_function, "Return", "", Flag::E_intrinsic), Kind::E_arg, "Value", "Root.Variant");
    // Comes after the nodes are added. A test that adds an intrinsic of its own later calls it
    // again.
    Root::FillHandles();
  }
};

TEST_F(StructureTest, EvaluateGivesWhatTheExpressionReturned) {
  EXPECT_EQ(Structure::Func_Evaluate(kExpression, "Return(5)").Get_Int(), 5);
  // Lua text uses Lua's own return statement, where an expression calls the function Return.
  EXPECT_EQ(Structure::Func_Evaluate(kLua, "return 7").Get_Int(), 7);
  EXPECT_TRUE(Structure::Func_Evaluate(kExpression, "").Get_IsEmpty());
  // A boolean literal is the number 0: Lua would take `false` as a true condition.
  EXPECT_EQ(Structure::Func_Evaluate(kExpression, "Return(false ? 1 : 2)").Get_Int(), 2);
  TAV::StrongPtr<Root::ScriptEvaluation> evaluation = Structure::Func_Run(kExpression, "Return(3)");
  ASSERT_TRUE(evaluation);
  // Run gives the evaluation and not the value. Its context is marked as held, and the result can
  // still be read through it after the run.
  EXPECT_TRUE(evaluation->GetContext()->mHeld);
  EXPECT_EQ(evaluation->Get_Return().Get_Int(), 3);
}

TEST_F(StructureTest, ALanguageWithoutInterpreterCannotBeEvaluated) {
  LogCapture log;
  EXPECT_FALSE(Structure::Func_Run(4, "a { }"));
  EXPECT_TRUE(Structure::Func_Evaluate(4, "a { }").Get_IsEmpty());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot evaluate expression with selected language."));
}

TEST_F(StructureTest, TranscribeAcceptsOnlyLua) {
  // The language names the output: the input is an expression either way. That is why kExpression,
  // which Evaluate accepts, is refused below.
  EXPECT_EQ(Structure::Func_Transcribe(kLua, "Return(5)"), "return(5)");
  LogCapture log;
  EXPECT_EQ(Structure::Func_Transcribe(kExpression, "Return(5)"), "");
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid transcription language."}));
}

TEST_F(StructureTest, ValidateByLanguage) {
  LogCapture log;
  EXPECT_TRUE(Structure::Func_Validate(kExpression, "Return(5)"));
  EXPECT_FALSE(Structure::Func_Validate(kExpression, "(1"));
  EXPECT_TRUE(log.Messages().empty()) << "an invalid expression is not reported";
  EXPECT_TRUE(Structure::Func_Validate(kLua, "x = 1"));
  EXPECT_FALSE(Structure::Func_Validate(kLua, "x = = 1"));
  // Loading Lua text pushes a compiled chunk or an error message. After one valid and one invalid
  // text, neither may be left on the stack.
  EXPECT_EQ(lua_gettop(mLua), 0);
  // An unknown language is reported, unlike an invalid expression, which only gives false.
  EXPECT_FALSE(Structure::Func_Validate(0, "x"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid transcription language."));
}

// This registry has no Root.Math: "+" cannot be transcribed, which the
// transcription reports and the validation answers.
TEST_F(StructureTest, AnOperatorWhoseNodeIsMissingIsReported) {
  LogCapture log;
  EXPECT_EQ(Structure::Func_Transcribe(kLua, "2 + 3"), "");
  EXPECT_TRUE(
      log.Has(TAV::Level::Error, "Transcription Error: Operator not found: Root.Math.Add\n\nExpression: 2 + 3"));
  EXPECT_FALSE(Structure::Func_Validate(kExpression, "2 + 3"));
}

// Names become part of Lua code: only identifier paths are let through.
TEST_F(StructureTest, NamesThatAreNoIdentifierPathsAreRefused) {
  // The names break the path rule in different ways: nothing at all, a second statement, a
  // parenthesis with an empty part, a space, and an index.
  for (const char* name : {"", "a; os.exit()", "a)..b", "a b", "x[1]"}) {
    LogCapture log;
    Structure::Func_SetByName(name, Root::Variant(1));
    Structure::Func_Interpolate(name, Root::Variant(1), Root::Time(1.0));
    // Two equal messages for each name, one from SetByName and one from Interpolate.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, String("Invalid target name: ") + name)));
  }
  EXPECT_TRUE(TAV::gEngine->mTweens.empty());
  EXPECT_TRUE(Root::IsIdentifierPath("this.Items_2.X"));

  TAV::ScriptContext context(TAV::gEngine);
  TAV::TranscriptionContext transcription(kLua, &context);
  AddNode(mRoot, Kind::E_class, "Structure");
  AddNode(AddNode(Node("Root.Structure"), Kind::E_function, "GetByName", "Root.Variant",
                  Flag::E_intrinsic | Flag::E_static),
          Kind::E_arg, "Name", "String");
  Root::FillHandles();
  // Transcribe stands in as the identity: the name is the Lua text.
  // Raw globals: a script's assignment to an unknown global is a script
  // variable, not a new global.
  Execute(context, {"rawset(_G, 'Root', {Structure = {Transcribe = function(l, n) return n end}, "
                    "ScriptLanguage = {Lua = 3}})",
                    "rawset(_G, 'answer', 42)"});
  String good = TAV::TranscribeExpression(transcription, "Root.Structure.GetByName(\"answer\")", false);
  // The two lines before left mLine at 2, which is outside the next list of one line. Without the
  // reset that run would not start.
  context.mLine = 0;
  Execute(context, {"return " + good});
  EXPECT_EQ(context.mReturn.Get_Int(), 42);
  String bad = TAV::TranscribeExpression(transcription, "Root.Structure.GetByName(\"a; os.exit()\")", false);
  // Transcription accepts the name and gives code for it. The refusal comes only when that code
  // runs.
  ASSERT_FALSE(bad.empty());
  LogCapture log;
  context.mLine = 0;
  Execute(context, {"x = " + bad});
  EXPECT_TRUE(context.mFailed);
  EXPECT_TRUE(log.Contains("Invalid name path.")) << (log.Messages().empty() ? "" : log.Messages()[0]);
}

TEST_F(StructureTest, InterpolateQueuesATweenOfTheTarget) {
  TAV::ScriptContext running(TAV::gEngine, nullptr, Node("Game.Actor.Jump"), nullptr, nullptr);
  // Interpolate finds the bare name "height" through the engine's running context, here one on
  // Game.Actor.Jump. The pointer is cleared right after the call because the context is local to
  // this test.
  TAV::gEngine->mContext = &running;
  Structure::Func_Interpolate("height", Root::Variant(4), Root::Time(2.0));
  TAV::gEngine->mContext = nullptr;
  ASSERT_EQ(TAV::gEngine->mTweens.size(), 1u);
  const TAV::PropertyTween& tween = TAV::gEngine->mTweens.front();
  EXPECT_EQ(tween.End.Get_Int(), 4);
  EXPECT_EQ(tween.TimeTotal, 2.0);
  ASSERT_TRUE(tween.Context && tween.Context->mScript);
  // The target is compiled to an assignment from a local, so the value is no part of the code: 4
  // is found in the context's locals instead.
  EXPECT_EQ(tween.Context->mScript->m_CompiledCode, "height = __setvalue");
  EXPECT_EQ(tween.Context->mLocals.mValues.at("__setvalue").Get_Int(), 4);
}

TEST_F(StructureTest, TypeAndPointerTests) {
  TAV::StrongPtr<TAV::Abstract> node = Root::APINode::Func__New();
  NodePtr base = Node("Root.Abstract");
  // The last argument says whether a derived class counts. An APINode is a Root.Abstract by
  // inheritance, so true accepts it and false, which wants the exact class, does not.
  EXPECT_TRUE(Structure::Func_IsType(node, base, true));
  EXPECT_FALSE(Structure::Func_IsType(node, base, false));
  EXPECT_TRUE(Structure::Func_IsType(node, Node("Root.APINode"), false));
  LogCapture log;
  // A null type and a null object both give false, but each with its own message.
  EXPECT_FALSE(Structure::Func_IsType(node, nullptr, true));
  EXPECT_FALSE(Structure::Func_IsType(nullptr, base, true));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid type being checked.",
                                                      "Pointer is null and cannot have its object's type checked."}));
  TAV::StrongPtr<TAV::Abstract> a = TAV::Abstract::Func__New(), b = TAV::Abstract::Func__New();
  // Pointers are compared by identity: two nulls are equal, while two new objects of the same
  // class are not.
  EXPECT_TRUE(Structure::Func_PointerEqual(nullptr, nullptr));
  EXPECT_FALSE(Structure::Func_PointerEqual(a, b));
  EXPECT_TRUE(Structure::Func_PointerEqual(a, a));
  EXPECT_TRUE(Structure::Func_PointerValid(a));
  EXPECT_FALSE(Structure::Func_PointerValid(nullptr));
}

// An object used as a number is 1 when it is set: PointerValid answers 0 or
// 1, which the conversion compares (0 alone would count as true in Lua).
TEST_F(StructureTest, AnObjectAsANumberTellsWhetherItIsSet) {
  AddNode(mRoot, Kind::E_class, "Structure");
  NodePtr valid = AddNode(Node("Root.Structure"), Kind::E_function, "PointerValid", "bool", Flag::E_static);
  AddNode(valid, Kind::E_arg, "Pointer", "Root.Abstract");
  valid->m_ScripterFunction = &TAV::LuaWrapper<&Structure::Func_PointerValid>;
  mScripter->RegisterType(mAPI->GetRootNode());
  TAV::gSuppressNativeCalls = false;
  TAV::TranscriptionContext transcription(kLua, nullptr);
  // The operand is the Lua text "object" with its static type. The conversion to int wraps that
  // text, and the same result is run twice below with different locals.
  TAV::TranscriptionOperand object{"object", Node("Root.Abstract"), 0, {}};
  String text = TAV::TranscribeToNumber(transcription, object, Node("int"));
  TAV::ScriptContext context(TAV::gEngine);
  // The node is given along with the pointer, so that even a null one is typed as Root.Abstract.
  context.mLocals.mValues["object"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(), Node("Root.Abstract"));
  Execute(context, {"return " + text});
  EXPECT_EQ(context.mReturn.Get_String(), "0") << text;
  context.mLine = 0;
  context.mLocals.mValues["object"] = Root::Variant(TAV::Abstract::Func__New(), Node("Root.Abstract"));
  Execute(context, {"return " + text});
  EXPECT_EQ(context.mReturn.Get_String(), "1") << text;
}

// A type argument is given as the class table itself, and an object may come
// inside a variant: the wrapper reads both as the pointer pull does.
TEST_F(StructureTest, IsTypeFromLuaTakesClassTablesAndVariants) {
  AddNode(mRoot, Kind::E_class, "Structure");
  NodePtr isType = AddNode(Node("Root.Structure"), Kind::E_function, "IsType", "bool", Flag::E_static);
  AddNode(isType, Kind::E_arg, "Object", "Root.Abstract");
  AddNode(isType, Kind::E_arg, "Type", "Root.APINode");
  AddNode(isType, Kind::E_arg, "Derived", "bool");
  isType->m_ScripterFunction = &TAV::LuaWrapper<&Structure::Func_IsType>;
  // Registration follows the node's arguments and native function, as it is what makes
  // Root.Structure.IsType callable from Lua.
  mScripter->RegisterType(mAPI->GetRootNode());
  TAV::gSuppressNativeCalls = false;
  TAV::ScriptContext context(TAV::gEngine);
  TAV::StrongPtr<TAV::Abstract> node = Root::APINode::Func__New();
  lua_State* state = mScripter->mLuaState;
  TAV::LuaPushStrongPtr(state, node, Node("Root.APINode"));
  // Both objects are stored in the Lua state and not in the context's locals, and all five calls
  // below read them by name.
  TAV::LuaSetField(state, "node", true, true);
  TAV::LuaPushNewCPtr(state, new Root::Variant(node), Node("Root.Variant"));
  TAV::LuaSetField(state, "boxed", true, true);
  // The calls cover the exact class, a base without and with derived classes allowed, an unrelated
  // type, and the object inside a variant. The flag is passed as 0 or 1, and the answer comes back
  // as a number too.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"Root.Structure.IsType(node, Root.APINode, 0)", "1"},  {"Root.Structure.IsType(node, Root.Abstract, 0)", "0"},
      {"Root.Structure.IsType(node, Root.Abstract, 1)", "1"}, {"Root.Structure.IsType(node, Game.Mood, 1)", "0"},
      {"Root.Structure.IsType(boxed, Root.APINode, 0)", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    LogCapture log;
    // One context serves all the cases, and a finished one-line run leaves mLine at 1.
    context.mLine = 0;
    Execute(context, {String("return ") + c.call});
    // The list is tested for being empty first, since a run may fail the check without having
    // logged anything.
    EXPECT_FALSE(context.mFailed) << (log.Messages().empty() ? "" : log.Messages()[0]);
    EXPECT_EQ(context.mReturn.Get_String(), c.result);
  }
}

TEST_F(StructureTest, CallByNameCallsNothing) {
  LogCapture log;
  // Game.Actor.Jump needs an object to be called on, and the last argument gives none. The result
  // is an empty variant and one message, although an argument was supplied.
  EXPECT_TRUE(Structure::Func_CallByName("Game.Actor.Jump", {Root::Variant(1)}, nullptr).Get_IsEmpty());
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Function expected instance: Game.Actor.Jump"}));
}

}  // namespace
}  // namespace tavtest
