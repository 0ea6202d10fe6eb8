#pragma once
// Root.SystemInfo: the process-wide facts and switches that every subsystem
// consults (launch mode, run state, frame interval, screen scaling, the
// application's name and version), a few small services (DPI scaling,
// performance counters), the tick registry and the per-frame step that runs
// ticks, wait callbacks and property tweens. All members are static.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/callback/WaitCallback.h"
#include "model/enum/RootEnums.h"
#include "model/map/MapString.h"
#include "model/map/MapStringVariant.h"
#include "model/system/TickList.h"
#include "model/value/ValueType.h"

namespace TAV {
class Abstract;
}

namespace Root {

class APINode;
class Project;
class Resource;
class Script;

// The static properties are static FIELD rows, defined in that order with
// their initial values (RootStatics.cpp): TickInterval is the seconds of
// the last frame, the delta time of everything that moves; the two test
// counters count test launches (a script compiled under another count
// compiles again); UnsafeAccess is the permission for access that the
// Editing state alone otherwise has (the clipboard while the application
// runs): only native code grants it, it has no node, so no script grants
// itself the right; UnresolvedResources holds the placeholders of resources
// not found yet, by URI; AppProject is the application's own project (code
// of any other project runs as a plug-in project's). AppName has a setter of
// its own. The version, its parts, the build time and the program's file
// are read-only, with the static functions. GetObjectEventScript creates
// nothing unless asked.
// clang-format off
#define ROOT_SYSTEM_INFO_MEMBERS(X, C)                                                                          \
  X(C, FIELD, LaunchMode, Enum_SystemLaunchMode, Enum_SystemLaunchMode::E_Client, static, accessors)             \
  X(C, FIELD, State, Enum_SystemState, Enum_SystemState::E_Editing, static, accessors)                           \
  X(C, FIELD, UnsafeAccess, bool, false, static, none)                                                           \
  X(C, FIELD, TickInterval, double, 0, static, accessors)                                                        \
  X(C, FIELD, Dpi, int32_t, 0, static, accessors)                                                                \
  X(C, FIELD, CancelEvent, bool, false, static, accessors)                                                       \
  X(C, FIELD, LastEvent, TAV::WeakPtr<APINode>, , static, accessors)                                             \
  X(C, FIELD, ResetEventTimer, bool, false, static, accessors)                                                   \
  X(C, FIELD, LoadingProgress, float, 0, static, accessors)                                                      \
  X(C, FIELD, LoadingText, String, , static, accessors)                                                          \
  X(C, FIELD, TestInstanceLaunchedCounter, int32_t, 0, static, accessors)                                        \
  X(C, FIELD, TestInstanceStartedCounter, int32_t, 0, static, accessors)                                         \
  X(C, FIELD, UnresolvedNodes, MapStringPointer, , static, accessors)                                            \
  X(C, FIELD, UnresolvedResources, MapStringPointer, , static, accessors)                                        \
  X(C, FIELD, UnresolvedResource, bool, false, static, accessors)                                                \
  X(C, FIELD, PerformanceCounters, MapStringVariant, , static, accessors)                                        \
  X(C, FIELD, Resources, TAV::Array<TAV::WeakPtr<Resource>>, , static, accessors)                                \
  X(C, FIELD, AppProject, TAV::StrongPtr<Project>, , static, none)                                               \
  X(C, PROPERTY, AppName, accessors)                                                                             \
  X(C, ARRAY, Resources, TAV::WeakPtr<Resource>, static, TAV::kUnlinked)                                         \
  X(C, BIND, Version, TAV::Getter<&SystemInfo::Get_Version>)                                                     \
  X(C, BIND, VersionMajor, TAV::Getter<&SystemInfo::Get_VersionMajor>)                                           \
  X(C, BIND, VersionMinor, TAV::Getter<&SystemInfo::Get_VersionMinor>)                                           \
  X(C, BIND, VersionRevision, TAV::Getter<&SystemInfo::Get_VersionRevision>)                                     \
  X(C, BIND, VersionBuild, TAV::Getter<&SystemInfo::Get_VersionBuild>)                                           \
  X(C, BIND, VersionTimestamp, TAV::Getter<&SystemInfo::Get_VersionTimestamp>)                                   \
  X(C, BIND, ExecutionFile, TAV::Getter<&SystemInfo::Get_ExecutionFile>)                                         \
  X(C, BIND, ScaleDpi, TAV::Function<&SystemInfo::Func_ScaleDpi>)                                                \
  X(C, BIND, UnscaleDpi, TAV::Function<&SystemInfo::Func_UnscaleDpi>)                                            \
  X(C, BIND, PerformanceTick, TAV::Function<&SystemInfo::Func_PerformanceTick>)                                  \
  X(C, BIND, PerformanceTock, TAV::Function<&SystemInfo::Func_PerformanceTock>)                                  \
  X(C, BIND, GetObjectEventScript, (TAV::Function<&SystemInfo::Func_GetObjectEventScript, false>))
// clang-format on

class SystemInfo : public TAV::FieldlessType<SystemInfo> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_SYSTEM_INFO_MEMBERS)

  // The level of a message whose weight depends on the launch mode: as given
  // in the Client and Process modes, Verbose in the others (servers and
  // relays would otherwise flood their logs).
  static int LaunchModeLevel(int level) {
    return s_LaunchMode == Enum_SystemLaunchMode::E_Client || s_LaunchMode == Enum_SystemLaunchMode::E_Process ? level
                                                                                                               : 2;
  }

  // Dpi × v / 96, and back; a Dpi of 0 (no display has set it) counts as 96.
  static float Func_ScaleDpi(float value);
  static float Func_UnscaleDpi(float value);

  static const String& Get_AppName() { return s_AppName; }
  // Trimmed; "TAV" and "Tavoria" (any letter case) are the kit's own names
  // and are stored as "_TAV" and "_Tavoria".
  static void Set_AppName(const String& name);
  // The running program's full path.
  static String Get_ExecutionFile();
  static int32_t Get_VersionMajor() { return 1; }
  static int32_t Get_VersionMinor() { return 0; }
  static int32_t Get_VersionRevision() { return 0; }
  static int32_t Get_VersionBuild() { return 1592; }
  static String Get_VersionTimestamp();
  // "1.0.0.1592 [<timestamp>]"; without the timestamp under a debugger.
  static String Get_Version();

  // The script of an object's event, reached by the event's property path
  // (the event and the members leading to it) and the element indices along
  // it; with `create`, an event without script gets a new empty one. Null
  // when there is none (or no object).
  static TAV::StrongPtr<Script> Func_GetObjectEventScript(const TAV::StrongPtr<TAV::Abstract>& object,
                                                          const TAV::Array<TAV::StrongPtr<APINode>>& path,
                                                          const TAV::Array<int>& indices, bool create = false);

  // Notes the current time under the name; Tock gives the seconds since.
  static void Func_PerformanceTick(const String& name);
  static double Func_PerformanceTock(const String& name);

  // The per-frame step: frame time, garbage collection, sleep, then ticks,
  // wait callbacks and property tweens.
  static void Tick();
  // Appends a copy of the callback to the ticks (not while Hybrid).
  static void Func_RegisterTick(const Callback& callback);
  // Removes the ticks of that function on that object made under the
  // current script host.
  static void Func_UnregisterTick(const TAV::StrongPtr<APINode>& function, const void* object);
  // Removes every tick of the object.
  static void Func_UnregisterTicks(const void* object);
  // Makes the object's ticks due in the next frame, whatever their interval:
  // an object with work left (a connection whose bytes keep coming) is not
  // held to its rhythm until the work is done.
  static void TickNextFrame(const void* object);
  // Makes the object's ticks due no later than in the frame that ends
  // `seconds` from now (in the next one for 0): an object whose next event
  // falls between two ticks of its interval (a timer's tick, the end of a
  // countdown) meets it in the frame in which its time passes.
  static void TickWithin(const void* object, double seconds);

  // Tick registrations, in registration order.
  static TickList s_Ticks;
  // Pending wait callbacks, in the order added; only the step removes them.
  static TAV::Array<WaitCallback> s_WaitCallbacks;
  // Steady-clock nanoseconds of the previous frame, set by the first step.
  static inline int64_t s_LastTickTime = 0;
  static inline bool s_Ticked = false;
  // Seconds gathered towards the once-a-second garbage collection.
  static inline double s_GarbageSecond = 0;

 private:
  static String s_AppName;

  static void RunTicks();
  static void RunWaitCallbacks();
  static void RunTweens();
};

}  // namespace Root
