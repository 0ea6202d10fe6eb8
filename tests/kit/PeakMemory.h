#pragma once
// How far the process's peak resident memory rose during a call: the
// kernel's high-water mark (VmHWM) is reset to the current resident size
// before it (/proc/self/clear_refs) and read after it. Counts what every
// allocator and thread touched, the libraries' own included.
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace tavtest {

// A "<field>: <n> kB" line of /proc/self/status, in bytes; 0 when missing.
inline uint64_t ProcessStatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  return 0;
}

// The growth in bytes; the largest value when the mark cannot be reset.
template <class Call> uint64_t PeakMemoryGrowth(Call call) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset) return std::numeric_limits<uint64_t>::max();
  }
  const uint64_t before = ProcessStatusBytes("VmRSS");
  call();
  const uint64_t peak = ProcessStatusBytes("VmHWM");
  return peak > before ? peak - before : 0;
}

}  // namespace tavtest
