#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/Process.h"

namespace {

// Runs tav in a fresh folder at lowered priority; returns its exit status.
int RunTav(const std::vector<std::string>& extraArgs) {
  char pattern[] = "/tmp/tav-e2e-XXXXXX";
  std::string folder = mkdtemp(pattern);
  std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\" >out.txt 2>&1", "sh", folder,
                                   TAV_BINARY};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  platform::sys::SetSpawner(nullptr);
  int status = platform::sys::SpawnAndWait(argv, true);
  std::error_code error;
  bool silent = std::filesystem::file_size(folder + "/out.txt", error) == 0;
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(silent) << "tav printed something";
  return status;
}

TEST(Run, SpineEndsWithExitCodeZero) {
  EXPECT_EQ(RunTav({}), 0);
  EXPECT_EQ(RunTav({"--crash", "2024-06-02.19-10-44"}), 0);
}

}  // namespace
