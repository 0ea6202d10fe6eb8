#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <vector>

#include "ScriptNatives.h"
#include "base/Log.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "kit/LogCapture.h"
#include "kit/LuaHost.h"
#include "model/api/APINode.h"
#include "model/lifecycle/Lifecycle.h"
#include "plugins/root/value/Time.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::ScriptContext;

// Natives of the scripts below: "pause" and "record" (ScriptNatives.h),
// and "callchild", which runs the child script in a context below the
// running one as a call of a scripted function does.
TAV::StrongPtr<Root::Script> gChildScript;

int CallChild(lua_State* state) {
  ScriptContext* caller = TAV::ScripterLua::GetRunningContext(state);
  auto child = std::make_unique<ScriptContext>(TAV::gEngine, nullptr, nullptr, gChildScript, nullptr);
  child->mParentContext = caller;
  caller->mChildContext = child.get();
  TAV::gEngine->RunScript(gChildScript, child.get());
  if (child->mPaused) {
    caller->mPaused = true;
    child.release();  // stays below the caller, which its owner deletes
    return luaL_error(state, "%s", "Waiting for a call.");
  }
  caller->mChildContext = nullptr;
  TAV::LuaPushVariant(state, child->mReturn);
  return 1;
}

class Pause : public LuaHost {
 protected:
  void SetUp() override {
    LuaHost::SetUp();
    gPausesLeft = 0;
    gRecorded.clear();
    SetGlobal("pause", &NativePause);
    SetGlobal("record", &NativeRecord);
    SetGlobal("callchild", &CallChild);
  }
  void TearDown() override {
    gChildScript = nullptr;
    LuaHost::TearDown();
  }
  static const TAV::Array<Root::WaitCallback>& Queued() { return Root::SystemInfo::s_WaitCallbacks; }
};

TEST_F(Pause, ANativePauseQueuesOneResumeThatRunsThePausedLineAgain) {
  gPausesLeft = 1;
  auto context = MakeContext(LuaScript("local n = 1\npause()\nn = n + 10\nrecord(n)"), true);
  LogCapture log;
  TAV::gEngine->RunScript(context->mScript, context.get());
  EXPECT_TRUE(context->mPaused);
  EXPECT_FALSE(context->mFailed);
  EXPECT_EQ(context->mLine, 1);
  EXPECT_EQ(context->mLocals.mValues.at("n").Get_Long(), 1);  // a paused run keeps its locals
  ASSERT_EQ(Queued().size(), 1);
  EXPECT_EQ(Queued()[0].m_ResetFile, "Game.Actor.Jump");
  EXPECT_EQ(Queued()[0].m_ResetLine, 1);
  EXPECT_EQ(Queued()[0].m_Info, "pause()");
  EXPECT_TRUE(Queued()[0].mActionCCallback);
  EXPECT_EQ(log.Count(), 0u);  // the pause's error is no error
  context.reset();             // the caller's context goes; the queued copy resumes

  FireWaitCallbacks();
  EXPECT_EQ(gRecorded, std::vector<std::string>{"11"});
  EXPECT_TRUE(Queued().empty());
}

// A local whose Lua value no variant can hold (a function, a table holding
// one) is not kept across a pause or a nested scripted call: the message
// names it and the line the run stood at. The other locals are kept.
TEST_F(Pause, ALocalThatCannotBeKeptIsNamedWithTheLine) {
  gChildScript = LuaScript("return 1");
  const struct {
    const char* held;
    const char* interruption;
    const char* message;
  } cases[] = {
      {"function() return 2 end", "pause()", "Local 'f' at line 4 cannot be kept across a pause: function"},
      {"{1, print}", "pause()", "Local 'f' at line 4 cannot be kept across a pause: table"},
      {"print", "callchild()", "Local 'f' at line 4 cannot be kept across a scripted call: function"},
  };
  for (const auto& c : cases) {
    gPausesLeft = 1;
    gRecorded.clear();
    auto context = MakeContext(LuaScript(String("local n = 1\nlocal t = {2, 3}\nlocal f = ") + c.held + "\n" +
                                         c.interruption + "\nrecord(n .. #t .. type(f))"),
                               true);
    LogCapture log;
    TAV::gEngine->RunScript(context->mScript, context.get());
    if (context->mPaused) {
      context.reset();
      FireWaitCallbacks();
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message}) << c.held;
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.message)) << c.held;
    EXPECT_EQ(gRecorded, std::vector<std::string>{"12string"}) << c.held;
  }
}

// A local holding a table keyed by names is read back at a nested scripted
// call as any table is, into an array of its values (the keys are no part
// of an array), and bound again as that array's table: its names are gone,
// and reading one is read as the name of an array function.
TEST_F(Pause, ATableKeyedByNamesComesBackFromANestedCallAsTheArrayOfItsValues) {
  gChildScript = LuaScript("return 1");
  auto context = MakeContext(
      LuaScript("local keys = {}\nkeys.Jump = 'Space'\ncallchild()\nrecord(tostring(keys[1]) .. ' ' .. tostring(keys.Jump))"),
      true);
  LogCapture log;
  TAV::gEngine->RunScript(context->mScript, context.get());
  EXPECT_EQ(gRecorded, std::vector<std::string>{"Space nil"});
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown array function: Jump"});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unknown array function: Jump"));
}

TEST_F(Pause, APauseOutsideAFunctionIsFiledUnderScript) {
  gPausesLeft = 2;
  auto context = MakeContext(LuaScript("pause()\nrecord('done')"), false);
  Root::gSystemLogOptions.m_LogScriptExecution = true;
  LogCapture log;
  TAV::gEngine->RunScript(context->mScript, context.get());
  ASSERT_EQ(Queued().size(), 1);
  EXPECT_EQ(Queued()[0].m_ResetFile, "(Script)");
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Pausing Lua."));
  FireWaitCallbacks();  // pauses again: a new resume is queued
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Resuming Lua."));
  EXPECT_TRUE(log.Has(TAV::Level::Debug, "Lua script: [0]  resuming line 1"));
  ASSERT_EQ(Queued().size(), 1);
  FireWaitCallbacks();
  EXPECT_EQ(gRecorded, std::vector<std::string>{"done"});
}

TEST_F(Pause, APausedCalleeResumesFirstAndHandsItsValueToTheCallersLine) {
  gPausesLeft = 1;
  gChildScript = LuaScript("local r = 'inner'\npause()\nreturn r .. '!'");
  auto caller = MakeContext(LuaScript("local x = ''\nx = callchild()\nrecord(x)"), true);
  TAV::gEngine->RunScript(caller->mScript, caller.get());
  EXPECT_TRUE(caller->mPaused);
  EXPECT_EQ(caller->mLine, 1);
  ASSERT_NE(caller->mChildContext, nullptr);
  EXPECT_EQ(Queued().size(), 1);  // only the innermost context queues a resume
  delete caller->mChildContext;
  caller.reset();

  FireWaitCallbacks();
  EXPECT_EQ(gRecorded, std::vector<std::string>{"inner!"});
  EXPECT_TRUE(Queued().empty());
}

TEST_F(Pause, AConditionWhoseResumedCalleeReturnsNothingIsFalse) {
  gPausesLeft = 1;
  gChildScript = LuaScript("pause()\nlocal q = 1");
  auto caller =
      MakeContext(LuaScript("if callchild() then\nrecord('yes')\nelse\nrecord('no')\nend\nrecord('after')"), true);
  TAV::gEngine->RunScript(caller->mScript, caller.get());
  delete caller->mChildContext;
  caller.reset();
  FireWaitCallbacks();
  EXPECT_EQ(gRecorded, (std::vector<std::string>{"no", "after"}));
}

// "delay(seconds)": Root.Delay as scripts call it.
int NativeDelay(lua_State* state) {
  Root::Func_Delay(Root::Time(TAV::LuaPullFloat(state, 1)));
  return 0;
}

TEST_F(Pause, EachDelayOnALineWaitsOnceForItsOwnTime) {
  SetGlobal("delay", &NativeDelay);
  Root::SystemInfo::Set_TickInterval(0.25);
  struct Case {
    const char* name;
    const char* code;
    int frames;  // resumes until the script has run to its end
  };
  const Case cases[] = {
      {"two calls on one line", "delay(0.25) delay(0.5)\nrecord('done')", 3},
      {"a loop within the line", "for i = 1, 3 do delay(0.25) end\nrecord('done')", 3},
      {"a loop around the line", "local i = 0\nwhile i < 2 do\ndelay(0.5)\ni = i + 1\nend\nrecord('done')", 4},
      {"a negative delay", "delay(-1)\nrecord('done')", 0},
  };
  for (const Case& c : cases) {
    gRecorded.clear();
    auto context = MakeContext(LuaScript(c.code), true);
    TAV::gEngine->RunScript(context->mScript, context.get());
    context.reset();
    int frames = 0;
    for (; !Queued().empty() && frames < 20; ++frames) FireWaitCallbacks();
    EXPECT_EQ(frames, c.frames) << c.name;
    EXPECT_EQ(gRecorded, std::vector<std::string>{"done"}) << c.name;
    Root::SystemInfo::s_WaitCallbacks.clear();
  }
  Root::SystemInfo::Set_TickInterval(0);
}

TEST_F(Pause, ACopyTakesTheWholeChainWithItsRunFlagsClear) {
  TAV::StrongPtr<Root::Script> script = LuaScript("return 1");
  ScriptContext outer(TAV::gEngine, nullptr, Node("Game.Actor.Jump"), script, nullptr);
  outer.mLocals.mValues["a"] = Variant(1);
  outer.mLine = 3;
  outer.mPaused = outer.mHeld = outer.mFailed = true;
  outer.mReportCompileErrors = false;
  ScriptContext inner(TAV::gEngine);
  inner.mParentContext = &outer;
  outer.mChildContext = &inner;
  inner.mLine = 2;
  inner.mTerminated = inner.mResuming = true;

  auto* copy = new ScriptContext(inner);
  EXPECT_EQ(inner.mContinuation, copy);
  EXPECT_EQ(copy->mLine, 2);
  EXPECT_TRUE(copy->mTerminated);
  EXPECT_FALSE(copy->mResuming);
  EXPECT_EQ(copy->mChildContext, nullptr);
  ScriptContext* outerCopy = copy->mParentContext;
  ASSERT_NE(outerCopy, nullptr);
  EXPECT_NE(outerCopy, &outer);
  EXPECT_EQ(outer.mContinuation, outerCopy);
  EXPECT_EQ(outerCopy->mChildContext, copy);
  EXPECT_EQ(outerCopy->mParentContext, nullptr);
  EXPECT_EQ(outerCopy->mLocals.mValues.at("a"), Variant(1));
  EXPECT_EQ(outerCopy->mLine, 3);
  EXPECT_EQ(outerCopy->mScript, script);
  EXPECT_EQ(outerCopy->mFunction, outer.mFunction);
  EXPECT_FALSE(outerCopy->mPaused || outerCopy->mHeld || outerCopy->mFailed);
  EXPECT_FALSE(outerCopy->mReportCompileErrors);
  ScriptContext::DeleteChain(copy);
}

// Only the copy that goes on holds the wait: an older copy that is kept
// past the wait's end (a held chain) leaves the waiter's frame alone.
TEST_F(Pause, ACopyTakesTheWaitFromItsSource) {
  auto* older = new ScriptContext(TAV::gEngine);
  {
    TAV::ScriptWait wait;
    wait.current = older;
    older->mWait = &wait;
    auto* later = new ScriptContext(*older);
    EXPECT_EQ(older->mWait, nullptr);
    EXPECT_EQ(later->mWait, &wait);
    EXPECT_EQ(wait.current, later);
    later->mReturn = Variant(7);
    delete later;  // the run ended
    EXPECT_TRUE(wait.done);
    EXPECT_EQ(wait.result, Variant(7));
  }
  delete older;
}

// A chain of that many new contexts linked parent to child; the outermost
// first.
std::vector<ScriptContext*> MakeChain(int length) {
  std::vector<ScriptContext*> chain;
  for (int i = 0; i < length; ++i) {
    chain.push_back(new ScriptContext(TAV::gEngine));
    if (i == 0) continue;
    chain[i - 1]->mChildContext = chain[i];
    chain[i]->mParentContext = chain[i - 1];
  }
  return chain;
}

TEST_F(Pause, ReleasingAChainDeletesAllButHeldContexts) {
  ScriptContext::ReleaseChain(MakeChain(3)[0]);  // nothing held: all three go

  std::vector<ScriptContext*> chain = MakeChain(2);
  std::vector<ScriptContext*> continuations = MakeChain(2);
  continuations[0]->mChildContext = continuations[1]->mParentContext = nullptr;
  ScriptContext* held = chain[0];
  held->mHeld = true;
  held->mContinuation = continuations[0];
  chain[1]->mContinuation = continuations[1];
  ScriptContext::ReleaseChain(held);
  EXPECT_TRUE(continuations[0]->mHeld);  // the hold passes on
  EXPECT_EQ(held->mChildContext, continuations[1]);
  for (ScriptContext* context : {held, continuations[0], continuations[1]}) delete context;
}

TEST_F(Pause, ATerminatedResumeRunsNothing) {
  auto* paused = new ScriptContext(TAV::gEngine, nullptr, nullptr, LuaScript("record('ran')"), nullptr);
  paused->mTerminated = true;
  TAV::ResumeScript(TAV::gEngine, paused);
  EXPECT_TRUE(gRecorded.empty());
}

TEST_F(Pause, AResumeQueuedByAHostThatIsGoneDoesNothing) {
  delete TAV::gEngine;
  TAV::gEngine = nullptr;
  gPausesLeft = 1;
  TAV::StrongPtr<Root::Script> script = LuaScript("pause()\nrecord('ran')");
  {
    ScriptContext call(nullptr, nullptr, nullptr, {}, {}, Node("Game.Actor.Jump"), script);  // a temporary host
    lua_State* lua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
    lua_pushcfunction(lua, &NativePause);
    TAV::LuaSetField(lua, "pause", true, true);
    TAV::gEngine->RunScript(script, &call);
    call.Finish();
  }
  ASSERT_EQ(Queued().size(), 1);
  FireWaitCallbacks();
  EXPECT_TRUE(gRecorded.empty());
}

}  // namespace
}  // namespace tavtest
