#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Utilities.h"
#include "platform/sys/Process.h"

namespace {

struct TavRun {
  int status = -1;
  std::string output;
};

// Runs tav at lowered priority (a fatal stop then starts no crash report) in
// a fresh folder holding the fixture's app.tav (none for an empty name).
TavRun RunTav(const std::string& fixture, const std::vector<std::string>& extraArgs = {}) {
  char pattern[] = "/tmp/tav-e2e-XXXXXX";
  std::string folder = mkdtemp(pattern);
  if (!fixture.empty())
    std::filesystem::copy_file(std::string(TAV_FIXTURES) + "/" + fixture + "/app.tav", folder + "/app.tav");
  std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\" >out.txt 2>&1", "sh", folder,
                                   TAV_BINARY};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  platform::sys::SetSpawner(nullptr);
  TavRun run;
  run.status = platform::sys::SpawnAndWait(argv, true);
  run.output = TAV::ReadFile(folder + "/out.txt");
  std::filesystem::remove_all(folder);
  return run;
}

TEST(Run, TheSampleStartsAndQuitsCleanly) {
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--crash", "2024-06-02.19-10-44"}}) {
    TavRun run = RunTav("hello", args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
  }
}

TEST(Run, StartUpFailuresEndWithExitCodeOne) {
  // No package in the folder, and a project that is not a Root.Project.
  EXPECT_EQ(RunTav("").status, 1);
  EXPECT_EQ(RunTav("unreadable").status, 1);
}

}  // namespace
