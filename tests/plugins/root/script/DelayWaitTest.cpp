// Scripts waiting on Root.Delay across frames of the per-frame step: a
// line that is nothing but the wait is not run again while its time lasts
// (the step counts the time down instead), and what the scripts, the wait
// list and the log show stays as when every frame runs the line.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScriptContext.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "kit/RootLuaFixture.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

int gDelayFrame = 0;
std::vector<std::string> gDelayRecords;

// "record(text)": keeps the frame and the text.
int RecordInFrame(lua_State* state) {
  gDelayRecords.push_back(std::to_string(gDelayFrame) + ":" + lua_tostring(state, 1));
  return 0;
}

class DelayWait : public FakeFrameOver<RootCalls> {
 protected:
  void SetUp() override {
    FakeFrameOver<RootCalls>::SetUp();
    gDelayFrame = 0;
    gDelayRecords.clear();
    lua_pushcfunction(mLua, &RecordInFrame);
    SetGlobal("record");
    StartFrames();
  }
  void TearDown() override {
    mContexts.clear();
    FakeFrameOver<RootCalls>::TearDown();
  }
  // Starts the Lua script in a context of its own; it pauses at its wait.
  void Start(const String& code) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
    script->m_Code = code;
    auto& context = mContexts.emplace_back(std::make_unique<TAV::ScriptContext>(TAV::gEngine, nullptr, nullptr, script, nullptr));
    TAV::gEngine->RunScript(script, context.get());
    ASSERT_TRUE(context->mPaused) << code;
  }
  void Frame() {
    ++gDelayFrame;
    RunFrame(0.25);
  }
  // The lines the queued resumes stand at, in list order.
  static std::vector<int> QueuedLines() {
    std::vector<int> lines;
    for (const Root::WaitCallback& callback : Root::SystemInfo::s_WaitCallbacks) lines.push_back(callback.m_ResetLine);
    return lines;
  }

  std::vector<std::unique_ptr<TAV::ScriptContext>> mContexts;
};

// One second of wait in frames of a quarter: the fourth frame ends it. A
// lone wait and one whose line runs in every frame (its argument is a
// call) go on in the same frames, in the order they were queued; the wait
// list keeps that order in every frame.
TEST_F(DelayWait, ALoneWaitEndsInTheSameFrameAndOrderAsALineRunEveryFrame) {
  Start("local step = Root.Time.CreateMilliseconds(1000)\nRoot.Delay(step)\nrecord('lone')");
  Start("Root.Delay(Root.Time.CreateMilliseconds(1000))\nrecord('call')");
  Start("local step = Root.Time.CreateMilliseconds(750)\n  Root.Delay( step );\nrecord('shorter')");
  for (int i = 0; i < 2; ++i) {
    Frame();
    EXPECT_EQ(QueuedLines(), (std::vector<int>{1, 0, 1})) << gDelayFrame;
  }
  Frame();
  EXPECT_EQ(QueuedLines(), (std::vector<int>{1, 0}));
  Frame();
  EXPECT_EQ(gDelayRecords, (std::vector<std::string>{"3:shorter", "4:lone", "4:call"}));
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

// After the first frame the lone line is not run: Lua calls no native
// function until the frame in which the wait ends.
TEST_F(DelayWait, ALoneWaitCallsNothingWhileItsTimeLasts) {
  Start("local step = Root.Time.CreateMilliseconds(1000)\nRoot.Delay(step)\nrecord('done')");
  Frame();
  for (int i = 0; i < 2; ++i) {
    TAV::gLuaCalledNode = nullptr;
    Frame();
    EXPECT_EQ(TAV::gLuaCalledNode, nullptr) << gDelayFrame;
  }
  Frame();
  EXPECT_EQ(gDelayRecords, std::vector<std::string>{"4:done"});
}

// Where a run of the line would see something else, or log, the line runs
// as before: a global of a local's name (whose binding warns, and whose
// unbinding takes the global away), the log of script runs, Root.Delay
// replaced by the script's own function.
TEST_F(DelayWait, TheLineRunsWhereARunWouldDoMore) {
  struct Case {
    const char* name;
    const char* change;  // Lua run after the first frame
    bool logging;
    std::vector<std::string> records;
    const char* logged;  // in the two frames after the change
    size_t times;
  };
  const Case cases[] = {
      {"a global of a local's name", "rawset(_G, 'step', Root.Time.CreateMilliseconds(5))", false, {"4:done"},
       "Variable name conflict: step", 1},
      {"script runs logged", "", true, {"4:done"}, "Pausing Lua.", 2},
      {"Root.Delay replaced", "rawset(_G, 'kept', Root.Delay) rawset(Root, 'Delay', function() record('own') end)",
       false, {"2:own", "2:done"}, "", 0},
  };
  for (const Case& c : cases) {
    gDelayFrame = 0;
    gDelayRecords.clear();
    Start("local step = Root.Time.CreateMilliseconds(1000)\nRoot.Delay(step)\nrecord('done')");
    Frame();
    ASSERT_EQ(luaL_dostring(mLua, c.change), LUA_OK) << c.name;
    Root::gSystemLogOptions.m_LogScriptExecution = c.logging;
    LogCapture log;
    Frame();
    Frame();
    size_t logged = 0;
    for (const std::string& message : log.Messages()) logged += message == c.logged;
    if (*c.logged) {
      EXPECT_EQ(logged, c.times) << c.name;
    }
    Frame();
    EXPECT_EQ(gDelayRecords, c.records) << c.name;
    Root::gSystemLogOptions.m_LogScriptExecution = false;
    ASSERT_EQ(luaL_dostring(mLua, "rawset(_G, 'step', nil) if rawget(_G, 'kept') then rawset(Root, 'Delay', kept) end"),
              LUA_OK);
    Root::SystemInfo::s_WaitCallbacks.clear();
  }
}

}  // namespace
}  // namespace tavtest
