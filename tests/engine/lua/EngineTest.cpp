/*
 * Runs scripts through the host in TAV::gEngine and checks what surrounds a run: which scripter
 * gets it, which system states let it through, when the script is compiled, which locals it sees
 * and which context is current. Many tests install a FakeScripter that takes the Lua runs and
 * records their lines and locals, while others let the real Lua scripter execute the code. The
 * CallContext tests begin without a host, and the death tests expect a failed check to end the
 * process with code 1. The host pointer and the values in Root::SystemInfo are global, so several
 * tests put them back before they end.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "kit/FakeScripter.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"

namespace tavtest {
namespace {

using Root::Variant;
using State = Root::Enum_SystemState;

using Host = LuaHost;

TEST_F(Host, AClientHostHoldsTheLuaScripterOnly) {
  ASSERT_EQ(TAV::gEngine->mScripters.size(), 1u);
  // Scripters are keyed by the number of their script language, and 3 is the key under which Lua
  // scripts find theirs.
  EXPECT_NE(dynamic_cast<TAV::ScripterLua*>(TAV::gEngine->mScripters.at(3)), nullptr);
  EXPECT_EQ(TAV::gEngine->GetScripter(3), mScripter);
  EXPECT_EQ(TAV::gEngine->mContext, nullptr);
  EXPECT_FALSE(TAV::gEngine->mStarted);
  EXPECT_FALSE(TAV::gEngine->mStopped);
}

TEST_F(Host, FanOutsCallEveryScripterOnceAndDeletingTheHostDeletesItsScripter) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  // The fake reports its destruction through this local, so the host has to be deleted while the
  // test body is still running.
  bool deleted = false;
  fake->mDeleted = &deleted;
  Variant value(1);
  TAV::gEngine->RegisterTypeAll(mRoot);
  TAV::gEngine->RegisterVariableAll("v", 0, &value, false);
  TAV::gEngine->SetVariableAll("v", 0, true, &value);
  EXPECT_EQ(fake->mRegisterTypeCalls, 1);
  EXPECT_EQ(fake->mRegisterVariableCalls, 1);
  EXPECT_EQ(fake->mSetVariableCalls, 1);
  delete TAV::gEngine;
  // Cleared by hand so that nothing after this reads the deleted host through the global pointer.
  TAV::gEngine = nullptr;
  EXPECT_TRUE(deleted);
}

// The same script is run in three states: Paused drops it without a message, Editing drops it with
// a warning, and Hybrid passes it to the scripter. The run count of 1 at the end therefore belongs
// to the Hybrid run alone. Afterwards the current context is null again, as it was before the run.
TEST_F(Host, TheSystemStateGatesRuns) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  auto context = MakeContext(LuaScript("return 1"), true);
  LogCapture log;
  Root::SystemInfo::Set_State(State::E_Paused);
  TAV::gEngine->RunScript(context->mScript, context.get());
  EXPECT_EQ(log.Count(), 0u);
  Root::SystemInfo::Set_State(State::E_Editing);
  TAV::gEngine->RunScript(context->mScript, context.get());
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Suppressed script due to system state: [0] Game.Actor.Jump"));
  EXPECT_TRUE(fake->mRuns.empty());
  Root::SystemInfo::Set_State(State::E_Hybrid);
  TAV::gEngine->RunScript(context->mScript, context.get());
  ASSERT_EQ(fake->mRuns.size(), 1u);
  EXPECT_TRUE(fake->mRuns[0].engineCurrent);
  EXPECT_EQ(TAV::gEngine->mContext, nullptr);
}

// Neither a language without script text, nor empty code, nor a null script gets as far as the
// scripter.
TEST_F(Host, ScriptsWithoutLuaTextRunNothing) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  TAV::ScriptContext context(TAV::gEngine);
  for (auto language : {Root::Enum_ScriptLanguage::E_None, Root::Enum_ScriptLanguage::E_Internal}) {
    TAV::StrongPtr<Root::Script> script = LuaScript("x = 1");
    script->m_Language = language;
    TAV::gEngine->RunScript(script, &context);
  }
  TAV::gEngine->RunScript(LuaScript(""), &context);  // not valid
  TAV::gEngine->RunScript(nullptr, &context);
  EXPECT_TRUE(fake->mRuns.empty());
}

// A script remembers the launch counter it was compiled under and is compiled again only when the
// counter differs. The first run yields three lines, the blank one included. With the counter
// still 0 the changed code is ignored, so the second run sees three lines again. Raising the
// counter to 1 makes the third run compile "return 2" and also drops the prepared step state.
TEST_F(Host, AScriptCompilesOncePerTestLaunchCount) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  TAV::StrongPtr<Root::Script> script = LuaScript("a = 1\n\nreturn a");
  TAV::ScriptContext context(TAV::gEngine);
  TAV::gEngine->RunScript(script, &context);
  EXPECT_EQ(script->m_CompiledLines, (TAV::Array<String>{"a = 1", "", "return a"}));
  script->m_Code = "return 2";
  script->m_StepState.mPrepared = true;
  TAV::gEngine->RunScript(script, &context);
  EXPECT_EQ(fake->mRuns.back().lines.size(), 3);  // not compiled again
  EXPECT_TRUE(script->m_StepState.mPrepared);
  Root::SystemInfo::Set_TestInstanceLaunchedCounter(1);
  TAV::gEngine->RunScript(script, &context);
  EXPECT_EQ(fake->mRuns.back().lines, (TAV::Array<String>{"return 2"}));
  EXPECT_EQ(script->m_CachedTestInstanceCounter, 1);
  EXPECT_FALSE(script->m_StepState.mPrepared);
  // The counter is global, so it goes back to 0 for the tests that follow.
  Root::SystemInfo::Set_TestInstanceLaunchedCounter(0);
}

// Locals reach a run from two sources: the properties of the script's own API class, and the
// variables stored in the script. A property with a type gives a local of that type, and one
// without a type is reported with a warning.
TEST_F(Host, ScriptVariablesAndDeclaredLocalsReachLaterRuns) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  TAV::StrongPtr<Root::Script> script = LuaScript("return n");
  script->m_API = MakeNode(Kind::E_class, "Locals");
  AddNode(script->m_API, Kind::E_property, "typed", "int");
  AddNode(script->m_API, Kind::E_property, "untyped");
  TAV::ScriptContext first(TAV::gEngine);
  LogCapture log;
  TAV::gEngine->RunScript(script, &first);  // compiles: no script variables yet
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Local variable does not have a type: untyped"));
  // This refers into the recorded run, so it is read before the next run adds another record.
  const auto& locals = fake->mRuns.back().locals;
  EXPECT_EQ(locals.at("typed").Get_Type().lock(), mAPI->mTypeInt);
  EXPECT_FALSE(locals.contains("n"));

  script->m_Variables.mValues["n"] = Variant("kept");
  TAV::ScriptContext second(TAV::gEngine);
  TAV::gEngine->RunScript(script, &second);
  EXPECT_EQ(fake->mRuns.back().locals.at("n"), Variant("kept"));
}

// Running the code stores the name of its local in the script but not its value: n was 5 in the
// run, yet an empty string is kept for it.
TEST_F(Host, ARealRunDeclaresItsLocalsForLaterRuns) {
  TAV::StrongPtr<Root::Script> script = LuaScript("local n = 5\nreturn n");
  auto context = MakeContext(script, true);
  TAV::gEngine->RunScript(script, context.get());
  EXPECT_EQ(context->mReturn, Variant(true));  // read as the function's type, bool
  EXPECT_EQ(script->m_Variables.mValues.at("n"), Variant(String()));
}

TEST_F(Host, ScriptLoggingNamesTheRun) {
  Root::gSystemLogOptions.m_LogScriptExecution = true;
  auto context = MakeContext(LuaScript("return 1"), true);
  LogCapture log;
  TAV::gEngine->RunScript(context->mScript, context.get());
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Lua script: [0] Game.Actor.Jump"));
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Lua [0:Game.Actor.Jump] line 1: return 1"));
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Lua [0] done script: Game.Actor.Jump"));
}

// The body replaces the current context while the script runs. The host notices this once the
// scripter returns, warns, and puts back the context from before the run, which is null here.
TEST_F(Host, AChangedCurrentContextIsReportedAndRestored) {
  FakeScripter* fake = FakeScripter::Install(TAV::gEngine);
  // Static storage lets the lambda, which captures nothing, name this context.
  static TAV::ScriptContext other(nullptr);
  fake->mBody = [](TAV::ScriptContext&) { TAV::gEngine->mContext = &other; };
  TAV::ScriptContext context(TAV::gEngine);
  LogCapture log;
  TAV::gEngine->RunScript(LuaScript("return 1"), &context);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Unexpected change of script context."));
  EXPECT_EQ(TAV::gEngine->mContext, nullptr);
}

// The number in brackets counts the parent contexts: none for outer, one for middle, two for
// inner. The text after it is the function's path or, without a function, the name path joined
// with dots, and it stays empty when there is neither.
TEST_F(Host, ContextsDescribeThemselves) {
  TAV::ScriptContext outer(TAV::gEngine, nullptr, Node("Game.Actor.Jump"), nullptr, nullptr);
  TAV::ScriptContext middle(TAV::gEngine);
  TAV::Array<String> path{"Health", "OnChange"};
  middle.mNamePath = &path;
  middle.mParentContext = &outer;
  TAV::ScriptContext inner(TAV::gEngine, nullptr, Node("Game.Actor.Jump"), nullptr, nullptr);
  inner.mParentContext = &middle;
  inner.mResuming = true;
  inner.mLine = 4;
  EXPECT_EQ(outer.Describe(), "[0] Game.Actor.Jump");
  EXPECT_EQ(middle.Describe(), "[1] Health.OnChange");
  EXPECT_EQ(inner.Describe(), "[2] Game.Actor.Jump resuming line 5");
  EXPECT_EQ(TAV::ScriptContext(TAV::gEngine).Describe(), "[0] ");
}

// Call contexts without a host.
class CallContext : public SmallAPI {};

// The constructor makes the host, saves the Running state and switches to Hybrid; Finish removes
// the host and restores the saved state. The owner and the instance passed in become the locals
// "owner" and "this".
TEST_F(CallContext, WithoutAHostACallMakesATemporaryOneInTheHybridState) {
  TAV::StrongPtr<TAV::Abstract> owner = TAV::Abstract::Func__New();
  TAV::StrongPtr<TAV::Abstract> self = TAV::Abstract::Func__New();
  ASSERT_EQ(TAV::gEngine, nullptr);
  {
    TAV::ScriptContext context(nullptr, mActor, nullptr, owner, self, Node("Game.Actor.Jump"), nullptr);
    ASSERT_NE(TAV::gEngine, nullptr);
    EXPECT_EQ(context.mEngine, TAV::gEngine);
    EXPECT_EQ(Root::SystemInfo::Get_State(), State::E_Hybrid);
    EXPECT_EQ(context.mSavedState, State::E_Running);
    EXPECT_EQ(context.mLocals.mValues.at("owner").Get_Pointer(), owner);
    EXPECT_EQ(context.mLocals.mValues.at("this").Get_Pointer(), self);
    context.Finish();
  }
  EXPECT_EQ(TAV::gEngine, nullptr);
  EXPECT_EQ(Root::SystemInfo::Get_State(), State::E_Running);
}

// The script's project is compared with the application's: a different one becomes the context's
// plugin project, while the application's own leaves that weak reference empty.
TEST_F(CallContext, CodeOfAnotherProjectRunsAsAPluginProjects) {
  TAV::StrongPtr<Root::Project> app = Root::Project::Func__New();
  TAV::StrongPtr<Root::Project> plugin = Root::Project::Func__New();
  Root::SystemInfo::Set_AppProject(app);
  TAV::gEngine = new TAV::Engine();
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Project = plugin;
  EXPECT_EQ(TAV::ScriptContext(TAV::gEngine, nullptr, nullptr, {}, {}, nullptr, script).mPluginProject.lock(), plugin);
  script->m_Project = app;
  EXPECT_TRUE(TAV::ScriptContext(TAV::gEngine, nullptr, nullptr, {}, {}, nullptr, script).mPluginProject.expired());
  Root::SystemInfo::Set_AppProject(nullptr);
}

// A script stored in a language that no scripter here runs does nothing
// when it is run: the language is logged and the context stays as it was.
TEST_F(Host, AStoredScriptInALanguageWithoutScripterDoesNothing) {
  AddScriptClasses(*mAPI, mRoot);
  for (const auto& [language, number] : {std::pair{"CSS", 4}, std::pair{"GLSL", 5}, std::pair{"CPP", 7}}) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    TAV::SerialXMLRead reader;
    reader.Parse(String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Language=\"") + language +
                 "\" Code=\"return 1\"/>\n");
    script->Serialize(&reader);
    // Checks that the language name in the stored text was read as its number, since the message
    // expected below is built from that number.
    ASSERT_EQ(static_cast<int>(script->m_Language), number) << language;
    ASSERT_EQ(script->m_Code, "return 1");
    auto context = MakeContext(script, true);
    LogCapture log;
    TAV::gEngine->RunScript(script, context.get());
    const String message = "No scripter: " + std::to_string(number);
    // The whole list is compared, so the run may log nothing besides this one error.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{message});
    EXPECT_TRUE(log.Has(TAV::Level::Error, message));
    EXPECT_FALSE(context->mFailed);
    EXPECT_TRUE(context->mReturn.Get_IsEmpty());
    // The code stays uncompiled, as the run ends before that step.
    EXPECT_TRUE(script->m_CompiledCode.empty());
    EXPECT_EQ(TAV::gEngine->mContext, nullptr);
  }
}

using HostDeathTest = CallContext;

// The suite's name ends in DeathTest, which makes googletest run it ahead of the other suites. The
// expected text is a regular expression, hence the escaped parentheses.
TEST_F(HostDeathTest, AHostOutsideTheClientModeIsAFatalStop) {
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  EXPECT_EXIT(TAV::Engine(), testing::ExitedWithCode(1),
              "Failed assertion: Root::SystemInfo::Get_LaunchMode\\(\\) == Root::Enum_SystemLaunchMode::E_Client");
}

// Asking for the scripter directly ends the process, whereas RunScript with such a language only
// logs the same message and returns.
TEST_F(HostDeathTest, ALanguageWithoutScripterIsAFatalStop) {
  TAV::gEngine = new TAV::Engine();
  EXPECT_EXIT(TAV::gEngine->GetScripter(5), testing::ExitedWithCode(1), "No scripter: 5");
}

// The context belongs to the host it was given, which is not the global one, so Finish stops at
// its check.
TEST_F(HostDeathTest, FinishingOnAnotherHostIsAFatalStop) {
  TAV::Engine other;
  TAV::ScriptContext context(&other, nullptr, nullptr, {}, {}, nullptr, nullptr);
  EXPECT_EXIT(context.Finish(), testing::ExitedWithCode(1), "Failed assertion: gEngine == context.mEngine");
}

}  // namespace
}  // namespace tavtest
