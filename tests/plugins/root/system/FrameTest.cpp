// The per-frame step on a fake clock: frame time and sleep, garbage
// collection, ticks, wait callbacks and property tweens.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <memory>
#include <vector>

#include "base/Log.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/lua/ScripterLua.h"
#include "kit/DroppedValues.h"
#include "kit/FakeFrame.h"
#include "kit/FakeScripter.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using Root::Callback;
using Root::SystemInfo;

// The tick function of these tests records the number in its parameters and
// runs the test's hook.
std::vector<int> gCalls;
std::function<void(int)> gOnCall;

Root::Variant RecordCall(Root::Stream& arguments, TAV::StrongPtr<TAV::Abstract>) {
  int id = arguments.Func_ReadInt();
  gCalls.push_back(id);
  if (gOnCall) gOnCall(id);
  return {};
}

class Frame : public FakeFrame {
 protected:
  void SetUp() override {
    FakeFrame::SetUp();
    gCalls.clear();
    gOnCall = nullptr;
    mTick = AddNode(mGame, Kind::E_function, "Tick");
    mTick->m_ScripterCaller = &RecordCall;
  }
  void TearDown() override {
    gOnCall = nullptr;
    mTick = nullptr;
    FakeFrame::TearDown();
  }

  Callback MakeTick(int id, float interval, const TAV::StrongPtr<TAV::Abstract>& object = nullptr) {
    Root::StreamMemory parameters;
    parameters.Func_WriteInt(id);
    Callback tick(mTick, parameters, object);
    tick.m_TickCallInterval = interval;
    return tick;
  }
  void RegisterTick(int id, float interval, const TAV::StrongPtr<TAV::Abstract>& object = nullptr) {
    SystemInfo::Func_RegisterTick(MakeTick(id, interval, object));
  }

  NodePtr mTick;
};

TEST_F(Frame, FrameTimeIsPublishedAndTheFirstFrameOnlyStartsTheClock) {
  StartFrames();
  EXPECT_EQ(SystemInfo::Get_TickInterval(), 0.0);
  RunFrame(0.25);
  EXPECT_DOUBLE_EQ(SystemInfo::Get_TickInterval(), 0.25);
  EXPECT_EQ(SystemInfo::s_LastTickTime, mNow);
}

TEST_F(Frame, ASleepNeverExceedsOneMillisecond) {
  struct Case {
    bool foreground;
    Root::Enum_SystemLaunchMode mode;
    double frame;
    std::vector<int64_t> slept;
  };
  const Case cases[] = {
      // Background period 100 ms: 90 ms are left, 1 ms is slept.
      {false, Root::Enum_SystemLaunchMode::E_Client, 0.010, {1000000}},
      // Foreground period 1 ms: the rest of it is slept.
      {true, Root::Enum_SystemLaunchMode::E_Client, 0.0004, {600000}},
      // Only a client is ever in the foreground.
      {true, Root::Enum_SystemLaunchMode::E_Server, 0.010, {1000000}},
      // A frame longer than the period sleeps not at all.
      {false, Root::Enum_SystemLaunchMode::E_Client, 0.2, {}},
  };
  for (const Case& c : cases) {
    ResetStep();
    mForeground = c.foreground;
    SystemInfo::Set_LaunchMode(c.mode);
    StartFrames();
    Root::gSystemLogOptions.m_DisableSleep = false;
    mSlept.clear();
    int64_t before = mNow;
    RunFrame(c.frame);
    EXPECT_EQ(mSlept, c.slept) << c.frame;
    EXPECT_DOUBLE_EQ(SystemInfo::Get_TickInterval(), static_cast<double>(mNow - before) / 1e9);
  }
  SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
}

TEST_F(Frame, DisableSleepNeverSleeps) {
  StartFrames();
  RunFrame(0.001);
  EXPECT_TRUE(mSlept.empty());
  EXPECT_DOUBLE_EQ(SystemInfo::Get_TickInterval(), 0.001);
}

TEST_F(Frame, DueTicksRunOncePerFrameInReverseRegistrationOrder) {
  RegisterTick(1, 0);
  RegisterTick(2, 0);
  StartFrames();
  gCalls.clear();
  RunFrame(5.0);
  EXPECT_EQ(gCalls, (std::vector<int>{2, 1}));
}

TEST_F(Frame, ATickRunsWhenItsIntervalIsReachedAndStartsCountingFromZero) {
  RegisterTick(1, 0.5f);
  StartFrames();
  std::vector<size_t> callsAfterFrame;
  for (int i = 0; i < 4; ++i) {
    RunFrame(0.3);
    callsAfterFrame.push_back(gCalls.size());
  }
  // 0.3, 0.6 >= 0.5 (reset to 0, not to 0.1), 0.3, 0.6.
  EXPECT_EQ(callsAfterFrame, (std::vector<size_t>{0, 1, 1, 2}));
}

// An object with work left makes its ticks due in the next frame; after
// that they keep their interval again. Another object's tick is untouched.
TEST_F(Frame, TickNextFrameMakesOnlyThatObjectsTicksDueInTheNextFrame) {
  TAV::StrongPtr<TAV::Abstract> busy = Root::Script::Func__New();
  TAV::StrongPtr<TAV::Abstract> idle = Root::Script::Func__New();
  RegisterTick(1, 0.5f, busy);
  RegisterTick(2, 0.5f, idle);
  StartFrames();
  RunFrame(0.1);
  SystemInfo::TickNextFrame(busy.Ptr());
  RunFrame(0.1);
  EXPECT_EQ(gCalls, std::vector<int>{1});
  for (int i = 0; i < 3; ++i) RunFrame(0.1);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2}));
  RunFrame(0.1);
  RunFrame(0.1);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 1}));
}

// An object whose next event falls between two runs of its interval makes
// its ticks due in the frame in which that time passes; a time beyond the
// interval leaves the interval as it is.
TEST_F(Frame, TickWithinMakesTheObjectsTicksDueInTheFrameTheTimePasses) {
  TAV::StrongPtr<TAV::Abstract> timed = Root::Script::Func__New();
  RegisterTick(1, 0.5f, timed);
  StartFrames();
  RunFrame(0.1);
  SystemInfo::TickWithin(timed.Ptr(), 0.25);
  std::vector<size_t> callsAfterFrame;
  for (int i = 0; i < 3; ++i) {
    RunFrame(0.1);
    callsAfterFrame.push_back(gCalls.size());
  }
  EXPECT_EQ(callsAfterFrame, (std::vector<size_t>{0, 0, 1}));
  SystemInfo::TickWithin(timed.Ptr(), 5);
  for (int i = 0; i < 5; ++i) RunFrame(0.1);
  EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(Frame, ATickUnregisteredEarlierInTheFrameIsNotCalled) {
  StartFrames();
  RegisterTick(1, 0);
  RegisterTick(2, 0);
  gOnCall = [this](int id) {
    if (id == 2) SystemInfo::Func_UnregisterTick(mTick, nullptr);
  };
  RunFrame(0.1);
  EXPECT_EQ(gCalls, std::vector<int>{2});
  EXPECT_EQ(SystemInfo::s_Ticks.size(), 0);
}

// The registration that was unregistered is gone for this frame, even when
// an equal one is registered in its place: that one is new, and waits for
// the next frame as every registration made during the pass does.
TEST_F(Frame, ATickUnregisteredAndRegisteredAgainInTheFrameRunsFromTheNextFrame) {
  TAV::StrongPtr<TAV::Abstract> first = Root::Script::Func__New();
  TAV::StrongPtr<TAV::Abstract> second = Root::Script::Func__New();
  StartFrames();
  RegisterTick(1, 0, first);
  RegisterTick(2, 0, second);
  gOnCall = [&](int id) {
    if (id != 2 || gCalls.size() > 1) return;
    SystemInfo::Func_UnregisterTick(mTick, first.Ptr());
    RegisterTick(1, 0, first);
  };
  RunFrame(0.1);
  EXPECT_EQ(gCalls, std::vector<int>{2});
  RunFrame(0.1);
  EXPECT_EQ(gCalls, (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(SystemInfo::s_Ticks.size(), 2);
}

// A tick that runs a frame of its own (a modal window's pump), in which the
// running tick and one due after it are unregistered: the outer frame goes
// on with the rest, and nothing removed is called or read after it went.
TEST_F(Frame, AFrameRunInsideATickMayUnregisterTheRunningTick) {
  TAV::StrongPtr<TAV::Abstract> objects[3] = {Root::Script::Func__New(), Root::Script::Func__New(),
                                              Root::Script::Func__New()};
  StartFrames();
  for (int id = 1; id <= 3; ++id) RegisterTick(id, 0, objects[id - 1]);
  bool nested = false;
  gOnCall = [&](int id) {
    if (id != 3) return;
    if (!nested) {
      nested = true;
      RunFrame(0.1);
      return;
    }
    SystemInfo::Func_UnregisterTicks(objects[2].Ptr());
    SystemInfo::Func_UnregisterTicks(objects[1].Ptr());
  };
  RunFrame(0.1);
  EXPECT_EQ(gCalls, (std::vector<int>{3, 3, 1, 1}));
  ASSERT_EQ(SystemInfo::s_Ticks.size(), 1);
  EXPECT_EQ(SystemInfo::s_Ticks.front().mThisAddress, objects[0].Ptr());
  RunFrame(0.1);
  EXPECT_EQ(gCalls, (std::vector<int>{3, 3, 1, 1, 1}));
}

TEST_F(Frame, UnregisteringRemovesEveryMatchAndReportsNullArguments) {
  TAV::StrongPtr<TAV::Abstract> object = Root::Script::Func__New();
  RegisterTick(1, 0, object);
  RegisterTick(2, 0);
  RegisterTick(3, 0, object);
  SystemInfo::Func_UnregisterTicks(object.Ptr());
  ASSERT_EQ(SystemInfo::s_Ticks.size(), 1);
  EXPECT_EQ(SystemInfo::s_Ticks.front().mThisAddress, nullptr);

  LogCapture log;
  SystemInfo::Func_UnregisterTick(nullptr, nullptr);
  SystemInfo::Func_UnregisterTicks(nullptr);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not unregister null tick function."));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not unregister ticks of a null object."));
  EXPECT_EQ(SystemInfo::s_Ticks.size(), 1);
}

TEST_F(Frame, ATickWhoseObjectIsGoneIsReportedOnceAndRemoved) {
  StartFrames();
  TAV::StrongPtr<TAV::Abstract> object = Root::Script::Func__New();
  RegisterTick(1, 0, object);
  object = nullptr;
  LogCapture log;
  RunFrame(0.1);
  RunFrame(0.1);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Lost callback function: Game.Tick"));
  EXPECT_EQ(SystemInfo::s_Ticks.size(), 0);
}

TEST_F(Frame, RegistrationIsIgnoredWhileHybridAndScriptTicksWaitForTheStart) {
  SystemInfo::Set_State(Root::Enum_SystemState::E_Hybrid);
  RegisterTick(1, 0);
  EXPECT_EQ(SystemInfo::s_Ticks.size(), 0);
  SystemInfo::Set_State(Root::Enum_SystemState::E_Running);

  TAV::gEngine = new TAV::Engine();
  RegisterTick(2, 0);
  StartFrames();
  RunFrame(0.1);
  EXPECT_TRUE(gCalls.empty());
  TAV::gEngine->mStarted = true;
  RunFrame(0.1);
  EXPECT_EQ(gCalls, std::vector<int>{2});
}

TEST_F(Frame, AWaitCallbackFiresAtTheNextFrameAndOneItAddsAtTheFollowing) {
  std::vector<std::string> fired;
  StartFrames();
  TAV::Defer("FrameTest.cpp", 1, "first", [&] {
    fired.push_back("first");
    TAV::Defer("FrameTest.cpp", 2, "second", [&] { fired.push_back("second"); });
  });
  EXPECT_TRUE(fired.empty());
  RunFrame(0.1);
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
  RunFrame(0.1);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(Frame, AWaitCallbackWaitsForItsDelayAndItsCondition) {
  bool ready = false;
  int runs = 0;
  int tests = 0;
  TAV::WaitUntil(
      "FrameTest.cpp", 1, [&] { return ++tests, ready; }, [&] { ++runs; });
  TAV::GetWaitCallbackFromBack(0).m_Delay = 0.5;
  StartFrames();
  RunFrame(0.3);
  EXPECT_EQ(tests, 1);  // the call of WaitUntil itself
  RunFrame(0.3);
  RunFrame(0.3);
  EXPECT_EQ(tests, 3);  // due after 0.6 s, tested in every frame since
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 1);
  ready = true;
  RunFrame(0.3);
  RunFrame(0.3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 0);
}

// Collections are seen through the Lua heap, with Lua's own collector
// stopped: garbage made before a frame is gone after it only when the frame
// collected.
class FrameGarbage : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    TAV::gEngine = new TAV::Engine();
    mLua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
    lua_gc(mLua, LUA_GCSTOP, 0);
  }
  bool FrameCollects(double seconds) {
    luaL_dostring(mLua, "for i = 1, 2000 do local t = {i} end");
    int before = lua_gc(mLua, LUA_GCCOUNT, 0);
    RunFrame(seconds);
    return lua_gc(mLua, LUA_GCCOUNT, 0) < before;
  }
  lua_State* mLua = nullptr;
};

TEST_F(FrameGarbage, CollectsInShortFramesAndOnceASecond) {
  StartFrames();
  // The background period is 100 ms: shorter frames collect.
  EXPECT_TRUE(FrameCollects(0.05));
  // Long frames collect once their sum reaches a second (counted one frame
  // late, the excess dropped).
  std::vector<bool> collected;
  for (int i = 0; i < 5; ++i) collected.push_back(FrameCollects(0.6));
  EXPECT_EQ(collected, (std::vector<bool>{false, false, true, false, true}));
}

// The frame's collection lets the next cycle wait until the heap has
// doubled, and leaves the scripter's own pace for the cycles after that:
// values a script makes and drops in a long loop right after a frame are
// collected as they go.
TEST_F(FrameGarbage, AfterAFrameTheScriptersPaceHolds) {
  lua_gc(mLua, LUA_GCRESTART, 0);
  TAV::gEngine->RegisterTypeAll(mAPI->GetRootNode());  // the object metatables' collectors
  TAV::StrongPtr<TAV::Abstract> object = TAV::Abstract::Func__New();
  StartFrames();
  RunFrame(0.05);
  EXPECT_EQ(lua_gc(mLua, LUA_GCSETPAUSE, 100), 100);
  ExpectDroppedValuesCollected(mLua, object);
  RunFrame(0.05);
  EXPECT_EQ(object.use_count(), 1);
}

TEST_F(Frame, NoScriptHostNoCollectionNoTweensButTicksRun) {
  StartFrames();
  RegisterTick(1, 0);
  RunFrame(0.05);
  EXPECT_EQ(gCalls, std::vector<int>{1});
}

class FrameTween : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    TAV::gEngine = new TAV::Engine();
    mScripter = FakeScripter::Install(TAV::gEngine);
  }
  // A tween whose context runs an expression script (the fake records it).
  void AddTween(Root::Variant start, Root::Variant end, double total) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Expression;
    script->m_CompiledLines.push_back("Game.Value = __setvalue");
    mScript = script;
    auto* context = new TAV::ScriptContext(TAV::gEngine, nullptr, nullptr, script, nullptr);
    context->mHeld = true;
    TAV::gEngine->mTweens.emplace_back(std::move(start), std::move(end), context, total);
  }
  double AppliedValue(size_t run) { return mScripter->mRuns.at(run).locals.at("__setvalue").Get_Double(); }

  FakeScripter* mScripter = nullptr;
  TAV::WeakPtr<Root::Script> mScript;
};

TEST_F(FrameTween, AZeroLengthTweenAppliesItsEndOnceAndReleasesItsContext) {
  AddTween(Root::Variant(2.0), Root::Variant(10.0), 0);
  StartFrames();
  ASSERT_EQ(mScripter->mRuns.size(), 1u);
  EXPECT_EQ(AppliedValue(0), 10.0);
  EXPECT_EQ(mScripter->mRuns[0].lines[0], "Game.Value = __setvalue");
  EXPECT_TRUE(TAV::gEngine->mTweens.empty());
  EXPECT_TRUE(mScript.expired());  // the context, the script's last holder, is gone
  RunFrame(0.1);
  EXPECT_EQ(mScripter->mRuns.size(), 1u);
}

TEST_F(FrameTween, ATweenMovesWithTheFrameTimeAndEndsExactlyAtItsEnd) {
  AddTween(Root::Variant(0.0), Root::Variant(10.0), 1.0);
  TAV::Array<double> from;
  from.push_back(0);
  from.push_back(100);
  TAV::Array<double> to;
  to.push_back(10);
  to.push_back(0);
  AddTween(Root::Variant(from), Root::Variant(to), 1.0);
  StartFrames();
  RunFrame(0.25);
  RunFrame(0.9);
  ASSERT_EQ(mScripter->mRuns.size(), 6u);
  EXPECT_EQ(AppliedValue(2), 2.5);
  EXPECT_EQ(AppliedValue(4), 10.0);
  Root::Variant array = mScripter->mRuns[3].locals.at("__setvalue");
  ASSERT_TRUE(array.Get_IsArray());
  EXPECT_EQ(array.Func__GetAt_Array(0).Get_Double(), 2.5);
  EXPECT_EQ(array.Func__GetAt_Array(1).Get_Double(), 75.0);
  EXPECT_TRUE(TAV::gEngine->mTweens.empty());
}

// The frame's time is the steady clock's, at any frame rate: a tween of two
// seconds is half way after one and ends at two, within a frame, at 1, 7
// and 50 ms a frame.
TEST_F(FrameTween, ATweenKeepsToTheClockAtEveryFrameRate) {
  for (const double frame : {0.001, 0.007, 0.050}) {
    mScripter->mRuns.clear();
    AddTween(Root::Variant(0.0), Root::Variant(10.0), 2.0);
    StartFrames();
    const int64_t start = mNow;
    const auto elapsed = [&] { return static_cast<double>(mNow - start) / 1e9; };
    while (elapsed() < 1.0) RunFrame(frame);
    EXPECT_NEAR(AppliedValue(mScripter->mRuns.size() - 1), 5.0, 5.0 * (elapsed() - 1.0) + 1e-9) << frame;
    while (!TAV::gEngine->mTweens.empty() && elapsed() < 3.0) RunFrame(frame);
    EXPECT_NEAR(elapsed(), 2.0, frame + 1e-6) << frame;
    EXPECT_EQ(AppliedValue(mScripter->mRuns.size() - 1), 10.0) << frame;
  }
}

}  // namespace
}  // namespace tavtest
