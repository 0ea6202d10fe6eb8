#include "platform/sys/Clock.h"

#include <chrono>
#include <thread>

namespace platform::sys {

namespace {
struct ClockHooks {
  std::function<int64_t()> clock;
  std::function<void(int64_t)> sleeper;
  std::function<bool()> foreground;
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

bool IsApplicationInForeground() { return Hooks().foreground ? Hooks().foreground() : false; }

void SetSteadyClock(std::function<int64_t()> clock) { Hooks().clock = std::move(clock); }
void SetSleeper(std::function<void(int64_t)> sleeper) { Hooks().sleeper = std::move(sleeper); }
void SetForegroundTest(std::function<bool()> test) { Hooks().foreground = std::move(test); }

}  // namespace platform::sys
