#pragma once
// The registry read from the runtime's Root and GUI description files, with
// both plug-ins' type registrations and registration tables run on it, as
// start-up does. The GUI plug-in's process-wide state is reset around each
// test.
#include "kit/RootAPIFixture.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/StartUp.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"

namespace tavtest {

class GUIAPI : public RootAPI {
 protected:
  std::vector<const char*> FurtherDescriptions() const override { return {"GUI.xml"}; }
  void RegisterFurther() override {
    GUI::Preregister();
    GUI::Register();
  }
  void ReleaseFurther() override { GUI::Registrar().FillHandles(); }

  void TearDown() override {
    GUI::g_Windows.clear();
    GUI::Func_Tick();
    Root::gGrantedPaths.clear();
    Root::SetGUIStylesheets({});
    Root::Log::s_LogCallbacks.clear();
    Root::SystemInfo::Set_Dpi(0);
    Root::SystemInfo::Edit_Resources().clear();
    TAV::SetScriptWaitPump(nullptr);
    RootAPI::TearDown();
  }
};

// The same with the toolkit started and the resource formats listed, for
// tests that make widgets and fonts.
class GUIWidgets : public GUIAPI {
 protected:
  void SetUp() override {
    GUIAPI::SetUp();
    gui_application::instance()->initialize(0, nullptr);
    TAV::ProcessResourceFormats();
  }
  void TearDown() override {
    Root::ResourceFormat::s_ResourceFormats.clear();
    Root::FontParameters::s_ManagedFonts.clear();
    GUIAPI::TearDown();
  }
};

}  // namespace tavtest
