// GUI windows on a real display: the X window is titled by the caption and
// carries the decorations' hints; Tab and Shift+Tab move the focus between
// two buttons as a user presses them; the window manager's close protocol
// raises Closed and Destroyed once and lets the plug-in's done-test answer.
#include <gtest/gtest.h>

#include <vector>

#include "ToolkitX11Fixture.h"
#include "base/Variant.h"
#include "model/script/Script.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Application.h"

// Last: the X headers' macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavtest {
namespace {

using WindowPtr = TAV::StrongPtr<GUI::Window>;

// Raw pointers in the order the events ran, compared by identity only, so a test has to keep its
// own StrongPtr to each object it expects here. The list is global and outlives a test.
std::vector<TAV::Abstract*> gRuns;

// Only the first argument is kept, so an entry tells which object an event ran for but not which
// event it was.
void Record(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  gRuns.push_back(object.Ptr());
}

// Builds a new script on every call, so no two events share one.
TAV::StrongPtr<Root::Script> Recording() {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->Setup(Root::Enum_ScriptLanguage::E_Internal, &Record, "");
  return script;
}

class GUIWindowX11 : public ToolkitX11Fixture {
 protected:
  void SetUp() override {
    gRuns.clear();
    ToolkitX11Fixture::SetUp();
  }
  // A test that stops at a failed ASSERT never reaches its own Func_Destroy; the list is emptied
  // and ticked here, before the base fixture goes down.
  void TearDown() override {
    GUI::g_Windows.clear();
    GUI::Func_Tick();
    ToolkitX11Fixture::TearDown();
  }
  static WindowPtr NewWindow(const String& caption) {
    WindowPtr window = GUI::Window::Func__New();
    window->m_Caption = caption;
    window->m_Position = {60, 60};
    window->m_Size = {240, 160};
    return window;
  }
  // The decoration bits of the window's motif hints; -1 without them.
  long Decorations(std::uint64_t xwindow) {
    auto* display = static_cast<Display*>(Peer());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // False lets Xlib create the atom when nobody has yet, so a window without hints shows up as a
    // missing property and not as a bad atom.
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    long decorations = -1;
    // The length 5 counts 32-bit units, the size of the whole hints structure. Xlib hands format
    // 32 items back as an array of long, even where long has 64 bits, so the third item is read
    // through a long pointer; count >= 3 guards that read.
    if (XGetWindowProperty(display, xwindow, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && count >= 3)
      decorations = reinterpret_cast<long*>(data)[2];
    if (data) XFree(data);
    return decorations;
  }
  // Turns of the toolkit's own loop (where Tab moves the focus) until the
  // condition holds.
  bool LoopUntil(const std::function<bool()>& condition) {
    // Bounded by turns, not by time: a condition that never holds ends in false instead of a hang.
    for (int round = 0; round < 2000; ++round) {
      gui_application::instance()->do_events();
      // Waits until the server has handled what was sent on this connection; False keeps the
      // events already queued. The condition is tested after this, so at least one turn always
      // runs.
      XSync(static_cast<Display*>(Peer()), False);
      if (condition()) return true;
    }
    return false;
  }
};

TEST_F(GUIWindowX11, TheXWindowIsTitledByTheCaptionWithTheDecorationsHints) {
  // Border 2, resize handles 4, title 8, menu 16, minimise 32, maximise 64.
  const struct {
    const char* caption;
    bool boxes, resizable;
    long decorations;
  } cases[] = {
      {"gui window decorated", true, true, 2 | 4 | 8 | 16 | 32 | 64},
      {"gui window plain", false, false, 2 | 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    WindowPtr window = NewWindow(c.caption);
    // One flag drives all three boxes. The decorated case expects 2+4+8+16+32+64 = 126 and the
    // plain one 10, so the -1 for missing hints can match neither.
    window->m_MinimizeBox = window->m_MaximizeBox = window->m_CloseBox = c.boxes;
    window->m_Resizable = c.resizable;
    window->Func_Show(nullptr, false);
    // The lookup goes by caption, which is what checks the title; each case has its own caption,
    // so it cannot find the other's window.
    const std::uint64_t xwindow = MappedXWindow(c.caption);
    ASSERT_NE(xwindow, 0u);
    EXPECT_EQ(Decorations(xwindow), c.decorations);
    window->Func_Destroy();
    GUI::Func_Tick();
  }
}

TEST_F(GUIWindowX11, TabAndShiftTabMoveTheFocusBetweenTwoButtons) {
  WindowPtr window = NewWindow("gui window tab");
  TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
  box->m_ContainerStyle = GUI::Container::Enum_Style::E_Vertical;
  box->m_Alignment = GUI::Control::Enum_ControlAlignment::E_ExpandH | GUI::Control::Enum_ControlAlignment::E_ExpandV;
  window->Func__Add_Children(box);
  TAV::StrongPtr<GUI::Button> first = GUI::Button::Func__New(), second = GUI::Button::Func__New();
  // Both events of a button record the same pointer; the order of this list is the order in which
  // Tab is expected to walk.
  for (const TAV::StrongPtr<GUI::Button>& button : {first, second}) {
    button->m_Text = "Button";
    button->evt_GotFocus = Recording();
    button->evt_LostFocus = Recording();
    box->Func__Add_Children(button);
  }
  window->Func_Show(nullptr, false);
  ASSERT_NE(MappedXWindow("gui window tab"), 0u);
  first->Set_Focused(true);
  ASSERT_TRUE(LoopUntil([&] { return first->Get_Focused(); }));
  // Drops what giving the first button its focus recorded, so that only the Tab press is counted
  // below.
  gRuns.clear();
  FakeKey(XK_Tab, true);
  FakeKey(XK_Tab, false);
  ASSERT_TRUE(LoopUntil([&] { return second->Get_Focused(); }));
  // The focus may read as moved before both events have run. The result is ignored because the
  // comparison below reports a shortfall.
  LoopUntil([] { return gRuns.size() >= 2; });
  // The order matters: the button losing the focus is expected before the one that gains it.
  EXPECT_EQ(gRuns, (std::vector<TAV::Abstract*>{first.Ptr(), second.Ptr()}));
  gRuns.clear();
  // Shift is pressed before Tab and released after it, so that Tab arrives with the modifier held.
  FakeKey(XK_Shift_L, true);
  FakeKey(XK_Tab, true);
  FakeKey(XK_Tab, false);
  FakeKey(XK_Shift_L, false);
  ASSERT_TRUE(LoopUntil([&] { return first->Get_Focused(); }));
  LoopUntil([] { return gRuns.size() >= 2; });
  EXPECT_EQ(gRuns, (std::vector<TAV::Abstract*>{second.Ptr(), first.Ptr()}));
  window->Func_Destroy();
}

TEST_F(GUIWindowX11, TheCloseProtocolRaisesClosedAndDestroyedOnce) {
  WindowPtr window = NewWindow("gui window close");
  window->evt_Closed = Recording();
  window->evt_Destroyed = Recording();
  window->Func_Show(nullptr, false);
  const std::uint64_t xwindow = MappedXWindow("gui window close");
  ASSERT_NE(xwindow, 0u);
  EXPECT_FALSE(GUI::Func_PluginDone());
  SendDeleteWindow(xwindow);
  // The test's own pointer keeps the window object alive, so it can still be asked for its widget
  // after the close.
  ASSERT_TRUE(RunUntil([&] { return window->GetWidget() == nullptr; }));
  int rounds = 0;
  // The condition first holds on its 51st check; the rounds before it give a repeated event time
  // to show up as a third entry.
  RunUntil([&] { return ++rounds > 50; });
  EXPECT_EQ(gRuns, (std::vector<TAV::Abstract*>{window.Ptr(), window.Ptr()}));
  EXPECT_TRUE(GUI::Func_PluginDone());
}

}  // namespace
}  // namespace tavtest
