#pragma once
// The OpenGL plug-in over the runtime's description files, registered in
// start-up's order (Root, GUI, then OpenGL): OpenGLAPI the registry alone,
// OpenGLHost the same mirrored into a live Lua state.
#include <vector>

#include "kit/PluginHost.h"
#include "plugins/gui/GUIAPIFixture.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"

namespace tavtest {

class OpenGLAPI : public GUIAPI {
 protected:
  std::vector<const char*> FurtherDescriptions() const override { return {"GUI.xml", "OpenGL.xml"}; }
  void RegisterFurther() override {
    GUIAPI::RegisterFurther();
    OpenGL::Preregister();
    OpenGL::Register();
  }
  void ReleaseFurther() override {
    GUIAPI::ReleaseFurther();
    OpenGL::Registrar().FillHandles();
  }
};

class OpenGLHost : public PluginHost {
 protected:
  OpenGLHost()
      : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}, {"OpenGL", OpenGL::Preregister, OpenGL::Register}}) {}
  void TearDown() override {
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
    OpenGL::Registrar().FillHandles();
  }
};

}  // namespace tavtest
