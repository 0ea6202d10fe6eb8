#pragma once
// The roots of the file-system tests. The application root is fixed by the
// first read in a process, so one environment makes, before any test, a
// temporary folder with "app" (the working folder and so the application
// root) and "config" ($XDG_CONFIG_HOME, under which the data root lies).
// Each test gets the Root description registry and no script engine; a
// test that needs one calls WithEngine().
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kit/RootAPIFixture.h"
#include "engine/lua/Engine.h"
#include "model/filesystem/Filesystem.h"

namespace tavtest {

struct FileRoots {
  String base;
  String app;
  String config;
};
// The folders, made on first use (before any test reads the root).
const FileRoots& Roots();

class Files : public RootAPI {
 protected:
  void SetUp() override {
    RootAPI::SetUp();
    mRoots = Roots();
    setenv("XDG_CONFIG_HOME", mRoots.config.c_str(), 1);
    mData = mRoots.config + "/App";
    ASSERT_EQ(Root::Filesystem::Get_RootPath(), mRoots.app);
  }
  void TearDown() override {
    Root::gGrantedPaths.clear();
    Root::SystemInfo::Set_AppName("");
    Clean();
    RootAPI::TearDown();
  }
  void WithEngine() { TAV::gEngine = new TAV::Engine(); }
  // Writes a file below the base folder, making its folders.
  void Put(const String& path, const String& data) const;
  String Get(const String& path) const;
  // Empties the base folder but for the application root itself.
  void Clean() const;

  FileRoots mRoots;
  String mData;
};

}  // namespace tavtest
