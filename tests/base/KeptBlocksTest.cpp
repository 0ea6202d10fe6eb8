#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>

#include "base/KeptBlocks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using TAV::KeptBlocks;
using Map = std::unordered_map<std::string, int, std::hash<std::string>, std::equal_to<std::string>,
                               TAV::KeptBlockAllocator<std::pair<const std::string, int>>>;

Map Numbered(int count, const std::string& prefix) {
  Map map(8);
  for (int i = 0; i < count; ++i) map.emplace(prefix + std::to_string(i), i);
  return map;
}

// Every size up to the largest kept one comes back whole (written to its
// last byte) and is taken again by the next block of its size; larger ones
// go to the heap and are not kept.
TEST(KeptBlocks, ABlockIsKeptForTheNextOfItsSize) {
  for (const size_t bytes : {size_t{1}, KeptBlocks::kStep, KeptBlocks::kStep + 1, KeptBlocks::kLargest - 1,
                             KeptBlocks::kLargest, KeptBlocks::kLargest + 1, size_t{4096}}) {
    void* block = KeptBlocks::Take(bytes);
    std::memset(block, 0xA5, bytes);
    const size_t before = KeptBlocks::KeptCount();
    KeptBlocks::Give(block, bytes);
    const bool kept = bytes <= KeptBlocks::kLargest;
    EXPECT_EQ(KeptBlocks::KeptCount(), before + (kept ? 1 : 0)) << bytes;
    void* again = KeptBlocks::Take(bytes);
    if (kept) EXPECT_EQ(again, block) << bytes;
    std::memset(again, 0x5A, bytes);
    KeptBlocks::Give(again, bytes);
  }
}

// A large dictionary freed leaves at most the bound of its node size kept,
// beside the two small bucket arrays it outgrew; the rest went back to the
// heap.
TEST(KeptBlocks, AThreadKeepsABoundedNumberOfBlocks) {
  std::thread([] {
    { Map large = Numbered(10000, "key "); }
    EXPECT_GT(KeptBlocks::KeptCount(), 0u);
    EXPECT_LE(KeptBlocks::KeptCount(), size_t{KeptBlocks::kKept} + 2);
    const Map next = Numbered(100, "next ");
    EXPECT_EQ(next.size(), 100u);
    EXPECT_EQ(next.at("next 99"), 99);
  }).join();
}

// Dictionaries made on one thread and freed on others, while their makers
// go on making more; the sanitiser build reports any block lost or freed
// twice when the threads end and the blocks they kept go back.
TEST(KeptBlocks, BlocksFreedOnAnotherThreadJoinItsOwn) {
  Map made[4];
  std::thread maker([&made] {
    for (int i = 0; i < 4; ++i) made[i] = Numbered(50, "made " + std::to_string(i) + " ");
  });
  maker.join();
  std::thread takers[4];
  for (int i = 0; i < 4; ++i)
    takers[i] = std::thread([&map = made[i], i] {
      EXPECT_EQ(map.at("made " + std::to_string(i) + " 49"), 49);
      map = Map();
      const Map own = Numbered(50, "own ");
      EXPECT_EQ(own.at("own 0"), 0);
    });
  for (std::thread& taker : takers) taker.join();
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block cannot be read or written until it is taken again: a use
// of a freed dictionary node is still reported.
TEST(KeptBlocks, AKeptBlockIsPoisonedUntilTakenAgain) {
  void* block = KeptBlocks::Take(48);
  KeptBlocks::Give(block, 48);
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + 47));
  void* again = KeptBlocks::Take(48);
  EXPECT_FALSE(__asan_address_is_poisoned(again));
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(again) + 47));
  KeptBlocks::Give(again, 48);
}

// Several kept blocks of one size, all poisoned, are still the thread's and
// not lost: the leak checker (which libFuzzer runs after every input) finds
// no leak in them.
// Takes and gives back three blocks of one size, holding no pointer to them
// afterwards: only the thread's lists know them.
[[gnu::noinline]] void KeepThreeBlocks() {
  void* volatile blocks[3];
  for (void* volatile& block : blocks) block = KeptBlocks::Take(48);
  for (void* volatile& block : blocks) {
    KeptBlocks::Give(block, 48);
    block = nullptr;
  }
}

TEST(KeptBlocks, KeptBlocksAreNotTakenForLeaks) {
  std::thread([] {
    KeepThreeBlocks();
    EXPECT_EQ(KeptBlocks::KeptCount(), 3u);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  }).join();
}
#endif

}  // namespace
