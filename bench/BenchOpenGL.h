#pragma once
// The OpenGL plug-in a benchmark measures on: the registry of Root, GUI and
// OpenGL read from the description files (TAV_API_DIR) and registered as
// start-up does, frame limits off and no event trace lines, the headless
// window system and the OpenGL renderer, once per process.
#include "BenchRegistry.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Application.h"

namespace tavbench {

inline void StartOpenGL() {
  static const bool sStarted = [] {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml", TAV_API_DIR "/OpenGL.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    OpenGL::Preregister();
    OpenGL::Register();
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    gui_application::instance()->initialize(0, nullptr);
    OpenGL::Func_PluginInit();
    return true;
  }();
  (void)sStarted;
}

}  // namespace tavbench
