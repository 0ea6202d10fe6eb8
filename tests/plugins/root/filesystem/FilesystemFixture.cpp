/*
 * Builds the folder tree that the file tests share and gives them direct access to it. The tree is
 * made once per process, by a global test environment before the first test. Put, Get and Clean
 * use the standard library alone, so the path rules under test do not affect them.
 */
#include "FilesystemFixture.h"

#include <fstream>
#include <sstream>

#include "kit/ChildProcess.h"

namespace tavtest {

const FileRoots& Roots() {
  static const FileRoots sRoots = [] {
    FileRoots roots;
    // Canonical, because the tests compare whole path texts: a link in the temporary folder's own
    // path would make a resolved path differ from this one.
    roots.base = std::filesystem::canonical(MakeTemporaryFolder("tav-fs")).string();
    roots.app = roots.base + "/app";
    roots.config = roots.base + "/config";
    std::filesystem::create_directories(roots.app);
    if (chdir(roots.app.c_str()) != 0) ADD_FAILURE() << "cannot enter " << roots.app;
    return roots;
  }();
  return sRoots;
}

namespace {
// Made before the first test, removed after the last.
class RootsEnvironment : public testing::Environment {
 public:
  void SetUp() override { Roots(); }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(Roots().base, error);
  }
};
const testing::Environment* const gRootsEnvironment = testing::AddGlobalTestEnvironment(new RootsEnvironment);
}  // namespace

void Files::Put(const String& path, const String& data) const {
  const std::filesystem::path full = mRoots.base + "/" + path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << data;
}

String Files::Get(const String& path) const {
  std::ifstream file(mRoots.base + "/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Files::Clean() const {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(mRoots.base, error)) {
    // The application root stays because it is the process's working folder; the second loop
    // empties it instead.
    if (entry.path() != mRoots.app) std::filesystem::remove_all(entry.path(), error);
  }
  for (const auto& entry : std::filesystem::directory_iterator(mRoots.app, error))
    std::filesystem::remove_all(entry.path(), error);
}

}  // namespace tavtest
