#pragma once
// Wall-clock time and local-time formatting. The wall clock can be replaced
// (tests measure on a fake one); an empty function restores the real one.
#include <cstdint>
#include <functional>
#include <string>

namespace platform::sys {

// Seconds since 1970 (UTC).
int64_t WallSeconds();
// Nanoseconds since 1970 (UTC), as fine as the system clock gives them.
int64_t WallNanoseconds();
// The clock both readings above take, in nanoseconds since 1970 (UTC).
void SetWallClock(std::function<int64_t()> clock);

// Local time formatted with strftime rules; the output is at most ten times
// the format's length (an empty text when it does not fit).
std::string FormatLocalTime(const std::string& format, int64_t seconds);

}  // namespace platform::sys
