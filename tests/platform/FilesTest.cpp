// The path model: links resolved element by element, and the per-user
// configuration folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "kit/ChildProcess.h"
#include "platform/sys/Files.h"

namespace {

namespace fs = std::filesystem;

class PathModel : public testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may itself lie behind a link. Expected paths are built from this base,
    // so it must already be resolved or they would not match.
    mBase = fs::canonical(tavtest::MakeTemporaryFolder("tav-paths")).string();
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed removal cannot disturb the
    // teardown.
    std::error_code error;
    fs::remove_all(mBase, error);
  }
  std::string mBase;
};

TEST_F(PathModel, LinksResolveElementByElement) {
  fs::create_directories(mBase + "/real/sub");
  fs::create_directory_symlink("real", mBase + "/rel");
  fs::create_directory_symlink(mBase + "/real/sub", mBase + "/abs");
  fs::create_symlink("../nowhere/file", mBase + "/real/dangling");
  fs::create_symlink("loop2", mBase + "/loop1");
  fs::create_symlink("loop1", mBase + "/loop2");
  struct Case {
    std::string path, expected;
  };
  // In abs/../x the link is followed before the "..": abs becomes real/sub, its parent is real,
  // and the result is real/x rather than x in the base. Missing elements are kept as they stand. A
  // loop and a relative path both give the empty string.
  const Case cases[] = {
      {mBase + "/rel/sub/new.txt", mBase + "/real/sub/new.txt"},
      {mBase + "/abs/../x", mBase + "/real/x"},
      {mBase + "/real/dangling", mBase + "/nowhere/file"},
      {mBase + "/missing/a/b", mBase + "/missing/a/b"},
      {"/", "/"},
      {mBase + "/loop1/x", ""},
      {"relative/path", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::sys::ResolveLinks(c.path), c.expected) << c.path;
}

TEST_F(PathModel, TheConfigFolderFollowsTheXDGRules) {
  const char* savedConfig = getenv("XDG_CONFIG_HOME");
  const char* savedHome = getenv("HOME");
  // Copies the values, since the pointers from getenv may no longer hold them once setenv or
  // unsetenv has run.
  const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
  struct Case {
    const char* config;
    const char* home;
    std::string expected;
  };
  // A trailing slash is dropped, and a relative XDG_CONFIG_HOME counts as unset.
  const Case cases[] = {
      {"/xdg/config/", "/home/user", "/xdg/config"},
      {"relative", "/home/user", "/home/user/.config"},
      {nullptr, "/home/user/", "/home/user/.config"},
  };
  for (const Case& c : cases) {
    if (c.config) {
      setenv("XDG_CONFIG_HOME", c.config, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(platform::sys::UserConfigFolder(), c.expected);
  }
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
