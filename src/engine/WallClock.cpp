/*
 * Passes clock reading and local-time formatting to the platform layer, with FormatTimestamp going
 * through FormatTime.
 */
#include "engine/WallClock.h"

#include "platform/sys/Time.h"

namespace TAV {

int64_t Now() { return platform::sys::WallSeconds(); }
String FormatTime(const String& format, int64_t time) { return platform::sys::FormatLocalTime(format, time); }
String FormatTimestamp(int64_t time) { return FormatTime("%Y-%m-%d.%H-%M-%S", time); }

}  // namespace TAV
