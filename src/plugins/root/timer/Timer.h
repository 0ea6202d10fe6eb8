#pragma once
// Root.Timer: a stopwatch or countdown on the steady clock that, while
// started and while the application runs, raises Ticked once per crossed
// interval (at most CatchUp times per call) and Finished when a countdown
// reaches zero or the tick limit is reached. Its tick is registered with the
// per-frame step for the node "Root.Timer.Tick". Root.Tween: a float that
// scripts step by the frame interval from a start to an end value.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/ValueType.h"
#include "plugins/root/value/Time.h"

namespace Root {

class APINode;
class Callback;
class Script;
class Stream;
class Variant;

// Started and Time go through their accessors (the clock); LastTime and
// Ticks are running state, compared but not stored. Tick is called through
// its native invoker (the registered tick); a script that calls it gets its
// callback maker, stored over the method.
#define ROOT_TIMER_MEMBERS(X, C)                                    \
  X(C, FIELD, Started, bool, false, keptvia, accessors)             \
  X(C, FIELD, Countdown, bool, false, kept, field)                  \
  X(C, FIELD, Time, Time, , keptvia, accessors)                     \
  X(C, FIELD, LastTime, Time, , state, field)                       \
  X(C, FIELD, Limit, int32_t, 0, kept, field)                       \
  X(C, FIELD, Ticks, int32_t, 0, state, field)                      \
  X(C, FIELD, Interval, Time, , kept, field)                        \
  X(C, FIELD, CatchUp, int32_t, 1, kept, field)                     \
  X(C, FIELD, Parent, TAV::WeakPtr<TAV::Abstract>, , link, field)   \
  X(C, BIND, Tick, TAV::Invoked<&Timer::Func_Tick>)                 \
  X(C, BIND, Reset, TAV::Function<&Timer::Func_Reset>)              \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&Timer::Func_Tick>) \
  X(C, BIND, _Clone, TAV::Clone<Timer>)                             \
  X(C, BIND, _New, TAV::Constructor<&Timer::Func__New>)

class Timer : public TAV::ApiObject<Timer> {
 public:
  Timer() = default;
  Timer(const Timer&) = default;
  ~Timer() override;

  // Registers the timer's tick when the registry holds "Root.Timer.Tick"
  // (its cached handle is filled).
  void PostInit();
  // A callback of "Root.Timer.Tick" on the timer, with no arguments.
  static Callback Func__Callback_Tick(const TAV::StrongPtr<Timer>& This);
  void Serialize(TAV::Serial* serial) override;
  // The fields, not the events.
  TAV_FIELD_EQUALITY(Timer, ROOT_TIMER_MEMBERS)

  // Brought up to date from the steady clock while started; a countdown
  // stops at exactly 0.
  const Time& Get_Time();
  void Set_Time(const Time& time) { m_Time = time; }
  bool Get_Started() const { return m_Started; }
  // Starting takes the clock's reading; stopping does not count the time
  // since Time was last read.
  void Set_Started(bool started);
  // Ticks and Time back to 0; a started timer goes on from now.
  void Func_Reset();
  // One call of the tick: the Ticked events of the intervals crossed since
  // the last call, then Finished when it finished. A started timer's tick
  // then comes no later than the frame in which its next event is due.
  void Func_Tick();
  // The most Ticked events one call raises, whatever CatchUp says: each runs
  // the event's script, and a tiny Interval without a CatchUp limit would
  // otherwise ask for millions of them in one frame, which would never end.
  // A thousand still catch up a 1 ms interval after a whole second's stall.
  // The ticks beyond are dropped, as CatchUp drops them, with one Warning
  // per timer.
  static constexpr uint64_t kMostTicksPerCall = 1000;

  TAV_DECLARE_MEMBERS(ROOT_TIMER_MEMBERS)
  TAV::StrongPtr<Script> m_Event_Ticked;
  TAV::StrongPtr<Script> m_Event_Finished;

 private:
  // Set once the dropped ticks of this timer have been reported.
  bool mDroppedTicksLogged = false;

  // Nanoseconds to the timer's next event (the next interval boundary it
  // crosses while a tick is left within the limit, or a countdown's end)
  // from its Time; -1 when none is coming.
  int64_t NanosecondsToNextEvent() const;
  // Runs the event's script with the event's node (its cached handle).
  void Raise(const TAV::StrongPtr<APINode>& event, const TAV::StrongPtr<Script>& script);
};

#define ROOT_TWEEN_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Tween>>) \
  X(C, BIND, _New2, TAV::Constructor<Tween::Func__New2>)              \
  X(C, FIELD, Start, float, 0.f, kept, field)                         \
  X(C, FIELD, End, float, 0.f, kept, field)                           \
  X(C, FIELD, TimeCurrent, float, 0.f, kept, field)                   \
  X(C, FIELD, TimeTotal, float, 0.f, kept, field)                     \
  X(C, BIND, Valid, TAV::Function<&Tween::Func_Valid>)                \
  X(C, BIND, Step, TAV::Function<&Tween::Func_Step>)                  \
  X(C, BIND, Value, TAV::Getter<&Tween::Get_Value>)
class Tween : public TAV::ValueType<Tween> {
 public:
  TAV_VALUE_MEMBERS(ROOT_TWEEN_MEMBERS)

  Tween() = default;
  Tween(float start, float end, float timeTotal) : m_Start(start), m_End(end), m_TimeTotal(timeTotal) {}
  static constexpr auto Func__New2 = &TAV::NewWith<Tween, float, float, float>;

  // The value at TimeCurrent; exactly End once TimeCurrent reaches TimeTotal.
  float Get_Value() const;
  // Advances by the frame interval and gives the new value.
  float Func_Step();
  // True until the end is reached (never for a TimeTotal of 0).
  bool Func_Valid() const { return m_TimeTotal > m_TimeCurrent; }
};
TAV_VALUE_LAYOUT(Tween, ROOT_TWEEN_MEMBERS);

}  // namespace Root
