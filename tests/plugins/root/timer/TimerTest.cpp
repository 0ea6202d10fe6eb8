// Root.Timer on the fake steady clock, driven by direct tick calls and by the
// per-frame step; Root.Tween stepped by the frame interval.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "bind/LuaFamilies.h"
#include "engine/lua/Engine.h"
#include "kit/FakeFrame.h"
#include "kit/FakeScripter.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using Root::Time;
using Root::Timer;

// Time values hold whole nanoseconds in m_Value, so this is the unit for moving the clock and for
// comparing m_Value directly.
constexpr int64_t kSecond = 1000000000;

Time Seconds(double seconds) { return Time(seconds); }

// Puts a fake scripter on top of the frame fixture's fake clock. A test moves mNow, calls
// Func_Tick or runs a frame, and then reads which event scripts ran, so nothing depends on real
// time passing.
class TimerTest : public FakeFrame {
 protected:
  void SetUp() override {
    FakeFrame::SetUp();
    // The engine has to exist before the scripter, because Install attaches the fake to the engine
    // it is given.
    TAV::gEngine = new TAV::Engine();
    mScripter = FakeScripter::Install(TAV::gEngine);
  }
  // A timer whose events are scripts the fake scripter records by their code.
  TAV::StrongPtr<Timer> MakeTimer() {
    // Each event gets a script of a single line, because Events() takes the first line of a run as
    // the event's name.
    TAV::StrongPtr<Timer> timer = Timer::Func__New();
    timer->m_Event_Ticked = Script("ticked()");
    timer->m_Event_Finished = Script("finished()");
    return timer;
  }
  static TAV::StrongPtr<Root::Script> Script(const String& code) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
    script->m_Code = code;
    return script;
  }
  // The events raised since the last call, by name.
  std::vector<std::string> Events() {
    // Copies the names in the order the scripts ran. A run without lines gives an empty name, so
    // its first line is not read.
    std::vector<std::string> events;
    for (const FakeScripter::Run& run : mScripter->mRuns) events.push_back(run.lines.size() ? run.lines[0] : "");
    // Emptying the record makes each call report only what came after the previous one; without it
    // the second call of a case would see the first call's events again.
    mScripter->mRuns.clear();
    return events;
  }
  // Builds the expected list: Ticked(3, true) is three times "ticked()" and then "finished()".
  // Lists are compared in order, so the finish must follow the last tick.
  static std::vector<std::string> Ticked(int n, bool finished = false) {
    std::vector<std::string> events(static_cast<size_t>(n), "ticked()");
    if (finished) events.push_back("finished()");
    return events;
  }
  // The product is cut to whole nanoseconds: 0.015 moves the clock by 15000000. Only the clock
  // moves; no tick is called here.
  void Advance(double seconds) { mNow += static_cast<int64_t>(seconds * kSecond); }
  // A started timer at that time, with the last clock reading set as a
  // script can set it (0 keeps the reading taken when it started).
  TAV::StrongPtr<Timer> StartedAt(int64_t time, int64_t lastTime) {
    // The order matters: the accumulated time is put in place before the start, and the last
    // reading after it, because starting takes a clock reading of its own that would overwrite the
    // given one.
    TAV::StrongPtr<Timer> timer = MakeTimer();
    timer->m_Time.m_Value = time;
    timer->Set_Started(true);
    if (lastTime) timer->m_LastTime.m_Value = lastTime;
    return timer;
  }

  FakeScripter* mScripter = nullptr;
};

// Ticks are counted by the multiples of the interval that the time passes. With 0.1 s, the first
// 0.35 s passes 0.1, 0.2 and 0.3, so three ticks; the second reaches 0.7 and passes 0.4 to 0.7, so
// four. A catch-up of 1 raises one tick per call and loses the rest. A limit of 3 cuts five ticks
// to three, raises the finish once and leaves nothing for the next call. An interval of 0 has no
// boundaries.
TEST_F(TimerTest, TicksCountCrossedIntervalBoundariesWithinCatchUpAndLimit) {
  struct Case {
    const char* name;
    double interval;
    // The most ticks one call may raise for missed intervals; 0 sets no such limit.
    int catchUp;
    // The total number of ticks after which the timer finishes; 0 means it goes on.
    int limit;
    std::vector<double> calls;  // seconds since the previous call
    std::vector<std::vector<std::string>> events;
  };
  const Case cases[] = {
      {"all caught up", 0.1, 0, 0, {0.35, 0.35}, {Ticked(3), Ticked(4)}},
      {"missed ones dropped", 0.1, 1, 0, {0.35, 0.35}, {Ticked(1), Ticked(1)}},
      {"limit", 1, 0, 3, {5, 5}, {Ticked(3, true), {}}},
      {"never ticks", 0, 0, 0, {5}, {{}}},
  };
  for (const Case& c : cases) {
    TAV::StrongPtr<Timer> timer = MakeTimer();
    timer->m_Interval = Seconds(c.interval);
    timer->m_CatchUp = c.catchUp;
    timer->m_Limit = c.limit;
    timer->Set_Started(true);
    for (size_t i = 0; i < c.calls.size(); ++i) {
      // The same timer serves all calls of a case, so the time adds up and the second call starts
      // from where the first left off.
      Advance(c.calls[i]);
      timer->Func_Tick();
      EXPECT_EQ(Events(), c.events[i]) << c.name << " call " << i;
    }
  }
}

// The catch-up setting stays at its default. Calls come far more often than boundaries: step 67
// reaches 1.005 s and step 134 reaches 2.01 s, so just these two of the 140 calls raise a tick.
TEST_F(TimerTest, OneTickPerCrossedSecondWhenCalledOftenWithCatchUpOne) {
  TAV::StrongPtr<Timer> timer = MakeTimer();
  timer->m_Interval = Seconds(1);
  timer->Set_Started(true);
  for (int i = 0; i < 140; ++i) {  // 2.1 s in steps of 15 ms
    Advance(0.015);
    timer->Func_Tick();
  }
  EXPECT_EQ(Events(), Ticked(2));
  EXPECT_EQ(timer->m_Ticks, 2);
}

// The time goes from 2 s to 0.5 s, and the next 1.5 s would take it to -1 s, so it is held at 0
// and the finish is raised. The third call finds the time already at 0 and must not raise it
// again.
TEST_F(TimerTest, ACountdownStopsAtZeroAndFinishesOnce) {
  TAV::StrongPtr<Timer> timer = MakeTimer();
  timer->m_Countdown = true;
  timer->Set_Time(Seconds(2));
  timer->Set_Started(true);
  Advance(1.5);
  timer->Func_Tick();
  EXPECT_EQ(timer->Get_Time().m_Value, kSecond / 2);
  Advance(1.5);
  timer->Func_Tick();
  Advance(1.5);
  timer->Func_Tick();
  EXPECT_EQ(Events(), std::vector<std::string>{"finished()"});
  EXPECT_EQ(timer->Get_Time().m_Value, 0);
  // Finishing does not clear the started flag; a script that wants the timer stopped has to do so
  // itself.
  EXPECT_TRUE(timer->Get_Started());
}

// Stopping keeps the second already counted, and starting again takes a fresh clock reading, so
// the 10 s between are lost: 1 + 1 = 2 s. Reset clears time and ticks but leaves the timer
// running, hence 0.5 s afterwards.
TEST_F(TimerTest, APauseIsNotCountedAndResetStartsAgain) {
  TAV::StrongPtr<Timer> timer = MakeTimer();
  timer->Set_Started(true);
  Advance(1);
  // No tick was called here: reading the time brings it up to date from the clock by itself.
  EXPECT_EQ(timer->Get_Time().m_Value, kSecond);
  timer->Set_Started(false);
  Advance(10);
  timer->Set_Started(true);
  Advance(1);
  EXPECT_EQ(timer->Get_Time().m_Value, 2 * kSecond);
  // Set by hand so that the reset has a count to clear, as no tick has been raised in this test.
  timer->m_Ticks = 4;
  timer->Func_Reset();
  Advance(0.5);
  EXPECT_EQ(timer->Get_Time().m_Value, kSecond / 2);
  EXPECT_EQ(timer->m_Ticks, 0);
}

TEST_F(TimerTest, NoEventsUnlessRunningWithAScriptHost) {
  TAV::StrongPtr<Timer> timer = MakeTimer();
  timer->m_Interval = Seconds(1);
  // Without a catch-up limit the missed intervals can all be seen later; a limit of 1 would reduce
  // the final three ticks to one.
  timer->m_CatchUp = 0;
  timer->Set_Started(true);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Paused);
  Advance(2);
  timer->Func_Tick();
  EXPECT_TRUE(Events().empty());
  // The time went on; the intervals passed meanwhile count at the next call.
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  Advance(1);
  timer->Func_Tick();
  // Two boundaries passed during the pause and one after it. A paused call must therefore not use
  // up the intervals it finds.
  EXPECT_EQ(Events(), Ticked(3));
}

// Both the elapsed time and the sum have to saturate instead of overflowing. With the last reading
// at the bottom, now minus that reading exceeds 64 bits and is held at the top, so a time of 0
// becomes kMax. With the reading at the top, the elapsed time is hugely negative and takes kMin +
// 10 down to kMin. A countdown ends at 0 even when its time was already below 0.
TEST_F(TimerTest, TheTimeStopsAtTheBoundsOfItsSixtyFourBits) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    bool countdown;
    int64_t time;
    int64_t lastTime;  // 0: the clock's reading when started
    int64_t expected;  // after one more second
  };
  const Case cases[] = {
      {"counting past the top", false, kMax - 10, 0, kMax},
      {"counting down past the bottom", true, kMin + 10, 0, 0},
      {"last reading at the bottom", false, 0, kMin, kMax},
      {"last reading at the top", false, kMin + 10, kMax, kMin},
  };
  for (const Case& c : cases) {
    TAV::StrongPtr<Timer> timer = StartedAt(c.time, c.lastTime);
    // The direction may be set after the start, because it is applied when the time is next read.
    timer->m_Countdown = c.countdown;
    Advance(1);
    EXPECT_EQ(timer->Get_Time().m_Value, c.expected) << c.name;
  }
}

// Passing 10000 boundaries of 1 ns in a call raises only kMostTicksPerCall events. The last case
// shows that the excess is dropped, not saved: after nearly the whole 64-bit range, a further
// nanosecond raises one tick. A catch-up of 10 cuts the number before the bound does, so nothing
// is logged. The tick count goes from kTop - 4 to kTop - 1 and then stays at kTop, while the
// events still come.
TEST_F(TimerTest, OneCallRaisesABoundedNumberOfTicksAndWarnsOnceWhenItDropsSome) {
  constexpr int kMost = static_cast<int>(Timer::kMostTicksPerCall);
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    int64_t interval;
    int catchUp;
    int32_t ticks;
    int64_t time;      // at the start
    int64_t lastTime;  // 0: the clock's reading when started
    int64_t advance;   // nanoseconds before each of the two calls
    // The number of events expected from each call, one entry per call.
    std::vector<int> raised;
    int32_t ticksAfter;
    bool warns;
  };
  const Case cases[] = {
      {"tiny interval, no catch-up limit", 1, 0, 0, 0, 0, 10000, {kMost, kMost}, 2 * kMost, true},
      {"catch-up above the bound", 1, 5000, 0, 0, 0, 10000, {kMost, kMost}, 2 * kMost, true},
      {"catch-up below the bound drops quietly", 1, 10, 0, 0, 0, 10000, {10, 10}, 20, false},
      {"within the bound", kSecond, 0, 0, 0, 0, 3 * kSecond, {3, 3}, 6, false},
      {"tick count at the top", kSecond, 0, kTop - 4, 0, 0, 3 * kSecond, {3, 3}, kTop, false},
      {"whole range of the time",
       1,
       0,
       0,
       std::numeric_limits<int64_t>::min() / 2,
       std::numeric_limits<int64_t>::min(),
       1,
       {kMost, 1},
       kMost + 1,
       true},
  };
  for (const Case& c : cases) {
    TAV::StrongPtr<Timer> timer = StartedAt(c.time, c.lastTime);
    timer->m_Interval.m_Value = c.interval;
    timer->m_CatchUp = c.catchUp;
    timer->m_Ticks = c.ticks;
    // Made anew for each case, so the count covers that case's two calls together and a second
    // warning would show.
    LogCapture log;
    for (int raised : c.raised) {
      mNow += c.advance;
      timer->Func_Tick();
      EXPECT_EQ(Events().size(), static_cast<size_t>(raised)) << c.name;
    }
    EXPECT_EQ(timer->m_Ticks, c.ticksAfter) << c.name;
    EXPECT_EQ(log.Count(), c.warns ? 1u : 0u) << c.name;
    // The text spells out the bound of 1000, so a change of kMostTicksPerCall has to be made here
    // as well.
    EXPECT_EQ(log.Has(TAV::Level::Warning, "Timer ticks dropped: at most 1000 are raised in one call."), c.warns)
        << c.name;
  }
}

TEST_F(TimerTest, ATimerRegistersItsTickAndUnregistersWhenItGoes) {
  NodePtr timerClass = AddNode(mRoot, Kind::E_class, "Timer", "Root.Abstract");
  NodePtr tick = AddNode(timerClass, Kind::E_function, "Tick");
  tick->m_ScripterCaller = TAV::Invoked<&Timer::Func_Tick>::kInvoker;
  // An interval of 0 asks for a call in every frame, so each RunFrame below reaches the timer: 0.6
  // s passes 0.5 and 1.2 s passes 1.0.
  tick->m_TickCallInterval = 0;
  Root::FillHandles();
  TAV::gEngine->mStarted = true;
  StartFrames();
  TAV::StrongPtr<Timer> timer = MakeTimer();
  ASSERT_EQ(Root::SystemInfo::s_Ticks.size(), 1);
  timer->m_Interval = Seconds(0.5);
  timer->m_CatchUp = 0;
  timer->Set_Started(true);
  RunFrame(0.6);
  RunFrame(0.6);
  EXPECT_EQ(Events(), Ticked(2));
  // This was the last strong reference. The list of ticks must not keep a timer alive, or its
  // entry would never go.
  timer = nullptr;
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), 0);
}

// Through the frame step, with the tick's interval of the description (15
// ms): a timer's events come in the frame in which their time passes, at 1,
// 7 and 50 ms a frame. An interval of a second with a limit of two ticks
// half way and at its end; a countdown of two seconds finishes at two.
TEST_F(TimerTest, EventsComeInTheFrameTheirTimePassesAtEveryFrameRate) {
  NodePtr timerClass = AddNode(mRoot, Kind::E_class, "Timer", "Root.Abstract");
  NodePtr tick = AddNode(timerClass, Kind::E_function, "Tick");
  tick->m_ScripterCaller = TAV::Invoked<&Timer::Func_Tick>::kInvoker;
  // The interval is left as the description gives it. With frames of 1 ms, calls at a plain 15 ms
  // spacing could bring an event many frames late, which the bounds below would catch.
  ASSERT_FLOAT_EQ(tick->m_TickCallInterval, 0.015f);
  Root::FillHandles();
  TAV::gEngine->mStarted = true;
  for (const double frame : {0.001, 0.007, 0.050}) {
    ResetStep();
    StartFrames();
    TAV::StrongPtr<Timer> ticking = MakeTimer();
    ticking->m_Interval = Seconds(1);
    ticking->m_Limit = 2;
    ticking->Set_Started(true);
    TAV::StrongPtr<Timer> countdown = MakeTimer();
    // A name of its own tells this timer's finish from that of the ticking one, since both report
    // to the same scripter.
    countdown->m_Event_Finished = Script("countdown()");
    countdown->m_Countdown = true;
    countdown->Set_Time(Seconds(2));
    countdown->Set_Started(true);
    // Read after both timers have started, and the clock moves only with the frames, so the
    // recorded times count from the start of both.
    const int64_t start = mNow;
    std::vector<std::pair<std::string, int64_t>> events;
    while (mNow - start < 3 * kSecond) {
      RunFrame(frame);
      for (const std::string& event : Events()) events.emplace_back(event, mNow - start);
    }
    // At two seconds the three events fall into the same frame, and their order is fixed here too:
    // the countdown, then the second tick, then the finish by the limit.
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"ticked()", kSecond}, {"countdown()", 2 * kSecond}, {"ticked()", 2 * kSecond}, {"finished()", 2 * kSecond}};
    // Must stop the test on a difference, because the loop below indexes events by the size of
    // expected.
    ASSERT_EQ(events.size(), expected.size()) << frame;
    const int64_t frameNanoseconds = static_cast<int64_t>(frame * kSecond);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(events[i].first, expected[i].first) << frame << " event " << i;
      EXPECT_GE(events[i].second, expected[i].second) << frame << " " << events[i].first;
      // The window is one frame wide and open at its end. With 7 ms, frame 142 ends at 0.994 s and
      // frame 143 at 1.001 s, so the first tick belongs to frame 143.
      EXPECT_LT(events[i].second, expected[i].second + frameNanoseconds) << frame << " " << events[i].first;
    }
  }
}

// A lookup gives the script the event holds, or null when it has none. With the last argument
// true, a missing script is made and stored in the timer, so a repeated request gives the same
// object. A null object gives null even then.
TEST_F(TimerTest, AnEventsScriptIsFoundAndMadeOnRequest) {
  NodePtr timerClass = AddNode(mRoot, Kind::E_class, "Timer", "Root.Abstract");
  NodePtr ticked = AddNode(timerClass, Kind::E_event, "Ticked");
  NodePtr finished = AddNode(timerClass, Kind::E_event, "Finished");
  AddNode(mRoot, Kind::E_class, "Script", "Root.Abstract");
  mAPI->RegisterType<Root::Script>("Root.Script");
  TAV::StrongPtr<Timer> timer = MakeTimer();
  timer->m_Event_Finished = nullptr;
  TAV::Array<NodePtr> tickedPath;
  tickedPath.push_back(ticked);
  TAV::Array<NodePtr> finishedPath;
  finishedPath.push_back(finished);
  TAV::Array<int> indices;
  // One index for each path entry; -1 stands for an entry without an index.
  indices.push_back(-1);
  using Root::SystemInfo;
  EXPECT_EQ(SystemInfo::Func_GetObjectEventScript(timer, tickedPath, indices), timer->m_Event_Ticked);
  EXPECT_EQ(SystemInfo::Func_GetObjectEventScript(timer, finishedPath, indices), nullptr);
  TAV::StrongPtr<Root::Script> made = SystemInfo::Func_GetObjectEventScript(timer, finishedPath, indices, true);
  ASSERT_TRUE(made);
  EXPECT_EQ(timer->m_Event_Finished, made);
  EXPECT_EQ(SystemInfo::Func_GetObjectEventScript(timer, finishedPath, indices, true), made);
  EXPECT_EQ(SystemInfo::Func_GetObjectEventScript(nullptr, finishedPath, indices, true), nullptr);
}

// The running time is written as of the moment of writing: 10 - 4 = 6 s. The copy counts on from
// its own start at reading, so one more second gives 5 s.
TEST_F(TimerTest, TheStoredFormKeepsTheSettingsAndTheUpToDateTime) {
  AddNode(mRoot, Kind::E_class, "Timer", "Root.Abstract");
  mAPI->RegisterType<Timer>("Root.Timer");
  TAV::StrongPtr<Timer> timer = Timer::Func__New();
  timer->m_Countdown = true;
  timer->Set_Time(Seconds(10));
  timer->m_Limit = 3;
  timer->m_Interval = Seconds(0.5);
  timer->m_CatchUp = 2;
  // A count other than 0 makes the later check for 0 in the copy show that ticks are not carried
  // over.
  timer->m_Ticks = 2;
  timer->Set_Started(true);
  Advance(4);
  TAV::SerialXMLWrite writer;
  TAV::StrongPtr<TAV::Abstract> object = timer;
  writer.SerializeDynamic("Object", object);
  String text = writer.GetText();
  EXPECT_EQ(text.find("Ticks"), String::npos) << text;
  EXPECT_EQ(text.find("LastTime"), String::npos) << text;

  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  ASSERT_TRUE(read);
  auto* copy = static_cast<Timer*>(read.Ptr());
  EXPECT_TRUE(copy->Get_Started());
  EXPECT_TRUE(copy->m_Countdown);
  EXPECT_EQ(copy->m_Limit, 3);
  EXPECT_EQ(copy->m_Interval, Seconds(0.5));
  EXPECT_EQ(copy->m_CatchUp, 2);
  EXPECT_EQ(copy->m_Ticks, 0);
  EXPECT_EQ(copy->m_LastTime.m_Value, mNow);  // reading Started started the clock
  Advance(1);
  EXPECT_EQ(copy->Get_Time(), Seconds(5));
}

// A step adds the frame interval to the elapsed time: 0.5 of 2 s gives 2.5, and 1.5 s more reaches
// the end, where the value is exactly 10 and the tween is no longer valid. A duration of 0 is over
// at once and gives the end value without a division by it.
TEST(Tween, StepsByTheFrameIntervalAndEndsExactlyAtItsEnd) {
  Root::Tween tween(0, 10, 2);
  Root::SystemInfo::Set_TickInterval(0.5);
  EXPECT_FLOAT_EQ(tween.Func_Step(), 2.5f);
  EXPECT_TRUE(tween.Func_Valid());
  Root::SystemInfo::Set_TickInterval(1.5);
  EXPECT_EQ(tween.Func_Step(), 10.f);
  EXPECT_FALSE(tween.Func_Valid());
  EXPECT_FALSE(Root::Tween(1, 2, 0).Func_Valid());
  EXPECT_EQ(Root::Tween(1, 2, 0).Get_Value(), 2.f);
  // The tick interval is global and there is no fixture to restore it, so it is put back for the
  // tests that follow.
  Root::SystemInfo::Set_TickInterval(0);
}

}  // namespace
}  // namespace tavtest
