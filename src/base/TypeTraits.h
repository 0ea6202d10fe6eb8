#pragma once
// What kind of held value a C++ type is, for the code that treats pointers,
// arrays and plain values differently (the setters, the script wrappers, the
// serialised fields): each trait is true for its kind and names the element.
// An array-like type of another layer joins IsArray by specialising it.
#include <type_traits>

namespace TAV {

template <class T> class StrongPtr;
template <class T> class WeakPtr;
template <class T> class Array;

template <class T> struct IsStrongPtr : std::false_type {};
template <class T> struct IsStrongPtr<StrongPtr<T>> : std::true_type {
  using Element = T;
};
template <class T> struct IsWeakPtr : std::false_type {};
template <class T> struct IsWeakPtr<WeakPtr<T>> : std::true_type {
  using Element = T;
};
template <class T> struct IsArray : std::false_type {};
template <class T> struct IsArray<Array<T>> : std::true_type {
  using Element = T;
};

}  // namespace TAV
