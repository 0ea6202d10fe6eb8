/*
 * Builds one value type from a single table of rows, where a FIELD row gives a member's name, type
 * and default, and declares one shared instance of that type for the whole process. The class body
 * and the layout line after it both take the same table, so a switch is added or removed by its
 * row alone.
 */
#pragma once
// Root.SystemLogOptions: the logging and debugging switches that many
// subsystems consult, and the one process-wide record of them, which keeps
// its defaults.
#include "model/value/ValueType.h"

namespace Root {

// X is the macro applied to each row and C is handed on to it, so the user of the table decides
// what a row becomes. Only LogEvents starts on; LogMemoryInterval, the one float, starts at 30.
// Every row but the last needs its closing backslash, or the rows below it drop out of the macro.
#define ROOT_SYSTEM_LOG_OPTIONS_MEMBERS(X, C)                   \
  X(C, FIELD, LogEvents, bool, true, kept, field)               \
  X(C, FIELD, LogForceFlush, bool, false, kept, field)          \
  X(C, FIELD, LogScriptExecution, bool, false, kept, field)     \
  X(C, FIELD, LogResourceConversions, bool, false, kept, field) \
  X(C, FIELD, LogMemoryInterval, float, 30.f, kept, field)      \
  X(C, FIELD, DisableSleep, bool, false, kept, field)           \
  X(C, FIELD, LogNetworkingVerbose, bool, false, kept, field)   \
  X(C, FIELD, LogPhysicsVerbose, bool, false, kept, field)      \
  X(C, FIELD, LogOpenGLVerbose, bool, false, kept, field)       \
  X(C, FIELD, DebugOpenGL, bool, false, kept, field)            \
  X(C, FIELD, DebugPixelClicks, bool, false, kept, field)       \
  X(C, FIELD, DebugBoundingBoxes, bool, false, kept, field)     \
  X(C, FIELD, DebugVR, bool, false, kept, field)                \
  X(C, FIELD, DisplayFPS, bool, false, kept, field)             \
  X(C, FIELD, DisableFramerateLimits, bool, false, kept, field) \
  X(C, FIELD, LogForceMessageBox, bool, false, kept, field)     \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<SystemLogOptions>>)

class SystemLogOptions : public TAV::ValueType<SystemLogOptions> {
 public:
  TAV_VALUE_MEMBERS(ROOT_SYSTEM_LOG_OPTIONS_MEMBERS)
};
TAV_VALUE_LAYOUT(SystemLogOptions, ROOT_SYSTEM_LOG_OPTIONS_MEMBERS);

// Defined with the plug-in's other process-wide objects (RootStatics.cpp).
extern SystemLogOptions gSystemLogOptions;

}  // namespace Root
