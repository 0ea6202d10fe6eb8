#pragma once
// Number conversions that stay defined on any input: a float-to-integer
// truncation that saturates (not-a-number gives 0), integer arithmetic that
// wraps around instead of overflowing, and integer arithmetic that stops at
// the bounds of its type.
#include <cmath>
#include <limits>
#include <type_traits>

namespace TAV {

// Truncates toward zero; values beyond the range of I give its nearest bound.
template <class I> I TruncateTo(double value) {
  static_assert(std::is_integral_v<I>);
  if (std::isnan(value)) return 0;
  // The bounds as doubles: the minimum is exact, max + 1 is a power of two.
  constexpr double kLow = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double kHighExclusive = (static_cast<double>(std::numeric_limits<I>::max() / 2 + 1)) * 2.0;
  if (value <= kLow) return std::numeric_limits<I>::min();
  if (value >= kHighExclusive) return std::numeric_limits<I>::max();
  return static_cast<I>(value);
}

template <class I> I WrapAdd(I a, I b) {
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(static_cast<U>(a) + static_cast<U>(b));
}
template <class I> I WrapSubtract(I a, I b) {
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(static_cast<U>(a) - static_cast<U>(b));
}
template <class I> I WrapMultiply(I a, I b) {
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(static_cast<U>(a) * static_cast<U>(b));
}

// The exact sum or difference, or the bound of I that it lies beyond.
template <class I> I SaturatingAdd(I a, I b) {
  static_assert(std::is_integral_v<I> && std::is_signed_v<I>);
  I result;
  if (!__builtin_add_overflow(a, b, &result)) return result;
  return b < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}
template <class I> I SaturatingSubtract(I a, I b) {
  static_assert(std::is_integral_v<I> && std::is_signed_v<I>);
  I result;
  if (!__builtin_sub_overflow(a, b, &result)) return result;
  return b < 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

}  // namespace TAV
