#pragma once
// Counts the heap allocations of this thread: the test executable that uses
// it has the global operator new and delete of this kit (plain and array,
// over malloc and free), which count every allocation made while an
// AllocationCount lives. Lua's own allocations (its allocator calls realloc)
// and aligned allocations are not counted.
#include <cstddef>

namespace tavtest {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // The allocations made since it was made.
  size_t Count() const;
  // The size of the largest of them (0 for none): for bounding what input
  // can make a call allocate.
  size_t Largest() const;

 private:
  size_t mStart = 0;
  size_t mLargestBefore = 0;
};

}  // namespace tavtest
