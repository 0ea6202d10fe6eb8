// The GUI plug-in's lifecycle nodes, its tick with the released-widget
// queue and its message pump, on the registry of both description files.
#include <gtest/gtest.h>

#include "GUIAPIFixture.h"
#include "engine/lua/Engine.h"
#include "model/callback/WaitCallback.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamVariants.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/lifecycle/SerialChecks.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/selftest/SelfTests.h"
#include "toolkit/Application.h"

namespace tavtest {
namespace {

using GUI::Config;
using GUI::Window;
using GUI::WindowResource;
using TAV::StrongPtr;

using GUILifecycle = GUIAPI;

// Headless, the screen measures 96 DPI; until then Dpi holds 0. Each call
// logs its two steps and appends one log callback, on "GUI.LogCallback".
TEST_F(GUILifecycle, PluginInitMeasuresTheDpiAndAddsOneLogCallbackPerCall) {
  EXPECT_EQ(Root::SystemInfo::Get_Dpi(), 0);
  LogCapture log;
  GUI::Func_PluginInit();
  EXPECT_EQ(Root::SystemInfo::Get_Dpi(), 96);
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Initializing VELK."));
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Determining DPI."));
  ASSERT_EQ(Root::Log::s_LogCallbacks.size(), 1);
  EXPECT_EQ(Root::Log::s_LogCallbacks[0].m_Function.lock(), Node("GUI.LogCallback"));
  GUI::Func_PluginInit();
  EXPECT_EQ(Root::Log::s_LogCallbacks.size(), 2);
  // The log calls it with each entry, and it lets the application go on.
  log.Reset();
  TAV::Log(0, TAV::Level::Info, "after the callbacks");
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"after the callbacks"});
  EXPECT_TRUE(GUI::Func_LogCallback(Root::LogEntry(2, TAV::Level::Info, "no box")));
}

// A window resource of the plug-in's class that counts its starts (the
// object resource's last step of a start is Finish).
class CountingResource : public WindowResource {
 public:
  void Func_Finish(const StrongPtr<TAV::Abstract>&) override { ++finished; }
  int finished = 0;
};

StrongPtr<CountingResource> ProjectWindowResource(const char* name, bool autoLoad) {
  StrongPtr<CountingResource> resource = TAV::NewPtr<CountingResource>();
  resource->m_Name = name;
  resource->m_AutoLoad = autoLoad;
  resource->Set_Object(Window::Func__New());
  // Loaded: its object is in the internal format.
  StrongPtr<Root::RFInternal> internal = Root::RFInternal::Func__New();
  internal->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  resource->m_Formats.push_back(internal);
  Root::SystemInfo::Func__Add_Resources(resource);
  return resource;
}

TEST_F(GUILifecycle, ValidateAsksForAStartingWindowOrAnAppStart) {
  struct Case {
    const char* what;
    bool starting, unresolved, appStart;
    bool answer;
    int level;  // of the one message, -1 for none
    const char* message;
  };
  const Case cases[] = {
      {"nothing to start with", false, false, false, false, TAV::Level::Warning,
       "No starting window has been set in \"Project Options\"."},
      {"App.Start alone", false, false, true, true, -1, ""},
      {"a resolved starting window", true, false, false, true, -1, ""},
      {"an unresolved starting window", true, true, true, false, TAV::Level::Error,
       "Starting window in \"Project Options\" is not valid: Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.appStart) {
      NodePtr app = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "App");
      AddNode(app, Kind::E_function, "Start");
    }
    StrongPtr<Config> config = Config::Func__New();
    StrongPtr<CountingResource> main = ProjectWindowResource("Main", false);
    StrongPtr<Root::Config> domain = Root::Config::Func__New();
    if (c.unresolved) main->m_UnresolvedDomain = domain;
    if (c.starting) config->m_StartingWindow = main;
    LogCapture log;
    EXPECT_EQ(GUI::Func_PluginValidate(config), c.answer);
    if (c.level < 0) {
      EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
    } else {
      ASSERT_EQ(log.Count(), 1u);
      EXPECT_TRUE(log.Has(c.level, c.message)) << log.Messages().front();
    }
    if (NodePtr app = mAPI->Find("App")) mAPI->GetRootNode()->Func__Remove_Children(app);
    Root::SystemInfo::Edit_Resources().clear();
  }
}

// The automatic resources and the starting one start, the others do not;
// the paths granted by file dialogs are withdrawn.
TEST_F(GUILifecycle, StartStartsTheAutomaticAndTheStartingWindowResources) {
  StrongPtr<CountingResource> automatic = ProjectWindowResource("Automatic", true);
  StrongPtr<CountingResource> starting = ProjectWindowResource("Starting", false);
  StrongPtr<CountingResource> other = ProjectWindowResource("Other", false);
  StrongPtr<Config> config = Config::Func__New();
  config->m_StartingWindow = starting;
  Root::gGrantedPaths.push_back("/chosen/file.txt");
  LogCapture log;
  GUI::Func_PluginStart(config);
  EXPECT_EQ(automatic->finished, 1);
  EXPECT_EQ(starting->finished, 1);
  EXPECT_EQ(other->finished, 0);
  EXPECT_EQ(Root::gGrantedPaths.size(), 0);
  EXPECT_EQ(log.Count(), 0u);
}

// A script reaches both with an empty configuration (Root.null): reported
// at Error, and the call goes on (the checked dereference would stop).
TEST_F(GUILifecycle, AnEmptyConfigurationIsReportedAndTheCallGoesOn) {
  StrongPtr<CountingResource> automatic = ProjectWindowResource("Automatic", true);
  StrongPtr<CountingResource> other = ProjectWindowResource("Other", false);
  StrongPtr<CountingResource> another = ProjectWindowResource("Another", false);
  const std::vector<std::string> reported = {"Unexpected null pointer of type: GUI.Config"};
  {
    LogCapture log;
    GUI::Func_PluginStart({});
    EXPECT_EQ(automatic->finished, 1);
    EXPECT_EQ(other->finished + another->finished, 0);
    EXPECT_EQ(log.Messages(), reported);
    EXPECT_TRUE(log.Has(TAV::Level::Error, reported[0]));
  }
  {
    LogCapture log;
    EXPECT_FALSE(GUI::Func_PluginValidate({}));
    EXPECT_EQ(log.Messages(), reported);
  }
  // Called as the engine calls it: through the node's native invoker.
  LogCapture log;
  Root::StreamMemory arguments;
  arguments.Func_WritePointer({});
  EXPECT_FALSE(Node("GUI.PluginValidate")->Func_CallBool(arguments, {}));
  EXPECT_EQ(log.Messages(), reported);
}

TEST_F(GUILifecycle, DoneWaitsForUnfinishedResourcesAndVisibleWindowsOfTheCurrentHost) {
  TAV::gEngine = new TAV::Engine();
  EXPECT_TRUE(GUI::Func_PluginDone());
  StrongPtr<Window> window = Window::Func__New();
  window->SetEngine(TAV::gEngine);
  window->Set_Visible(false);
  GUI::g_Windows.push_back(window);
  EXPECT_TRUE(GUI::Func_PluginDone());
  window->Set_Visible(true);
  EXPECT_FALSE(GUI::Func_PluginDone());
  // A visible window of another host does not hold the application.
  TAV::Engine other;
  window->SetEngine(&other);
  EXPECT_TRUE(GUI::Func_PluginDone());
  // An unfinished window resource does.
  StrongPtr<CountingResource> pending = ProjectWindowResource("Pending", false);
  StrongPtr<Root::RFMemoryFiles> format = Root::RFMemoryFiles::Func__New();
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  pending->m_Formats.push_back(format);
  EXPECT_FALSE(GUI::Func_PluginDone());
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  EXPECT_TRUE(GUI::Func_PluginDone());
}

// Overwrite copies the other window's state (its host too) and keeps the
// window's own self reference.
TEST_F(GUILifecycle, AWindowIsOverwrittenFromAnotherWindow) {
  TAV::Engine host;
  StrongPtr<Window> source = Window::Func__New();
  source->SetEngine(&host);
  source->Set_Visible(false);
  StrongPtr<Window> target = Window::Func__New();
  LogCapture log;
  target->Overwrite(source);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_FALSE(target->Get_Visible());
  EXPECT_EQ(target->GetHostEngine(), &host);
  EXPECT_EQ(target->mWeakThis.lock().Ptr(), static_cast<TAV::Abstract*>(target.Ptr()));
}

TEST_F(GUILifecycle, StopDoesNothing) {
  LogCapture log;
  const int ticks = Root::SystemInfo::s_Ticks.size();
  GUI::Func_PluginStop();
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks);
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
}

// A widget whose deletion releases another: the whole batch goes, the
// widget released meanwhile waits for the next tick.
class ReleasingWidget : public gui_widget {
 public:
  ReleasingWidget(int* deleted, gui_widget* releases) : mDeleted(deleted), mReleases(releases) {}
  ~ReleasingWidget() override {
    ++*mDeleted;
    GUI::ReleaseWidget(mReleases);
  }

 private:
  int* mDeleted;
  gui_widget* mReleases;
};

TEST_F(GUILifecycle, TheTickDeletesItsWholeBatchAndLeavesWhatItQueuedForTheNext) {
  int deleted = 0;
  auto* later = new ReleasingWidget(&deleted, nullptr);
  GUI::ReleaseWidget(new ReleasingWidget(&deleted, later));
  GUI::ReleaseWidget(nullptr);
  GUI::ReleaseWidget(new ReleasingWidget(&deleted, nullptr));
  GUI::s_ClipboardCacheKey = platform::ui::MemoryHandle{7};
  GUI::Func_Tick();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(GUI::s_ReleasedWidgets, std::vector<gui_widget*>{later});
  EXPECT_EQ(GUI::s_ClipboardCacheKey, platform::ui::kNoMemory);
  GUI::Func_Tick();
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
}

// A widget released while one of its events is still being delivered (its
// control let it go in that event and pumped, which ran the tick) waits for
// a tick after the delivery.
TEST_F(GUILifecycle, TheTickKeepsAWidgetWhoseEventIsStillDelivered) {
  int deleted = 0;
  auto* widget = new ReleasingWidget(&deleted, nullptr);
  {
    const gui_delivery delivery(widget);
    GUI::ReleaseWidget(widget);
    GUI::Func_Tick();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(GUI::s_ReleasedWidgets, std::vector<gui_widget*>{widget});
  }
  GUI::Func_Tick();
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
}

// An idle listener that pumps again, as a tick calling "GUI.DoEvents" from
// the idle step does: the nesting ends, the deepest calls only dispatch.
class PumpingListener : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t) override {
    ++idles;
    GUI::Func_DoEvents();
  }
  int idles = 0;
};

TEST_F(GUILifecycle, DoEventsFromItsOwnIdleStepEnds) {
  PumpingListener listener;
  gui_application* application = gui_application::instance();
  application->add_listener(&listener, 77, false, false);
  GUI::Func_DoEvents();
  application->remove_listener(&listener, 77);
  EXPECT_EQ(listener.idles, 3);
}

// The terminate step posts the toolkit's quit message and takes back the
// script wait pump that the init step installed. A run may end before its
// next frame: the widgets released so far are deleted then.
TEST_F(GUILifecycle, TerminatePostsTheQuitMessageAndRemovesTheScriptWaitPump) {
  GUI::Func_PluginInit();
  EXPECT_NE(TAV::GetScriptWaitPump(), nullptr);
  EXPECT_FALSE(platform::ui::QuitPending());
  int deleted = 0;
  GUI::ReleaseWidget(new ReleasingWidget(&deleted, nullptr));
  GUI::Func_PluginTerminate();
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  EXPECT_EQ(TAV::GetScriptWaitPump(), nullptr);
  EXPECT_TRUE(platform::ui::QuitPending());
  gui_application::instance()->dispatch_pending();
  EXPECT_FALSE(platform::ui::QuitPending());
  // The pump took it; the process's later pumps run as before.
  gui_quit_flag = false;
}

// GUI.PluginInit adds the GUI's entries of Root.TestSerial once however often
// it runs, and the test node passes with them: the path checks on menu bars
// and a label, then their round trips.
TEST_F(GUILifecycle, PluginInitAddsTheSerialChecksAndTheTestPasses) {
  GUI::Func_PluginInit();
  GUI::Func_PluginInit();
  std::vector<std::string> names;
  for (const Root::SerialRoundTrip& trip : Root::gSerialRoundTrips) names.push_back(trip.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GUI.Menubar paths", "GUI.Menubar inner size", "GUI.Label font",
                                             "GUI.Menubar", "GUI.Label"}));
  LogCapture log;
  Root::StreamVariants arguments;
  Node("Root.TestSerial")->Func_Call(arguments, {});
  EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// The menu bar's path checks write through a path: the sub-menu ends with a
// new menu of its own.
TEST_F(GUILifecycle, TheMenubarPathChecksWriteAMenuIntoTheSubMenu) {
  const StrongPtr<GUI::Menubar> bar = GUI::NewSerialCheckMenubar();
  GUI::CheckMenubarPaths(*bar);
  const StrongPtr<GUI::Menu> inner = bar->Func__GetAt_Menus(0)->Func__GetAt_Menus(0);
  ASSERT_EQ(inner->Func__Size_Menus(), 1);
  ASSERT_TRUE(inner->Func__GetAt_Menus(0));
  EXPECT_EQ(inner->Func__GetAt_Menus(0)->GetType(false).lock(), GUI::Menu::sType.lock());
}

using GUILifecycleDeathTest = GUILifecycle;

// A menu bar whose first menu has two sub-menus fails that check, by its text.
TEST_F(GUILifecycleDeathTest, AMenubarOfAnotherShapeFailsItsSerialCheck) {
  GUI::Func_PluginInit();
  Root::AddSerialRoundTrip({"GUI.Menubar paths",
                            [] {
                              StrongPtr<GUI::Menubar> bar = GUI::NewSerialCheckMenubar();
                              bar->Func__GetAt_Menus(0)->Func__Add_Menus(GUI::Menu::Func__New());
                              return StrongPtr<TAV::Abstract>(bar);
                            },
                            nullptr, nullptr, &GUI::CheckMenubarPaths});
  EXPECT_EXIT(Root::Func_TestSerial(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Failed assertion: menubarA->Func__GetAt_Menus\\(0\\)->Func__Size_Menus\\(\\) == 1\n");
}

}  // namespace
}  // namespace tavtest
