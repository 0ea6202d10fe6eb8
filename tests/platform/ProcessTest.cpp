#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/Debug.h"
#include "platform/sys/Process.h"
#include "platform/sys/Time.h"

namespace {

namespace sys = platform::sys;

TEST(Process, SpawnsFromAnArgumentVectorAndWaits) {
  sys::SetSpawner(nullptr);
  // Arguments reach the program as they are: no shell interprets them.
  EXPECT_EQ(sys::SpawnAndWait({"/bin/sh", "-c", "exit 7"}, false), 7);
  EXPECT_EQ(sys::SpawnAndWait({"/bin/sh", "-c", "[ \"$(nice)\" -ge 10 ] && exit 5; exit 6"}, true), 5);
  EXPECT_EQ(sys::SpawnAndWait({"/bin/test", "a;b", "=", "a;b"}, false), 0);
  EXPECT_EQ(sys::SpawnAndWait({"/no/such/program"}, false), -1);
  EXPECT_EQ(sys::SpawnAndWait({}, false), -1);
  // Added environment entries reach the child, over one of the same name.
  setenv("TAV_SPAWN_TEST", "parent", 1);
  EXPECT_EQ(sys::SpawnAndWait({"/bin/sh", "-c", "[ \"$TAV_SPAWN_TEST\" = child ] && exit 3; exit 4"}, false, false,
                              {"TAV_SPAWN_TEST=child"}),
            3);
  EXPECT_EQ(sys::SpawnAndWait({"/bin/sh", "-c", "[ \"$TAV_SPAWN_TEST\" = parent ] && exit 3; exit 4"}, false), 3);
  unsetenv("TAV_SPAWN_TEST");
  // A quiet child writes its output and errors to /dev/null; its exit
  // status still comes back.
  const char* bothNull =
      "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && [ \"$(readlink /proc/$$/fd/2)\" = /dev/null ] && exit 3; exit "
      "4";
  EXPECT_EQ(sys::SpawnAndWait({"/bin/sh", "-c", bothNull}, true, true), 3);
}

TEST(Process, OwnPathMemoryAndKernel) {
  EXPECT_TRUE(std::filesystem::exists(sys::OwnExecutablePath()));
  sys::MemoryCounters counters = sys::ReadMemoryCounters();
  EXPECT_GT(counters.workingSetBytes, 0u);
  EXPECT_GE(counters.peakWorkingSetBytes, counters.workingSetBytes);
  EXPECT_EQ(sys::KernelNameAndRelease().rfind("Linux ", 0), 0u);
}

TEST(Debug, NoDebuggerAndAStackWithOurNames) {
  EXPECT_FALSE(sys::IsDebuggerAttached());
  std::string trace = sys::CaptureStackTrace();
  EXPECT_NE(trace.find("testing::Test::Run()"), std::string::npos) << trace;  // demangled
}

// One demangling serves the stack traces and the type names of messages.
TEST(Debug, DemanglesANameOrLeavesTheTextAsItIs) {
  EXPECT_EQ(sys::Demangle("_ZN4Root7Vector3E"), "Root::Vector3");
  EXPECT_EQ(sys::Demangle("_ZN3TAV6SymbolE"), "TAV::Symbol");
  for (const char* text : {"main", "", "_Z", "Root::Vector3"}) EXPECT_EQ(sys::Demangle(text), text);
}

TEST(Time, FormatsLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(sys::FormatLocalTime("%H:%M", 3600 * 5 + 60 * 7), "05:07");
  EXPECT_GT(sys::WallSeconds(), 1700000000);
}

}  // namespace

namespace {

// Whether a mapping of the heap, as /proc/self/smaps lists them, carries
// the large-page advice in its flags line.
[[maybe_unused]] bool HeapAdvisedForLargePages() {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  while (std::getline(maps, line)) {
    if (line.find(" [heap]") != std::string::npos) {
      inHeap = true;
    } else if (line.rfind("VmFlags:", 0) == 0) {
      if (inHeap && line.find(" hg") != std::string::npos) return true;
      inHeap = false;
    }
  }
  return false;
}

TEST(Process, TheHeapPrefersLargePagesAndStaysUsable) {
  sys::PreferLargeHeapPages();
  sys::PreferLargeHeapPages();
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 2000; ++i) {
    blocks.emplace_back(new char[4096]);
    std::memset(blocks.back().get(), i & 0xFF, 4096);
  }
  for (int i = 0; i < 2000; i += 97) EXPECT_EQ(static_cast<unsigned char>(blocks[i][4095]), i & 0xFF);
  blocks.clear();
#if !defined(__SANITIZE_ADDRESS__)
  // glibc's own allocator: its heap is advised (a sanitizer's allocator has
  // no such heap and is left alone).
  EXPECT_TRUE(HeapAdvisedForLargePages());
#endif
}

// A block of its own mapping, advised: the mapping that holds its large
// pages is marked for them, and every byte stays as written; a block
// smaller than one large page (nothing whole to advise) stays usable too.
TEST(Process, ABlockPrefersLargePagesAndStaysUsable) {
  for (const size_t size : {size_t(12) << 20, size_t(100) << 10}) {
    SCOPED_TRACE(size);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    sys::PreferLargePages(block, size);
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t at = 0; at < size; at += 4096) bytes[at] = static_cast<unsigned char>(at >> 12);
    for (size_t at = 0; at < size; at += 4096) ASSERT_EQ(bytes[at], static_cast<unsigned char>(at >> 12));
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false, advised = false;
    while (std::getline(maps, line)) {
      if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos) {
        const unsigned long from = std::stoul(line.substr(0, line.find('-')), nullptr, 16);
        const unsigned long to = std::stoul(line.substr(line.find('-') + 1), nullptr, 16);
        const unsigned long middle = reinterpret_cast<unsigned long>(block) + size / 2;
        inside = from <= middle && middle < to;
      } else if (line.rfind("VmFlags:", 0) == 0 && inside) {
        advised = line.find(" hg") != std::string::npos;
      }
    }
    EXPECT_EQ(advised, size >= (size_t(4) << 20));
    munmap(block, size);
  }
}

}  // namespace
