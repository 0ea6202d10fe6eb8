#pragma once
// Wall-clock time and local-time formatting.
#include <cstdint>
#include <string>

namespace platform::sys {

// Seconds since 1970 (UTC).
int64_t WallSeconds();
// Nanoseconds since 1970 (UTC), as fine as the system clock gives them.
int64_t WallNanoseconds();

// Local time formatted with strftime rules; the output is at most ten times
// the format's length (an empty text when it does not fit).
std::string FormatLocalTime(const std::string& format, int64_t seconds);

}  // namespace platform::sys
