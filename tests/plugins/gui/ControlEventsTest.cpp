// The event call as controls raise it: from injected input through the
// window system and the toolkit to Internal handlers (which record what they
// get) and Lua handlers, with the frozen test, the cancel, the chained
// handler, a control that dies in its own handler, clones, nested events,
// the trace lines and the named arguments with their conversions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Instance.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Utf8.h"
#include "platform/ui/Key.h"
#include "model/stream/StreamMemory.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"

namespace tavtest {
namespace {

using ButtonPtr = TAV::StrongPtr<GUI::Button>;
namespace ui = platform::ui;

class ControlEvents : public GUIEvents {
 protected:
  void TearDown() override {
    Root::gSystemLogOptions = Root::SystemLogOptions();
    Root::SystemInfo::Set_CancelEvent(false);
    Root::SystemInfo::Set_LastEvent({});
    GUIEvents::TearDown();
  }
  // The listener key of the control.
  static std::intptr_t KeyOf(const GUI::Control& control) {
    return reinterpret_cast<std::intptr_t>(&control.mWeakThis);
  }
  // A click delivered to the control's listener as the toolkit delivers it;
  // answers whether the event was marked handled.
  static bool Click(const GUI::Control& control) {
    gui_mouse_event event(control.GetWidget(), {3, 4}, 1);
    GUI::gControlListener.on_click(event, KeyOf(control));
    return event.is_handled();
  }
  static Root::Vector2 VectorOf(const Root::Variant& value) {
    const auto* vector = static_cast<const Root::Vector2*>(value.Get_VoidPointer());
    return vector ? *vector : Root::Vector2(-1.f, -1.f);
  }
  static TAV::StrongPtr<Root::Instance> Owner(const String& name) {
    TAV::StrongPtr<Root::Instance> owner = Root::Instance::Func__New();
    owner->m_Name = name;
    return owner;
  }
};

void Cancel(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  GUIEvents::Record({}, {}, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

TEST_F(ControlEvents, AFrozenControlMarksItsClickAndRunsNothing) {
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  button->evt_Clicked = Internal();
  button->m_Frozen = true;
  EXPECT_TRUE(Click(*button));
  EXPECT_TRUE(Runs().empty());
  button->m_Frozen = false;
  EXPECT_FALSE(Click(*button));
  EXPECT_EQ(Runs().size(), 1u);
}

// Resized of a frozen control: an Internal handler runs (the event marked),
// a Lua one does not (and nothing is marked).
TEST_F(ControlEvents, AFrozenControlsResizeRunsOnlyInternalHandlers) {
  StartHost();
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  button->m_Frozen = true;
  gui_size_event internal(button->GetWidget(), {50, 20});
  button->evt_Resized = Internal();
  GUI::gControlListener.on_resize(internal, KeyOf(*button));
  EXPECT_TRUE(internal.is_handled());
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].arguments.size(), 0);

  button->evt_Resized = Lua("this.Name = 'ran'");
  gui_size_event script(button->GetWidget(), {50, 20});
  GUI::gControlListener.on_resize(script, KeyOf(*button));
  EXPECT_FALSE(script.is_handled());
  EXPECT_EQ(button->m_Name, "B");
  button->m_Frozen = false;
  GUI::gControlListener.on_resize(script, KeyOf(*button));
  EXPECT_EQ(button->m_Name, "ran");
}

// A cancel marks the event and the chained handler does not run; without
// it the chained handler runs and nothing is marked.
TEST_F(ControlEvents, ACancelStopsTheChainedHandlerAndMarksTheEvent) {
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  TAV::StrongPtr<Root::Script> chained = Internal();
  for (bool cancel : {true, false}) {
    Runs().clear();
    button->evt_Clicked = Internal(cancel ? &Cancel : &Record);
    button->evt_Clicked->m_LinkedScript = chained;
    EXPECT_EQ(Click(*button), cancel);
    EXPECT_EQ(Runs().size(), cancel ? 1u : 2u);
  }
  // A Lua handler cancels alike.
  StartHost();
  Runs().clear();
  button->evt_Clicked = Lua("Root.SystemInfo.CancelEvent = true");
  button->evt_Clicked->m_LinkedScript = chained;
  EXPECT_TRUE(Click(*button));
  EXPECT_TRUE(Runs().empty());
  // A chained script that has gone is skipped.
  button->evt_Clicked = Internal();
  button->evt_Clicked->m_LinkedScript = chained;
  Runs().clear();
  chained.reset();
  EXPECT_FALSE(Click(*button));
  EXPECT_EQ(Runs().size(), 1u);
}

// The handler lets go of its control and of the window that owns it: the
// event ends marked and the call touches neither afterwards (the
// sanitizers watch).
TEST_F(ControlEvents, AHandlerThatReleasesItsControlAndWindowEndsTheEventMarked) {
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  TAV::StrongPtr<Root::Instance> window = Owner("W");
  button->m_OwnerInstance = window;
  button->evt_Clicked = Internal();
  button->evt_Clicked->m_LinkedScript = Internal();
  TAV::WeakPtr<TAV::Abstract> watch = button->mWeakThis;
  Step() = [&] {
    mButtons.clear();
    button.reset();
    window.reset();
  };
  gui_widget* widget = watch.lock() ? static_cast<GUI::Button&>(*watch.lock()).GetWidget() : nullptr;
  gui_mouse_event event(widget, {3, 4}, 1);
  const std::intptr_t key = KeyOf(static_cast<GUI::Button&>(*watch.lock()));
  GUI::gControlListener.on_click(event, key);
  EXPECT_TRUE(event.is_handled());
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(Runs().size(), 1u);
}

// A clone's events run its own copies of the scripts, with the clone as
// "this".
TEST_F(ControlEvents, ACloneRunsItsOwnCopiesOfTheScripts) {
  StartHost();
  ButtonPtr source = GUI::Button::Func__New();
  source->m_Name = "source";
  source->evt_Clicked = Lua("this.Name = 'clicked'");
  ButtonPtr clone = TAV::StaticCast<GUI::Button>(source->Func__Clone());
  ASSERT_TRUE(clone && clone->evt_Clicked);
  EXPECT_NE(clone->evt_Clicked.Ptr(), source->evt_Clicked.Ptr());
  EXPECT_EQ(clone->evt_Clicked->m_Code, source->evt_Clicked->m_Code);
  clone->Func_Create();
  mRoot->add(clone->GetWidget());
  mButtons.push_back(clone);
  Click(*clone);
  EXPECT_EQ(clone->m_Name, "clicked");
  EXPECT_EQ(source->m_Name, "source");
  EXPECT_TRUE(source->evt_Clicked->m_CompiledLines.empty());
}

// Each event resets the cancel when it starts: an outer handler that set it
// before raising an inner event sees the inner's answer, and the outer
// event is marked exactly when the inner one cancelled.
TEST_F(ControlEvents, NestedEventsEachResetTheCancelAndTheOuterSeesTheInners) {
  ButtonPtr outer = Place("outer", {10, 10, 90, 40});
  ButtonPtr inner = Place("inner", {100, 10, 180, 40});
  for (bool innerCancels : {false, true}) {
    Runs().clear();
    outer->evt_Clicked = Internal();
    inner->evt_Clicked = Internal(innerCancels ? &Cancel : &Record);
    bool innerMarked = false;
    Step() = [&] {
      if (Runs().size() != 1) return;
      Root::SystemInfo::Set_CancelEvent(true);
      innerMarked = Click(*inner);
    };
    EXPECT_EQ(Click(*outer), innerCancels);
    EXPECT_EQ(innerMarked, innerCancels);
    EXPECT_EQ(Runs().size(), 2u);
  }
}

TEST_F(ControlEvents, TraceLinesFollowTheNodesQuietAndSilentFlags) {
  using Editor = Root::Enum_APINodeEditorFlags;
  TAV::StrongPtr<Root::APINode> moved = GUI::g_event_GUI_Control_MouseMoved;
  ASSERT_TRUE(moved);
  ButtonPtr button = Place("Ok", {10, 10, 90, 40});
  button->evt_MouseMoved = Internal();
  TAV::StrongPtr<Root::Instance> window = Owner("Main");
  const auto moves = [&](int count) {
    LogCapture log;
    for (int i = 0; i < count; ++i) {
      gui_mouse_event event(button->GetWidget(), {1 + i, 1}, 0);
      GUI::gControlListener.on_mouse_move(event, KeyOf(*button));
    }
    std::vector<std::string> traces;
    for (const Root::LogEntry& entry : log.Entries())
      if (entry.Level == TAV::Level::Trace) traces.push_back(entry.Message);
    return traces;
  };
  const struct {
    Editor flags;
    bool owned;
    std::vector<std::string> expected;
  } cases[] = {
      {Editor{}, true, {"MouseMoved: Main.Ok", "MouseMoved: Main.Ok"}},
      {Editor{}, false, {"MouseMoved: ???.Ok", "MouseMoved: ???.Ok"}},
      {Editor::E_Event_Quiet, true, {"MouseMoved: Main.Ok"}},
      {Editor::E_Event_Quiet, false, {}},
      {Editor::E_Event_Silent, true, {}},
  };
  for (const auto& c : cases) {
    moved->m_EditorFlags = c.flags;
    button->m_OwnerInstance = c.owned ? window : TAV::StrongPtr<Root::Instance>();
    Root::SystemInfo::Set_LastEvent({});
    EXPECT_EQ(moves(2), c.expected) << static_cast<int>(c.flags) << c.owned;
  }
  // Off, nothing is traced.
  moved->m_EditorFlags = Editor{};
  Root::gSystemLogOptions.m_LogEvents = false;
  EXPECT_TRUE(moves(1).empty());
  EXPECT_EQ(Runs().size(), 11u);
}

// The named arguments of the input the layer delivers, at 144 DPI: the
// positions converted, the wheel's notches not.
TEST_F(ControlEvents, TheNamedArgumentsOfMouseKeyAndCharacterInput) {
  Root::SystemInfo::Set_Dpi(144);
  ButtonPtr button = Place("B", {30, 30, 150, 90});
  ButtonPtr other = Place("O", {200, 30, 260, 90});
  const auto unscaled = [](int x, int y) {
    return Root::Vector2(Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(x)),
                         Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(y)));
  };
  for (TAV::StrongPtr<Root::Script>* member : {&button->evt_MousePressed, &button->evt_MouseEntered,
                                               &button->evt_MouseMoved, &button->evt_MouseLeft,
                                               &button->evt_MouseScrolled})
    *member = Internal();

  MoveTo(*button->GetWidget(), {6, 9});
  // Entered and moved, with no button held.
  ASSERT_GE(Runs().size(), 2u);
  const Root::Vector2 at = unscaled(6, 9);
  EXPECT_FLOAT_EQ(at.m_X, 4.f);
  for (const HandlerRun& run : Runs()) {
    ASSERT_EQ(run.arguments.size(), 2);
    EXPECT_EQ(VectorOf(run.arguments[0]), at);
    EXPECT_EQ(run.arguments[1].Get_Int(), 0);
    EXPECT_EQ(run.object, button.Ptr());
  }
  const struct {
    ui::MouseButton which;
    int reported;
  } presses[] = {{ui::MouseButton::Right, 2}, {ui::MouseButton::Middle, 3}, {ui::MouseButton::Left, 1}};
  for (const auto& press : presses) {
    Runs().clear();
    Button(press.which, true);
    Button(press.which, false);
    ASSERT_FALSE(Runs().empty());
    EXPECT_EQ(Runs()[0].arguments[1].Get_Int(), press.reported);
    EXPECT_EQ(VectorOf(Runs()[0].arguments[0]), at);
  }
  // The wheel: one notch each way, vertical then horizontal, at the
  // pointer's screen position.
  const ui::Point screen = ui::ClientToScreen(button->GetWidget()->get_handle(), {6, 9});
  const struct {
    int delta;
    bool horizontal;
    Root::Vector2 notches;
  } wheels[] = {{120, false, {0.f, 1.f}}, {-120, false, {0.f, -1.f}}, {120, true, {1.f, 0.f}}, {-120, true, {-1.f, 0.f}}};
  for (const auto& wheel : wheels) {
    Runs().clear();
    ui::InjectWheel(wheel.delta, wheel.horizontal);
    Drain();
    ASSERT_EQ(Runs().size(), 1u) << wheel.delta << wheel.horizontal;
    EXPECT_EQ(VectorOf(Runs()[0].arguments[0]), unscaled(screen.x, screen.y));
    EXPECT_EQ(VectorOf(Runs()[0].arguments[1]), wheel.notches);
  }
  // Leaving reports no position and no button.
  Runs().clear();
  MoveTo(*other->GetWidget(), {5, 5});
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(VectorOf(Runs()[0].arguments[0]), Root::Vector2(0.f, 0.f));
  EXPECT_EQ(Runs()[0].arguments[1].Get_Int(), 0);

  // Keys and characters on the focused button.
  button->evt_KeyPressed = Internal();
  button->evt_CharacterTyped = Internal();
  button->Set_Focused(true);
  Drain();
  Runs().clear();
  Key(ui::Key::A + 2, true);
  Key(ui::Key::A + 2, false);
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].arguments[0].Get_ValueLong(), 3);  // Root.KeyboardKey C, 64 bits
  EXPECT_EQ(Runs()[1].arguments[0].Get_String(), "c");
  for (const std::u32string& typed : {std::u32string(U"a"), std::u32string(U"\u00e9"), std::u32string(U"\u20ac")}) {
    Runs().clear();
    ui::InjectText(typed);
    Drain();
    ASSERT_EQ(Runs().size(), 1u);
    String utf8;
    platform::sys::AppendUtf8(utf8, typed[0]);
    EXPECT_EQ(Runs()[0].arguments[0].Get_String(), utf8);
    EXPECT_EQ(Runs()[0].arguments[0].Get_String().size(), typed[0] < 0x80 ? 1u : typed[0] < 0x800 ? 2u : 3u);
  }
}

// What the key and character handlers were given, in order: the key's
// number, the character.
std::vector<String>& Typed() {
  static std::vector<String> typed;
  return typed;
}
void RecordKey(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
               const TAV::Array<Root::Variant>& arguments) {
  Typed().push_back(std::to_string(arguments[0].Get_ValueLong()));
  GUIEvents::Record(std::move(object), std::move(owner), arguments);
}
void RecordCharacter(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                     const TAV::Array<Root::Variant>& arguments) {
  Typed().push_back(arguments[0].Get_String());
  GUIEvents::Record(std::move(object), std::move(owner), arguments);
}

// Typed on a focused control, each key raises KeyPressed once and each
// character CharacterTyped once, whether the control's widget is native or
// custom-drawn (a custom theme, or border colours on a button).
TEST_F(ControlEvents, EachTypedKeyAndCharacterRaisesItsEventOnce) {
  using Theme = GUI::Control::Enum_ControlTheme;
  const struct {
    const char* what;
    std::function<TAV::StrongPtr<GUI::Control>()> make;
  } controls[] = {
      {"native button", [] { return GUI::Button::Func__New(); }},
      {"custom button",
       [] {
         ButtonPtr button = GUI::Button::Func__New();
         button->Set_Theme(Theme::E_Custom);
         return button;
       }},
      {"button with border colours",
       [] {
         ButtonPtr button = GUI::Button::Func__New();
         button->Set_BorderDarkColor(Root::Color(10, 20, 30, 255));
         return button;
       }},
      {"native label", [] { return GUI::Label::Func__New(); }},
      {"custom label",
       [] {
         TAV::StrongPtr<GUI::Control> label = GUI::Label::Func__New();
         label->Set_Theme(Theme::E_Custom);
         return label;
       }},
  };
  for (const auto& c : controls) {
    TAV::StrongPtr<GUI::Control> control = c.make();
    control->m_Name = "C";
    control->Func_Create();
    gui_widget* widget = control->GetWidget();
    ASSERT_NE(widget, nullptr) << c.what;
    EXPECT_EQ(control->m_CurrentTheme == Theme::E_Custom, std::string(c.what).find("native") == std::string::npos)
        << c.what;
    mRoot->add(widget);
    widget->set_border(0);
    widget->move({10, 10});
    widget->set_inner_size({80, 40});
    control->evt_KeyPressed = Internal(&RecordKey);
    control->evt_CharacterTyped = Internal(&RecordCharacter);
    control->Set_Focused(true);
    Drain();
    Runs().clear();
    Typed().clear();
    for (const int key : {ui::Key::A + 23, ui::Key::A + 24, ui::Key::A + 25}) {
      Key(key, true);
      Key(key, false);
    }
    for (const HandlerRun& run : Runs()) EXPECT_EQ(run.object, control.Ptr()) << c.what;
    EXPECT_EQ(Typed(), (std::vector<String>{"24", "x", "25", "y", "26", "z"})) << c.what;
    control->Func_Destroy();
    GUI::Func_Tick();
  }
}

// A Lua handler sees one local per named argument beside "this".
TEST_F(ControlEvents, ALuaHandlerGetsTheNamedArgumentsAsLocals) {
  StartHost();
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  button->evt_MousePressed = Lua("this.Name = tostring(Button) .. ':' .. tostring(Position.X)");
  button->evt_CharacterTyped = Lua("this.Name = Character");
  MoveTo(*button->GetWidget(), {8, 5});
  Button(ui::MouseButton::Right, true);
  Button(ui::MouseButton::Right, false);
  EXPECT_EQ(button->m_Name, "2:8.0");
  gui_char_event typed(button->GetWidget(), 0x20AC);
  GUI::gControlListener.on_char(typed, KeyOf(*button));
  EXPECT_EQ(button->m_Name, "\u20ac");
}

TEST_F(ControlEvents, CharacterTextAndButtonNumbers) {
  const struct {
    int code;
    String text;
  } characters[] = {{'a', "a"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
                    {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"}, {-1, "\xEF\xBF\xBD"}};
  for (const auto& c : characters) EXPECT_EQ(GUI::CharacterText(c.code), c.text) << c.code;
  const int buttons[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& b : buttons) EXPECT_EQ(GUI::MouseButtonOf(b[0]), b[1]) << b[0];
}

// A control without a widget raises nothing: nothing is registered.
TEST_F(ControlEvents, AControlWithoutAWidgetRaisesNothing) {
  ButtonPtr button = Place("B", {10, 10, 90, 40});
  button->evt_Clicked = Internal();
  button->evt_MousePressed = Internal();
  gui_widget* widget = button->GetWidget();
  button->Func_Destroy();
  EXPECT_EQ(widget->first_listener() == nullptr || widget->first_listener()->removed, true);
  GUI::Func_Tick();
  EXPECT_TRUE(Runs().empty());
}

// Create called again by a script on a live control (its class's node and
// the control's) keeps the one widget: a second would leak the first and
// leave it on screen with the control's listener. Input still reaches the
// control through the widget it kept.
TEST_F(ControlEvents, CreateOnALiveControlKeepsItsWidgetAndItsEvents) {
  StartHost();
  const TAV::StrongPtr<GUI::Control> controls[] = {GUI::Label::Func__New(), GUI::Container::Func__New()};
  for (const TAV::StrongPtr<GUI::Control>& control : controls) {
    Runs().clear();
    control->m_Name = "C";
    control->Func_Create();
    gui_widget* widget = control->GetWidget();
    ASSERT_NE(widget, nullptr);
    control->evt_Clicked = Lua("this:Create() GUI.Control.Create(this) this.Name = 'created'");
    Click(*control);
    EXPECT_EQ(control->m_Name, "created");
    EXPECT_EQ(control->GetWidget(), widget);
    control->evt_Clicked = {};
    control->evt_MousePressed = Internal();
    mRoot->add(widget);
    widget->set_border(0);
    widget->move({10, 10});
    widget->set_inner_size({80, 40});
    Drain();
    MoveTo(*widget, {5, 5});
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0].object, control.Ptr());
    control->Func_Destroy();
    GUI::Func_Tick();
  }
}

}  // namespace
}  // namespace tavtest
