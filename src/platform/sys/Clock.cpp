#include "platform/sys/Clock.h"

#include <poll.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform::sys {

namespace {
struct ClockHooks {
  std::function<int64_t()> clock;
  std::function<void(int64_t)> sleeper;
  std::function<bool()> foreground;
  // What ends the next frame's sleep early.
  std::vector<pollfd> wakes;
  bool wakeNow = false;
};

ClockHooks& Hooks() {
  static ClockHooks hooks;
  return hooks;
}
}  // namespace

int64_t SteadyNanoseconds() {
  if (Hooks().clock) return Hooks().clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepNanoseconds(int64_t nanoseconds) {
  if (Hooks().sleeper) return Hooks().sleeper(nanoseconds);
  if (nanoseconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void SleepFrame(int64_t nanoseconds) {
  ClockHooks& hooks = Hooks();
  if (hooks.sleeper || (!hooks.wakeNow && hooks.wakes.empty())) return SleepNanoseconds(nanoseconds);
  if (hooks.wakeNow || nanoseconds <= 0) return;
  const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
  // The answer does not matter: whatever is ready is found by the ticks.
  ppoll(hooks.wakes.data(), hooks.wakes.size(), &timeout, nullptr);
}

void WakeFrameOn(int descriptor, bool readable, bool writable) {
  if (descriptor < 0 || !(readable || writable)) return;
  const short events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
  for (pollfd& wake : Hooks().wakes) {
    if (wake.fd == descriptor) {
      wake.events = static_cast<short>(wake.events | events);
      return;
    }
  }
  Hooks().wakes.push_back({descriptor, events, 0});
}

void WakeFrameNow() { Hooks().wakeNow = true; }

void ForgetFrameWakes() {
  Hooks().wakes.clear();
  Hooks().wakeNow = false;
}

bool IsApplicationInForeground() { return Hooks().foreground ? Hooks().foreground() : false; }

void SetSteadyClock(std::function<int64_t()> clock) { Hooks().clock = std::move(clock); }
void SetSleeper(std::function<void(int64_t)> sleeper) { Hooks().sleeper = std::move(sleeper); }
void SetForegroundTest(std::function<bool()> test) { Hooks().foreground = std::move(test); }

}  // namespace platform::sys
