// The branding splash on the headless window system, with frames on a fake
// clock that the pump's idle step runs: its window, its life of five seconds
// of frames, and the kit's logo, which the script engine's file rule would
// refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "GUIAPIFixture.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/lifecycle/Splash.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
using TAV::StrongPtr;

using GUISplash = FakeFrameOver<GUIWidgets>;

// What each frame saw of the splash.
struct Seen {
  bool shown = false;
  ui::Rect client, window;
  bool topmost = false, active = false;
  String caption, text;
  bool pictureEmpty = false;
};

// The engine's idle step for the test: one frame of half a second.
class Frames : public gui_event_handler {
 public:
  explicit Frames(GUISplash& test) : mTest(test) {}
  void on_idle(gui_event&, std::intptr_t) override;
  std::vector<Seen> seen;

 private:
  GUISplash& mTest;
};

class GUISplashTest : public GUISplash {
 public:
  void Frame() { RunFrame(0.5); }
};

void Frames::on_idle(gui_event&, std::intptr_t) {
  Seen now;
  if (GUI::g_Windows.size() == 1 && GUI::g_Windows[0] && GUI::g_Windows[0]->GetWidget()) {
    GUI::Window& window = *GUI::g_Windows[0];
    const ui::WindowHandle handle = window.GetWidget()->get_handle();
    now.shown = ui::IsWindowVisible(handle);
    now.client = ui::GetClientRect(handle);
    now.window = ui::GetWindowRect(handle);
    now.topmost = ui::GetWindowExStyle(handle) & ui::ExStyle::Topmost;
    now.active = ui::GetActiveWindow() == handle;
    now.caption = window.Get_Caption();
    if (window.m_Children.size() == 1 && window.m_Children[0]->m_Children.size() == 2) {
      auto* label = dynamic_cast<GUI::Label*>(window.m_Children[0]->m_Children[0].Ptr());
      auto* picture = dynamic_cast<GUI::Picture*>(window.m_Children[0]->m_Children[1].Ptr());
      if (label) now.text = label->Get_Text();
      if (picture) now.pictureEmpty = !picture->Get_Image().lock();
    }
  }
  seen.push_back(now);
  static_cast<GUISplashTest&>(mTest).Frame();
}

TEST_F(GUISplashTest, TheSplashLivesForFiveSecondsOfFramesAboveEveryWindowAndInactive) {
  const String name = Root::SystemInfo::Get_AppName();
  Root::SystemInfo::Set_AppName("Splashing");
  StartFrames();
  Frames frames(*this);
  gui_application::instance()->add_listener(&frames, 0, false, false);
  LogCapture log;
  GUI::ShowBrandingSplash("Powered By");
  gui_application::instance()->remove_listener(&frames, 0);
  // Ten frames of half a second; each saw the splash.
  ASSERT_EQ(frames.seen.size(), 10u);
  const ui::Rect desktop = ui::GetClientRect(ui::GetDesktopWindow());
  for (const Seen& seen : frames.seen) {
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.client.Width(), 180);
    EXPECT_EQ(seen.client.Height(), 300);
    EXPECT_NEAR((seen.window.left + seen.window.right) / 2, desktop.Width() / 2, 16);
    EXPECT_NEAR((seen.window.top + seen.window.bottom) / 2, desktop.Height() / 2, 16);
    EXPECT_TRUE(seen.topmost);
    EXPECT_FALSE(seen.active);
    EXPECT_EQ(seen.caption, "Splashing");
    EXPECT_EQ(seen.text, "Powered By");
    // No logo beside the tests: the picture stays empty, and nothing is logged.
    EXPECT_TRUE(seen.pictureEmpty);
  }
  // Then it is gone.
  EXPECT_EQ(GUI::g_Windows.size(), 0);
  EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
  Root::SystemInfo::Set_AppName(name);
}

// The start shows the splash before the loop listens to the pump's idle
// step: the splash runs the frames itself, whose sleeps (on the fake clock)
// add up to its five seconds.
TEST_F(GUISplashTest, WithoutAnIdleListenerTheSplashRunsItsOwnFrames) {
  GUI::ShowBrandingSplash("Made With");
  int64_t slept = 0;
  for (int64_t nanoseconds : mSlept) slept += nanoseconds;
  EXPECT_GE(slept, 5000000000 - 1000000);
  EXPECT_LE(slept, 5000000000 + 1000000);
  EXPECT_EQ(GUI::g_Windows.size(), 0);
}

// The logo lies under the application root, outside the data root: while
// the script engine exists its file rule refuses it, the splash's lookup
// reads it by the rule of the kit's own files, silently. A package entry of
// that path comes first.
TEST_F(GUISplashTest, TheLogoIsReadFromTheApplicationRootWhileTheEngineExists) {
  TAV::gEngine = new TAV::Engine();
  const String root = Root::Filesystem::Get_RootPath();
  const String folder = root + "/Editor/Res/General";
  const bool existed = TAV::IsDirectory(root + "/Editor");
  LogCapture log;
  EXPECT_FALSE(GUI::LoadBrandingLogo());
  TAV::CreateFolders(folder);
  // A 1 x 1 PNG.
  const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                               0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                               0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
                               0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  ASSERT_TRUE(TAV::SaveFile(folder + "/logo.png", String(reinterpret_cast<const char*>(png), sizeof png)));
  StrongPtr<Root::Image> logo = GUI::LoadBrandingLogo();
  ASSERT_TRUE(logo);
  ASSERT_EQ(logo->m_Formats.size(), 1);
  auto* files = dynamic_cast<Root::RFMemoryFiles*>(logo->m_Formats[0].Ptr());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->m_Files.size(), 1);
  EXPECT_EQ(files->m_Files[0].m_Stream.Get_Data().size(), sizeof png);
  EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
  std::filesystem::remove_all(existed ? folder + "/logo.png" : root + "/Editor");
  delete TAV::gEngine;
  TAV::gEngine = nullptr;
}

}  // namespace
}  // namespace tavtest
