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
  // What ends the frame's sleep early: descriptors by their keys, with the
  // object each is for; and the next sleep not happening at all.
  std::vector<pollfd> wakes;
  std::vector<const void*> wakeKeys, wakeObjects;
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

void SleepFrame(int64_t nanoseconds, const std::function<void(const void* object)>& ready) {
  ClockHooks& hooks = Hooks();
  const bool now = hooks.wakeNow;
  hooks.wakeNow = false;
  if (hooks.sleeper || (!now && hooks.wakes.empty())) return SleepNanoseconds(nanoseconds);
  if (now || nanoseconds <= 0) return;
  const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
  if (ppoll(hooks.wakes.data(), hooks.wakes.size(), &timeout, nullptr) <= 0) return;
  // Copied first: what is told may ask or forget wakes.
  std::vector<const void*> told;
  for (size_t i = 0; i < hooks.wakes.size(); ++i) {
    // A descriptor closed under its key is no longer waited on.
    if (hooks.wakes[i].revents & POLLNVAL) hooks.wakes[i].events = 0;
    else if (hooks.wakes[i].revents) told.push_back(hooks.wakeObjects[i]);
  }
  if (ready)
    for (const void* object : told) ready(object);
}

void WakeFrameOn(const void* key, int descriptor, bool readable, bool writable, const void* object) {
  ClockHooks& hooks = Hooks();
  const short events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
  for (size_t i = 0; i < hooks.wakeKeys.size(); ++i) {
    if (hooks.wakeKeys[i] == key) {
      hooks.wakes[i] = {descriptor, events, 0};
      hooks.wakeObjects[i] = object;
      return;
    }
  }
  hooks.wakes.push_back({descriptor, events, 0});
  hooks.wakeKeys.push_back(key);
  hooks.wakeObjects.push_back(object);
}

void ForgetFrameWake(const void* key) {
  ClockHooks& hooks = Hooks();
  for (size_t i = 0; i < hooks.wakeKeys.size(); ++i) {
    if (hooks.wakeKeys[i] != key) continue;
    hooks.wakes.erase(hooks.wakes.begin() + static_cast<std::ptrdiff_t>(i));
    hooks.wakeKeys.erase(hooks.wakeKeys.begin() + static_cast<std::ptrdiff_t>(i));
    hooks.wakeObjects.erase(hooks.wakeObjects.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void WakeFrameNow() { Hooks().wakeNow = true; }

void ForgetFrameWakeNow() { Hooks().wakeNow = false; }

bool IsApplicationInForeground() { return Hooks().foreground ? Hooks().foreground() : false; }

void SetSteadyClock(std::function<int64_t()> clock) { Hooks().clock = std::move(clock); }
void SetSleeper(std::function<void(int64_t)> sleeper) { Hooks().sleeper = std::move(sleeper); }
void SetForegroundTest(std::function<bool()> test) { Hooks().foreground = std::move(test); }

}  // namespace platform::sys
