#include "base/KeptBlocks.h"

namespace TAV {

// Made on a thread's first kept block; its destruction at the thread's end
// returns the thread's blocks to the heap.
struct KeptBlocksEnd {
  ~KeptBlocksEnd() {
    KeptBlocks::Lists& lists = KeptBlocks::tLists;
    lists.state = KeptBlocks::State::Ended;
    for (size_t size = 0; size < KeptBlocks::kClasses; ++size) {
      while (lists.counts[size] != 0) {
        void* block = lists.blocks[size][--lists.counts[size]];
        ASAN_UNPOISON_MEMORY_REGION(block, (size + 1) * KeptBlocks::kStep);
        ::operator delete(block);
      }
    }
  }
};

void KeptBlocks::StartKeeping() {
  thread_local KeptBlocksEnd end;
  tLists.state = State::Keeping;
}

size_t KeptBlocks::KeptCount() {
  size_t count = 0;
  for (const uint8_t kept : tLists.counts) count += kept;
  return count;
}

}  // namespace TAV
