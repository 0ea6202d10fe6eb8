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
// The frame's sleep: at most that many nanoseconds, less once a descriptor
// asked for below is ready, whose object `ready` is then given (the frame
// runs its ticks at once). A replaced sleeper is given the whole time, as by
// SleepNanoseconds, and nothing is ready.
void SleepFrame(int64_t nanoseconds, const std::function<void(const void* object)>& ready = nullptr);
// What ends the frame's sleep early, until replaced under the same key or
// forgotten: the descriptor turning readable or writable (neither: it is
// not waited on). A descriptor found closed is not waited on any more.
void WakeFrameOn(const void* key, int descriptor, bool readable, bool writable, const void* object);
void ForgetFrameWake(const void* key);
// No sleep in the next frame (a tick has work left); forgotten when the
// next frame's ticks begin (ForgetFrameWakeNow).
void WakeFrameNow();
void ForgetFrameWakeNow();
// True when a window of this application has the input focus; false when
// there is no display or no window system.
bool IsApplicationInForeground();

void SetSteadyClock(std::function<int64_t()> clock);
void SetSleeper(std::function<void(int64_t nanoseconds)> sleeper);
// The window layer installs its answer here once it exists.
void SetForegroundTest(std::function<bool()> test);

}  // namespace platform::sys
