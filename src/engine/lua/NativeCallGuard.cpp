/*
 * Defines the process-wide state shared by script wrappers and their callers.
 */
#include "engine/lua/NativeCallGuard.h"

namespace TAV {
bool gSuppressNativeCalls = true;
Root::APINode* gLuaCalledNode = nullptr;
Root::APINode* gLuaAccessNode = nullptr;
}  // namespace TAV
