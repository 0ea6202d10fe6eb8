/*
 * Turns toolkit notifications into calls of event scripts. A ControlListener method picks the
 * script member and API node, Raise finds the control through the listener key and builds the
 * arguments, and RaiseEvent hands both to RaiseOn, which decides whether the script runs and
 * whether the toolkit event is marked handled. RaiseInstanceEvent enters at RaiseOn directly. Both
 * routes share one list of running events, and strong references to the control are passed on by
 * move so that none is left here while its script runs.
 */
#include "plugins/gui/control/ControlEvents.h"

#include <vector>

#include "base/Variant.h"
#include "model/api/APINode.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "platform/sys/Utf8.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/Geometry.h"

namespace GUI {

namespace {

// The events whose handlers are running, by control, event node and script.
// A handler that hides, destroys or recreates its control makes the toolkit
// notify the same event again from inside it (the focus leaves once more,
// the new widget is sized): that is the same cause, and it is not raised
// again.
struct RunningEvent {
  const Root::Instance* control;
  const Root::APINode* node;
  const Root::Script* script;
};

// Used as a stack: nested events are pushed behind the one whose handler caused them.
std::vector<RunningEvent>& RunningEvents() {
  static std::vector<RunningEvent> running;
  return running;
}

// All three fields must match. A Clicked handler that resizes its own control still gets Resized
// raised, because the node differs.
bool IsEventRunning(const RunningEvent& event) {
  for (const RunningEvent& running : RunningEvents())
    if (running.control == event.control && running.node == event.node && running.script == event.script) return true;
  return false;
}

// Removes the last entry, whichever it is, so scopes must end in reverse order of creation, as
// locals do. A copy would pop twice.
class RunningEventScope {
 public:
  explicit RunningEventScope(const RunningEvent& event) { RunningEvents().push_back(event); }
  ~RunningEventScope() { RunningEvents().pop_back(); }
  RunningEventScope(const RunningEventScope&) = delete;
  RunningEventScope& operator=(const RunningEventScope&) = delete;
};

}  // namespace

namespace {

// Takes the control by value so that callers can move their reference in; the script parameter
// stays held until the call is over.
void RaiseOn(TAV::StrongPtr<Root::Instance> control, bool tearingDown, TAV::StrongPtr<Root::Script> script,
             const TAV::StrongPtr<Root::APINode>& node, gui_event* event, std::span<const char* const> names,
             const TAV::Array<Root::Variant>& arguments, bool resized, bool frozenTest = true) {
  if (!control || !script || !script->Func_Valid()) return;
  // Compared by address only: the control may be gone when its handler ends.
  const RunningEvent raised{control.Ptr(), node.Ptr(), script.Ptr()};
  // Comes before the frozen test, so a repeated notification leaves the toolkit event unmarked
  // even on a frozen control.
  if (tearingDown || IsEventRunning(raised)) return;
  if (frozenTest && control->IsFrozen()) {
    const bool internal = script->m_Language == Root::Enum_ScriptLanguage::E_Internal;
    // Must stay ahead of the mark below, or a frozen control's resize would be marked handled for
    // scripts that are not Internal.
    if (resized && !internal) return;
    if (event) event->set_handled();
    if (!resized) return;
  }
  // Taken while the control is still held, since it is built from the object itself.
  const Root::EventSource source = Root::EventSourceOf(*control);
  const RunningEventScope running(raised);
  // From here on only the weak self pointer: a handler may let the control go.
  control = {};
  // The call stands first in the condition: with the operands swapped, a null event would keep the
  // script from running.
  if (Root::CallEvent(source, node, script, names, arguments) && event) event->set_handled();
}

}  // namespace

void RaiseEvent(TAV::StrongPtr<Control> control, TAV::StrongPtr<Root::Script> script,
                const TAV::StrongPtr<Root::APINode>& node, gui_event* event, std::span<const char* const> names,
                const TAV::Array<Root::Variant>& arguments, bool resized) {
  // Read before the call below, where the pointer is moved from.
  const bool tearingDown = control && control->IsTearingDown();
  RaiseOn(std::move(control), tearingDown, std::move(script), node, event, names, arguments, resized);
}

void RaiseInstanceEvent(TAV::StrongPtr<Root::Instance> instance, TAV::StrongPtr<Root::Script> script,
                        const TAV::StrongPtr<Root::APINode>& node, gui_event* event,
                        std::span<const char* const> names, const TAV::Array<Root::Variant>& arguments,
                        bool frozenTest) {
  // Passes no tear-down and no resize, so with the frozen test on, a frozen instance runs nothing,
  // Internal scripts included.
  RaiseOn(std::move(instance), false, std::move(script), node, event, names, arguments, false, frozenTest);
}

int MouseButtonOf(int toolkitButton) {
  switch (toolkitButton) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 2;
    default:
      return 0;
  }
}

String CharacterText(int codePoint) {
  // Tested while still signed, before the cast could turn -1 into a huge value. 0x20AC passes;
  // 0xD83D lies in the surrogate range and becomes U+FFFD.
  const bool valid = codePoint >= 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  String text;
  platform::sys::AppendUtf8(text, valid ? static_cast<uint32_t>(codePoint) : 0xFFFDu);
  return text;
}

// The key is the address of a weak pointer, not of the control. That weak pointer must still exist
// when a notification arrives, though its object may be gone; a zero key gives null.
TAV::StrongPtr<Control> Control::FromListenerKey(std::intptr_t key) {
  const auto* self = reinterpret_cast<const TAV::WeakPtr<TAV::Abstract>*>(key);
  TAV::StrongPtr<TAV::Abstract> object = self ? self->lock() : TAV::StrongPtr<TAV::Abstract>();
  return TAV::DynamicCast<Control>(object);
}

namespace {

using ScriptMember = TAV::StrongPtr<Root::Script> Control::*;

Root::Variant VectorVariant(const Root::Vector2& value) {
  return Root::Variant(new Root::Vector2(value), Root::Vector2::sType.lock());
}

// Each name list follows the order in which the listener methods push their arguments; change both
// together.
constexpr const char* kMouseNames[] = {"Position", "Button"};
constexpr const char* kWheelNames[] = {"Position", "Delta"};
constexpr const char* kKeyNames[] = {"Key"};
constexpr const char* kCharacterNames[] = {"Character"};

struct EventOf {
  ScriptMember member;
  // Points at the global instead of copying it, so the node is read when the event is raised, not
  // when the tables are initialised.
  const TAV::StrongPtr<Root::APINode>* node;
};

// By kind number.
const EventOf kMouseEvents[] = {
    {&Control::evt_Clicked, &g_event_GUI_Control_Clicked},
    {&Control::evt_DoubleClicked, &g_event_GUI_Control_DoubleClicked},
    {&Control::evt_MousePressed, &g_event_GUI_Control_MousePressed},
    {&Control::evt_MouseReleased, &g_event_GUI_Control_MouseReleased},
    {&Control::evt_MouseMoved, &g_event_GUI_Control_MouseMoved},
    {&Control::evt_MouseMoved, &g_event_GUI_Control_MouseMoved},
    {&Control::evt_MouseEntered, &g_event_GUI_Control_MouseEntered},
    {&Control::evt_MouseLeft, &g_event_GUI_Control_MouseLeft},
};
// Indexed by kind less kFirstKey: kind 8 is KeyPressed, kind 9 KeyReleased.
const EventOf kKeyEvents[] = {
    {&Control::evt_KeyPressed, &g_event_GUI_Control_KeyPressed},
    {&Control::evt_KeyReleased, &g_event_GUI_Control_KeyReleased},
};

// Has to equal the index of the MouseLeft row in kMouseEvents, whose rows run from 0 to 7.
constexpr int kMouseLeft = 7;
constexpr int kFirstKey = 8;

// An event of the control the key names; its arguments are made only when
// it has a handler.
template <class Arguments>
void Raise(std::intptr_t key, const EventOf& of, gui_event& event, std::span<const char* const> names,
           Arguments&& makeArguments, bool resized = false) {
  TAV::StrongPtr<Control> control = Control::FromListenerKey(key);
  if (!control) return;
  // A strong copy, so the script outlives a handler that assigns another one to the member.
  TAV::StrongPtr<Root::Script> script = (*control).*of.member;
  if (!script) return;
  TAV::Array<Root::Variant> arguments;
  makeArguments(arguments);
  // The control is moved, not copied: a reference left in this frame would keep it alive through
  // its handler and defeat the release in RaiseOn.
  RaiseEvent(std::move(control), std::move(script), *of.node, &event, names, arguments, resized);
}

void NoArguments(TAV::Array<Root::Variant>&) {}

}  // namespace

// The kind indexes the table unchecked and must be 0 to 7. The lambda may capture by reference
// because Raise calls it before returning.
void ControlListener::Mouse(int kind, gui_mouse_event& event, std::intptr_t key) {
  Raise(key, kMouseEvents[kind], event, kMouseNames, [&](TAV::Array<Root::Variant>& arguments) {
    // The toolkit gives no position when the mouse leaves.
    const bool left = kind == kMouseLeft;
    arguments.push_back(VectorVariant(left ? Root::Vector2() : FromPixels(event.position)));
    arguments.push_back(Root::Variant(left ? 0 : MouseButtonOf(event.button)));
  });
}

// Expects kind 8 or 9; the subtraction gives the row.
void ControlListener::Key(int kind, gui_key_event& event, std::intptr_t key) {
  Raise(key, kKeyEvents[kind - kFirstKey], event, kKeyNames, [&](TAV::Array<Root::Variant>& arguments) {
    arguments.push_back(Root::Variant(int64_t{event.code}));
  });
}

void ControlListener::on_char(gui_char_event& event, std::intptr_t key) {
  Raise(key, {&Control::evt_CharacterTyped, &g_event_GUI_Control_CharacterTyped}, event, kCharacterNames,
        [&](TAV::Array<Root::Variant>& arguments) { arguments.push_back(Root::Variant(CharacterText(event.character))); });
}

void ControlListener::on_wheel(gui_wheel_event& event, std::intptr_t key) {
  Raise(key, {&Control::evt_MouseScrolled, &g_event_GUI_Control_MouseScrolled}, event, kWheelNames,
        [&](TAV::Array<Root::Variant>& arguments) {
          arguments.push_back(VectorVariant(FromPixels(event.position)));
          // Notches, as the toolkit counts them: no DPI conversion.
          arguments.push_back(VectorVariant(
              Root::Vector2(static_cast<float>(event.horizontal), static_cast<float>(event.vertical))));
        });
}

// The one listener method that passes the resized flag, which lets an Internal script follow size
// changes while the control is frozen.
void ControlListener::on_resize(gui_size_event& event, std::intptr_t key) {
  Raise(key, {&Control::evt_Resized, &g_event_GUI_Control_Resized}, event, {}, NoArguments, true);
}

void ControlListener::on_focus(gui_event& event, std::intptr_t key) {
  Raise(key, {&Control::evt_GotFocus, &g_event_GUI_Control_GotFocus}, event, {}, NoArguments);
}

// Its node differs from that of GotFocus, so a GotFocus handler that sends the focus elsewhere
// still has LostFocus raised inside it.
void ControlListener::on_blur(gui_event& event, std::intptr_t key) {
  Raise(key, {&Control::evt_LostFocus, &g_event_GUI_Control_LostFocus}, event, {}, NoArguments);
}

}  // namespace GUI
