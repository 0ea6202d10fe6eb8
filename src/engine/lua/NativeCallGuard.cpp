#include "engine/lua/NativeCallGuard.h"

namespace TAV {
bool gSuppressNativeCalls = true;
}
