#pragma once
// The frame's time services: a steady clock in nanoseconds, a sleep, the
// frame's sleep that ends once what a tick waits on is ready, and the test
// whether this application is in the foreground. Each can be replaced (tests
// run frames on a fake clock); an empty function restores the real one.
#include <cstdint>
#include <functional>

namespace platform::sys {

// Nanoseconds of a monotonic clock (the origin is arbitrary).
int64_t SteadyNanoseconds();
// Sleeps for about that many nanoseconds; nothing for zero or less.
void SleepNanoseconds(int64_t nanoseconds);
// The frame's sleep: at most that many nanoseconds, less once something a
// tick of this frame asked to be woken by is ready (below). A replaced
// sleeper is given the whole time, as by SleepNanoseconds.
void SleepFrame(int64_t nanoseconds);
// What ends the next frame's sleep early: a descriptor that turns readable
// or writable, or nothing at all (no sleep). Asked by a tick that has data
// moving; forgotten when the next frame's ticks begin (ForgetFrameWakes).
void WakeFrameOn(int descriptor, bool readable, bool writable);
void WakeFrameNow();
void ForgetFrameWakes();
// True when a window of this application has the input focus; false when
// there is no display or no window system.
bool IsApplicationInForeground();

void SetSteadyClock(std::function<int64_t()> clock);
void SetSleeper(std::function<void(int64_t nanoseconds)> sleeper);
// The window layer installs its answer here once it exists.
void SetForegroundTest(std::function<bool()> test);

}  // namespace platform::sys
