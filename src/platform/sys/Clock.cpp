#include "platform/sys/Clock.h"

#include <poll.h>

#include <chrono>
#include <thread>
#include <unordered_map>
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
  // Each key's place in the three lists: every open connection asks at
  // each of its ticks.
  std::unordered_map<const void*, size_t> wakePlaces;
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
  const auto [place, added] = hooks.wakePlaces.try_emplace(key, hooks.wakes.size());
  if (added) {
    hooks.wakes.push_back({descriptor, events, 0});
    hooks.wakeKeys.push_back(key);
    hooks.wakeObjects.push_back(object);
  } else {
    hooks.wakes[place->second] = {descriptor, events, 0};
    hooks.wakeObjects[place->second] = object;
  }
}

void ForgetFrameWake(const void* key) {
  ClockHooks& hooks = Hooks();
  const auto place = hooks.wakePlaces.find(key);
  if (place == hooks.wakePlaces.end()) return;
  // The last entry takes the forgotten one's place.
  const size_t i = place->second, last = hooks.wakes.size() - 1;
  hooks.wakePlaces.erase(place);
  if (i != last) {
    hooks.wakes[i] = hooks.wakes[last];
    hooks.wakeKeys[i] = hooks.wakeKeys[last];
    hooks.wakeObjects[i] = hooks.wakeObjects[last];
    hooks.wakePlaces[hooks.wakeKeys[i]] = i;
  }
  hooks.wakes.pop_back();
  hooks.wakeKeys.pop_back();
  hooks.wakeObjects.pop_back();
}

void WakeFrameNow() { Hooks().wakeNow = true; }

void ForgetFrameWakeNow() { Hooks().wakeNow = false; }

bool IsApplicationInForeground() { return Hooks().foreground ? Hooks().foreground() : false; }

void SetSteadyClock(std::function<int64_t()> clock) { Hooks().clock = std::move(clock); }
void SetSleeper(std::function<void(int64_t)> sleeper) { Hooks().sleeper = std::move(sleeper); }
void SetForegroundTest(std::function<bool()> test) { Hooks().foreground = std::move(test); }

}  // namespace platform::sys
