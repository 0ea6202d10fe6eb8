// The libFuzzer executable: `tav_fuzz <entry> [libFuzzer flags and corpus
// folders]`. The entry may also come from TAV_FUZZ_ENTRY; the name given
// first is put there, so that the processes libFuzzer starts itself (fork
// and merge modes) run the same entry. Unless given, -max_len is the entry's.
// Entries with a mutation of their own (compressed inputs) use it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/FuzzEntries.h"
#include "model/log/Log.h"

namespace {

const tavtest::FuzzEntry* gEntry = nullptr;

void ListEntries() {
  std::fprintf(stderr, "usage: tav_fuzz <entry> [libFuzzer flags] [corpus folders]\nentries:");
  for (const tavtest::FuzzEntry& entry : tavtest::FuzzEntries()) std::fprintf(stderr, " %s", entry.name);
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  arguments.assign(*argv, *argv + *argc);
  if (arguments.size() > 1 && (gEntry = tavtest::FindFuzzEntry(arguments[1]))) {
    setenv("TAV_FUZZ_ENTRY", gEntry->name, 1);
    arguments.erase(arguments.begin() + 1);
  } else if (const char* name = std::getenv("TAV_FUZZ_ENTRY")) {
    gEntry = tavtest::FindFuzzEntry(name);
  }
  if (!gEntry) {
    ListEntries();
    std::exit(2);
  }
  bool maxLength = false;
  for (const std::string& argument : arguments) maxLength = maxLength || argument.rfind("-max_len=", 0) == 0;
  if (!maxLength) arguments.push_back("-max_len=" + std::to_string(gEntry->maxLength));
  pointers.clear();
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
  Root::Log::SetObserver(tavtest::AbortOnFatal);
  // The inputs' complaints stay off the terminal, where they would cost more
  // than the runs.
  Root::Log::s_TerminalLevel = TAV::Level::Internal;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavtest::RunFuzzInput(*gEntry, data, size);
  return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t capacity);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t capacity, unsigned seed) {
  if (!gEntry->mutate) return LLVMFuzzerMutate(data, size, capacity);
  return gEntry->mutate(data, size, capacity, seed, LLVMFuzzerMutate);
}
