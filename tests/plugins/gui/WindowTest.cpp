// GUI.Window on the headless window system: its frame's decorations and
// title, branding, display state, showing (modal too), closing, the Opened
// and Destroyed events, "GUI.Windows", its DPI geometry and the Tab order of
// its controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "EventFixture.h"
#include "base/serial/SerialXML.h"
#include "engine/lua/Defer.h"
#include "kit/LogCapture.h"
#include "model/callback/WaitCallback.h"
#include "model/project/Project.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/timer/Timer.h"
#include "toolkit/Label.h"
#include "toolkit/Window.h"

namespace tavtest {
namespace {

using GUI::Window;
using WindowPtr = TAV::StrongPtr<Window>;
using Display = Window::Enum_DisplayState;
namespace ui = platform::ui;

class Windows : public GUIEvents {
 protected:
  // The per-frame step measures its frames on this test's clock.
  void SetUp() override {
    GUIEvents::SetUp();
    Root::SystemInfo::s_Ticked = false;
  }
  void TearDown() override {
    Root::SystemInfo::s_WaitCallbacks.clear();
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    GUIEvents::TearDown();
  }
  static WindowPtr NewWindow(const String& caption = "Main") {
    WindowPtr window = Window::Func__New();
    window->m_Name = "W";
    window->m_Caption = caption;
    window->m_Size = {240, 120};
    return window;
  }
  // The application project with the Root plug-in's branding.
  static void Brand(Root::Enum_BrandingType type, int label) {
    TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    TAV::StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
    config->m_BrandingType = static_cast<int32_t>(type);
    config->m_BrandingLabel = label;
    entry.Set_Config(config);
    project->m_Plugins.push_back(entry);
    Root::SystemInfo::Set_AppProject(project);
  }
  static ui::WindowHandle Handle(const Window& window) { return window.GetWidget()->get_handle(); }
  static bool Listed(const Window& window) {
    for (const WindowPtr& listed : GUI::g_Windows)
      if (listed.Ptr() == &window) return true;
    return false;
  }
  // Asks the frame to close, as its close box does.
  void Close(const Window& window) {
    ui::SendMessage(Handle(window), ui::Message::Close, 0, 0);
    Drain();
  }
  static void Cancel(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                     const TAV::Array<Root::Variant>& arguments) {
    Record(std::move(object), std::move(owner), arguments);
    Root::SystemInfo::Set_CancelEvent(true);
  }
};

// The decorations: the frame's style word and what the layer makes of it;
// none of those members is stored while it keeps its default.
TEST_F(Windows, TheFrameCarriesTheBoxesTheBorderTheCaptionAndTheTaskbarButton) {
  const struct {
    const char* what;
    bool boxes, resizable, taskbar;
    const char* caption;
    std::uint32_t has, lacks, exHas, exLacks;
  } cases[] = {
      {"new", true, true, false, "Main",
       ui::Style::Caption | ui::Style::MinimizeBox | ui::Style::MaximizeBox | ui::Style::SizingFrame |
           ui::Style::SystemMenu,
       0, 0, ui::ExStyle::AppWindow},
      {"borderless", false, false, false, "", 0,
       ui::Style::Caption | ui::Style::SizingFrame | ui::Style::MinimizeBox | ui::Style::MaximizeBox, 0,
       ui::ExStyle::AppWindow},
      {"borderless with taskbar", false, false, true, "", 0, ui::Style::Caption | ui::Style::SizingFrame,
       ui::ExStyle::AppWindow, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPtr window = NewWindow(c.caption);
    window->m_MinimizeBox = window->m_MaximizeBox = window->m_CloseBox = c.boxes;
    window->m_Resizable = c.resizable;
    window->m_Taskbar = c.taskbar;
    window->Func_Show(nullptr, false);
    ASSERT_NE(window->GetWidget(), nullptr);
    const std::int32_t style = window->GetWidget()->get_style();
    EXPECT_EQ((style & GUI_WINDOW_APPWINDOW) != 0, c.taskbar);
    EXPECT_EQ((style & (GUI_WINDOW_CLOSEBOX | GUI_WINDOW_MINIMIZEBOX | GUI_WINDOW_MAXIMIZEBOX)) != 0, c.boxes);
    const std::uint32_t layer = ui::GetWindowStyle(Handle(*window));
    const std::uint32_t exLayer = ui::GetWindowExStyle(Handle(*window));
    EXPECT_EQ(layer & c.has, c.has);
    EXPECT_EQ(layer & c.lacks, 0u);
    EXPECT_EQ(exLayer & c.exHas, c.exHas);
    EXPECT_EQ(exLayer & c.exLacks, 0u);
    window->Func_Destroy();
  }
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = NewWindow("");
  xml.SerializeDynamic("Object", object);
  for (const char* member : {"MinimizeBox", "MaximizeBox", "CloseBox", "Resizable", "Taskbar", "Caption", "Display",
                             "Icon", "API", "Resource"})
    EXPECT_EQ(xml.GetText().find(member), String::npos) << member << "\n" << xml.GetText();
}

// Title branding shows on the frame and never in the caption the
// application reads; other branding leaves the title alone.
TEST_F(Windows, ABrandedTitleReadsBackAsTheCaptionTheApplicationSet) {
  using Type = Root::Enum_BrandingType;
  const struct {
    Type type;
    int label;
    const char* caption;
    const char* title;
  } cases[] = {
      {Type::E_WindowTitles_GameSplash, 1, "Main", "Main - Powered By Tavoria"},
      {Type::E_WindowTitles_GameSplash, 0, "", "Made With Tavoria"},
      {Type::E_WindowTitles_GameSplash, 0, "Editor", "Editor - Made With Tavoria"},
      {Type::E_NoBranding, 1, "Main", "Main"},
      {Type::E_WindowLabels, 1, "Main", "Main"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Brand(c.type, c.label);
    WindowPtr window = NewWindow(c.caption);
    window->Func_Create();
    EXPECT_EQ(window->GetWidget()->get_text(), c.title);
    EXPECT_EQ(window->Get_Caption(), c.caption);
    // A new caption is branded the same way.
    window->Set_Caption(c.caption);
    EXPECT_EQ(window->GetWidget()->get_text(), c.title);
    EXPECT_EQ(window->m_Caption, c.caption);
    window->Func_Destroy();
  }
}

// WindowLabels: the content above a grey footer naming the product.
TEST_F(Windows, LabelBrandingPutsTheFirstChildAboveAGreyFooter) {
  Brand(Root::Enum_BrandingType::E_WindowLabels, 0);
  WindowPtr window = NewWindow();
  TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
  window->Func__Add_Children(label);
  window->Func_Create();
  const auto& content = static_cast<gui_container*>(window->GetWidget())->get_children();
  ASSERT_EQ(content.size(), 1u);
  const auto* box = static_cast<gui_container*>(content.front());
  ASSERT_EQ(box->get_children().size(), 2u);
  EXPECT_EQ(box->get_children().front(), label->GetWidget());
  const gui_widget* footer = box->get_children().back();
  EXPECT_EQ(footer->get_text(), "Made With Tavoria");
  EXPECT_EQ(footer->get_background(), gui_color(45, 45, 45, 255));
  EXPECT_EQ(footer->get_foreground(), gui_color(200, 200, 200, 255));
}

// With the footer, children added and taken out at run time join and leave
// the box above it; a child taken out keeps its widget when the window goes.
TEST_F(Windows, ChildrenAddedOrRemovedAtRunTimeJoinAndLeaveTheFootersBox) {
  Brand(Root::Enum_BrandingType::E_WindowLabels, 0);
  WindowPtr window = NewWindow();
  window->Func_Create();
  const auto* box = static_cast<gui_container*>(static_cast<gui_container*>(window->GetWidget())->get_children().front());
  const auto inBox = [box](const gui_widget* widget) {
    const auto& children = box->get_children();
    return std::count(children.begin(), children.end(), widget);
  };
  TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
  window->Func__Add_Children(label);
  gui_widget* widget = label->GetWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(inBox(widget), 1);
  EXPECT_EQ(widget->get_parent(), box);
  window->Func__Remove_Children(label);
  EXPECT_EQ(inBox(widget), 0);
  window->Func_Destroy();
  GUI::Func_Tick();
  // Still the label's own, alive until the label goes.
  ASSERT_EQ(label->GetWidget(), widget);
  EXPECT_EQ(widget->get_parent(), nullptr);
  label->Func_Destroy();
  GUI::Func_Tick();
}

TEST_F(Windows, TheDisplayStateIsTheFramesBothWays) {
  WindowPtr window = NewWindow();
  window->Func_Show(nullptr, false);
  window->Set_Display(Display::E_Minimized);
  EXPECT_TRUE(ui::IsMinimized(Handle(*window)));
  EXPECT_EQ(window->Get_Display(), Display::E_Minimized);
  // Restored by the layer (the user, the window manager).
  ui::ShowWindow(Handle(*window), ui::ShowCommand::Restore);
  EXPECT_EQ(window->Get_Display(), Display::E_Normal);
  window->Set_Display(Display::E_Maximized);
  EXPECT_EQ(window->Get_Display(), Display::E_Maximized);
  EXPECT_NE(window->GetWidget()->get_style() & GUI_WINDOW_MAXIMIZED, 0);
  window->Set_Display(Display::E_Normal);
  EXPECT_EQ(window->Get_Display(), Display::E_Normal);
  EXPECT_EQ(window->GetWidget()->get_style() & (GUI_WINDOW_MAXIMIZED | GUI_WINDOW_MINIMIZED), 0);
  // Minimised by the layer after Normal was written last.
  ui::ShowWindow(Handle(*window), ui::ShowCommand::ShowMinimized);
  EXPECT_EQ(window->Get_Display(), Display::E_Minimized);
  // Without a frame the state is only stored.
  window->Func_Destroy();
  window->Set_Display(Display::E_Maximized);
  EXPECT_EQ(window->Get_Display(), Display::E_Maximized);
}

// The per-frame step stands in for the engine's: each idle step of the
// pump runs the wait callbacks.
class FrameStep : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t) override { Root::SystemInfo::Tick(); }
};

TEST_F(Windows, AModalShowReturnsOnlyOnceTheWindowIsHiddenOrDestroyed) {
  FrameStep step;
  gui_application::instance()->add_listener(&step, 91, false, false);
  for (const bool destroy : {false, true}) {
    WindowPtr window = NewWindow();
    int frames = 0;
    TAV::WaitUntil("test", 1, [&] { return ++frames == 5; },
                   [&] { destroy ? window->Func_Destroy() : window->Func_Hide(); });
    window->Func_Show(nullptr, true);
    EXPECT_EQ(frames, 5);
    if (destroy) {
      EXPECT_EQ(window->GetWidget(), nullptr);
    } else {
      ASSERT_NE(window->GetWidget(), nullptr);
      EXPECT_FALSE(ui::IsWindowVisible(Handle(*window)));
    }
  }
  gui_application::instance()->remove_listener(&step, 91);
}

// From a script: Show with an empty owner and modal true returns only once
// a wait callback of the test has hidden the window; Show() returns at once.
TEST_F(Windows, AScriptsModalShowReturnsOnlyOnceTheWindowIsHidden) {
  FrameStep step;
  gui_application::instance()->add_listener(&step, 93, false, false);
  StartHost();
  lua_State* lua = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3))->mLuaState;
  int frames = 0;
  TAV::WaitUntil("test", 1, [&] { return !GUI::g_Windows.empty() && ++frames == 5; },
                 [] { GUI::g_Windows.at(0)->Func_Hide(); });
  ASSERT_EQ(luaL_dostring(lua, "local w = GUI.Window._New() w.Size = Root.Vector2(240, 120) w:Show(null, 1) "
                               "local v = GUI.Window._New() v:Show() local shown = GUI._Size_Windows() "
                               "w:Destroy() v:Destroy() return shown"),
            LUA_OK)
      << lua_tostring(lua, -1);
  EXPECT_EQ(lua_tointeger(lua, -1), 2);
  lua_settop(lua, 0);
  EXPECT_EQ(frames, 5);
  gui_application::instance()->remove_listener(&step, 93);
}

// Time passing while the pump waits: each idle step moves the test's clock
// on (and runs no frame: the loop is not listening yet, as while the
// project's App.Start runs). A pump that never runs the frame meets the
// limit, and the window is hidden here instead.
class PassingTime : public gui_event_handler {
 public:
  PassingTime(std::int64_t& now, std::function<void()> giveUp) : mNow(now), mGiveUp(std::move(giveUp)) {}
  void on_idle(gui_event&, std::intptr_t) override {
    mNow += 50000000;
    if (++turns == kLimit) mGiveUp();
  }
  static constexpr int kLimit = 1000;
  int turns = 0;

 private:
  std::int64_t& mNow;
  std::function<void()> mGiveUp;
};

// A window shown modal before the loop runs, from the start or on itself
// from its own Opened, with a three-second timer made meanwhile that hides
// it: the modal pump runs the frame, the timer fires, and the show returns.
TEST_F(Windows, AModalWindowBeforeTheLoopRunsTheFrameUntilItsTimerHidesIt) {
  StartHost();
  TAV::gEngine->mStarted = true;
  const Root::Enum_SystemState state = Root::SystemInfo::Get_State();
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  for (const bool fromOpened : {false, true}) {
    SCOPED_TRACE(fromOpened ? "from Opened" : "from the start");
    WindowPtr window = NewWindow();
    PassingTime time(mNow, [&] { window->Func_Hide(); });
    gui_application::instance()->add_listener(&time, 92, false, false);
    TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
    timer->m_Interval = Root::Time(3.0);
    timer->m_Limit = 1;
    timer->m_Event_Finished = Lua("GUI._GetAt_Windows(0):Hide()");
    timer->Set_Started(true);
    const std::int64_t start = mNow;
    if (fromOpened) {
      window->evt_Opened = Internal([](TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                                       const TAV::Array<Root::Variant>&) {
        if (auto* self = dynamic_cast<Window*>(object.Ptr())) self->Func_Show(nullptr, true);
      });
      window->Func_Show(nullptr, false);
    } else {
      window->Func_Show(nullptr, true);
    }
    EXPECT_LT(time.turns, PassingTime::kLimit);
    EXPECT_EQ(timer->m_Ticks, 1);
    EXPECT_GE(mNow - start, 3000000000);
    // The show that made the frame and raised Opened shows it after.
    EXPECT_EQ(ui::IsWindowVisible(Handle(*window)), fromOpened);
    gui_application::instance()->remove_listener(&time, 92);
    window->Func_Destroy();
  }
  Root::SystemInfo::Set_State(state);
}

// A run that quits while a modal window waits ends the wait: the pump
// takes the quit message and the window stays as it was.
TEST_F(Windows, AModalShowEndsWhenTheRunQuits) {
  WindowPtr window = NewWindow();
  PassingTime time(mNow, [&] { window->Func_Hide(); });
  gui_application::instance()->add_listener(&time, 92, false, false);
  TAV::WaitUntil("test", 1, [&] { return time.turns == 3; }, [] { gui_application::instance()->post_quit(); });
  window->Func_Show(nullptr, true);
  EXPECT_LT(time.turns, PassingTime::kLimit);
  EXPECT_TRUE(gui_quit_flag);
  EXPECT_TRUE(ui::IsWindowVisible(Handle(*window)));
  gui_application::instance()->remove_listener(&time, 92);
  window->Func_Destroy();
}

// A modal window shown from a wait callback of a running frame: the frames
// its pump runs call the other waits (one of them hides the window) while
// the outer frame's pass over the waits is under way.
TEST_F(Windows, AModalShowInsideAFrameRunsTheNestedFramesWaits) {
  FrameStep step;
  gui_application::instance()->add_listener(&step, 91, false, false);
  WindowPtr window = NewWindow();
  std::vector<std::string> order;
  // Each wait holds from its n-th frame on.
  const auto after = [](int n) { return [n, frames = 0]() mutable { return ++frames >= n; }; };
  TAV::WaitUntil("test", 1, after(2), [&] {
    order.push_back("modal");
    window->Func_Show(nullptr, true);
    order.push_back("returned");
  });
  for (const char* name : {"first", "second"})
    TAV::WaitUntil("test", 2, after(4), [&order, name] { order.push_back(name); });
  TAV::WaitUntil("test", 3, after(6), [&] {
    order.push_back("hide");
    window->Func_Hide();
  });
  for (int i = 0; i < 12 && order.size() < 5u; ++i) Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"modal", "first", "second", "hide", "returned"}));
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  gui_application::instance()->remove_listener(&step, 91);
  window->Func_Destroy();
}

TEST_F(Windows, AClosedScriptThatCancelsOrAFrozenWindowKeepsTheFrameOpen) {
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    Runs().clear();
    WindowPtr window = NewWindow();
    window->m_Frozen = frozen;
    window->evt_Closed = Internal(&Cancel);
    window->evt_Destroyed = Internal();
    window->Func_Show(nullptr, false);
    Close(*window);
    ASSERT_NE(window->GetWidget(), nullptr);
    EXPECT_TRUE(ui::IsWindow(Handle(*window)));
    EXPECT_EQ(Runs().size(), frozen ? 0u : 1u);
    window->Func_Destroy();
  }
}

// The user closes the frame: Closed, then Destroyed once (the frame's end
// raises it and the tear-down that follows does not raise it again); the
// window leaves "GUI.Windows" and can be shown again.
TEST_F(Windows, AFrameClosedByTheUserRaisesClosedAndDestroyedOnce) {
  WindowPtr window = NewWindow();
  window->evt_Closed = Internal();
  window->evt_Destroyed = Internal();
  window->Func_Show(nullptr, false);
  EXPECT_TRUE(Listed(*window));
  Close(*window);
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, window.Ptr());
  EXPECT_EQ(Runs()[1].object, window.Ptr());
  EXPECT_EQ(window->GetWidget(), nullptr);
  EXPECT_FALSE(Listed(*window));
  GUI::Func_Tick();
  // Destroyed by a script: once as well.
  window->Func_Show(nullptr, false);
  EXPECT_TRUE(Listed(*window));
  window->Func_Destroy();
  GUI::Func_Tick();
  EXPECT_EQ(Runs().size(), 3u);
  EXPECT_FALSE(Listed(*window));
}

// A Destroyed handler that destroys its window (closed by the user) does
// not raise Destroyed a second time.
TEST_F(Windows, ADestroyedHandlerThatDestroysTheWindowRaisesItOnce) {
  WindowPtr window = NewWindow();
  window->evt_Destroyed = Internal();
  window->Func_Show(nullptr, false);
  Step() = [&] { window->Func_Destroy(); };
  Close(*window);
  Step() = nullptr;
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(window->GetWidget(), nullptr);
  EXPECT_FALSE(Listed(*window));
}

// A script decides how deep controls nest: a chain of 100,000 containers
// under a window is added, shown, cloned, disabled, destroyed and released
// without a walk that recurses (each would exhaust the call stack), in time
// linear in the chain; the widgets stop at the nesting limit, said once.
TEST_F(Windows, AChainOfAHundredThousandContainersGoesThroughEveryWalk) {
  constexpr int kDepth = 100000;
  WindowPtr window = NewWindow();
  TAV::StrongPtr<GUI::Control> deepest = window;
  for (int i = 0; i < kDepth; ++i) {
    TAV::StrongPtr<GUI::Container> next = GUI::Container::Func__New();
    deepest->Func__Add_Children(next);
    deepest = next;
  }
  deepest->m_Name = "Deepest";
  LogCapture log;
  window->Func_Show(nullptr, false);
  Drain();
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Controls nested more than 1024 deep get no widget."});
  const TAV::Array<TAV::StrongPtr<GUI::Control>> all = window->Func_GetAllChildren();
  ASSERT_EQ(all.size(), kDepth);
  EXPECT_NE(all.at(GUI::kWidgetNestingLimit - 2)->GetWidget(), nullptr);
  EXPECT_EQ(all.at(GUI::kWidgetNestingLimit - 1)->GetWidget(), nullptr);
  // Layout passes down and up the widgets, and the pointer over them.
  window->Set_Size({500, 400});
  all.at(GUI::kWidgetNestingLimit - 2)->Set_Size({50, 40});
  Drain();
  MoveTo(*window->GetWidget(), {10, 10});
  // Adding the window below its deepest control is refused.
  deepest->Func__Add_Children(window);
  EXPECT_EQ(deepest->m_Children.size(), 0);
  window->Set_Enabled(false);
  EXPECT_FALSE(deepest->m_Enabled);
  WindowPtr clone = window->Func__Clone();
  EXPECT_EQ(clone->Func_Find(nullptr, "Deepest", -1)->m_CloneSource.lock(), deepest);
  all.at(0)->Func_DestroyChildren();
  EXPECT_EQ(all.at(1)->GetWidget(), nullptr);
  EXPECT_EQ(all.at(1)->m_Parent.lock(), all.at(0));
  EXPECT_NE(all.at(0)->GetWidget(), nullptr);
  window->Func_Destroy();
  EXPECT_EQ(window->GetWidget(), nullptr);
  EXPECT_EQ(all.at(0)->GetWidget(), nullptr);
  EXPECT_EQ(deepest->m_Parent.lock(), all.at(kDepth - 2));
  GUI::Func_Tick();
}

// Widgets made one control at a time from the bottom of a chain up still
// nest no deeper than the limit: a subtree too deep to join is not joined.
TEST_F(Windows, WidgetsMadeFromTheBottomOfAChainUpStillNestWithinTheLimit) {
  WindowPtr window = NewWindow();
  std::vector<TAV::StrongPtr<GUI::Container>> chain;
  TAV::StrongPtr<GUI::Control> deepest = window;
  for (int i = 0; i < GUI::kWidgetNestingLimit + 100; ++i) {
    chain.push_back(GUI::Container::Func__New());
    deepest->Func__Add_Children(chain.back());
    deepest = chain.back();
  }
  LogCapture log;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->CreateWidget();
  window->Func_Show(nullptr, false);
  EXPECT_FALSE(log.Messages().empty());
  int levels = 0;
  for (const gui_widget* at = window->GetWidget(); at; ++levels) {
    const auto* container = at->is_container() ? static_cast<const gui_container*>(at) : nullptr;
    at = container && !container->get_children().empty() ? container->get_children().front() : nullptr;
  }
  EXPECT_LE(levels, GUI::kWidgetNestingLimit);
  window->Func_Destroy();
}

// A script's huge size costs no more than the window: the button's painting
// surface is what can be seen of it, inside the window's client area.
TEST_F(Windows, AHugeControlPaintsOnNoMoreThanItsWindowsClientArea) {
  WindowPtr window = NewWindow();
  window->m_Size = {300, 200};
  TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
  window->Func__Add_Children(button);
  window->Func_Show(nullptr, false);
  Drain();
  const ui::Rect client = ui::GetClientRect(Handle(*window));
  for (const float side : {20000.f, 1e9f}) {
    button->Set_Size({side, side});
    Drain();
    const auto surface = ui::GetWindowSurface(button->GetWidget()->get_handle());
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(surface->pixels.size(), static_cast<std::size_t>(client.Width()) * client.Height()) << side;
  }
  window->Func_Destroy();
}

TEST_F(Windows, ABoxChangedOnAShownWindowShowsOnlyWhenItIsCreatedAgain) {
  WindowPtr window = NewWindow();
  window->Func_Show(nullptr, false);
  const std::uint32_t before = ui::GetWindowStyle(Handle(*window));
  window->m_CloseBox = window->m_MaximizeBox = false;
  EXPECT_EQ(ui::GetWindowStyle(Handle(*window)), before);
  EXPECT_TRUE(ui::IsCloseCommandEnabled(Handle(*window)));
  window->Func_Destroy();
  window->Func_Show(nullptr, false);
  EXPECT_FALSE(ui::IsCloseCommandEnabled(Handle(*window)));
  EXPECT_EQ(ui::GetWindowStyle(Handle(*window)) & ui::Style::MaximizeBox, 0u);
}

TEST_F(Windows, OpenedIsRaisedOnceAfterTheScriptHostHasStarted) {
  StartHost();
  WindowPtr window = NewWindow();
  window->evt_Opened = Internal();
  window->Func_Create();
  Root::SystemInfo::Tick();
  EXPECT_TRUE(Runs().empty());
  TAV::gEngine->mStarted = true;
  Root::SystemInfo::Tick();
  Root::SystemInfo::Tick();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].object, window.Ptr());
  // Created again under a started host: at once. A window taken down before
  // its host starts is skipped.
  window->Func_Destroy();
  window->Func_Create();
  EXPECT_EQ(Runs().size(), 2u);
  TAV::gEngine->mStarted = false;
  window->Func_Destroy();
  window->Func_Create();
  window->Func_Destroy();
  TAV::gEngine->mStarted = true;
  Root::SystemInfo::Tick();
  EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(Windows, AtTheDisplaysDpiTheClientAreaIsTheSizeInPixels) {
  for (const auto& [dpi, width, height] : {std::tuple{96, 240, 120}, std::tuple{144, 360, 180}}) {
    Root::SystemInfo::Set_Dpi(dpi);
    WindowPtr window = NewWindow();
    window->Func_Create();
    const ui::Rect client = ui::GetClientRect(Handle(*window));
    EXPECT_EQ(client.Width(), width) << dpi;
    EXPECT_EQ(client.Height(), height) << dpi;
    window->Func_Destroy();
  }
}

// The toolkit's traversal: Tab from the first button to the second, Shift+Tab
// back, each move raising LostFocus on the one and GotFocus on the other.
TEST_F(Windows, TabMovesTheFocusBetweenTheWindowsButtons) {
  WindowPtr window = NewWindow();
  TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
  box->m_ContainerStyle = GUI::Container::Enum_Style::E_Vertical;
  box->m_Alignment = GUI::Control::Enum_ControlAlignment::E_ExpandH | GUI::Control::Enum_ControlAlignment::E_ExpandV;
  window->Func__Add_Children(box);
  TAV::StrongPtr<GUI::Button> first = GUI::Button::Func__New(), second = GUI::Button::Func__New();
  for (const TAV::StrongPtr<GUI::Button>& button : {first, second}) {
    button->evt_GotFocus = Internal();
    button->evt_LostFocus = Internal();
    box->Func__Add_Children(button);
  }
  window->Func_Show(nullptr, false);
  Drain();
  first->Set_Focused(true);
  Drain();
  ASSERT_TRUE(first->Get_Focused());
  const auto press = [&](bool shift) {
    Runs().clear();
    PressTab(shift);
  };
  press(false);
  EXPECT_TRUE(second->Get_Focused());
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, first.Ptr());
  EXPECT_EQ(Runs()[1].object, second.Ptr());
  press(true);
  EXPECT_TRUE(first->Get_Focused());
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, second.Ptr());
  EXPECT_EQ(Runs()[1].object, first.Ptr());
}

// The icon waits for its image: set while the image loads, it appears in
// the frame in the step in which loading ends.
TEST_F(Windows, AnIconSetWhileItsImageLoadsAppearsWhenLoadingEnds) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
  format->SetImage(GUI::NewRaster(16, 16, 4));
  format->m_Resource = image;
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  image->Func__Add_Formats(format);
  image->Set_RFImage(format);
  WindowPtr window = NewWindow();
  window->Func_Show(nullptr, false);
  window->Set_Icon(image);
  // The frame's icon, read by replacing it with itself.
  const auto icon = [&] {
    const ui::LResult current = ui::SendMessage(Handle(*window), ui::Message::SetIcon,
                                                static_cast<ui::WParam>(ui::IconSize::Big), 0);
    ui::SendMessage(Handle(*window), ui::Message::SetIcon, static_cast<ui::WParam>(ui::IconSize::Big), current);
    return current;
  };
  Root::SystemInfo::Tick();
  EXPECT_EQ(icon(), 0);
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  Root::SystemInfo::Tick();
  EXPECT_NE(icon(), 0);
  EXPECT_EQ(window->Get_Icon().lock().Ptr(), image.Ptr());
}

// Equality and clones: the control part and the window's members, not the
// scripts; a clone runs its own copies of the events.
TEST_F(Windows, AWindowComparesItsMembersAndClonesItsEvents) {
  WindowPtr window = NewWindow();
  window->evt_Opened = Internal();
  // Two clones of one window (each has it as its clone source).
  WindowPtr clone = window->Func__Clone(), other = window->Func__Clone();
  EXPECT_TRUE(*clone == *other);
  ASSERT_TRUE(clone->evt_Opened);
  EXPECT_NE(clone->evt_Opened.Ptr(), window->evt_Opened.Ptr());
  EXPECT_NE(clone->evt_Opened.Ptr(), other->evt_Opened.Ptr());
  clone->evt_Opened = {};
  EXPECT_TRUE(*clone == *other);
  TAV::Engine host;
  clone->SetEngine(&host);
  EXPECT_FALSE(*clone == *other);
  clone->SetEngine(nullptr);
  clone->m_Taskbar = true;
  EXPECT_FALSE(*clone == *other);
}

}  // namespace
}  // namespace tavtest
