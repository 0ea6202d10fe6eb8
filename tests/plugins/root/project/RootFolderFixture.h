#pragma once
// The Root registry with a folder of the test's own under the application
// root, removed afterwards along with the package the test opened.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "model/filesystem/Filesystem.h"
#include "model/package/Package.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {

class RootFolder : public RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    mFolder = "RootFolder." + std::to_string(getpid());
    std::filesystem::create_directories(Absolute(mFolder));
  }
  void TearDown() override {
    std::filesystem::remove_all(Absolute(mFolder));
    Root::gPackage.reset();
    RootAPI::TearDown();
  }
  static String Absolute(const String& path) { return Root::Filesystem::Get_RootPath() + "/" + path; }
  // A file of the folder holding "data"; its path under the root.
  String Make(const String& name) {
    String path = mFolder + "/" + name;
    EXPECT_TRUE(TAV::SaveFile(Absolute(path), "data"));
    return path;
  }

  String mFolder;
};

}  // namespace tavtest
