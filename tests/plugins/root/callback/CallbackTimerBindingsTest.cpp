// Callbacks, native callback objects, timers, tweens, wait callbacks and the
// Root.Structure functions as scripts reach them: the callback makers stored
// over the call methods, the calls of the callbacks they make, timers ticked
// by the per-frame step on the fake clock, and the structure functions'
// counts, defaults and refusals.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "kit/RootLuaFixture.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/callback/WaitCallback.h"
#include "model/script/Script.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

// A native callback object that records what it is called with.
class Recording : public Root::CCallback {
 public:
  void CallVoid() override { calls += "void;"; }
  // Records null and non-null objects differently, so a test can tell whether a parameter was
  // replaced.
  void CallVoidObject(StrongPtr<TAV::Abstract> object) override {
    calls += object ? "object;" : "null;";
    last = object;
  }
  void CallVoidString(const String& text) override { calls += "string " + text + ";"; }
  bool CallBool() override {
    // Answers true, unlike the base class, so a result of 1 in a script proves that the override
    // ran.
    calls += "bool;";
    return true;
  }
  // Each call appends one entry ending in a semicolon, so the string shows the order and the
  // number of calls.
  String calls;
  // Strong, so the object can still be compared after the script has finished. It may point back
  // at the recording itself.
  StrongPtr<TAV::Abstract> last;
};

// A piece of Lua and the text its outcome must have.
struct Case {
  const char* code;
  const char* shown;
};

// Runs scripts against two globals: recording, which notes its calls and answers true, and plain,
// an ordinary native callback object that answers false. C++ keeps its own pointer to the
// recording, so tests can inspect it after the script.
class ScriptFaces : public FakeFrameOver<RootCalls> {
 protected:
  void SetUp() override {
    FakeFrameOver<RootCalls>::SetUp();
    mRecording = TAV::NewObject<Recording>();
    // Pushed with the node of the base type, so scripts reach the overrides through the ordinary
    // Root.CCallback functions.
    Push("recording", mRecording, Node("Root.CCallback"));
    Push("plain", Root::CCallback::Func__New(), Node("Root.CCallback"));
  }
  void TearDown() override {
    // A recording that was handed itself holds a strong pointer to itself. Without this reset the
    // cycle would keep it alive after mRecording is released.
    mRecording->last.reset();
    mRecording.reset();
    FakeFrameOver<RootCalls>::TearDown();
  }
  void Push(const char* name, const StrongPtr<TAV::Abstract>& object, const NodePtr& type) {
    TAV::LuaPushObject(mLua, object, type);
    SetGlobal(name);
  }
  // Booleans of the bound functions show as 1 or 0, while a Lua comparison shows as true or false.
  // A raised error becomes text that begins with "error: ", so refusals can be compared like
  // results.
  String Run(const String& code) { return Outcome(code); }
  // A new timer, the global "timer", with the settings made and started.
  String StartTimer(const String& settings) {
    TAV::gEngine->mStarted = true;  // the per-frame step runs the ticks
    // The settings run while the local named timer is in scope and before Started is set, so the
    // timer starts fully configured. A result of "1" means that it started.
    return Run("local timer = Root.Timer._New() rawset(_G, 'timer', timer) " + settings +
               " timer.Started = 1 return timer.Started");
  }
  // The object of the global's strong userdata.
  StrongPtr<TAV::Abstract> Global(const char* name) {
    lua_getglobal(mLua, name);
    // The global must hold a strong userdata: lua_touserdata gives null for other kinds of values,
    // and the result is read at once. The copy is made before the pop, so the object stays held
    // whatever Lua does with its own reference.
    StrongPtr<TAV::Abstract> object = *static_cast<StrongPtr<TAV::Abstract>*>(lua_touserdata(mLua, -1));
    lua_pop(mLua, 1);
    return object;
  }
  // Runs the rows in order in one Lua state, so a row can build on globals and objects changed by
  // an earlier one. The code is printed on failure to name the row.
  void ExpectShown(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.shown) << c.code;
  }

  StrongPtr<Recording> mRecording;
};

TEST_F(ScriptFaces, CallMethodsOfANativeCallbackGiveCallbacksThatCallItLater) {
  ExpectShown({
      {"return Root.Callback._Get_DebugFunctionPath(recording:CallBool())", "Root.CCallback.CallBool"},
      // A plain native callback object answers false.
      {"local cb = plain:CallBool() return cb:CallBool()", "0"},
      {"local cb = recording:CallBool() return cb:CallBool()", "1"},
      {"local cb = recording:CallVoid() cb:CallVoid() return cb.Valid", "1"},
      {"local cb = recording:CallVoidString('hi') cb:CallVoid() return cb.DebugHadThis", "1"},
      {"local cb = Root.CCallback.CallVoidObject(recording, recording) cb:CallVoid() return 0", "0"},
  });
  // The first row makes a callback without calling it, and the log has a single "bool;", from the
  // third row. Making a callback therefore calls nothing. CallVoid on the one made by
  // CallVoidString reaches the string operation with its stored text.
  EXPECT_EQ(mRecording->calls, "bool;void;string hi;object;");
  EXPECT_EQ(mRecording->last, mRecording);
}

// The callback is made with a null object, which would be recorded as "null;". Passing other to
// the call replaces it, so the only entry is "object;".
TEST_F(ScriptFaces, CallVoidObjectReplacesTheParameters) {
  Push("other", Root::CCallback::Func__New(), Node("Root.CCallback"));
  EXPECT_EQ(Run("local cb = recording:CallVoidObject(Root.null) cb:CallVoidObject(other) return 0"), "0");
  EXPECT_EQ(mRecording->calls, "object;");
  EXPECT_NE(mRecording->last, mRecording);
  EXPECT_TRUE(mRecording->last);
}

// The makers count the object before the colon as an argument, so recording:CallBool(1) provides 2
// where 1 is expected. Root.Callback's own CallVoidObject leaves it out of the count and reports 0
// provided.
TEST_F(ScriptFaces, CallbackMakersCountTheWholeStack) {
  ExpectShown({
      {"return recording:CallBool(1)",
       "error: Function 'Root::CCallback::_Callback_CallBool' expected 1 argument(s), but 2 was provided."},
      {"return Root.CCallback.CallVoid(recording, 1)",
       "error: Function 'Root::CCallback::_Callback_CallVoid' expected 1 argument(s), but 2 was provided."},
      {"return recording:CallVoidObject()",
       "error: Function 'Root::CCallback::_Callback_CallVoidObject' expected 2 argument(s), but 1 was provided."},
      {"return recording:CallVoidString('a', 'b')",
       "error: Function 'Root::CCallback::_Callback_CallVoidString' expected 2 argument(s), but 3 was provided."},
      {"return Root.Timer._New():Tick(1)",
       "error: Function 'Root::Timer::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
      {"return Root.Callback._New():CallVoidObject()",
       "error: Function 'Root::Callback::CallVoidObject' expected 1 argument(s), but 0 was provided."},
      {"return Root.Callback._New2(Root.null, Root.Vector2._New(), Root.null)",
       "error: Value of type 'Root.StreamMemory' expected; found: Class__NewCPtr__Root__Vector2"},
  });
  // The refusals come before anything reaches the native object.
  EXPECT_EQ(mRecording->calls, "");
}

// A clone is a separate object, so PointerEqual answers 0. The final 0 given to IsType asks for
// the exact type, which shows that a cloned timer is a Timer and not merely something derived from
// a common base.
TEST_F(ScriptFaces, NativeCallbackObjectsCloneAndMake) {
  ExpectShown({
      {"return Root.Structure.PointerEqual(plain, plain:_Clone())", "0"},
      {"return Root.Structure.IsType(Root.CCallback._New(), Root.CCallback, 0)", "1"},
      {"return Root.Structure.IsType(Root.Timer._New():_Clone(), Root.Timer, 0)", "1"},
  });
}

// A callback holds its owner weakly (a native callback object excepted).
TEST_F(ScriptFaces, ACallbackWhoseOwnerDiedIsLost) {
  StrongPtr<Root::Timer> owner = Root::Timer::Func__New();
  Push("owner", owner, Node("Root.Timer"));
  // The callback is stored under another global and the script's own reference to the owner is
  // dropped. It is still valid here because the C++ pointer holds the timer.
  ASSERT_EQ(Run("rawset(_G, 'lost', owner:Tick()) owner = nil return lost.Valid"), "1");
  // Setting the global to nil only makes the userdata collectable. The full collection releases
  // the strong pointer inside it, after which the C++ one is the last.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  owner.reset();
  LogCapture log;
  EXPECT_EQ(Run("return lost.Valid"), "0");
  EXPECT_EQ(Run("return lost:CallBool()"), "0");
  EXPECT_EQ(Run("lost:CallVoid() return lost.DebugFunctionPath"), "Root.Timer.Tick");
  // Two messages for the two calls: asking for Valid or for the path reports nothing. The path can
  // still be read after the owner is gone.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Lost callback function: Root.Timer.Tick")));
  // The native callback object lives on in the callbacks made of it.
  StrongPtr<Root::CCallback> native = Root::CCallback::Func__New();
  Push("native", native, Node("Root.CCallback"));
  ASSERT_EQ(Run("rawset(_G, 'kept', native:CallBool()) native = nil return 0"), "0");
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  native.reset();
  // The same steps as for the timer, but the callback stays valid. The 0 is the base class's
  // answer to CallBool, not a lost call.
  EXPECT_EQ(Run("return kept.Valid .. ' ' .. kept:CallBool()"), "1 0");
}

TEST_F(ScriptFaces, TheParametersAreTheCallbacksOwnRecord) {
  // Writing through p changes the callback itself: a second read of Parameters finds the 3 bytes
  // of 'abc'.
  EXPECT_EQ(Run("local cb = Root.Callback._New() local p = cb.Parameters p.Data = 'abc' return cb.Parameters.Size"),
            "3");
  EXPECT_EQ(Run("local cb = recording:CallVoidString('hi') return cb._Get_Parameters(cb).Size > 0"), "true");
  // The function node, read back through its getter.
  EXPECT_EQ(Run("local cb = recording:CallVoid() return cb.Function.Name"), "CallVoid");
}

// Eight frames of 0.5 cover 4 seconds, enough for four ticks at an interval of 1, but the limit
// stops the timer at 3. Finished is raised once, and the frames after it add nothing.
TEST_F(ScriptFaces, ATimerMadeByAScriptTicksOnTheFrames) {
  StartFrames();
  ASSERT_EQ(StartTimer("timer.Interval = Root.Time._New3(1) timer.Limit = 3"), "1");
  StrongPtr<Root::Timer> timer = TAV::StaticCast<Root::Timer>(Global("timer"));
  ASSERT_TRUE(timer);
  // Builds a Lua script that adds one to a global named after the event. The global does not exist
  // before the first run, hence the "or 0".
  auto count = [&](const char* event) {
    StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
    script->m_Code = String("rawset(_G, '") + event + "', (rawget(_G, '" + event + "') or 0) + 1)";
    return script;
  };
  // The timer has already started, but no frame has run yet, so its first tick is counted too.
  timer->m_Event_Ticked = count("ticked");
  timer->m_Event_Finished = count("finished");
  for (int frame = 0; frame < 8; ++frame) RunFrame(0.5);
  EXPECT_EQ(Run("return rawget(_G, 'ticked')"), "3");
  EXPECT_EQ(Run("return rawget(_G, 'finished')"), "1");
  EXPECT_EQ(Run("return timer.Ticks"), "3");
  // Tick from a script makes a callback of the tick and ticks nothing.
  EXPECT_EQ(Run("local cb = timer:Tick() return Root.Callback._Get_DebugFunctionPath(cb) .. ' ' .. timer.Ticks"),
            "Root.Timer.Tick 3");
  // Reset: a started timer counts from 0 again, a stopped one stays at 0.
  EXPECT_EQ(Run("timer:Reset() return timer.Started .. ' ' .. timer.Ticks .. ' ' .. timer.Time.Value"), "1 0 0");
  // Shorter than the interval of 1, so the time adds up to 0.25 without reaching a tick.
  RunFrame(0.25);
  EXPECT_EQ(Run("return timer.Time.TotalSeconds"), "0.25");
  EXPECT_EQ(Run("timer.Started = 0 timer:Reset() return timer.Started .. ' ' .. timer.Time.Value"), "0 0");
}

TEST_F(ScriptFaces, CatchUpOneRaisesOneTickForAFrameOfFiveIntervals) {
  StartFrames();
  ASSERT_EQ(StartTimer("timer.Interval = Root.Time._New3(1) timer.CatchUp = 1"), "1");
  // Five intervals of 1 fall due in this one frame, yet with CatchUp at 1 the tick count rises by
  // one only.
  RunFrame(5);
  EXPECT_EQ(Run("return timer.Ticks"), "1");
}

TEST_F(ScriptFaces, ACountdownReachesZeroOnce) {
  StartFrames();
  ASSERT_EQ(StartTimer("timer.Countdown = 1 timer.Time = Root.Time._New3(1)"), "1");
  // Four frames of 0.4 make 1.6, more than the 1 the countdown starts from. Zero is passed in the
  // third frame, and the fourth shows that the time stays at 0 instead of going negative.
  for (int frame = 0; frame < 4; ++frame) RunFrame(0.4);
  EXPECT_EQ(Run("return timer.Time.Value"), "0");
}

// The tween goes from 0 to 10 in 2 seconds. With a tick interval of 0.5 each step adds 2.5: two
// steps give 5.0 at time 1.0, and four give 10.0, where the tween stops being valid. The rows
// share one tween, so their order matters.
TEST_F(ScriptFaces, TweensStepByTheFrameInterval) {
  ASSERT_EQ(Run("local tween = Root.Tween._New2(0, 10, 2) rawset(_G, 'tween', tween) "
                "return tween.Value .. ' ' .. tween:Valid()"),
            "0.0 1");
  // Step takes no time argument and advances by this interval, so it has to be set before the
  // first step.
  Root::SystemInfo::Set_TickInterval(0.5);
  ExpectShown({
      {"tween:Step() return tween:Step()", "5.0"},
      {"return tween.TimeCurrent", "1.0"},
      {"tween:Step() return tween:Step() .. ' ' .. tween:Valid() .. ' ' .. tween.Value", "10.0 0 10.0"},
      {"local t = Root.Tween._New() return t.Value .. ' ' .. t:Valid()", "0.0 0"},
      {"return Root.Tween._New2(1, 2)",
       "error: Function 'Root::Tween::_New2' expected 3 argument(s), but 2 was provided."},
  });
}

// The makers differ in what accompanies the action: _New4 takes a delay, _New3 a condition and
// _New2 nothing. Whatever is not given stays at its default, an invalid condition or a delay of
// 0.0.
TEST_F(ScriptFaces, WaitCallbacksAreMadeFromCopiesOfTheirCallbacks) {
  ExpectShown({
      {"local w = Root.WaitCallback._New4(recording:CallVoid(), 0.5) return w.Delay .. ' ' .. w.Condition.Valid",
       "0.5 0"},
      {"local w = Root.WaitCallback._New4(recording:CallVoid(), 0.5) return w.Action.DebugFunctionPath",
       "Root.CCallback.CallVoid"},
      {"local w = Root.WaitCallback._New3(recording:CallVoid(), recording:CallBool()) "
       "return w.Condition.DebugFunctionPath .. ' ' .. w.Delay",
       "Root.CCallback.CallBool 0.0"},
      {"local w = Root.WaitCallback._New2(recording:CallVoid()) return w.Action.Valid", "1"},
      {"local w = Root.WaitCallback._New() return w.Delay .. ' ' .. w.ResetLine", "0.0 0"},
      {"return Root.WaitCallback._New4(recording:CallVoid())",
       "error: Function 'Root::WaitCallback::_New4' expected 2 argument(s), but 1 was provided."},
      {"return Root.WaitCallback._New2(1)", "error: Value of type 'Root.Callback' expected; found: void"},
  });
}

// Several rows give the same result for different reasons, so the log is checked as well.
// CallByName returns nil with and without an instance, but only the null instance is reported.
// IsType accepts a base type unless its third argument is 0.
TEST_F(ScriptFaces, StructureFunctionsThroughTheirWrappers) {
  LogCapture log;
  ExpectShown({
      {"return Root.Structure.PointerEqual(Root.null, Root.null)", "1"},
      {"return Root.Structure.PointerValid(Root.null)", "0"},
      {"return Root.Structure.PointerValid(plain)", "1"},
      {"return Root.Structure.IsType(plain, Root.Abstract)", "1"},
      {"return Root.Structure.IsType(plain, Root.Abstract, 0)", "0"},
      {"return Root.Structure.IsType(plain, Root.CCallback, 0)", "1"},
      {"return Root.Structure.IsType(Root.null, Root.Abstract)", "0"},
      {"return Root.Structure.IsType(plain, Root.Abstract, 1, 1)",
       "error: Function 'Root::Structure::IsType' expected 2 to 3 arguments, but 4 was provided."},
      {"return Root.Structure.PointerValid()",
       "error: Function 'Root::Structure::PointerValid' expected 1 argument(s), but 0 was provided."},
      // The empty variant is nil in Lua.
      {"return Root.Structure.CallByName('Root.Timer.Reset', {}, Root.null) == nil", "true"},
      {"return Root.Structure.CallByName('Root.Timer.Reset', {}, Root.Timer._New()) == nil", "true"},
      {"return Root.Structure.Validate(3, 'x = = 1')", "0"},
      {"return Root.Structure.Validate(3, 'x = 1')", "1"},
      {"return Root.Structure.Validate(0, 'x')", "0"},
      {"return Root.Structure.Validate(4, 'x')", "0"},
      {"return Root.Structure.Transcribe(2, 'Return(5)')", ""},
      {"return Root.Structure.Transcribe(3, 'Return(5)')", "return(5)"},
      {"return Root.Structure.PointerValid(Root.Structure.Run(4, 'a { }'))", "0"},
      {"return Root.Structure.Evaluate(4, 'a { }') == nil", "true"},
  });
  // One message for each refused row, in row order: the null IsType, the null instance, two
  // Validate calls and one Transcribe with an unsupported language, then Run and Evaluate. Faulty
  // code in a supported language only makes Validate answer 0 and adds no message.
  const std::vector<std::string> expected = {
      "Pointer is null and cannot have its object's type checked.",
      "Function expected instance: Root.Timer.Reset",
      "Invalid transcription language.",
      "Invalid transcription language.",
      "Invalid transcription language.",
      "Cannot evaluate expression with selected language.",
      "Cannot evaluate expression with selected language.",
  };
  EXPECT_EQ(log.Messages(), expected);
}

// A name becomes part of Lua code: one that holds code is refused.
TEST_F(ScriptFaces, NamesHoldingCodeAreRefusedThroughTheWrappers) {
  LogCapture log;
  // A refused name does not raise a Lua error: the first two rows run on to their return, and the
  // refusal is seen in the log alone. A missing argument or a null time does raise one.
  ExpectShown({
      {"Root.Structure.SetByName('x = os.exit() --', 1) return 0", "0"},
      {"Root.Structure.Interpolate('a; os.exit()', 1, Root.Time._New3(1)) return 0", "0"},
      {"return Root.Structure.Interpolate('a', 1)",
       "error: Function 'Root::Structure::Interpolate' expected 3 argument(s), but 2 was provided."},
      {"return Root.Structure.Interpolate('a', 1, Root.null)", "error: Structure of type 'Root.Time' is null."},
  });
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Invalid target name: x = os.exit() --", "Invalid target name: a; os.exit()"}));
  // None of the three Interpolate calls may leave a tween behind, since a queued one would outlast
  // the refusal.
  EXPECT_TRUE(TAV::gEngine->mTweens.empty());
}

}  // namespace
}  // namespace tavtest
