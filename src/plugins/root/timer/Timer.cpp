#include "plugins/root/timer/Timer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/registration/RootHandles.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Clock.h"
#include "plugins/root/callback/CallbackBuilder.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

namespace {
// The tick's node while a registry runs.
TAV::StrongPtr<APINode> TickNode() { return TAV::gAPI ? g_function_Root_Timer_Tick : nullptr; }

Time Now() {
  Time now;
  now.m_Value = platform::sys::SteadyNanoseconds();
  return now;
}
}  // namespace

Timer::~Timer() {
  if (TAV::StrongPtr<APINode> node = TickNode()) SystemInfo::Func_UnregisterTick(node, this);
}

void Timer::PostInit() {
  TAV::Abstract::PostInit();
  if (TickNode()) SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

Callback Timer::Func__Callback_Tick(const TAV::StrongPtr<Timer>& This) {
  return BuildCallback<&Timer::Func_Tick>(g_function_Root_Timer_Tick, This);
}

// Beyond the fields: the parent is the object read into, and the events are
// stored as the timer's event scripts.
void Timer::Serialize(TAV::Serial* serial) {
  TAV_SERIALIZE_FIELDS(ROOT_TIMER_MEMBERS)
  if (!serial->IsWriting()) m_Parent = serial->GetParent<TAV::Abstract>();
  TAV::StrongPtr<APINode> type = sType.lock();
  TAV::SerializeEvent(serial, "Event_Ticked", type, m_Event_Ticked);
  TAV::SerializeEvent(serial, "Event_Finished", type, m_Event_Finished);
  TAV::Abstract::Serialize(serial);
}

const Time& Timer::Get_Time() {
  if (m_Started) {
    Time now = Now();
    // Time and LastTime are script-writable: the time stops at the bounds
    // of its 64 bits instead of overflowing.
    int64_t elapsed = TAV::SaturatingSubtract(now.m_Value, m_LastTime.m_Value);
    m_Time.m_Value =
        m_Countdown ? TAV::SaturatingSubtract(m_Time.m_Value, elapsed) : TAV::SaturatingAdd(m_Time.m_Value, elapsed);
    m_LastTime = now;
    if (m_Countdown && m_Time.m_Value <= 0) m_Time.m_Value = 0;
  }
  return m_Time;
}

void Timer::Set_Started(bool started) {
  if (started == m_Started) return;
  m_Started = started;
  if (started) m_LastTime = Now();
}

void Timer::Func_Reset() {
  m_Ticks = 0;
  m_Time = Time();
  if (m_Started) m_LastTime = Now();
}

void Timer::Func_Tick() {
  if (!TAV::gEngine || SystemInfo::Get_State() != Enum_SystemState::E_Running || !m_Started) return;
  const int64_t previous = m_Time.m_Value;
  const int64_t now = Get_Time().m_Value;
  bool finished = m_Countdown && previous > 0 && now <= 0;
  const int64_t interval = m_Interval.m_Value;
  if (interval > 0) {
    // Interval boundaries crossed since the last call (divisions truncate
    // toward zero), at most CatchUp of them, at most kMostTicksPerCall, and
    // never past the limit. The distance between the two boundary counts is
    // taken unsigned: it can exceed the signed range.
    const int64_t from = previous / interval;
    const int64_t to = now / interval;
    const uint64_t crossed = to >= from ? static_cast<uint64_t>(to) - static_cast<uint64_t>(from)
                                        : static_cast<uint64_t>(from) - static_cast<uint64_t>(to);
    uint64_t allowed = m_CatchUp > 0 ? std::min<uint64_t>(crossed, static_cast<uint64_t>(m_CatchUp)) : crossed;
    if (allowed > kMostTicksPerCall) {
      allowed = kMostTicksPerCall;
      if (!mDroppedTicksLogged) {
        mDroppedTicksLogged = true;
        TAV::Log(0, TAV::Level::Warning,
                 "Timer ticks dropped: at most " + std::to_string(kMostTicksPerCall) + " are raised in one call.");
      }
    }
    int64_t n = static_cast<int64_t>(allowed);
    if (m_Limit >= 1 && m_Ticks + n >= m_Limit) {
      n = std::max<int64_t>(int64_t{m_Limit} - m_Ticks, 0);
      finished = finished || m_Limit > m_Ticks;
    }
    for (int64_t i = 0; i < n; ++i) {
      // Ticks is script-writable: it stops at the largest int32.
      if (m_Ticks < std::numeric_limits<int32_t>::max()) ++m_Ticks;
      Raise(g_event_Root_Timer_Ticked, m_Event_Ticked);
    }
  }
  if (finished) Raise(g_event_Root_Timer_Finished, m_Event_Finished);
  // The tick's interval (15 ms) would otherwise hold an event that is due
  // between two of its calls back until the later one, frames after its time.
  if (!m_Started) return;
  const int64_t next = NanosecondsToNextEvent();
  if (next < 0) return;
  // The time the event scripts took is not in Time yet.
  const int64_t uncounted = TAV::SaturatingSubtract(Now().m_Value, m_LastTime.m_Value);
  SystemInfo::TickWithin(this, static_cast<double>(TAV::SaturatingSubtract(next, uncounted)) / 1e9);
}

int64_t Timer::NanosecondsToNextEvent() const {
  const int64_t time = m_Time.m_Value;
  int64_t next = -1;
  auto take = [&next](int64_t candidate) {
    if (next < 0 || candidate < next) next = candidate;
  };
  if (m_Countdown && time > 0) take(time);
  const int64_t interval = m_Interval.m_Value;
  if (interval > 0 && (m_Limit < 1 || m_Ticks < m_Limit)) {
    // Boundaries are where the truncating division by the interval changes:
    // counting down from k intervals and r more, one nanosecond below k
    // intervals (none below the first: a countdown stops at 0); counting up,
    // at the next multiple above, or, below 0, at the next one nearer 0.
    const int64_t rest = time % interval;
    if (m_Countdown) {
      if (time >= interval) take(rest + 1);
    } else if (time >= 0) {
      take(interval - rest);
    } else {
      take(rest == 0 ? 1 : -rest);
    }
  }
  return next;
}

void Timer::Raise(const TAV::StrongPtr<APINode>& event, const TAV::StrongPtr<Script>& script) {
  if (!script || !TAV::gEngine) return;
  TAV::ScriptContext context(TAV::gEngine, sType.lock(), TAV::gAPI ? event : nullptr, script, GetThis());
  TAV::gEngine->RunScript(script, &context);
}

float Tween::Get_Value() const {
  return m_TimeCurrent < m_TimeTotal ? (m_End - m_Start) * (m_TimeCurrent / m_TimeTotal) + m_Start : m_End;
}

float Tween::Func_Step() {
  m_TimeCurrent += static_cast<float>(SystemInfo::Get_TickInterval());
  return Get_Value();
}

}  // namespace Root
