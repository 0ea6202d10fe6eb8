#pragma once
// Printing and near-comparison of Root value types in tests.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <type_traits>

#include "model/value/ValueType.h"

namespace Root {

// Field by field: "(X=1, Y=2)".
template <class V>
  requires std::is_base_of_v<TAV::ValueType<V>, V>
void PrintTo(const V& value, std::ostream* out) {
  const char* separator = "(";
  V::ForEachField([&](const char* name, auto member, const auto&) {
    *out << separator << name << "=";
    if constexpr (std::is_same_v<std::decay_t<decltype(value.*member)>, uint8_t>) {
      *out << int{value.*member};
    } else if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value.*member)>>) {
      *out << value.*member;
    } else {
      PrintTo(value.*member, out);
    }
    separator = ", ";
  });
  *out << ")";
}

}  // namespace Root

namespace tavtest {

// Every float field of a and b within tolerance.
template <class V> testing::AssertionResult Near(const V& a, const V& b, float tolerance = 1e-5f) {
  bool near = true;
  V::ForEachField(
      [&](const char*, auto member, const auto&) { near = near && std::fabs(a.*member - b.*member) <= tolerance; });
  if (near) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(a) << " is not within " << tolerance << " of "
                                     << testing::PrintToString(b);
}

}  // namespace tavtest
