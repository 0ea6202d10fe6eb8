#pragma once
// Small heap blocks kept by the thread that freed them for its next blocks
// of the same size: the nodes and bucket arrays of the API's keyed
// dictionaries (a database row is one made and freed per row, a JSON object
// another) would otherwise cost a malloc and a free each, more than their
// own work. A thread keeps at most kKept blocks of each size class (sizes in
// steps of kStep up to kLargest); the rest go back to the heap, and so do a
// thread's kept blocks when it ends. A block may be freed on another thread
// than the one that took it: it then joins that thread's blocks.
//
// Under AddressSanitizer a kept block stays poisoned until it is taken
// again, so a use of a freed dictionary node is still reported. The
// thread's lists hold every kept block themselves rather than chaining them
// through the blocks: the leak checker does not read poisoned memory, and
// would take every block behind the first of a size for lost.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace TAV {

class KeptBlocks {
 public:
  static constexpr size_t kStep = 16;
  static constexpr size_t kLargest = 256;
  static constexpr size_t kClasses = kLargest / kStep;
  static constexpr uint8_t kKept = 32;

  // A block of at least `bytes`, aligned as operator new aligns.
  static void* Take(size_t bytes) {
    if (bytes - 1 >= kLargest) return ::operator new(bytes);
    const size_t size = (bytes - 1) / kStep;
    Lists& lists = tLists;
    if (lists.counts[size] != 0) {
      void* block = lists.blocks[size][--lists.counts[size]];
      ASAN_UNPOISON_MEMORY_REGION(block, (size + 1) * kStep);
      return block;
    }
    return ::operator new((size + 1) * kStep);
  }
  // Frees a block that Take gave for the same `bytes`.
  static void Give(void* block, size_t bytes) {
    if (bytes - 1 >= kLargest) return ::operator delete(block);
    const size_t size = (bytes - 1) / kStep;
    Lists& lists = tLists;
    if (lists.state != State::Keeping || lists.counts[size] >= kKept) {
      if (lists.state == State::Unstarted) {
        StartKeeping();
        return Give(block, bytes);
      }
      return ::operator delete(block);
    }
    lists.blocks[size][lists.counts[size]++] = block;
    ASAN_POISON_MEMORY_REGION(block, (size + 1) * kStep);
  }
  // The blocks this thread keeps now, of every size (for tests).
  static size_t KeptCount();

 private:
  // Ended: the thread is ending and its lists went back to the heap; a
  // block freed after that (by a thread-local or static object destroyed
  // later) goes straight to the heap.
  enum class State : uint8_t { Unstarted, Keeping, Ended };
  // Plain data, so that a thread reaches its lists without a check of
  // whether they are made yet; what empties them at the thread's end is
  // made once, by StartKeeping.
  struct Lists {
    void* blocks[kClasses][kKept];
    uint8_t counts[kClasses];
    State state;
  };
  static void StartKeeping();
  friend struct KeptBlocksEnd;
  static inline constinit thread_local Lists tLists{};
};

// The allocator of containers whose nodes are made and freed often.
// Stateless: any two are equal, so containers swap and move their nodes
// freely.
template <class T> class KeptBlockAllocator {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;
  static_assert(alignof(T) <= alignof(std::max_align_t), "a kept block has operator new's alignment");

  KeptBlockAllocator() = default;
  template <class U> KeptBlockAllocator(const KeptBlockAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(KeptBlocks::Take(n * sizeof(T)));
  }
  void deallocate(T* block, size_t n) noexcept { KeptBlocks::Give(block, n * sizeof(T)); }

  template <class U> bool operator==(const KeptBlockAllocator<U>&) const noexcept { return true; }
};

}  // namespace TAV
