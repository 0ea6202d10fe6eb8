#include "platform/sys/Process.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

#include <spawn.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace platform::sys {

namespace {
Spawner& CurrentSpawner() {
  static Spawner spawner;
  return spawner;
}

int RealSpawnAndWait(const std::vector<std::string>& argv, bool belowNormalPriority, bool quiet,
                     const std::vector<std::string>& extraEnvironment) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Built before the fork: the child may only call what is safe after one.
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) {
    bool replaced = false;
    for (const std::string& extra : extraEnvironment) {
      const size_t name = extra.find('=');
      replaced = replaced || std::string_view(*entry).substr(0, name + 1) == std::string_view(extra).substr(0, name + 1);
    }
    if (!replaced) environment.push_back(*entry);
  }
  for (const std::string& extra : extraEnvironment) environment.push_back(const_cast<char*>(extra.c_str()));
  environment.push_back(nullptr);
  // fork so that the child can lower its priority before it executes.
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (belowNormalPriority) {
      int current = getpriority(PRIO_PROCESS, 0);
      if (current < kBelowNormalNice) setpriority(PRIO_PROCESS, 0, kBelowNormalNice);
    }
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) close(null);
      }
    }
    execve(args[0], args.data(), environment.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    return code == 127 ? -1 : code;
  }
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

int SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  // Waits for this one child only, so the crash report's own wait for its
  // child is not disturbed.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

void SetSpawner(Spawner spawner) { CurrentSpawner() = std::move(spawner); }

int SpawnAndWait(const std::vector<std::string>& argv, bool belowNormalPriority, bool quiet,
                 const std::vector<std::string>& extraEnvironment) {
  if (CurrentSpawner()) return CurrentSpawner()(argv, belowNormalPriority);
  return RealSpawnAndWait(argv, belowNormalPriority, quiet, extraEnvironment);
}

std::string OwnExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

bool IsBelowNormalPriority() {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  return errno == 0 && nice > 0;
}

void LowerOwnPriority() {
  if (getpriority(PRIO_PROCESS, 0) < kBelowNormalNice) setpriority(PRIO_PROCESS, 0, kBelowNormalNice);
}

void ExitImmediately(int code) { _exit(code); }

MemoryCounters ReadMemoryCounters() {
  MemoryCounters counters;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    auto read = [&](const char* key, uint64_t& out) {
      size_t len = std::char_traits<char>::length(key);
      if (line.compare(0, len, key) == 0) out = std::strtoull(line.c_str() + len, nullptr, 10) * 1024;
    };
    read("VmRSS:", counters.workingSetBytes);
    read("VmHWM:", counters.peakWorkingSetBytes);
  }
  return counters;
}

std::string KernelNameAndRelease() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return std::string(names.sysname) + " " + names.release;
}

void PreferLargeHeapPages() {
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  constexpr size_t kStep = size_t(64) << 20;
  // Each extension of the heap takes a step of this much beyond what it
  // needs (address space only until touched), and trimming keeps as much.
  if (mallopt(M_TOP_PAD, static_cast<int>(kStep)) != 1) return;
  // Setting the pad stops glibc from raising the size above which a block
  // gets a mapping of its own as large blocks are freed; fix it where that
  // rise ends, so that buffers of a few hundred KiB made and freed every
  // frame come from the heap instead of a fresh mapping each time.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(size_t(4) * 1024 * 1024 * sizeof(long)));
  const auto heapEnd = [] { return reinterpret_cast<uintptr_t>(sbrk(0)); };
  const uintptr_t before = heapEnd();
  // Below the heap's first large-page boundary its pages are small, each
  // touched one a fault: up to 2 MiB of them, as many as 500 faults, a
  // tenth of a quick run. One block never used takes the heap's free top
  // up to just below that boundary (the top left after it has its header
  // there), so its pages are never touched and every block made after it
  // comes from large pages; taking it extends the heap by a step, and
  // nothing above the boundary is touched before the advice below.
  constexpr uintptr_t kHeader = 2 * sizeof(size_t);
  const uintptr_t start = (before + 2 * kHeader + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t top = before - mallinfo2().keepcost;
  if (top % kHeader == 0 && top < start) {
    // The block's chunk (its size and a header word) ends where the top's
    // header then begins. Kept where the compiler must store it: a block
    // nothing reads would be left out of the program.
    static void* volatile sUnused = nullptr;
    if (!sUnused) sUnused = malloc(start - kHeader - top - sizeof(size_t));
  }
  if (heapEnd() == before) {
    // Blocks below the threshold for separate mappings, taken until the
    // heap has been extended by one step, then given back to its top.
    void* blocks[64];
    int taken = 0;
    while (taken < 64 && heapEnd() == before) {
      blocks[taken] = malloc(size_t(64) << 10);
      if (!blocks[taken]) break;
      ++taken;
    }
    for (int i = taken - 1; i >= 0; --i) free(blocks[i]);
  }
  const uintptr_t after = heapEnd();
  if (after > start) madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
}

void PreferLargePages(void* block, size_t size) {
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kLargePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace platform::sys
