// Deferred work: TAV::Defer and TAV::WaitUntil queue wait callbacks that the
// per-frame step fires.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "engine/lua/Defer.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using Root::SystemInfo;

class Deferred : public FakeFrame {};

// The action runs inside the WaitUntil call itself, so no frame has to be stepped and no entry is
// left behind.
TEST_F(Deferred, WaitUntilRunsAtOnceWhenTheConditionHolds) {
  int runs = 0;
  TAV::WaitUntil(
      "DeferTest.cpp", 10, [] { return true; }, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(Deferred, WaitUntilQueuesOneEntryThatRunsOnceWhenTheConditionHolds) {
  bool ready = false;
  int runs = 0;
  TAV::WaitUntil(
      "DeferTest.cpp", 20, [&] { return ready; }, [&] { ++runs; });
  ASSERT_EQ(SystemInfo::s_WaitCallbacks.size(), 1);
  // The entry is inspected before any frame runs, because firing it takes it out of the queue.
  const Root::WaitCallback& entry = TAV::GetWaitCallbackFromBack(0);
  EXPECT_EQ(entry.m_ResetFile, "DeferTest.cpp");
  EXPECT_EQ(entry.m_ResetLine, 20);
  EXPECT_EQ(entry.m_Info, "");
  EXPECT_EQ(entry.m_Delay, 0);
  StartFrames();
  RunFrame(0.1);
  EXPECT_EQ(runs, 0);
  ready = true;
  RunFrame(0.1);
  // The condition still holds in this second frame, so runs would reach 2 if the fired entry had
  // stayed queued.
  RunFrame(0.1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(Deferred, DeferQueuesAnEntryWithoutConditionForTheNextFrame) {
  int runs = 0;
  StartFrames();
  TAV::Defer("Game.Actor.Jump", 3, "Root.Delay(1)", [&] { ++runs; });
  Root::WaitCallback& entry = TAV::GetWaitCallbackFromBack(0);
  EXPECT_FALSE(entry.m_Condition.HasFunction());
  EXPECT_EQ(entry.m_ResetFile, "Game.Actor.Jump");
  EXPECT_EQ(entry.m_ResetLine, 3);
  EXPECT_EQ(entry.m_Info, "Root.Delay(1)");
  // Defer differs from WaitUntil here: without a condition to test it still does not call the
  // action itself, but leaves it to the next frame.
  EXPECT_EQ(runs, 0);
  RunFrame(0.1);
  RunFrame(0.1);
  EXPECT_EQ(runs, 1);
}

TEST_F(Deferred, EmptyFunctionObjectsAreRefused) {
  LogCapture log;
  TAV::WaitUntil("DeferTest.cpp", 40, nullptr, [] {});
  // The condition is false on purpose: a wait that was accepted would stay queued, so the empty
  // queue below shows that the missing action got it refused.
  TAV::WaitUntil(
      "DeferTest.cpp", 41, [] { return false; }, nullptr);
  TAV::Defer("DeferTest.cpp", 42, "", nullptr);
  EXPECT_EQ(SystemInfo::s_WaitCallbacks.size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Wait condition or action is empty: DeferTest.cpp:40"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Deferred action is empty: DeferTest.cpp:42"));
}

// The two nodes are added and the handles filled before the wait is made, since its callbacks take
// their function nodes when they are created. The action binds to CallVoid and the condition,
// which returns a value, to CallBool. The condition stays false so that the entry remains in the
// queue to be looked at.
TEST_F(Deferred, NativeCallbacksBindToTheirNodesWhenTheRegistryHasThem) {
  NodePtr ccallback = AddNode(mRoot, Kind::E_class, "CCallback", "Root.Abstract");
  NodePtr callVoid = AddNode(ccallback, Kind::E_function, "CallVoid");
  NodePtr callBool = AddNode(ccallback, Kind::E_function, "CallBool", "bool");
  Root::FillHandles();
  TAV::WaitUntil(
      "DeferTest.cpp", 50, [] { return false; }, [] {});
  const Root::WaitCallback& entry = TAV::GetWaitCallbackFromBack(0);
  EXPECT_EQ(entry.m_Action.m_Function.lock(), callVoid);
  EXPECT_EQ(entry.m_Condition.m_Function.lock(), callBool);
  EXPECT_EQ(entry.m_Action.m_DebugFunctionPath, "Root.CCallback.CallVoid");
}

}  // namespace
}  // namespace tavtest
