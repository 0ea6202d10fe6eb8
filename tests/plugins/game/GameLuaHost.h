#pragma once
// The Game plug-in beside the runtime's own on a live script host
// (kit/PluginHost.h): the Root, GUI, OpenGL and Game descriptions
// registered in start-up's order, every handle filled again afterwards.
#include "kit/PluginHost.h"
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
  GameLuaHost()
      : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register},
                        {"OpenGL", OpenGL::Preregister, OpenGL::Register},
                        {"Game", Game::Preregister, Game::Register}}) {}
  // Runs each chunk and compares the error it raised.
  void ExpectLua(std::initializer_list<LuaCase> cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    OpenGL::Registrar().FillHandles();
    Game::Registrar().FillHandles();
  }
};

}  // namespace tavtest
