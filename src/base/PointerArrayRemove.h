#pragma once
// Removal from an array of StrongPtr or WeakPtr that keeps the order without
// assigning every later element in turn: a pointer is two raw words, so the
// tail moves down as bytes. The removed reference is let go last, once the
// array is whole again (its object's destructor may read the array).
#include <cstring>
#include <new>
#include <utility>

#include "base/Array.h"
#include "base/Pointers.h"

namespace TAV {

template <class Pointer> void RemoveKeepingOrder(Array<Pointer>& array, int index) {
  static_assert(sizeof(Pointer) == 2 * sizeof(void*), "a pointer of two raw words");
  if (index < 0 || index >= array.size()) {
    array.remove(index);  // reports the index as any removal does
    return;
  }
  Pointer held(std::move(array[index]));  // the slot is empty now
  Pointer* first = array.data();
  const int last = array.size() - 1;
  std::memmove(static_cast<void*>(first + index), static_cast<const void*>(first + index + 1),
               sizeof(Pointer) * static_cast<std::size_t>(last - index));
  // The last slot is a byte copy of what moved down: emptied, not released.
  new (first + last) Pointer();
  array.pop_back();
}

}  // namespace TAV
