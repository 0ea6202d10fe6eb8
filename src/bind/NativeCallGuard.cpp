/*
 * Constant-initialised, so the flag already reads true while other units' dynamic initialisers
 * run.
 */
#include "bind/NativeCallGuard.h"

namespace TAV {
bool gSuppressNativeCalls = true;
}
