#pragma once
// The registry of a GUI test on a display as start-up makes it: read from
// the runtime's description files, the Root and GUI registrations run on
// it, the resource formats listed (the other plug-ins' formats are not
// registered here: what that logs is kept from the log).
#include "engine/API.h"
#include "engine/start/StartUp.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/registration/RootHandles.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {

inline TAV::API* StartGUIRegistry() {
  TAV::API* api = BuildDescribedAPI();
  Root::Preregister();
  Root::Register();
  GUI::Preregister();
  GUI::Register();
  LogCapture formats;
  TAV::ProcessResourceFormats();
  return api;
}

// Takes the registry away again, and the handles into it.
inline void EndGUIRegistry(TAV::API* api) {
  TAV::gAPI = nullptr;
  Root::FillHandles();
  GUI::Registrar().FillHandles();
  delete api;
}

}  // namespace tavtest
