#pragma once
// A test plug-in beside the runtime's own: the registry built from the
// runtime's description files with the plug-in's description read after
// them, every registration pair run in the order given as start-up runs them
// (Root's first), and the API mirrored into a live Lua state of the real
// script host, with native calls allowed and the system running.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "base/Pointers.h"
#include "engine/API.h"
#include "engine/start/StartUp.h"

namespace tavtest {

class PluginHost : public testing::Test {
 protected:
  // The description file (none: the runtime's listed ones alone) and the
  // registration pairs after Root's.
  PluginHost(std::string description, std::vector<TAV::PluginRegistration> plugins);

  void SetUp() override;
  void TearDown() override;

  // Runs the code; the error it raised without the chunk's position, empty
  // when none.
  std::string Try(const std::string& code);
  // Makes the object a global of the Lua state (a raw one: assigning a
  // global from Lua makes a script variable).
  void SetGlobal(const char* name, const TAV::StrongPtr<TAV::Abstract>& object,
                 const TAV::StrongPtr<Root::APINode>& type);

  TAV::API* mAPI = nullptr;
  lua_State* mLua = nullptr;

 private:
  std::string mDescription;
  std::vector<TAV::PluginRegistration> mPlugins;
  bool mGuard = true;
};

}  // namespace tavtest
