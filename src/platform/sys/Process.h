#pragma once
// Processes: own executable, spawning from an argument vector, priority,
// immediate exit, memory counters and the kernel's name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::sys {

// Path of the running executable ("" when it cannot be read).
std::string OwnExecutablePath();

// Starts argv[0] with the given arguments (never through a shell), optionally
// at below-normal priority, and waits for it to end. Returns its exit status,
// or -1 when it could not be started. A quiet child's standard output and
// error go to /dev/null. The child's environment is this process's with the
// `extraEnvironment` entries ("NAME=value") added.
int SpawnAndWait(const std::vector<std::string>& argv, bool belowNormalPriority, bool quiet = false,
                 const std::vector<std::string>& extraEnvironment = {});

// Starts argv[0] with the given arguments (never through a shell) in the
// caller's environment and working folder, and does not wait: the process
// id, or -1 when it could not be started. The child is reaped by a waiter of
// its own when it ends, so it never stays behind as a zombie; no other
// child's exit is collected.
int SpawnDetached(const std::vector<std::string>& argv);

// Tests replace the spawner so that no second copy of a test binary starts.
// An empty function restores the real one.
using Spawner = std::function<int(const std::vector<std::string>& argv, bool belowNormalPriority)>;
void SetSpawner(Spawner spawner);

// The niceness a below-normal process runs at.
constexpr int kBelowNormalNice = 10;

// True when the process runs at lowered priority (a positive niceness).
bool IsBelowNormalPriority();
// Lowers the process's own priority to below normal.
void LowerOwnPriority();

// Ends the process at once, without exit handlers or static destructors.
[[noreturn]] void ExitImmediately(int code);

// Lets the main heap grow in large steps backed by large pages where the
// system gives them on request: start-up builds tens of megabytes of small
// objects, and touching each 4 KiB page of them for the first time costs
// more than building them. Call once, first thing in the program; without
// such pages (or under a replaced allocator) it changes nothing.
void PreferLargeHeapPages();
// Asks for large pages under a block of memory not yet touched (the whole
// large pages it holds): a buffer of many megabytes filled at once then
// takes one fault per 2 MiB instead of one per 4 KiB. Nothing where the
// system gives them only by default or not at all.
void PreferLargePages(void* block, size_t size);

struct MemoryCounters {
  uint64_t workingSetBytes = 0;
  uint64_t peakWorkingSetBytes = 0;
};
MemoryCounters ReadMemoryCounters();

// "Linux 6.1.0-18-amd64": the kernel's name and release.
std::string KernelNameAndRelease();

}  // namespace platform::sys
