#pragma once
// Root.Time: a signed count of nanoseconds, for durations and for instants
// (nanoseconds since 1970-01-01 00:00:00 UTC). A month is 30.436875 days
// and a year 365.2425 days; month and year arithmetic is done in double and
// truncated toward zero. Integer division and remainder truncate toward
// zero, so a negative value has negative components.
#include "base/TypeCallbacks.h"
#include "model/value/ValueType.h"

namespace Root {

// The unit properties, in the order of the nine-count constructor: U is
// called with each unit's name, then the list's further arguments.
// clang-format off
#define ROOT_TIME_UNITS(U, ...)                                                                               \
  U(Nanoseconds, __VA_ARGS__) U(Microseconds, __VA_ARGS__) U(Milliseconds, __VA_ARGS__) U(Seconds, __VA_ARGS__) \
  U(Minutes, __VA_ARGS__) U(Hours, __VA_ARGS__) U(Days, __VA_ARGS__) U(Months, __VA_ARGS__) U(Years, __VA_ARGS__)
// clang-format on
// Each unit and its total, through their accessors.
#define ROOT_TIME_UNIT_ROWS(Name, X, C) X(C, PROPERTY, Name, accessors) X(C, PROPERTY, Total##Name, accessors)

#define ROOT_TIME_MEMBERS(X, C)                                                 \
  X(C, FIELD, Value, int64_t, 0, kept, field)                                   \
  ROOT_TIME_UNITS(ROOT_TIME_UNIT_ROWS, X, C)                                    \
  X(C, BIND, CreateMilliseconds, TAV::Function<&Time::Func_CreateMilliseconds>) \
  X(C, BIND, Now, TAV::Function<&Time::Func_Now>)                               \
  X(C, BIND, Format, (TAV::Function<&Time::Func_Format, TAV::Literal{"%Y-%m-%d %H:%M:%S"}>)) \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<Time>>)                         \
  X(C, BIND, _New2, (TAV::Constructor<Time::Func__New2, 0, 0, 0, 0, 0, 0, 0>))               \
  X(C, BIND, _New3, (TAV::Constructor<&TAV::NewWith<Time, double>>))

class Time : public TAV::ValueType<Time> {
 public:
  TAV_VALUE_MEMBERS(ROOT_TIME_MEMBERS)

  enum Unit : int {
#define ROOT_TIME_UNIT_ENUM(Name, ...) k##Name,
    ROOT_TIME_UNITS(ROOT_TIME_UNIT_ENUM)
#undef ROOT_TIME_UNIT_ENUM
        kUnitCount
  };

  Time() = default;
  Time(int64_t nanoseconds, int64_t microseconds, int64_t milliseconds, int64_t seconds, int64_t minutes, int64_t hours,
       int64_t days, int64_t months, int64_t years);
  static constexpr auto Func__New2 =
      &TAV::NewWith<Time, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;
  // Seconds, truncated toward zero to nanoseconds.
  explicit Time(double seconds);

  // The system clock, to 100 ns.
  static Time Func_Now();
  static Time Func_CreateMilliseconds(int64_t milliseconds);

  // The instant's whole seconds in local time, formatted with strftime codes;
  // the empty text when the format is empty or the result does not fit.
  String Func_Format(const String& format = "%Y-%m-%d %H:%M:%S") const;

  // One component (Seconds: (value / 10^9) mod 60 ...). Setting one rebuilds
  // the value from the nine components with that one replaced, which drops
  // the fraction of a day that Days, Months and Years do not express.
  int64_t GetUnit(Unit unit) const;
  void SetUnit(Unit unit, int64_t count);
  // The value in that unit as a double, divided step by step; setting one
  // multiplies step by step in the same order and truncates.
  double GetTotal(Unit unit) const;
  void SetTotal(Unit unit, double total);

#define ROOT_TIME_UNIT_ACCESSORS(Name, ...)                         \
  int64_t Get_##Name() const { return GetUnit(k##Name); }      \
  void Set_##Name(int64_t count) { SetUnit(k##Name, count); }  \
  double Get_Total##Name() const { return GetTotal(k##Name); } \
  void Set_Total##Name(double total) { SetTotal(k##Name, total); }
  ROOT_TIME_UNITS(ROOT_TIME_UNIT_ACCESSORS)
#undef ROOT_TIME_UNIT_ACCESSORS

  // "Value"; for a processor (a property changer, the visitor) also every
  // unit and then every total as a property of its own, each written from
  // its getter and, when read, given to its setter only when it differs
  // from what the getter says. Stored forms hold "Value" alone.
  template <class S> void Serialize(S* serial) {
    TAV::ValueType<Time>::Serialize(serial);
#define ROOT_TIME_UNIT_PROPERTY(Name, ...) this->SerializeComputed(serial, #Name, &Time::Get_##Name, &Time::Set_##Name);
#define ROOT_TIME_TOTAL_PROPERTY(Name, ...) \
  this->SerializeComputed(serial, "Total" #Name, &Time::Get_Total##Name, &Time::Set_Total##Name);
    ROOT_TIME_UNITS(ROOT_TIME_UNIT_PROPERTY)
    ROOT_TIME_UNITS(ROOT_TIME_TOTAL_PROPERTY)
#undef ROOT_TIME_TOTAL_PROPERTY
#undef ROOT_TIME_UNIT_PROPERTY
  }
};
TAV_VALUE_LAYOUT(Time, ROOT_TIME_MEMBERS);

}  // namespace Root
