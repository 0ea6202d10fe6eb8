#pragma once
// Root.SystemInfo: the process-wide facts that every subsystem consults. So
// far the launch mode, the run state, the switches and counters the script
// host reads, the application project, the pending wait callbacks and the
// tick removal that objects of application classes ask for when they go.
#include <cstdint>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "plugins/root/callback/WaitCallback.h"

namespace TAV {
class Abstract;
}

namespace Root {

class Project;

#define ROOT_SYSTEM_LAUNCH_MODE_NAMES(X, T) X(T, Client) X(T, Server) X(T, Master) X(T, Slave) X(T, Process)
#define ROOT_SYSTEM_STATE_NAMES(X, T) X(T, Editing) X(T, Running) X(T, Paused) X(T, Hybrid)
TAV_ENUM(SystemLaunchMode, ROOT_SYSTEM_LAUNCH_MODE_NAMES);
TAV_ENUM(SystemState, ROOT_SYSTEM_STATE_NAMES);

class SystemInfo {
 public:
  static Enum_SystemLaunchMode Get_LaunchMode() { return s_LaunchMode; }
  static void Set_LaunchMode(Enum_SystemLaunchMode mode) { s_LaunchMode = mode; }
  static Enum_SystemState Get_State() { return s_State; }
  static void Set_State(Enum_SystemState state) { s_State = state; }

  // The level of a message whose weight depends on the launch mode: as given
  // in the Client and Process modes, Verbose in the others (servers and
  // relays would otherwise flood their logs).
  static int LaunchModeLevel(int level) {
    return s_LaunchMode == Enum_SystemLaunchMode::E_Client || s_LaunchMode == Enum_SystemLaunchMode::E_Process ? level
                                                                                                              : 2;
  }

  // Cleared whenever no script run is active any more.
  static bool Get_ResetEventTimer() { return s_ResetEventTimer; }
  static void Set_ResetEventTimer(bool value) { s_ResetEventTimer = value; }
  // Counts test launches; a script compiled under another count compiles
  // again.
  static int32_t Get_TestInstanceLaunchedCounter() { return s_TestInstanceLaunchedCounter; }
  static void Set_TestInstanceLaunchedCounter(int32_t value) { s_TestInstanceLaunchedCounter = value; }
  // The application's own project; code of any other project runs as a
  // plug-in project's.
  static const TAV::StrongPtr<Project>& Get_AppProject() { return s_AppProject; }
  static void Set_AppProject(const TAV::StrongPtr<Project>& project) { s_AppProject = project; }

  // Pending wait callbacks, in the order added.
  static inline TAV::Array<WaitCallback> s_WaitCallbacks;

  // Removes every tick callback owned by the object; there are no ticks yet,
  // so only the null object is reported.
  static void Func_UnregisterTicks(TAV::Abstract* object);

 private:
  static inline Enum_SystemLaunchMode s_LaunchMode = Enum_SystemLaunchMode::E_Client;
  static inline Enum_SystemState s_State = Enum_SystemState::E_Editing;
  static inline bool s_ResetEventTimer = false;
  static inline int32_t s_TestInstanceLaunchedCounter = 0;
  static inline TAV::StrongPtr<Project> s_AppProject;
};

}  // namespace Root
