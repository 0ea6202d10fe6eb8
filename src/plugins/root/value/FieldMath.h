#pragma once
// Per-field operations over the field table of a value type, for the
// sources of the value types only: one definition serves every vector
// component and every colour channel.
#include "base/Array.h"

namespace TAV {

// A value whose every field is f(a's field).
template <class V, class F> V MapFields(const V& a, F f) {
  V result;
  V::ForEachField([&](const char*, auto member, const auto&) { result.*member = f(a.*member); });
  return result;
}

// A value whose every field is f(a's field, b's field).
template <class V, class F> V MapFields(const V& a, const V& b, F f) {
  V result;
  V::ForEachField([&](const char*, auto member, const auto&) { result.*member = f(a.*member, b.*member); });
  return result;
}

// A value whose every field is f(a's, b's, c's, d's, e's field).
template <class V, class F> V MapFields(const V& a, const V& b, const V& c, const V& d, const V& e, F f) {
  V result;
  V::ForEachField([&](const char*, auto member, const auto&) {
    result.*member = f(a.*member, b.*member, c.*member, d.*member, e.*member);
  });
  return result;
}

// The fields in order, as an array of their common type.
template <class E, class V> Array<E> FieldArray(const V& v) {
  Array<E> values;
  V::ForEachField([&](const char*, auto member, const auto&) { values.push_back(v.*member); });
  return values;
}

}  // namespace TAV
