/*
 * Replaces the global operator new and delete so that heap requests made on a thread with a live
 * AllocationCount are tallied. Both allocating helpers call Note before malloc, which updates
 * thread-local counters. AllocationCount turns the tally on and off and reads those shared
 * counters.
 */
#include "kit/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

// Plain integers: an allocation made while the thread's storage is being
// set up or torn down must not need it made first.
thread_local size_t tAllocations = 0;
// A depth, not a flag: two nested counts take it through 1, 2, 1, 0, so the outer one goes on
// counting after the inner ends.
thread_local int tCounting = 0;
thread_local size_t tLargest = 0;

void Note(size_t size) {
  if (!tCounting) return;
  ++tAllocations;
  if (size > tLargest) tLargest = size;
}

void* Allocate(size_t size) {
  Note(size);
  // A zero-sized allocation still gives a distinct address.
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(size_t size) noexcept {
  Note(size);
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace tavtest {

// The initialisers run before the body, so the earlier maximum is saved before it is reset.
AllocationCount::AllocationCount() : mStart(tAllocations), mLargestBefore(tLargest) {
  ++tCounting;
  tLargest = 0;
}
AllocationCount::~AllocationCount() {
  --tCounting;
  // With 64 seen before and 16 during this count, the maximum goes back to 64 for an enclosing
  // count.
  if (mLargestBefore > tLargest) tLargest = mLargestBefore;
}
size_t AllocationCount::Largest() const { return tLargest; }
size_t AllocationCount::Count() const { return tAllocations - mStart; }

}  // namespace tavtest
