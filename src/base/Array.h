#pragma once
// TAV::Array: the growable contiguous array behind every array member and
// list of the runtime. Element access never fails hard: a bad index is logged
// with the element type's readable name and the call does something harmless.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/Bytes.h"
#include "base/TypeName.h"
#include "base/Types.h"

namespace TAV {

enum class ArrayAccess { At, Insert, Remove };
// Logs "Invalid '<type>' array index: ..." (or insert/remove index) at Error.
void ReportArrayIndex(ArrayAccess access, const std::string& typeName, int index, int size);
// Logs "Failed assertion: <expression>" at Fatal and stops.
[[noreturn]] void FailedArrayAssertion(const char* expression);
void ReportArraySelfAppend();

template <class T> class Array {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  Array() = default;
  Array(std::initializer_list<T> values) {
    Reserve(static_cast<int>(values.size()));
    for (const T& v : values) push_back(v);
  }
  Array(const Array& other) {
    Reserve(other.size());
    if constexpr (std::is_trivially_copyable_v<T>) {
      // One copy of the bytes: a byte array element by element is slow.
      if (!other.empty()) std::memcpy(static_cast<void*>(mFirst), other.mFirst, sizeof(T) * other.size());
      mLast = mFirst + other.size();
    } else {
      for (const T& v : other) push_back(v);
    }
  }
  Array(Array&& other) noexcept
      : mFirst(std::exchange(other.mFirst, nullptr)),
        mLast(std::exchange(other.mLast, nullptr)),
        mEnd(std::exchange(other.mEnd, nullptr)) {}
  ~Array() {
    clear();
    ::operator delete(mFirst);
  }
  Array& operator=(const Array& other) {
    if (this != &other) {
      Array copy(other);
      swap(copy);
    }
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      Array moved(std::move(other));
      swap(moved);
    }
    return *this;
  }
  void swap(Array& other) noexcept {
    std::swap(mFirst, other.mFirst);
    std::swap(mLast, other.mLast);
    std::swap(mEnd, other.mEnd);
  }

  int size() const { return static_cast<int>(mLast - mFirst); }
  bool empty() const { return mLast == mFirst; }
  int capacity() const { return static_cast<int>(mEnd - mFirst); }

  // A bad index gives the one default element of this element type.
  T& at(int index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(size())) {
      ReportArrayIndex(ArrayAccess::At, GetElementTypeName<T>(), index, size());
      return DefaultElement();
    }
    return mFirst[index];
  }
  const T& at(int index) const { return const_cast<Array*>(this)->at(index); }

  // Inserts before the index; an index above the size is reported and appends.
  void insertat(int index, const T& value) {
    if (index == size()) {
      push_back(value);
      return;
    }
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(size())) {
      ReportArrayIndex(ArrayAccess::Insert, GetElementTypeName<T>(), index, size());
      push_back(value);
      return;
    }
    T copy(value);  // the value may live in this array
    push_back(std::move(copy));
    std::rotate(mFirst + index, mLast - 1, mLast);
  }

  void remove(int index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(size())) {
      ReportArrayIndex(ArrayAccess::Remove, GetElementTypeName<T>(), index, size());
      return;
    }
    std::move(mFirst + index + 1, mLast, mFirst + index);
    --mLast;
    mLast->~T();
  }

  void push_back(const T& value) {
    if (mLast == mEnd) {
      T copy(value);  // the value may live in this array
      Grow(size() + 1);
      new (mLast) T(std::move(copy));
    } else {
      new (mLast) T(value);
    }
    ++mLast;
  }
  void push_back(T&& value) {
    if (mLast == mEnd) {
      T moved(std::move(value));
      Grow(size() + 1);
      new (mLast) T(std::move(moved));
    } else {
      new (mLast) T(std::move(value));
    }
    ++mLast;
  }
  template <class... Args> T& emplace_back(Args&&... args) {
    T value(std::forward<Args>(args)...);
    push_back(std::move(value));
    return back();
  }
  // An element made by its default constructor (a plain value: zero)
  // appended in the reserved storage, or null (nothing appended) when that
  // is full: for a caller that keeps growth out of its path. (A class is
  // not zero-filled first, as `T()` would do before its constructor.)
  T* AppendInPlace() {
    if (mLast == mEnd) return nullptr;
    if constexpr (std::is_class_v<T>)
      return new (mLast++) T;
    else
      return new (mLast++) T();
  }
  void pop_back() {
    if (!empty()) {
      --mLast;
      mLast->~T();
    }
  }

  T& back() { return *(mLast - 1); }
  const T& back() const { return *(mLast - 1); }
  T& front() { return *mFirst; }
  const T& front() const { return *mFirst; }

  // Destroys every element; the reserved storage stays.
  void clear() {
    std::destroy(mFirst, mLast);
    mLast = mFirst;
  }
  void resize(int count) {
    if (count < 0) count = 0;
    if (count < size()) {
      std::destroy(mFirst + count, mLast);
      mLast = mFirst + count;
      return;
    }
    Reserve(count);
    if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>) {
      // Value-initialised plain elements are zero bytes: one fill (an
      // element at a time, a byte element could alias mLast).
      if (count > size()) std::memset(static_cast<void*>(mLast), 0, sizeof(T) * static_cast<size_t>(count - size()));
      mLast = mFirst + count;
      return;
    }
    while (size() < count) {
      new (mLast) T();
      ++mLast;
    }
  }
  void Reserve(int count) {
    if (count > capacity()) Grow(count);
  }
  // Plain elements only: the array becomes the `count` elements whose bytes
  // are at `source`, written once (resize would zero them first).
  void AssignBytes(const void* source, int count)
    requires std::is_trivially_copyable_v<T>
  {
    if (count < 0) count = 0;
    mLast = mFirst;
    Reserve(count);
    CopyBytes(mFirst, source, sizeof(T) * static_cast<size_t>(count));
    mLast = mFirst + count;
  }

  // Unchecked access for code that has tested the index.
  T& operator[](int index) { return mFirst[index]; }
  const T& operator[](int index) const { return mFirst[index]; }
  T* data() { return mFirst; }
  const T* data() const { return mFirst; }
  iterator begin() { return mFirst; }
  iterator end() { return mLast; }
  const_iterator begin() const { return mFirst; }
  const_iterator end() const { return mLast; }

  // The element at the index, or (out of range) a function-local text set
  // from the default of the first out-of-range call.
  // The element `index` places from the end, or (out of range) one spare
  // int set from the fallback of the first such call and kept afterwards.
  static int& backat(Array<int>& array, int index, int fallback) {
    if (index >= 0 && index < array.size()) return array[array.size() - 1 - index];
    static int sSpare = fallback;
    return sSpare;
  }

  static const String& AtOr(const Array<String>& array, int index, const String& fallback) {
    if (index < 0 || index >= array.size()) {
      static const String sFallback = fallback;
      return sFallback;
    }
    return array[index];
  }

 private:
  static T& DefaultElement() {
    static Array sDefault = [] {
      Array a;
      a.resize(1);
      return a;
    }();
    return sDefault.mFirst[0];
  }

  void Grow(int minimum) {
    int newCapacity = std::max(minimum, capacity() < 4 ? 4 : capacity() * 2);
    T* storage = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(newCapacity)));
    T* last = std::uninitialized_move(mFirst, mLast, storage);
    std::destroy(mFirst, mLast);
    ::operator delete(mFirst);
    mFirst = storage;
    mLast = last;
    mEnd = storage + newCapacity;
  }

  T* mFirst = nullptr;
  T* mLast = nullptr;
  T* mEnd = nullptr;
};

using StringArray = Array<String>;

// count -1: same size and equal elements; otherwise both hold at least count
// elements and the first count are equal.
template <class T> bool ArrayEquals(const Array<T>& a, const Array<T>& b, int count = -1) {
  if (count == -1) {
    if (a.size() != b.size()) return false;
    count = a.size();
  } else if (a.size() < count || b.size() < count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

template <class T> bool operator==(const Array<T>& a, const Array<T>& b) { return ArrayEquals(a, b); }

int ArrayIndexOf(const Array<String>& array, const String& text);
// Elements of the sorted `first` that do not occur in the sorted `second`.
Array<String> ArrayDifference(const Array<String>& first, const Array<String>& second);
Array<String> ArrayTransform(const Array<String>& array, const std::function<String(const String&)>& function);

template <class T> void ArrayAppend(Array<T>& destination, const Array<T>& source) {
  if (&destination == &source) {
    ReportArraySelfAppend();
    return;
  }
  destination.Reserve(destination.size() + source.size());
  for (const T& v : source) destination.push_back(v);
}

// Moves one element by swapping it with its neighbour step by step.
template <class T> void MoveChild(Array<T>& children, int indexSource, int indexDestination) {
  if (!(static_cast<uint32_t>(indexSource) < static_cast<uint32_t>(children.size())))
    FailedArrayAssertion("indexSource < children.size()");
  if (!(static_cast<uint32_t>(indexDestination) < static_cast<uint32_t>(children.size())))
    FailedArrayAssertion("indexDestination < children.size()");
  using std::swap;
  for (int i = indexSource; i < indexDestination; ++i) swap(children[i], children[i + 1]);
  for (int i = indexSource; i > indexDestination; --i) swap(children[i], children[i - 1]);
}

}  // namespace TAV
