#pragma once
// The Game plug-in as a script sees it: Root, GUI, OpenGL and Game
// registered as start-up registers them and mirrored into a live Lua state
// (kit/PluginHost.h), the handles of the three plug-ins filled again after
// each test.
#include "kit/PluginHost.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"

namespace tavtest {

class GameLuaHost : public PluginHost {
 protected:
  GameLuaHost()
      : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register},
                        {"OpenGL", OpenGL::Preregister, OpenGL::Register},
                        {"Game", Game::Preregister, Game::Register}}) {}
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    OpenGL::Registrar().FillHandles();
    Game::Registrar().FillHandles();
  }
};

}  // namespace tavtest
