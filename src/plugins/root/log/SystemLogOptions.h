#pragma once
// Root.SystemLogOptions: the logging and debugging switches that many
// subsystems consult, and the one process-wide record of them, which keeps
// its defaults.
#include "plugins/root/value/ValueType.h"

namespace Root {

#define ROOT_SYSTEM_LOG_OPTIONS_FIELDS(F)                                                                     \
  F(bool, LogEvents, true)                                                                                    \
  F(bool, LogForceFlush, false)                                                                               \
  F(bool, LogScriptExecution, false) F(bool, LogResourceConversions, false) F(float, LogMemoryInterval, 30.f) \
      F(bool, DisableSleep, false) F(bool, LogNetworkingVerbose, false) F(bool, LogPhysicsVerbose, false)     \
          F(bool, LogOpenGLVerbose, false) F(bool, DebugOpenGL, false) F(bool, DebugPixelClicks, false)       \
              F(bool, DebugBoundingBoxes, false) F(bool, DebugVR, false) F(bool, DisplayFPS, false)           \
                  F(bool, DisableFramerateLimits, false) F(bool, LogForceMessageBox, false)

class SystemLogOptions : public TAV::ValueType<SystemLogOptions> {
 public:
  TAV_VALUE_FIELDS(ROOT_SYSTEM_LOG_OPTIONS_FIELDS)
};

// Defined with the plug-in's other process-wide objects (RootStatics.cpp).
extern SystemLogOptions gSystemLogOptions;

}  // namespace Root
