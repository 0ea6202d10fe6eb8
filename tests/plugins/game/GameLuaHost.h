#pragma once
// The Game plug-in beside the runtime's own on a live script host
// (kit/PluginHost.h): the Root, GUI, OpenGL and Game descriptions
// registered in start-up's order, then the further plug-ins given (a physics
// back-end's), every handle filled again afterwards.
#include <vector>

#include "kit/PluginHost.h"
#include "kit/RegistrationTableFile.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"

namespace tavtest {

// A chunk for the host to run and the error it raises, empty when it runs
// through.
struct LuaCase {
  const char* code;
  const char* error;
};

class GameLuaHost : public PluginHost {
 protected:
  explicit GameLuaHost(std::vector<RegisteredPlugin> further = {})
      : PluginHost("", Steps(further)), mFurther(std::move(further)) {}
  // Runs each chunk and compares the error it raised.
  void ExpectLua(std::initializer_list<LuaCase> cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    OpenGL::Registrar().FillHandles();
    Game::Registrar().FillHandles();
    for (const RegisteredPlugin& plugin : mFurther) plugin.registrar().FillHandles();
  }

 private:
  static std::vector<TAV::PluginRegistration> Steps(const std::vector<RegisteredPlugin>& further) {
    std::vector<TAV::PluginRegistration> steps = {{"GUI", GUI::Preregister, GUI::Register},
                                                  {"OpenGL", OpenGL::Preregister, OpenGL::Register},
                                                  {"Game", Game::Preregister, Game::Register}};
    for (const RegisteredPlugin& plugin : further) steps.push_back(plugin.steps);
    return steps;
  }
  std::vector<RegisteredPlugin> mFurther;
};

}  // namespace tavtest
