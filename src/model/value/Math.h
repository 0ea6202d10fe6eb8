#pragma once
// Root.Math: number functions for scripts and native code (rounding to a
// step, linear maps, greatest common divisor, random numbers, angle
// conversion, number tests). The random functions draw from gRandomEngine.
#include <cstdint>

#include "base/Types.h"
#include "model/TypeRules.h"
#include "model/value/ValueType.h"

namespace Root {

class Math : public TAV::FieldlessType<Math> {
 public:
  // value rounded to a multiple of step (halves away from zero); a step of 0
  // gives not-a-number.
  static double Func_Round(double value, double step);
  static double Func_RoundDown(double value, double step);
  static double Func_RoundUp(double value, double step);
  // The integer forms limit the result to the 32-bit range; a quotient that
  // is not a number (a step of 0) gives 0.
  static int32_t Func_RoundInt(double value, int32_t step);
  static int32_t Func_RoundDownInt(double value, int32_t step);
  static int32_t Func_RoundUpInt(double value, int32_t step);
  // The quotient in float: values beyond 2^24 lose precision.
  static int32_t Func_RoundIntInt(int32_t value, int32_t step);
  static int32_t Func_RoundDownIntInt(int32_t value, int32_t step);
  static int32_t Func_RoundUpIntInt(int32_t value, int32_t step);
  // The power of two at or above value, from logarithms; values are limited
  // to 0..2^30 first.
  static int32_t Func_RoundPower2(int32_t value);

  // Unclamped.
  static double Func_Lerp(double from, double to, double t);
  static double Func_LerpRange(double value, double inMin, double inMax, double outMin, double outMax);
  // value * e^deviation for a positive value.
  static double Func_DeviateExp(double value, double deviation);
  // Also for non-integral values; an infinite or not-a-number argument gives
  // not-a-number.
  static double Func_GCD(double a, double b);
  static double Func_LCM(double a, double b);

  // Uniform over min..max, both ends included; bounds in the wrong order
  // are swapped.
  static int32_t Func_RandomInt(int32_t min, int32_t max);
  static int64_t Func_RandomLong(int64_t min, int64_t max);
  // Uniform over min..max, max included.
  static float Func_RandomFloat(float min, float max);
  static double Func_RandomDouble(double min, double max);

  static float Func_ToDegrees(float angle);
  static float Func_ToRadians(float angle);
  // The whole text is a number (an integer in base 10); true for the empty text.
  static bool Func_IsNumeric(const String& text);
  static bool Func_IsInteger(const String& text);

  // The single-precision value of pi.
  static float Get_Pi() { return 3.14159265358979323846f; }
};

}  // namespace Root
