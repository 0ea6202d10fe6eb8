/*
 * Builds, splits, scales and formats one signed 64-bit nanosecond count. The nine-count
 * constructor folds the units into that count, GetUnit takes them out one at a time, and SetUnit
 * joins the two by reading nine components and constructing anew. GetTotal and SetTotal work in
 * double instead, walking a shared step table in the same order. The rule tables are indexed by
 * Unit, so their rows must follow the order of the enum.
 */
#include "plugins/root/value/Time.h"

#include <array>
#include <cmath>

#include "engine/WallClock.h"
#include "platform/sys/Time.h"
#include "plugins/root/value/Numbers.h"

namespace Root {

namespace {

constexpr int64_t kNanosecondsPerDay = 86400000000000;
constexpr double kDaysPerMonth = 30.436875;
constexpr double kDaysPerYear = 365.2425;

// Nanoseconds to microseconds, milliseconds, seconds, minutes, hours, days.
constexpr double kTotalSteps[] = {1000.0, 1000.0, 1000.0, 60.0, 60.0, 24.0};
// Per unit: how many of those steps, then a last factor (months, years).
struct TotalRule {
  // Length of the prefix of kTotalSteps to apply: hours take the first five steps; days, months
  // and years take six.
  int steps;
  double last;
};
constexpr TotalRule kTotalRules[Time::kUnitCount] = {
    {0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}, {6, kDaysPerMonth}, {6, kDaysPerYear},
};

// The units below a day: the value divided by `divisor`, modulo `modulus`.
struct ClockRule {
  int64_t divisor;
  int64_t modulus;
};
constexpr ClockRule kClockRules[] = {
    {1, 1000}, {1000, 1000}, {1000000, 1000}, {1000000000, 60}, {60000000000, 60}, {3600000000000, 24},
};

// count calendar days (months or years) in nanoseconds, truncated.
int64_t CalendarNanoseconds(int64_t count, double daysPer) {
  // The product wraps in 64 bits before it is scaled, so a count beyond 106751 in either direction
  // overflows. One month gives 86400000000000 * 30.436875 = 2629746000000000.
  return TAV::TruncateTo<int64_t>(static_cast<double>(TAV::WrapMultiply(count, kNanosecondsPerDay)) * daysPer);
}

}  // namespace

Time::Time(int64_t nanoseconds, int64_t microseconds, int64_t milliseconds, int64_t seconds, int64_t minutes,
           int64_t hours, int64_t days, int64_t months, int64_t years) {
  using TAV::WrapAdd;
  using TAV::WrapMultiply;
  // Folds from the largest unit down, each step turning the sum so far into the next smaller unit:
  // 1 day and 2 hours become 26 hours, then 1560 minutes.
  int64_t t = WrapAdd(WrapMultiply(days, int64_t{24}), hours);
  t = WrapAdd(WrapMultiply(t, int64_t{60}), minutes);
  t = WrapAdd(WrapMultiply(t, int64_t{60}), seconds);
  t = WrapAdd(WrapMultiply(t, int64_t{1000}), milliseconds);
  t = WrapAdd(WrapMultiply(t, int64_t{1000}), microseconds);
  t = WrapMultiply(t, int64_t{1000});
  m_Value = WrapAdd(WrapAdd(WrapAdd(nanoseconds, t), CalendarNanoseconds(months, kDaysPerMonth)),
                    CalendarNanoseconds(years, kDaysPerYear));
}

Time::Time(double seconds) : m_Value(TAV::TruncateTo<int64_t>(seconds * 1000.0 * 1000.0 * 1000.0)) {}

Time Time::Func_Now() {
  Time now;
  now.m_Value = platform::sys::WallNanoseconds() / 100 * 100;
  return now;
}

Time Time::Func_CreateMilliseconds(int64_t milliseconds) { return Time(0, 0, milliseconds, 0, 0, 0, 0, 0, 0); }

String Time::Func_Format(const String& format) const {
  if (format.empty()) return String();
  return TAV::FormatTime(format, m_Value / 1000000000);
}

int64_t Time::GetUnit(Unit unit) const {
  if (unit < kDays) {
    const ClockRule& rule = kClockRules[unit];
    return m_Value / rule.divisor % rule.modulus;
  }
  // Whole days are cut off first, so the three calendar units ignore the time of day. 400 days
  // read as 1 year (1.095), 1 month (13.14 modulo 12) and 4 days (400 - 13 * 30.436875 = 4.32).
  const double days = static_cast<double>(m_Value / kNanosecondsPerDay);
  switch (unit) {
    case kDays:
      return TAV::TruncateTo<int64_t>(std::fmod(days, kDaysPerMonth));
    case kMonths:
      return TAV::TruncateTo<int64_t>(std::fmod(days / kDaysPerMonth, 12.0));
    case kYears:
      return TAV::TruncateTo<int64_t>(days / kDaysPerYear);
    default:
      return 0;
  }
}

void Time::SetUnit(Unit unit, int64_t count) {
  if (unit < 0 || unit >= kUnitCount) return;
  std::array<int64_t, kUnitCount> c{};
  for (int i = 0; i < kUnitCount; ++i) c[i] = GetUnit(static_cast<Unit>(i));
  // Setting hours to 5 on a value of exactly 400 days yields 399.679375 days and 5 hours, because
  // 1 year, 1 month and 4 days are what is put back.
  c[unit] = count;
  *this = Time(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
}

double Time::GetTotal(Unit unit) const {
  if (unit < 0 || unit >= kUnitCount) return 0.0;
  const TotalRule& rule = kTotalRules[unit];
  double total = static_cast<double>(m_Value);
  for (int i = 0; i < rule.steps; ++i) total /= kTotalSteps[i];
  return rule.last == 1.0 ? total : total / rule.last;
}

void Time::SetTotal(Unit unit, double total) {
  if (unit < 0 || unit >= kUnitCount) return;
  const TotalRule& rule = kTotalRules[unit];
  for (int i = 0; i < rule.steps; ++i) total *= kTotalSteps[i];
  if (rule.last != 1.0) total *= rule.last;
  m_Value = TAV::TruncateTo<int64_t>(total);
}

}  // namespace Root
