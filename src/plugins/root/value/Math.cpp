#include "model/value/Math.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "base/NumberText.h"
#include "plugins/root/value/Numbers.h"
#include "plugins/root/value/RandomEngine.h"

std::mt19937 gRandomEngine;

namespace Root {

namespace {

// The rounded quotient times step, limited to the 32-bit range; not a
// number (a step of 0 included) gives 0. A product inside the 32-bit range
// is exact in double, so in range this is the truncated quotient times step.
int32_t TimesStep(double roundedQuotient, int32_t step) {
  return TAV::TruncateTo<int32_t>(std::trunc(roundedQuotient) * static_cast<double>(step));
}

// value / step in float, as the integer forms divide.
float FloatQuotient(int32_t value, int32_t step) { return static_cast<float>(value) / static_cast<float>(step); }

}  // namespace

double Math::Func_Round(double value, double step) { return std::round(value / step) * step; }
double Math::Func_RoundDown(double value, double step) { return std::floor(value / step) * step; }
double Math::Func_RoundUp(double value, double step) { return std::ceil(value / step) * step; }

int32_t Math::Func_RoundInt(double value, int32_t step) { return TimesStep(std::round(value / step), step); }
int32_t Math::Func_RoundDownInt(double value, int32_t step) { return TimesStep(std::floor(value / step), step); }
int32_t Math::Func_RoundUpInt(double value, int32_t step) { return TimesStep(std::ceil(value / step), step); }

int32_t Math::Func_RoundIntInt(int32_t value, int32_t step) {
  return TimesStep(std::round(FloatQuotient(value, step)), step);
}
int32_t Math::Func_RoundDownIntInt(int32_t value, int32_t step) {
  return TimesStep(static_cast<float>(std::floor(static_cast<double>(FloatQuotient(value, step)))), step);
}
int32_t Math::Func_RoundUpIntInt(int32_t value, int32_t step) {
  return TimesStep(static_cast<float>(std::ceil(static_cast<double>(FloatQuotient(value, step)))), step);
}

int32_t Math::Func_RoundPower2(int32_t value) {
  // Negative values have no logarithm and powers above 2^30 no int: limit first.
  constexpr int32_t kHighest = 1 << 30;
  if (value < 0) value = 0;
  if (value > kHighest) value = kHighest;
  const double x = static_cast<double>(value);
  int32_t power = TAV::TruncateTo<int32_t>(std::pow(2.0, std::ceil(std::log(x) / std::log(2.0))));
  // The logarithms' rounding may lift an exact power of two (2^29) to the next one.
  if (power > 1 && power / 2 >= value) power /= 2;
  return power;
}

double Math::Func_Lerp(double from, double to, double t) { return (to - from) * t + from; }

double Math::Func_LerpRange(double value, double inMin, double inMax, double outMin, double outMax) {
  return (outMax - outMin) * (value - inMin) / (inMax - inMin) + outMin;
}

double Math::Func_DeviateExp(double value, double deviation) { return std::exp(std::log(value) + deviation); }

double Math::Func_GCD(double a, double b) {
  // With an infinite or not-a-number argument the remainders never reach 0.
  if (!std::isfinite(a) || !std::isfinite(b)) return std::nan("");
  while (b != 0.0) {
    const double remainder = std::fmod(a, b);
    a = b;
    b = remainder;
  }
  return std::fabs(a);
}

double Math::Func_LCM(double a, double b) { return a * b / Func_GCD(a, b); }

int32_t Math::Func_RandomInt(int32_t min, int32_t max) {
  if (min > max) std::swap(min, max);
  return std::uniform_int_distribution<int32_t>(min, max)(gRandomEngine);
}

int64_t Math::Func_RandomLong(int64_t min, int64_t max) {
  if (min > max) std::swap(min, max);
  return std::uniform_int_distribution<int64_t>(min, max)(gRandomEngine);
}

double Math::Func_RandomDouble(double min, double max) {
  const double low = static_cast<double>(gRandomEngine());
  const double high = static_cast<double>(gRandomEngine());
  // In 0..1, 1 included once rounded.
  const double unit = (low + high * 4294967296.0) / 18446744073709551616.0;
  const double above = std::nextafter(max, DBL_MAX);
  return min + unit * (above - min);
}

float Math::Func_RandomFloat(float min, float max) {
  return static_cast<float>(Func_RandomDouble(static_cast<double>(min), static_cast<double>(max)));
}

float Math::Func_ToDegrees(float angle) { return static_cast<float>(static_cast<double>(angle) * 57.2957763671875); }
float Math::Func_ToRadians(float angle) { return static_cast<float>(static_cast<double>(angle) * 0.01745329238474369); }

bool Math::Func_IsNumeric(const String& text) { return TAV::IsNumeric(text); }
bool Math::Func_IsInteger(const String& text) { return TAV::IsInteger(text); }

}  // namespace Root
