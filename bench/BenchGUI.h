#pragma once
// The registry of Root and GUI read from the runtime's descriptions and
// registered as start-up does, with no event trace lines (the log is not
// what is measured), on the headless window system with the toolkit
// started. Once per process.
#include "BenchRegistry.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Application.h"

namespace tavbench {

inline void StartHeadlessGUI() {
  static const bool sStarted = [] {
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    Root::gSystemLogOptions.m_LogEvents = false;
    ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    gui_application::instance()->initialize(0, nullptr);
    return true;
  }();
  (void)sStarted;
}

}  // namespace tavbench
