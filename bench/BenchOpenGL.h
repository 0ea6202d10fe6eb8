#pragma once
// The OpenGL benchmarks' start: the registry of Root, GUI and OpenGL, the
// headless window system and the renderer, once per process.
#include "BenchGUI.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace tavbench {

// The registry of Root, GUI and OpenGL, registered as start-up does, the
// headless window system and the OpenGL renderer, once per process.
inline void StartOpenGL() {
  static const bool sStarted = [] {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    Root::gSystemLogOptions.m_DisableFramerateLimits = true;
    tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml", TAV_API_DIR "/OpenGL.xml"});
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

inline void DrainMessages() {
  platform::ui::QueuedMessage message;
  while (platform::ui::PeekMessage(message)) {
    platform::ui::TranslateMessage(message);
    platform::ui::DispatchMessage(message);
  }
}

}  // namespace tavbench
