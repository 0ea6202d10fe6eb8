#pragma once
// The GUI a benchmark measures on: the registry of Root and GUI read from
// the description files (TAV_API_DIR) with both plug-ins registered, the
// system running with no event trace lines (the log is not what is
// measured), then the headless window system and the toolkit's
// application.
#include "BenchRegistry.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/ui/Backend.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Application.h"

namespace tavbench {

inline TAV::API* StartRegisteredGUI() {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  Root::gSystemLogOptions.m_LogEvents = false;
  TAV::API* api = ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml"});
  Root::Preregister();
  Root::Register();
  GUI::Preregister();
  GUI::Register();
  platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
  gui_application::instance()->initialize(0, nullptr);
  return api;
}

// The same, once per process.
inline void StartHeadlessGUI() {
  static TAV::API* const sAPI = StartRegisteredGUI();
  (void)sAPI;
}

}  // namespace tavbench
