// A control destroyed, recreated or hidden from inside its own events, with
// and without a pump after it: the dispatch that raised the event outlives
// the listener list's changes and the widget's release, a control destroyed
// in its own event raises nothing more, what it owned is freed once, and a
// recreate asked for from its own events is done once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "EventFixture.h"
#include "platform/ui/Key.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"

namespace tavtest {
namespace {

using ButtonPtr = TAV::StrongPtr<GUI::Button>;
using ScriptMember = TAV::StrongPtr<Root::Script> GUI::Control::*;
namespace ui = platform::ui;

// The engine's frame as far as widgets go: each idle step of the pump runs
// the GUI tick, which deletes the released widgets.
class GUITickOnIdle : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t) override { GUI::Func_Tick(); }
};

enum class SelfAction { None, Destroy, Recreate, Hide };

const char* SelfActionName(SelfAction action) {
  constexpr const char* kNames[] = {"none", "destroy", "recreate", "hide"};
  return kNames[static_cast<int>(action)];
}

// The events of the table, in its order.
enum TableEvent {
  kClicked,
  kResized,
  kGotFocus,
  kLostFocus,
  kKeyPressed,
  kCharacterTyped,
  kMouseEntered,
  kMouseLeft,
  kEvents
};

constexpr std::array<ScriptMember, kEvents> kTableEventMembers = {
    &GUI::Control::evt_Clicked,       &GUI::Control::evt_Resized,    &GUI::Control::evt_GotFocus,
    &GUI::Control::evt_LostFocus,     &GUI::Control::evt_KeyPressed, &GUI::Control::evt_CharacterTyped,
    &GUI::Control::evt_MouseEntered,  &GUI::Control::evt_MouseLeft};
constexpr const char* kTableEventNames[] = {"Clicked",    "Resized",        "GotFocus",     "LostFocus",
                                            "KeyPressed", "CharacterTyped", "MouseEntered", "MouseLeft"};

// What the handlers count and do: the acting event's handler runs the
// action on its control (and pumps after it when asked), at most a few
// times, so that an event raised again by its own action ends.
struct TableActing {
  int event = -1;
  SelfAction action = SelfAction::None;
  GUI::Control* target = nullptr;  // acted on instead of the handler's control
  bool pump = false;
  std::array<int, kEvents> counts{};
  bool destroyed = false;
  int raisedAfterDestroy = 0;
  std::set<ui::WindowHandle> windows;  // every window the control's widgets had
};
TableActing gActing;
constexpr int kSelfActionCap = 8;

void ActOnControl(GUI::Control& control, SelfAction action) {
  switch (action) {
    case SelfAction::Destroy:
      gActing.destroyed = true;
      control.Func_Destroy();
      break;
    case SelfAction::Recreate:
      control.Func_Recreate();
      break;
    case SelfAction::Hide:
      control.Set_Visible(false);
      break;
    case SelfAction::None:
      break;
  }
}

template <int kEvent>
void HandleTableEvent(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                      const TAV::Array<Root::Variant>&) {
  auto* control = dynamic_cast<GUI::Control*>(object.Ptr());
  if (!control) return;
  if (gActing.destroyed) ++gActing.raisedAfterDestroy;
  if (gui_widget* widget = control->GetWidget()) gActing.windows.insert(widget->get_handle());
  if (++gActing.counts[kEvent] > kSelfActionCap || gActing.event != kEvent) return;
  ActOnControl(gActing.target ? *gActing.target : *control, gActing.action);
  if (control->GetWidget()) gActing.windows.insert(control->GetWidget()->get_handle());
  if (gActing.pump) GUI::Func_DoEvents();
}

template <std::size_t... I> constexpr auto MakeTableHandlers(std::index_sequence<I...>) {
  return std::array<Root::Script::InternalFunction, kEvents>{&HandleTableEvent<static_cast<int>(I)>...};
}
constexpr auto kTableHandlers = MakeTableHandlers(std::make_index_sequence<kEvents>());

class ControlLifetime : public GUIEvents {
 protected:
  void SetUp() override {
    GUIEvents::SetUp();
    gActing = {};
    gui_application::instance()->add_listener(&mTick, 0, false, false);
  }
  void TearDown() override {
    gui_application::instance()->remove_listener(&mTick, 0);
    gActing = {};
    GUIEvents::TearDown();
  }
  // A press and release of the left button at the client point.
  void ClickAt(const gui_widget& widget, ui::Point client) {
    MoveTo(widget, client);
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
  }
  // Every event of the table handled by its counting handler.
  static void HandleAll(GUI::Control& control) {
    for (int event = 0; event < kEvents; ++event) control.*kTableEventMembers[event] = Internal(kTableHandlers[event]);
  }
  // A vertical container filling the test window, holding the button.
  TAV::StrongPtr<GUI::Container> Parent() {
    TAV::StrongPtr<GUI::Container> parent = GUI::Container::Func__New();
    parent->m_Name = "P";
    parent->Set_ContainerStyle(GUI::Container::Enum_Style::E_Vertical);
    parent->Func_Create();
    gui_widget* widget = parent->GetWidget();
    mRoot->add(widget);
    widget->set_border(0);
    widget->move({0, 0});
    widget->set_inner_size({200, 200});
    return parent;
  }
  // The cause of each event, from outside the handlers; the button has
  // a widget, `other` takes the focus or the pointer away.
  void Cause(int event, GUI::Button& button, GUI::Button& other) {
    gui_widget* widget = button.GetWidget();
    switch (event) {
      case kClicked:
        ClickAt(*widget, {5, 5});
        break;
      case kResized:
        button.Set_Size({120, 36});
        break;
      case kGotFocus:
        button.Set_Focused(true);
        break;
      case kLostFocus:
        other.Set_Focused(true);
        break;
      case kKeyPressed:
      case kCharacterTyped:
        Key(ui::Key::A, true);
        Key(ui::Key::A, false);
        break;
      case kMouseEntered:
        MoveTo(*widget, {5, 5});
        break;
      case kMouseLeft:
        MoveTo(*other.GetWidget(), {5, 5});
        break;
    }
    Drain();
    Pump();
  }
  // What the cause needs beforehand: the focus or the pointer where the
  // event starts from.
  void Prepare(int event, GUI::Button& button, GUI::Button& other) {
    const bool focusHere = event == kLostFocus || event == kKeyPressed || event == kCharacterTyped;
    (focusHere ? button : other).Set_Focused(true);
    MoveTo(*(event == kMouseLeft ? button : other).GetWidget(), {5, 5});
    Drain();
    Pump();
  }

  GUITickOnIdle mTick;
};

// Each event's handler destroys, recreates or hides its control, with and
// without a pump after it. The event is raised no more often than by the
// same cause with a handler that does nothing (Resized twice by a size
// change: the window's size message and the widget's own notice); a
// destroyed control raises nothing from its destruction on; every widget
// the control had is gone after the next tick.
TEST_F(ControlLifetime, AControlActingOnItselfInEachOfItsEventsIsRaisedOnceAndFreedOnce) {
  for (int event = 0; event < kEvents; ++event) {
    for (const bool pump : {false, true}) {
      int baseline = 0;
      for (const SelfAction action : {SelfAction::None, SelfAction::Destroy, SelfAction::Recreate, SelfAction::Hide}) {
        SCOPED_TRACE(std::string(kTableEventNames[event]) + " " + SelfActionName(action) + (pump ? " pumped" : ""));
        gActing = {};
        TAV::StrongPtr<GUI::Container> parent = Parent();
        ButtonPtr other = Place("O", {220, 240, 290, 280});
        ButtonPtr button = GUI::Button::Func__New();
        button->m_Name = "B";
        button->m_Size = {80, 30};
        HandleAll(*button);
        parent->Func__Add_Children(button);
        ASSERT_NE(button->GetWidget(), nullptr);
        gActing.windows.insert(button->GetWidget()->get_handle());
        Prepare(event, *button, *other);
        gActing.counts = {};
        gActing.event = event;
        gActing.action = action;
        gActing.pump = pump;
        Cause(event, *button, *other);
        if (action == SelfAction::None) {
          baseline = gActing.counts[event];
          EXPECT_GE(baseline, 1);
        }
        EXPECT_LE(gActing.counts[event], baseline);
        EXPECT_EQ(gActing.raisedAfterDestroy, 0);
        EXPECT_EQ(button->GetWidget() == nullptr, action == SelfAction::Destroy);
        button->Func_Destroy();
        parent->Func_Destroy();
        other->Func_Destroy();
        mButtons.clear();
        GUI::Func_Tick();
        for (const ui::WindowHandle window : gActing.windows) EXPECT_FALSE(ui::IsWindow(window));
      }
    }
  }
}

// The button's Clicked destroys it and pumps: the pump's messages reach the
// same widget (its listener node is met again) and the pump's tick runs
// while the outer dispatch of the release still walks the widget's list.
TEST_F(ControlLifetime, AButtonDestroyedInItsClickThatPumpsRaisesNothingMore) {
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  HandleAll(*button);
  button->evt_MouseReleased = Internal();
  gActing.event = kClicked;
  gActing.action = SelfAction::Destroy;
  gActing.pump = true;
  button->Set_Focused(true);
  Drain();
  gActing.counts = {};
  ClickAt(*button->GetWidget(), {5, 5});
  Drain();
  Pump();
  EXPECT_EQ(Runs().size(), 1u);  // the release, before the click
  EXPECT_EQ(gActing.counts, (std::array<int, kEvents>{1, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(button->GetWidget(), nullptr);
}

// Resized raised while Show makes the widgets (the frame's layout sizes the
// button): the button destroys or recreates itself, or destroys its window.
// Nothing leaks (what the control owned is freed once), a recreate is done
// once, and the run goes on.
TEST_F(ControlLifetime, ResizedWhileTheWindowIsShownDestroysOrRecreatesOnce) {
  const struct {
    SelfAction action;
    bool window;
  } cases[] = {{SelfAction::Destroy, false}, {SelfAction::Recreate, false}, {SelfAction::Destroy, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SelfActionName(c.action)) + (c.window ? " the window" : " the button"));
    gActing = {};
    TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
    window->m_Name = "W";
    window->m_Size = {240, 120};
    TAV::StrongPtr<GUI::Container> box = GUI::Container::Func__New();
    box->m_Name = "C";
    box->Set_ContainerStyle(GUI::Container::Enum_Style::E_Vertical);
    box->m_Alignment = GUI::Control::Enum_ControlAlignment::E_ExpandH | GUI::Control::Enum_ControlAlignment::E_ExpandV;
    window->Func__Add_Children(box);
    ButtonPtr button = GUI::Button::Func__New();
    button->m_Name = "B";
    button->m_Alignment = GUI::Control::Enum_ControlAlignment::E_ExpandH;
    HandleAll(*button);
    box->Func__Add_Children(button);
    gActing.event = kResized;
    gActing.action = c.action;
    gActing.target = c.window ? window.Ptr() : nullptr;
    window->Func_Show(nullptr, false);
    Drain();
    Pump();
    EXPECT_GE(gActing.counts[kResized], 1);
    EXPECT_LE(gActing.counts[kResized], 2);
    EXPECT_EQ(gActing.raisedAfterDestroy, 0);
    EXPECT_EQ(window->GetWidget() == nullptr, c.window);
    EXPECT_EQ(button->GetWidget() == nullptr, c.action == SelfAction::Destroy);
    if (c.window) {
      // Destroyed while it was being made: not listed, so it keeps no run going.
      EXPECT_EQ(box->GetWidget(), nullptr);
      EXPECT_TRUE(std::none_of(GUI::g_Windows.begin(), GUI::g_Windows.end(),
                               [&](const TAV::StrongPtr<GUI::Window>& listed) { return listed == window; }));
    }
    window->Func_Destroy();
    GUI::Func_Tick();
    for (const ui::WindowHandle handle : gActing.windows) EXPECT_FALSE(ui::IsWindow(handle));
    EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  }
}

}  // namespace
}  // namespace tavtest
