/*
 * Both wall-clock readings go through one replaceable function that counts nanoseconds; while it
 * is empty they ask the system.
 */
#include "platform/sys/Time.h"

#include <ctime>
#include <vector>

namespace platform::sys {

namespace {
std::function<int64_t()>& WallClock() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

void SetWallClock(std::function<int64_t()> clock) { WallClock() = std::move(clock); }

int64_t WallSeconds() {
  // Whole seconds, the fraction dropped: 1999999999 ns reads as 1.
  if (WallClock()) return WallClock()() / 1000000000;
  return static_cast<int64_t>(std::time(nullptr));
}

int64_t WallNanoseconds() {
  if (WallClock()) return WallClock()();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string FormatLocalTime(const std::string& format, int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  // The extra byte holds the terminating zero: "%Y" gets 21 bytes. strftime returns 0 when the
  // result does not fit, which makes the text empty.
  std::vector<char> buffer(format.size() * 10 + 1);
  size_t n = std::strftime(buffer.data(), buffer.size(), format.c_str(), &local);
  return std::string(buffer.data(), n);
}

}  // namespace platform::sys
