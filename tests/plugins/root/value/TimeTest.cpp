#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "base/Variant.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "kit/SmallAPI.h"
#include "plugins/root/value/Time.h"

namespace {

using Root::Time;

Time Nanoseconds(int64_t value) {
  Time t;
  t.Set_Value(value);
  return t;
}

TEST(Time, Construction) {
  EXPECT_EQ(Time().Get_Value(), 0);
  EXPECT_EQ(Time(1.5).Get_Value(), 1500000000);
  EXPECT_EQ(Time(-0.0000000015).Get_Value(), -1);
  EXPECT_EQ(Time(1, 1, 1, 1, 1, 1, 1, 0, 0).Get_Value(), 90061001001001);
  EXPECT_EQ(Time(0, 0, 0, 0, 0, 0, 0, 1, 0).Get_Value(), 2629746000000000);
  EXPECT_EQ(Time(0, 0, 0, 0, 0, 0, 0, 0, 1).Get_Value(), 31556952000000000);
  EXPECT_EQ(Time::Func_CreateMilliseconds(1500), Time(1.5));
  // Equal values are equal whatever made them.
  EXPECT_EQ(Time(0, 0, 0, 2, 0, 0, 0, 0, 0), Time(2.0));
  EXPECT_NE(Time(2.0), Time(2.000000001));
  Time built;
  built.Constructor(2.5);
  EXPECT_EQ(built.Get_Value(), 2500000000);
  // Out of range: saturated or wrapped, never undefined.
  EXPECT_EQ(Time(1e300).Get_Value(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Time(std::numeric_limits<double>::quiet_NaN()).Get_Value(), 0);
  Time(0, 0, 0, 0, 0, 0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 0);
}

TEST(Time, Units) {
  const Time t = Nanoseconds(90061001001001);
  for (Time::Unit unit : {Time::kNanoseconds, Time::kMicroseconds, Time::kMilliseconds, Time::kSeconds, Time::kMinutes,
                          Time::kHours, Time::kDays}) {
    EXPECT_EQ(t.GetUnit(unit), 1) << unit;
  }
  EXPECT_EQ(t.Get_Months(), 0);
  EXPECT_EQ(t.Get_Years(), 0);
  const Time negative = Nanoseconds(-1500000000);
  EXPECT_EQ(negative.Get_Seconds(), -1);
  EXPECT_EQ(negative.Get_Milliseconds(), -500);
  const Time days400 = Time(0, 0, 0, 0, 0, 0, 400, 0, 0);
  EXPECT_EQ(days400.Get_Days(), 4);
  EXPECT_EQ(days400.Get_Months(), 1);
  EXPECT_EQ(days400.Get_Years(), 1);
}

TEST(Time, SettingAUnitRebuildsTheValue) {
  Time t = Nanoseconds(90061001001001);
  t.Set_Seconds(30);
  EXPECT_EQ(t.Get_Value(), 90061001001001 + 29000000000);
  t.Set_Hours(0);
  EXPECT_EQ(t.Get_Hours(), 0);
  EXPECT_EQ(t.Get_Minutes(), 1);
  // The fraction of a day that days, months and years do not express is lost.
  Time days400 = Time(0, 0, 0, 0, 0, 0, 400, 0, 0);
  days400.Set_Seconds(0);
  EXPECT_DOUBLE_EQ(days400.Get_TotalDays(), 399.679375);
}

TEST(Time, Totals) {
  EXPECT_EQ(Nanoseconds(2500000000).Get_TotalSeconds(), 2.5);
  EXPECT_EQ(Nanoseconds(2500).Get_TotalMicroseconds(), 2.5);
  EXPECT_EQ(Nanoseconds(90000000000).Get_TotalMinutes(), 1.5);
  EXPECT_EQ(Nanoseconds(5400000000000).Get_TotalHours(), 1.5);
  EXPECT_EQ(Nanoseconds(2629746000000000).Get_TotalMonths(), 1.0);
  EXPECT_EQ(Nanoseconds(31556952000000000).Get_TotalYears(), 1.0);
  EXPECT_EQ(Nanoseconds(-7).Get_TotalNanoseconds(), -7.0);
  Time t;
  t.Set_TotalMilliseconds(0.0015);
  EXPECT_EQ(t.Get_Value(), 1500);
  t.Set_TotalDays(1.5);
  EXPECT_EQ(t.Get_Value(), 129600000000000);
  t.Set_TotalNanoseconds(-3.9);
  EXPECT_EQ(t.Get_Value(), -3);
  t.Set_TotalYears(1e300);
  EXPECT_EQ(t.Get_Value(), std::numeric_limits<int64_t>::max());
}

TEST(Time, FormatAndNow) {
  EXPECT_EQ(Time().Func_Format("%Y"), "1970");  // the tests run with TZ=UTC
  EXPECT_EQ(Time().Func_Format(), "1970-01-01 00:00:00");
  EXPECT_EQ(Time(86400.0 * 366).Func_Format("%Y-%m-%d"), "1971-01-02");
  EXPECT_EQ(Time().Func_Format(""), "");
  // Far outside the usual range: some text or none, never a failure.
  Nanoseconds(std::numeric_limits<int64_t>::max()).Func_Format("%Y");
  Nanoseconds(std::numeric_limits<int64_t>::min()).Func_Format("%Y");
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const Time now = Time::Func_Now();
  EXPECT_EQ(now.Get_Value() % 100, 0);
  EXPECT_GE(now.Get_Value() / 1000000000, before);
  EXPECT_LE(now.Get_Value() / 1000000000, before + 5);
}

// A property changer reads and writes the units and totals as properties of
// their own; a setter runs only for a value that differs from the getter's.
// The stored forms hold "Value" alone.
using TimeProperties = tavtest::SmallAPI;

TEST_F(TimeProperties, ChangersReachTheUnitsAndTotalsWhileStoredFormsHoldTheValue) {
  Time t = Nanoseconds(90061001001001);  // a day, an hour, a minute, a second, a ms, a us and a ns
  TAV::SerialVariantWrite seconds({"Seconds"}, {-1});
  t.Serialize(&seconds);
  EXPECT_EQ(seconds.mVariant.Get_Long(), 1);
  TAV::SerialVariantWrite days({"TotalDays"}, {-1});
  t.Serialize(&days);
  EXPECT_DOUBLE_EQ(days.mVariant.Get_Double(), 90061001001001 / 8.64e13);

  TAV::SerialVariantRead setSeconds({"Seconds"}, {-1}, Root::Variant(int64_t{30}));
  t.Serialize(&setSeconds);
  EXPECT_TRUE(setSeconds.mChanged);
  EXPECT_EQ(t.Get_Value(), 90061001001001 + 29000000000);
  // The same value again: the setter, which would drop the part of a day
  // that Days does not express, is not called.
  Time fraction = Nanoseconds(86400000000000 * 45 + 7);
  TAV::SerialVariantRead sameDays({"Days"}, {-1}, Root::Variant(int64_t{14}));
  fraction.Serialize(&sameDays);
  EXPECT_EQ(fraction.Get_Value(), 86400000000000 * 45 + 7);
  TAV::SerialVariantRead setDays({"TotalDays"}, {-1}, Root::Variant(1.5));
  t.Serialize(&setDays);
  EXPECT_EQ(t.Get_Value(), 129600000000000);

  TAV::SerialXMLWrite xml;
  t.Serialize(&xml);
  const String text = xml.GetText();
  EXPECT_NE(text.find("Value=\"129600000000000\""), String::npos) << text;
  EXPECT_EQ(text.find("Seconds"), String::npos) << text;
  EXPECT_EQ(text.find("Total"), String::npos) << text;
  String bytes;
  TAV::SerialBinaryWrite binary(&bytes);
  t.Serialize(&binary);
  EXPECT_EQ(bytes.size(), sizeof(int64_t));
  Time back;
  TAV::SerialBinaryRead reader(&bytes);
  back.Serialize(&reader);
  EXPECT_EQ(back, t);
}

}  // namespace
