#pragma once
// The frame's time services: a steady clock in nanoseconds, a sleep, and the
// test whether this application is in the foreground. Each can be replaced
// (tests run frames on a fake clock); an empty function restores the real one.
#include <cstdint>
#include <functional>

namespace platform::sys {

// Nanoseconds of a monotonic clock (the origin is arbitrary).
int64_t SteadyNanoseconds();
// Sleeps for about that many nanoseconds; nothing for zero or less.
void SleepNanoseconds(int64_t nanoseconds);
// True when a window of this application has the input focus; false when
// there is no display or no window system.
bool IsApplicationInForeground();

void SetSteadyClock(std::function<int64_t()> clock);
void SetSleeper(std::function<void(int64_t nanoseconds)> sleeper);
// The window layer installs its answer here once it exists.
void SetForegroundTest(std::function<bool()> test);

}  // namespace platform::sys
