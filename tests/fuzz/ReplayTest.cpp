// Replays the seed corpus of every fuzz entry (tests/fuzz/corpus/<entry>/):
// each file is one input, read under the sanitizers; a crash or a log entry
// at Fatal stops the run and names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/FuzzEntries.h"
#include "model/log/Log.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = TAV_FUZZ_CORPUS;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SeedCorpus : public testing::TestWithParam<const FuzzEntry*> {};

TEST_P(SeedCorpus, EveryFileIsReadWithoutCrashOrFatalEntry) {
  const FuzzEntry& entry = *GetParam();
  const fs::path folder = kCorpus / entry.name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const fs::directory_entry& file : fs::directory_iterator(folder))
    if (file.is_regular_file()) files.push_back(file.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << folder;

  Root::Log::SetObserver(AbortOnFatal);
  for (const fs::path& file : files) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    SetFuzzInputLabel(file.string());
    RunFuzzInput(entry, bytes.data(), bytes.size());
  }
  SetFuzzInputLabel("");
  Root::Log::SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Entries, SeedCorpus, testing::ValuesIn([] {
                           std::vector<const FuzzEntry*> entries;
                           for (const FuzzEntry& entry : FuzzEntries()) entries.push_back(&entry);
                           return entries;
                         }()),
                         [](const testing::TestParamInfo<const FuzzEntry*>& info) {
                           std::string name = info.param->name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A seed folder whose name no entry has would never be replayed.
TEST(SeedCorpusFolders, EachNamesAnEntry) {
  for (const fs::directory_entry& folder : fs::directory_iterator(kCorpus))
    EXPECT_TRUE(FindFuzzEntry(folder.path().filename().string())) << folder.path();
}

}  // namespace
}  // namespace tavtest
