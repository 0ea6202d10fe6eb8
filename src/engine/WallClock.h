#pragma once
// The wall clock and local time as the runtime's log and time values use them.
#include <cstdint>

#include "base/Types.h"

namespace TAV {

// Seconds since 1970 (UTC).
int64_t Now();
// Local time formatted with strftime rules; FormatTimestamp as
// "YYYY-MM-DD.hh-mm-ss".
String FormatTime(const String& format, int64_t time);
String FormatTimestamp(int64_t time);

}  // namespace TAV
