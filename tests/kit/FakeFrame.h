#pragma once
// Frames on a fake steady clock: the per-frame step reads the test's clock,
// its sleeps advance that clock (and are recorded), and the application is
// in the background unless a test says otherwise. The step's own state and
// the lists it runs start empty and are emptied again after the test.
// FakeFrameOver<Fixture> adds the frames to another fixture built on SmallAPI.
#include <cstdint>
#include <vector>

#include "engine/lua/Engine.h"
#include "kit/SmallAPI.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Clock.h"

namespace tavtest {

template <class Base> class FakeFrameOver : public Base {
 protected:
  using Base::Base;
  void SetUp() override {
    Base::SetUp();
    ResetStep();
    platform::sys::SetSteadyClock([this] { return mNow; });
    platform::sys::SetSleeper([this](int64_t nanoseconds) {
      mSlept.push_back(nanoseconds);
      mNow += nanoseconds;
    });
    platform::sys::SetForegroundTest([this] { return mForeground; });
  }
  void TearDown() override {
    ResetStep();
    platform::sys::SetSteadyClock(nullptr);
    platform::sys::SetSleeper(nullptr);
    platform::sys::SetForegroundTest(nullptr);
    Root::gSystemLogOptions = Root::SystemLogOptions();
    Base::TearDown();
  }

  static void ResetStep() {
    Root::SystemInfo::s_Ticks.clear();
    Root::SystemInfo::s_WaitCallbacks.clear();
    Root::SystemInfo::s_Ticked = false;
    Root::SystemInfo::s_LastTickTime = 0;
    Root::SystemInfo::s_GarbageSecond = 0;
    Root::SystemInfo::Set_TickInterval(0);
  }

  // One frame that lasted `seconds` on the fake clock.
  void RunFrame(double seconds) {
    mNow += static_cast<int64_t>(seconds * 1e9);
    Root::SystemInfo::Tick();
  }
  // The first frame, which only starts the clock (its interval is 0), with
  // sleeping switched off so that frame times are exact.
  void StartFrames() {
    Root::gSystemLogOptions.m_DisableSleep = true;
    Root::SystemInfo::Tick();
  }
  // The same for frames that run the registered ticks of the test's engine,
  // in the foreground: there a frame of 1 ms or more is not followed by a
  // collection of the scripts' garbage, which would make long runs slow.
  void StartLiveFrames() {
    if (TAV::gEngine) TAV::gEngine->mStarted = true;
    mForeground = true;
    StartFrames();
  }

  int64_t mNow = 1000000000;
  std::vector<int64_t> mSlept;
  bool mForeground = false;
};

using FakeFrame = FakeFrameOver<SmallAPI>;

}  // namespace tavtest
