// A project started in this process as start-up starts it, on a real
// display: its starting window appears as an X window titled by its
// caption, an XTest click on its button runs the button's Clicked script,
// and the close protocol raises Closed and Destroyed once each, after which
// the GUI's done-test lets the application end. A starting window whose
// pictures show images of the package shows their pixels. A toolbar's
// tool whose Clicked script replaces the tools runs it, then Selected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GUIRegistry.h"
#include "ToolkitX11Fixture.h"
#include "base/Log.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "engine/start/StartUp.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/controls/Toolbar.h"
#include "toolkit/Toolbar.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Image.h"
#include "toolkit/StaticImage.h"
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

// Two images of the package (the vector image's stored form lists its GUI
// format beside its data) in two pictures of the starting window.
const char kPicturesProject[] =
    "<Root><Object><Root.Project><Resources>"
    "<Root.Image Name=\"picture\" FolderPath=\"Images\"><Formats><Root.RFPackageEntry/></Formats></Root.Image>"
    "<Root.Image Name=\"vector\" FolderPath=\"Images\"><Formats><Root.RFPackageEntry/><GUI.RFImage/></Formats>"
    "</Root.Image>"
    "<GUI.WindowResource Name=\"Main\" Type=\"GUI.Window\"><Object>"
    "<GUI.Window Name=\"Main\" Caption=\"In-process pictures\"><Size X=\"200\" Y=\"100\"/>"
    "<Children><GUI.Container Name=\"Row\" ContainerStyle=\"Horizontal\" Alignment=\"ExpandH,ExpandV\"><Children>"
    "<GUI.Picture Name=\"Raster\" Image=\"Images/picture\" Alignment=\"ExpandH,ExpandV\"/>"
    "<GUI.Picture Name=\"Vector\" Image=\"Images/vector\" Alignment=\"ExpandH,ExpandV\"/>"
    "</Children></GUI.Container></Children></GUI.Window>"
    "</Object><Formats><Root.RFInternal/></Formats></GUI.WindowResource></Resources>"
    "<Plugins Plugin=\"Root\"><Config><Root.RootConfig BrandingType=\"NoBranding\"/></Config></Plugins>"
    "<Plugins Plugin=\"GUI\"><Config><GUI.Config StartingWindow=\"Main\"/></Config></Plugins>"
    "</Root.Project></Object></Root>";

// A starting window holding a toolbar whose first tool's Clicked script
// replaces the toolbar's tools during its own click; Selected logs the
// clicked tool's ID and text.
const char kToolbarProject[] =
    "<Root><Object><Root.Project><Resources>"
    "<GUI.WindowResource Name=\"Main\" Type=\"GUI.Window\"><Object>"
    "<GUI.Window Name=\"Main\" Caption=\"In-process toolbar\"><Size X=\"240\" Y=\"100\"/>"
    "<Children><GUI.Toolbar Name=\"Tools\" Alignment=\"ExpandH\">"
    "<Event_Selected Language=\"Lua\" Code=\"Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, "
    "'Selected ' .. ID .. ' ' .. Text .. '.'))\"/>"
    "<Tools><GUI.ToolbarTool Text=\"First\" ToolID=\"11\">"
    "<Event_Clicked Language=\"Lua\" Code=\"" TAV_LOG_LINE("Clicked.")
    " local fresh = GUI.ToolbarTool._New() fresh.Text = 'Fresh' local bar = this.Toolbar bar:_Clear_Tools() "
    "bar:_Add_Tools(fresh)\"/>"
    "</GUI.ToolbarTool><GUI.ToolbarTool Text=\"Second\"/></Tools>"
    "</GUI.Toolbar></Children></GUI.Window>"
    "</Object><Formats><Root.RFInternal/></Formats></GUI.WindowResource></Resources>"
    "<Plugins Plugin=\"Root\"><Config><Root.RootConfig BrandingType=\"NoBranding\"/></Config></Plugins>"
    "<Plugins Plugin=\"GUI\"><Config><GUI.Config StartingWindow=\"Main\"/></Config></Plugins>"
    "</Root.Project></Object></Root>";

// A 40 x 20 document filled with one colour.
const char kVectorSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#2040c0"/></svg>)";

class GUIX11Project : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    ToolkitX11Fixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    mAPI = StartGUIRegistry();
    // The plug-in list that the project's entries name.
    for (const char* name : {"Root", "GUI"}) {
      TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
      plugin->m_Name = name;
      Root::g_Plugins.push_back(plugin);
    }
  }
  void TearDown() override {
    Root::gPackage.reset();
    if (!mFolder.empty()) std::filesystem::remove_all(Root::Filesystem::Get_RootPath() + "/" + mFolder);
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
      EndGUIRegistry(mAPI);
      Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
    }
    ToolkitX11Fixture::TearDown();
  }

  // Start-up's steps from the project on, in this process: the project,
  // the GUI's initialisation, the script host and the registration that
  // starts the plug-ins.
  void StartProject(const char* xml = kProject) {
    Root::gProject = TAV::StaticCast<Root::Project>(
        Root::Text::Func_ReadXMLObject(xml, Root::Project::sType.lock(), true));
    ASSERT_TRUE(Root::gProject);
    TAV::BindPackageEntries(*Root::gProject);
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

  // The package "app.tav" in a folder of the test's own under the
  // application root, opened as start-up opens it, with these payloads.
  void OpenPackage(const std::vector<std::pair<String, String>>& payloads) {
    mFolder = "GUIX11Project." + std::to_string(getpid());
    std::filesystem::create_directories(Root::Filesystem::Get_RootPath() + "/" + mFolder);
    Root::PackageWriter writer;
    for (const auto& [uri, bytes] : payloads) writer.AddPayload(uri, {bytes});
    ASSERT_TRUE(TAV::SaveFile(Root::Filesystem::Get_RootPath() + "/" + mFolder + "/app.tav", writer.Finish()));
    Root::gPackage = Root::Package::Func__New();
    ASSERT_TRUE(Root::gPackage->Open(mFolder + "/app.tav"));
  }

  TAV::API* mAPI = nullptr;
  String mFolder;
};

// The control of that name in the tree under the control.
TAV::StrongPtr<GUI::Control> Named(const TAV::StrongPtr<GUI::Control>& under, const String& name) {
  if (!under || under->m_Name == name) return under;
  for (const TAV::StrongPtr<GUI::Control>& child : under->m_Children)
    if (TAV::StrongPtr<GUI::Control> found = Named(child, name)) return found;
  return {};
}

// What a picture's widget shows; none before it shows anything.
const gui_image* ShownBy(const TAV::StrongPtr<GUI::Control>& picture) {
  const auto* widget = picture ? dynamic_cast<const gui_staticimage*>(picture->GetWidget()) : nullptr;
  const gui_image* image = widget ? widget->get_image() : nullptr;
  return image && image->get_data() ? image : nullptr;
}

// A pixel of a shown raster (32 bits a pixel) as ARGB.
std::uint32_t ShownPixel(const gui_image& image, int x, int y) {
  const std::uint8_t* p = image.get_data() + (static_cast<std::size_t>(y) * image.get_size().get_width() + x) * 4;
  const bool bgra = image.get_format() == 4;
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{bgra ? p[2] : p[0]} << 16) | (std::uint32_t{p[1]} << 8) |
         (bgra ? p[0] : p[2]);
}

TEST_F(GUIX11Project, PicturesOfPackedImagesShowTheirPixelsOnTheDisplay) {
  // The PNG bytes as the image format writes them: 4 x 2 opaque red.
  TAV::StrongPtr<Root::Image> red = GUI::Func_CreateImage(4, 2, Root::Color(255, 0, 0, 255), true);
  TAV::StrongPtr<Root::RFMemoryFiles> png = Root::RFMemoryFiles::Func__New();
  ASSERT_TRUE(GUI::RFImage::Of(red)->Func_Export(png));
  OpenPackage({{"Images/picture", png->m_Files[0].m_Stream.Get_Data()}, {"Images/vector", kVectorSvg}});
  LogCapture log;
  testing::internal::CaptureStderr();
  StartProject(kPicturesProject);
  std::uint64_t xwindow = 0;
  TAV::StrongPtr<GUI::Control> raster, vector;
  const bool shown = Frames([&] {
    if (GUI::g_Windows.size() != 1) return false;
    raster = Named(GUI::g_Windows[0], "Raster");
    vector = Named(GUI::g_Windows[0], "Vector");
    return (xwindow = FindXWindow("In-process pictures")) != 0 && IsMapped(xwindow) && ShownBy(raster) &&
           ShownBy(vector);
  });
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(shown);
  const gui_image& rasterShown = *ShownBy(raster);
  EXPECT_EQ(rasterShown.get_size(), gui_size(4, 2));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 1}}) EXPECT_EQ(ShownPixel(rasterShown, x, y), 0xFFFF0000u);
  // The document drawn at the picture's own size.
  const gui_image& vectorShown = *ShownBy(vector);
  const Root::Vector2 size = vector->Get_Size().Get_ScaleDpi();
  EXPECT_NEAR(vectorShown.get_size().get_width(), size.m_X, 1.0);
  EXPECT_NEAR(vectorShown.get_size().get_height(), size.m_Y, 1.0);
  EXPECT_EQ(ShownPixel(vectorShown, vectorShown.get_size().get_width() / 2, vectorShown.get_size().get_height() / 2),
            0xFF2040C0u);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  // Nothing but the kit's echo of the log ("[Level] message") on the terminal.
  std::size_t begin = 0;
  while (begin < errors.size()) {
    EXPECT_EQ(errors[begin], '[') << errors.substr(begin);
    const std::size_t end = errors.find('\n', begin);
    begin = end == std::string::npos ? errors.size() : end + 1;
  }
}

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

TEST_F(GUIX11Project, AToolsClickedScriptReplacesItsToolbarsToolsThenSelectedRuns) {
  LogCapture log;
  StartProject(kToolbarProject);
  std::uint64_t xwindow = 0;
  TAV::StrongPtr<GUI::Toolbar> toolbar;
  ASSERT_TRUE(Frames([&] {
    if (GUI::g_Windows.size() != 1) return false;
    toolbar = TAV::DynamicCast<GUI::Toolbar>(Named(GUI::g_Windows[0], "Tools"));
    return (xwindow = FindXWindow("In-process toolbar")) != 0 && IsMapped(xwindow) && toolbar && toolbar->GetWidget();
  }));
  ASSERT_EQ(toolbar->Func__Size_Tools(), 2);
  const TAV::StrongPtr<GUI::ToolbarTool> first = toolbar->Func__GetAt_Tools(0);
  platform::ui::Rect rect{};
  ASSERT_TRUE(platform::ui::GetToolbarButtonRect(toolbar->GetWidget()->get_handle(),
                                                 reinterpret_cast<std::uintptr_t>(first->m_Tool.get()), &rect));
  const platform::ui::Point at = platform::ui::ClientToScreen(
      toolbar->GetWidget()->get_handle(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  ASSERT_TRUE(Frames([&] { return log.Has(TAV::Level::Info, "Selected 11 First."); }));
  const std::vector<std::string> messages = log.Messages();
  const auto clicked = std::find(messages.begin(), messages.end(), "Clicked.");
  const auto selected = std::find(messages.begin(), messages.end(), "Selected 11 First.");
  EXPECT_LT(clicked, selected);
  ASSERT_EQ(toolbar->Func__Size_Tools(), 1);
  EXPECT_EQ(toolbar->Func__GetAt_Tools(0)->Get_Text(), "Fresh");
  EXPECT_EQ(toolbar->Bar()->get_tools().size(), 1u);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
}

}  // namespace
}  // namespace tavtest
