#include "model/system/SystemInfo.h"
#include "plugins/root/system/Cursor.h"

#include <lua.hpp>

#include <algorithm>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/serial/SerialVariant.h"
#include "engine/Crash.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScripterLua.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/log/Log.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"
#include "plugins/root/system/VersionTimestamp.h"
#include "plugins/root/value/Time.h"

namespace Root {

TAV_DEFINE_MEMBERS(SystemInfo, ROOT_SYSTEM_INFO_MEMBERS)

namespace {
constexpr int kLua = 3;
// The collector's pause (in percent of the heap after a collection) that
// the frame's full collection leaves for the cycle after it.
constexpr int kFrameCollectionPause = 200;
// A display that has not told its DPI yet counts as the standard 96.
float EffectiveDpi(int32_t dpi) { return dpi == 0 ? 96.f : static_cast<float>(dpi); }
}  // namespace

float SystemInfo::Func_ScaleDpi(float value) { return EffectiveDpi(s_Dpi) * value / 96.f; }
float SystemInfo::Func_UnscaleDpi(float value) { return value * 96.f / EffectiveDpi(s_Dpi); }

void SystemInfo::Set_AppName(const String& name) {
  String trimmed = Text::Func_TrimSides(name, " \t\n\r\f\v");
  if (Text::Func_Equals(trimmed, "TAV", false)) trimmed = "_TAV";
  if (Text::Func_Equals(trimmed, "Tavoria", false)) trimmed = "_Tavoria";
  s_AppName = trimmed;
}

String SystemInfo::Get_ExecutionFile() { return platform::sys::OwnExecutablePath(); }

String SystemInfo::Get_VersionTimestamp() { return kVersionTimestamp; }

String SystemInfo::Get_Version() {
  String version = std::to_string(Get_VersionMajor()) + "." + std::to_string(Get_VersionMinor()) + "." +
                   std::to_string(Get_VersionRevision()) + "." + std::to_string(Get_VersionBuild());
  return TAV::gDebuggerPresent ? version : version + " [" + Get_VersionTimestamp() + "]";
}

TAV::StrongPtr<Script> SystemInfo::Func_GetObjectEventScript(const TAV::StrongPtr<TAV::Abstract>& object,
                                                             const TAV::Array<TAV::StrongPtr<APINode>>& path,
                                                             const TAV::Array<int>& indices, bool create) {
  if (!object) return nullptr;
  const TAV::Array<String> names = APINode::Func_GetPropertyPath(path);
  // An empty path (or one with an empty node) addresses no event, and a path
  // that ends elsewhere holds no script: nothing is written over such a
  // property.
  if (names.size() == 0 || !path[path.size() - 1]->Is(Enum_APINodeType::E_event)) return nullptr;
  auto held = [&]() -> TAV::StrongPtr<Script> {
    TAV::SerialVariantWrite get(names, indices);
    object->Serialize(&get);
    TAV::StrongPtr<TAV::Abstract> pointer = get.mVariant.Get_IsPointer() ? get.mVariant.Get_Pointer() : nullptr;
    return TAV::DynamicCast<Script>(pointer);
  };
  TAV::StrongPtr<Script> script = held();
  if (script || !create) return script;
  TAV::SerialVariantRead set(names, indices,
                             Variant(TAV::StrongPtr<TAV::Abstract>(Script::Func__New()), Script::sType.lock()));
  object->Serialize(&set);
  // What the event holds now: nothing when the path led to no event.
  script = held();
  if (script && !script->Func_Valid()) script->Func_Clear();
  return script;
}

void SystemInfo::Func_PerformanceTick(const String& name) {
  s_PerformanceCounters.Func_Set(name, Variant(Time::Func_Now().Get_TotalSeconds()));
}

double SystemInfo::Func_PerformanceTock(const String& name) {
  return Time::Func_Now().Get_TotalSeconds() - s_PerformanceCounters.Func_Get(name).Get_Double();
}

// ---- tick registry ----

void SystemInfo::Func_RegisterTick(const Callback& callback) {
  if (s_State == Enum_SystemState::E_Hybrid) return;
  s_Ticks.push_back(callback);
}

// Every match goes; only the object's own registrations are looked at.
void SystemInfo::Func_UnregisterTick(const TAV::StrongPtr<APINode>& function, const void* object) {
  if (!function) {
    TAV::Log(0, TAV::Level::Warning, "Could not unregister null tick function.");
    return;
  }
  s_Ticks.RemoveOf(object, [&](Callback& tick) {
    return tick.Get_Function().Ptr() == function.Ptr() && tick.mOwnerEngine == TAV::gEngine;
  });
}

void SystemInfo::Func_UnregisterTicks(const void* object) {
  if (!object) {
    TAV::Log(0, TAV::Level::Warning, "Could not unregister ticks of a null object.");
    return;
  }
  s_Ticks.RemoveOf(object, [](const Callback&) { return true; });
}

void SystemInfo::TickNextFrame(const void* object) {
  s_Ticks.ForEachOf(object, [](Callback& tick) { tick.m_TickCallTime = tick.m_TickCallInterval; });
}

void SystemInfo::TickWithin(const void* object, double seconds) {
  // A registration is due once the frame times gathered since its last run
  // reach its interval: it is given the part of its interval that
  // `seconds` leaves. The frame times are summed in float, whose rounding
  // may fall short of the interval by a little: a microsecond's margin
  // makes the tick come early rather than a frame late (one that comes
  // early finds its event still ahead and asks again).
  constexpr double kRoundingMargin = 1e-6;
  s_Ticks.ForEachOf(object, [seconds](Callback& tick) {
    const double early = static_cast<double>(tick.m_TickCallInterval) - std::max(seconds, 0.0) + kRoundingMargin;
    if (early > tick.m_TickCallTime)
      tick.m_TickCallTime = static_cast<float>(std::min<double>(early, tick.m_TickCallInterval));
  });
}

// ---- the per-frame step ----

void SystemInfo::Tick() {
  bool foreground = s_LaunchMode == Enum_SystemLaunchMode::E_Client && platform::sys::IsApplicationInForeground();
  const int64_t period = static_cast<int64_t>(1000 / (foreground ? 960 : 10)) * 1000000;
  if (!s_Ticked) {
    s_LastTickTime = platform::sys::SteadyNanoseconds();
    s_Ticked = true;
  }
  int64_t now = platform::sys::SteadyNanoseconds();
  int64_t remaining = period + s_LastTickTime - now;

  bool garbageSecond = false;
  s_GarbageSecond += s_TickInterval;
  if (s_GarbageSecond >= 1.0) {
    garbageSecond = true;
    s_GarbageSecond = 0;
  }
  if (remaining > 0 || garbageSecond) {
    if (TAV::gEngine) {
      auto* lua = dynamic_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(kLua));
      if (lua && lua->mLuaState) {
        // After the full collection the next cycle waits until the heap has
        // doubled, as with Lua's own pacing: what a frame's scripts leave
        // behind goes with the next frame's full collection, instead of a
        // cycle started at once walking the heap during the frame and the
        // full collection sweeping it once more to close that cycle. The
        // scripter's pacing (a cycle right after each) holds again from the
        // end of the first cycle that starts by itself, so a script that
        // makes and drops many values within a frame is collected as before.
        const int pacing = lua_gc(lua->mLuaState, LUA_GCSETPAUSE, kFrameCollectionPause);
        lua_gc(lua->mLuaState, LUA_GCCOLLECT, 0);
        lua_gc(lua->mLuaState, LUA_GCSETPAUSE, pacing);
      }
    }
    if (!gSystemLogOptions.m_DisableSleep) {
      now = platform::sys::SteadyNanoseconds();
      remaining = period + s_LastTickTime - now;
      // Never more than 1 ms, in the background too: a busy frame is never
      // held back longer than that; and less once a socket that a tick is
      // moving data on is ready.
      if (remaining > 0) {
        platform::sys::SleepFrame(std::min<int64_t>(remaining, 1000000), [](const void* object) { TickNextFrame(object); });
        now = platform::sys::SteadyNanoseconds();
      }
    }
  }
  s_TickInterval = static_cast<double>(now - s_LastTickTime) / 1e9;
  s_LastTickTime = now;

  RunTicks();
  RunWaitCallbacks();
  // The cursor position is asked of the system again in the next frame.
  if (g_Cursors.size() > 0) g_Cursors[0].m_Polled = 0;
  RunTweens();
  // The frame's log lines reach the file as the frame ends: one watching the
  // file while the application runs reads them, and a run that is killed
  // loses at most the lines of its last frame.
  Log::FlushFile();
}

void SystemInfo::RunTicks() {
  // Ticks may register and unregister while the pass runs (TickList.h); a
  // tick runs at most once per frame, however long the frame was. Whether
  // the next frame sleeps at all is asked anew by this frame's ticks.
  platform::sys::ForgetFrameWakeNow();
  const float elapsed = static_cast<float>(s_TickInterval);
  s_Ticks.Pass(
      [elapsed](Callback& tick) {
        tick.m_TickCallTime += elapsed;
        if (tick.m_TickCallTime < tick.m_TickCallInterval) return false;
        tick.m_TickCallTime = 0;
        return true;
      },
      [](Callback& tick) {
        TAV::Engine* owner = tick.OwnerEngine();
        if (tick.mOwnerEngine && (!owner || !owner->mStarted)) return true;
        tick.Func_CallVoid();
        return tick.Func_Valid();
      });
}

void SystemInfo::RunWaitCallbacks() {
  // Read by index after every call: conditions and actions may append.
  // Entries added during this pass lie beyond `count` and wait for the next
  // frame. An action may also run frames of its own (a modal window's pump),
  // whose passes call and remove entries of this list: the pass never reads
  // past its end.
  int count = s_WaitCallbacks.size();
  int i = 0;
  while (i < count && i < s_WaitCallbacks.size()) {
    WaitCallback& entry = s_WaitCallbacks[i];
    entry.m_Delay -= s_TickInterval;
    if (entry.m_Delay > 0) {
      ++i;
      continue;
    }
    bool fires = !entry.m_Condition.HasFunction() || entry.m_Condition.Func_CallBool();
    if (!fires) {
      ++i;
      continue;
    }
    Callback action = entry.m_Action;
    s_WaitCallbacks.remove(i);
    --count;
    action.Func_CallVoid();
  }
}

void SystemInfo::RunTweens() {
  TAV::Engine* engine = TAV::gEngine;
  if (!engine) return;
  // Each record's context runs on its host; records run in list order and
  // leave once they reach their end.
  for (auto tween = engine->mTweens.begin(); tween != engine->mTweens.end();) {
    TAV::gEngine = engine;
    if (tween->Step(s_TickInterval, *engine))
      tween = engine->mTweens.erase(tween);
    else
      ++tween;
  }
  TAV::gEngine = engine;
}

}  // namespace Root
