// A project started in this process as start-up starts it, on a real
// display: its starting window appears as an X window titled by its
// caption, an XTest click on its button runs the button's Clicked script,
// and the close protocol raises Closed and Destroyed once each, after which
// the GUI's done-test lets the application end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ToolkitX11Fixture.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/StartUp.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Widget.h"

namespace tavtest {
namespace {

// A line of the log written by a script: Root.Log.Add at Info.
#define TAV_LOG_LINE(text) "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, '" text "'))"

const char kProject[] =
    "<Root><Object><Root.Project><Resources>"
    "<GUI.WindowResource Name=\"Main\" Type=\"GUI.Window\"><Object>"
    "<GUI.Window Name=\"Main\" Caption=\"In-process project\" Alignment=\"CenterH,CenterV\"><Size X=\"200\" "
    "Y=\"100\"/>"
    "<Event_Closed Language=\"Lua\" Code=\"" TAV_LOG_LINE("Closed.") "\"/>"
    "<Event_Destroyed Language=\"Lua\" Code=\"" TAV_LOG_LINE("Destroyed.") "\"/>"
    "<Children><GUI.Button Name=\"Press\" Text=\"Press\" Alignment=\"ExpandH,ExpandV\">"
    "<Event_Clicked Language=\"Lua\" Code=\"" TAV_LOG_LINE("Clicked.") "\"/>"
    "</GUI.Button></Children></GUI.Window>"
    "</Object><Formats><Root.RFInternal/></Formats></GUI.WindowResource></Resources>"
    "<Plugins Plugin=\"Root\"><Config><Root.RootConfig BrandingType=\"NoBranding\"/></Config></Plugins>"
    "<Plugins Plugin=\"GUI\"><Config><GUI.Config StartingWindow=\"Main\"/></Config></Plugins>"
    "</Root.Project></Object></Root>";

class GUIX11Project : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    ToolkitX11Fixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    mAPI = BuildDescribedAPI();
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    {
      // The other plug-ins' formats are not registered here.
      LogCapture formats;
      TAV::ProcessResourceFormats();
    }
    // The plug-in list that the project's entries name.
    for (const char* name : {"Root", "GUI"}) {
      TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
      plugin->m_Name = name;
      Root::g_Plugins.push_back(plugin);
    }
  }
  void TearDown() override {
    if (mAPI) {
      GUI::g_Windows.clear();
      GUI::Func_Tick();
      TAV::SetScriptWaitPump(nullptr);
      Root::Project::SetBrandingSplash(nullptr);
      Root::SetGUIStylesheets({});
      Root::Log::s_LogCallbacks.clear();
      Root::SystemInfo::s_WaitCallbacks.clear();
      Root::SystemInfo::s_Ticks.clear();
      Root::SystemInfo::Edit_Resources().clear();
      Root::ResourceFormat::s_ResourceFormats.clear();
      delete TAV::gEngine;
      TAV::gEngine = nullptr;
      Root::gProject.reset();
      Root::gCurrentProject.reset();
      Root::SystemInfo::Set_AppProject(nullptr);
      Root::g_Plugins.clear();
      TAV::gAPI = nullptr;
      Root::FillHandles();
      GUI::Registrar().FillHandles();
      delete mAPI;
      Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
    }
    ToolkitX11Fixture::TearDown();
  }

  // Start-up's steps from the project on, in this process: the project,
  // the GUI's initialisation, the script host and the registration that
  // starts the plug-ins.
  void StartProject() {
    Root::gProject = TAV::StaticCast<Root::Project>(
        Root::Text::Func_ReadXMLObject(kProject, Root::Project::sType.lock(), true));
    ASSERT_TRUE(Root::gProject);
    Root::gProject->Func_Load();
    Root::gProject->Func_CreateAppNode("App", true);
    Root::gCurrentProject = Root::gProject;
    Root::SystemInfo::Set_AppProject(Root::gProject);
    mAPI->Spawn(mAPI->GetRootNode());
    GUI::Func_PluginInit();
    Root::gProject->Func_UpdateAppNode();
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    TAV::gEngine = new TAV::Engine();
    Root::gProject->Func_Register(true);
  }

  // Frames until the condition holds, as the loop's idle step runs them.
  bool Frames(const std::function<bool()>& condition) {
    return RunUntil([&] {
      Root::SystemInfo::Tick();
      return condition();
    });
  }

  TAV::API* mAPI = nullptr;
};

TEST_F(GUIX11Project, TheStartingWindowOpensTakesAClickAndClosesThroughTheProtocol) {
  LogCapture log;
  StartProject();
  std::uint64_t xwindow = 0;
  ASSERT_TRUE(Frames([&] { return (xwindow = FindXWindow("In-process project")) != 0 && IsMapped(xwindow); }));
  ASSERT_EQ(GUI::g_Windows.size(), 1);
  TAV::StrongPtr<GUI::Window> window = GUI::g_Windows[0];
  ASSERT_TRUE(window && window->GetWidget());
  EXPECT_FALSE(GUI::Func_PluginDone());

  // A click in the middle of the window's client area, which the button fills.
  const platform::ui::WindowHandle frame = window->GetWidget()->get_handle();
  const platform::ui::Rect client = platform::ui::GetClientRect(frame);
  const platform::ui::Point at = platform::ui::ClientToScreen(frame, {client.Width() / 2, client.Height() / 2});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(Frames([&] { return log.Has(TAV::Level::Info, "Clicked."); }));

  SendDeleteWindow(xwindow);
  ASSERT_TRUE(Frames([&] { return log.Has(TAV::Level::Info, "Destroyed."); }));
  int rounds = 0;
  Frames([&] { return ++rounds > 20; });
  const std::vector<std::string> messages = log.Messages();
  for (const char* line : {"Clicked.", "Closed.", "Destroyed."})
    EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;
  EXPECT_FALSE(window->GetWidget());
  EXPECT_EQ(GUI::g_Windows.size(), 0);
  EXPECT_TRUE(GUI::Func_PluginDone());
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

}  // namespace
}  // namespace tavtest
