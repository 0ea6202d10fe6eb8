#pragma once
// The registry read from the runtime's Root and GUI description files, with
// both plug-ins' type registrations and registration tables run on it, as
// start-up does. The GUI plug-in's process-wide state is reset around each
// test.
#include <string>
#include <vector>

#include "kit/PluginHost.h"
#include "kit/RootAPIFixture.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/StartUp.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/selftest/SelfTests.h"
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
    Root::gSerialRoundTrips.clear();
    Root::SystemInfo::Set_Dpi(0);
    Root::SystemInfo::Edit_Resources().clear();
    TAV::SetScriptWaitPump(nullptr);
    Root::Project::SetBrandingSplash(nullptr);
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

// Root and GUI registered as start-up registers them, mirrored into Lua,
// with the toolkit started.
class GUINodes : public PluginHost {
 protected:
  GUINodes() : PluginHost("", {{"GUI", GUI::Preregister, GUI::Register}}) {}
  void SetUp() override {
    PluginHost::SetUp();
    gui_application::instance()->initialize(0, nullptr);
  }
  void TearDown() override {
    GUI::Func_Tick();
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
    GUI::Registrar().FillHandles();
  }
};

// A memory-files format holding one file of each of these byte strings.
inline TAV::StrongPtr<Root::RFMemoryFiles> MemorySource(const std::vector<std::string>& files) {
  TAV::StrongPtr<Root::RFMemoryFiles> source = Root::RFMemoryFiles::Func__New();
  for (const std::string& bytes : files) {
    Root::ResourceMemoryFile file;
    file.m_Stream.Set_Data(bytes);
    source->m_Files.push_back(file);
  }
  return source;
}

// An image with a GUI format imported from one memory file of these bytes
// (an SVG document, say).
inline TAV::StrongPtr<Root::Image> ImportedImage(const std::string& bytes) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
  image->Func__Add_Formats(format);
  format->Func_Import(MemorySource({bytes}));
  return image;
}

}  // namespace tavtest
