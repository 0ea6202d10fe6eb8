/*
 * Turns queued device events into window messages. The Inject functions append events to the
 * shared input state; TakeInput removes them in order and hands them to Route, whose helpers pick
 * a target from the hover, capture, focus or a tracked menu and fill in a message. TranslateInput
 * later turns a key-down into characters, and DefaultInputProcedure gives the default answers to
 * input messages. Messages sent during routing run handlers that may destroy windows, so targets
 * are looked up again afterwards. InputWindowGone, InputWindowHidden and InputWindowDisabled take
 * focus and capture off windows that can no longer hold them.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/ControlHooks.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Key.h"
#include "platform/ui/MenuHooks.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/Windows.h"

namespace platform::ui {

using detail::Find;
using detail::InputEvent;
using detail::RecordPtr;
using detail::TheState;

namespace {

std::function<void(const QueuedMessage&)> gObserver;

detail::InputState& In() { return TheState().input; }

// A new device event at the end of the queue, stamped with the steady clock.
InputEvent& Queue(InputEvent::Kind kind) {
  InputEvent& event = In().events.emplace_back();
  event.kind = kind;
  event.time = sys::SteadyNanoseconds();
  return event;
}

// Right and bottom are exclusive: a rectangle from 0 to 10 holds 9 but not 10, so two windows
// sharing an edge never both claim a point on it.
bool Contains(const Rect& rect, Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The window's client area in screen coordinates.
Rect ScreenClient(WindowHandle window) {
  const Point origin = ClientToScreen(window, {0, 0});
  return GetClientRect(window).Offset(origin.x, origin.y);
}

// A window counts as within itself. The climb follows parents, not owners, and needs the records
// on the way to be still findable.
bool Within(WindowHandle window, WindowHandle ancestor) {
  if (ancestor == kNoWindow) return false;
  for (RecordPtr r = Find(window); r; r = Find(r->parent)) {
    if (r->handle == ancestor) return true;
  }
  return false;
}

bool EnabledWithAncestors(const RecordPtr& record) {
  for (RecordPtr r = record; r; r = Find(r->parent)) {
    if (r->style & Style::Disabled) return false;
  }
  return true;
}

WindowHandle Alive(WindowHandle window) { return Find(window) ? window : kNoWindow; }

// The deepest window under the screen point among `windows` (bottom of the
// z-order first) and their children. A window answering Transparent to the
// hit test lets the point through to the windows below it; a disabled child
// leaves the point to the windows below and its parent; a disabled top-level
// window takes the point and gives it to nobody.
WindowHandle Probe(std::vector<WindowHandle> windows, Point screen, bool topLevel, bool& blocked) {
  // The list runs from bottom to top, so walking it backwards meets the topmost window first. It
  // is a copy because the hit test below runs window code that may create, destroy or reorder
  // windows.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    RecordPtr r = Find(*it);
    if (!r || !(r->style & Style::Visible) || (r->style & Style::Minimized)) continue;
    if (!Contains(GetWindowRect(r->handle), screen)) continue;
    if (r->style & Style::Disabled) {
      if (!topLevel) continue;
      blocked = true;
      return kNoWindow;
    }
    // Children are tried just inside the client area, so a part of a child that sticks out of its
    // parent takes no input.
    if (Contains(ScreenClient(r->handle), screen)) {
      const WindowHandle child = Probe(r->children, screen, false, blocked);
      if (blocked) return kNoWindow;
      if (child != kNoWindow) return child;
    }
    const LResult hit = SendMessage(r->handle, Message::HitTest, 0, MakePointParam(screen.x, screen.y));
    // A window that destroyed itself while answering is passed over like a transparent one.
    if (!Find(r->handle) || hit == static_cast<LResult>(HitArea::Transparent)) continue;
    return r->handle;
  }
  return kNoWindow;
}

WindowHandle WindowFromPoint(Point screen) {
  bool blocked = false;
  return Probe(TheState().topLevels, screen, true, blocked);
}

// Coordinates may be negative or beyond the window when it holds the capture: with the client
// origin at (100, 50), the screen point (90, 60) becomes (-10, 10).
LParam ClientParam(WindowHandle window, Point screen) {
  const Point origin = ClientToScreen(window, {0, 0});
  return MakePointParam(screen.x - origin.x, screen.y - origin.y);
}

// Posts MouseLeave to each window that asked for it and no longer has the
// pointer over its client area (onto a child counts), unless it holds the
// capture. Each request lapses with its message.
void CheckLeaves() {
  auto& in = In();
  // Loops over a copy because requests are erased from the set on the way.
  for (WindowHandle window : std::vector<WindowHandle>(in.tracking.begin(), in.tracking.end())) {
    if (!Find(window)) {
      in.tracking.erase(window);
      continue;
    }
    // The request stays in the set during capture; ReleaseCapture runs this check again.
    if (window == in.capture) continue;
    if (!in.outside && in.hover == window && Contains(ScreenClient(window), in.routed)) continue;
    in.tracking.erase(window);
    PostMessage(window, Message::MouseLeave, 0, 0);
  }
}

void SetHover(WindowHandle hover) {
  auto& in = In();
  // The hover must be stored before CheckLeaves runs, as that compares the tracked windows with
  // it. The root goes with it because SetCursor names it to the backend.
  in.hover = hover;
  RecordPtr root = detail::RootOf(Find(hover));
  in.cursorRoot = root ? root->handle : kNoWindow;
  CheckLeaves();
}

void SendSetCursor(WindowHandle target, Message mouseMessage) {
  // The first parameter names the window under the pointer and stays the same as the message
  // climbs to the parents, which is how the default handling tells that window from those passing
  // it on.
  SendMessage(target, Message::SetCursor, static_cast<WParam>(target),
              static_cast<LParam>(
                  MakeWords(static_cast<std::uint16_t>(HitArea::Client), static_cast<std::uint16_t>(mouseMessage))));
}

struct ButtonMessages {
  Message down, up, doubleClick;
  WParam bit;
};
ButtonMessages MessagesOf(MouseButton button) {
  switch (button) {
    case MouseButton::Middle:
      return {Message::MiddleButtonDown, Message::MiddleButtonUp, Message::MiddleButtonDoubleClick, MouseKey::Middle};
    case MouseButton::Right:
      return {Message::RightButtonDown, Message::RightButtonUp, Message::RightButtonDoubleClick, MouseKey::Right};
    default:
      return {Message::LeftButtonDown, Message::LeftButtonUp, Message::LeftButtonDoubleClick, MouseKey::Left};
  }
}

// Without a live focus window the active top-level window gets the keys, so system keys and menu
// shortcuts work even when no control has the focus.
WindowHandle KeyTarget() {
  auto& state = TheState();
  if (Find(state.input.focus)) return state.input.focus;
  return Alive(state.active);
}

// The side-neutral key of a modifier, and the side a neutral one stands for.
int NeutralKey(int key) {
  switch (key) {
    case Key::LeftShift:
    case Key::RightShift:
      return Key::Shift;
    case Key::LeftControl:
    case Key::RightControl:
      return Key::Control;
    case Key::LeftAlt:
    case Key::RightAlt:
      return Key::Alt;
    default:
      return key;
  }
}
// A neutral modifier is taken as the left one, so the key state is stored by side and the neutral
// entry is derived from both sides.
int SidedKey(int key) {
  switch (key) {
    case Key::Shift:
      return Key::LeftShift;
    case Key::Control:
      return Key::LeftControl;
    case Key::Alt:
      return Key::LeftAlt;
    default:
      return key;
  }
}

void UpdateKeyState(int sided, bool down) {
  auto& held = In().held;
  held[sided] = down;
  const int neutral = NeutralKey(sided);
  if (neutral != sided) {
    const int left = neutral == Key::Shift ? Key::LeftShift : neutral == Key::Control ? Key::LeftControl : Key::LeftAlt;
    // The neutral key stays held until both sides are up: with both Shifts down, releasing the
    // left one leaves Shift held. This relies on each right-hand key being numbered directly after
    // its left-hand one.
    held[neutral] = held[left] || held[left + 1];
  }
}

// What a US keyboard types for a key-down, or 0.
char32_t UsCharacter(int key, bool shift, bool capsLock, bool control) {
  struct Row {
    int key;
    char plain, shifted;
  };
  static constexpr Row kRows[] = {
      {Key::Space, ' ', ' '},        {Key::Semicolon, ';', ':'},    {Key::Equals, '=', '+'},
      {Key::Comma, ',', '<'},        {Key::Minus, '-', '_'},        {Key::Period, '.', '>'},
      {Key::Slash, '/', '?'},        {Key::Grave, '`', '~'},        {Key::LeftBracket, '[', '{'},
      {Key::Backslash, '\\', '|'},   {Key::RightBracket, ']', '}'}, {Key::Apostrophe, '\'', '"'},
      {Key::Oem102, '\\', '|'},      {Key::Multiply, '*', '*'},     {Key::Add, '+', '+'},
      {Key::Subtract, '-', '-'},     {Key::Decimal, '.', '.'},      {Key::Divide, '/', '/'},
      {Key::Return, '\r', '\r'},     {Key::Tab, '\t', '\t'},        {Key::Backspace, '\b', '\b'},
      {Key::Escape, '\x1b', '\x1b'},
  };
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  if (key >= Key::A && key <= Key::Letter('Z')) {
    // Control with a letter gives the control characters from 1 on: Control+A is 1, Control+C is
    // 3.
    if (control) return static_cast<char32_t>(key - Key::A + 1);
    // Shift and Caps Lock cancel each other, so a capital comes from exactly one of them. Caps
    // Lock affects letters alone; digits and punctuation below look at Shift only.
    return static_cast<char32_t>(shift != capsLock ? key : key - Key::A + 'a');
  }
  const bool controlKey = key == Key::Return || key == Key::Tab || key == Key::Backspace || key == Key::Escape;
  // Control suppresses other characters, but Return, Tab, Backspace and Escape keep theirs from
  // the table.
  if (control && !controlKey) return 0;
  if (key >= Key::Digit0 && key <= Key::Digit(9)) {
    return static_cast<char32_t>(shift ? kShiftedDigits[key - Key::Digit0] : '0' + (key - Key::Digit0));
  }
  if (key >= Key::Numpad0 && key <= Key::Numpad0 + 9) return static_cast<char32_t>('0' + (key - Key::Numpad0));
  for (const Row& row : kRows) {
    if (row.key == key) return static_cast<char32_t>(shift ? row.shifted : row.plain);
  }
  return 0;
}

bool IsDeviceMessage(Message message) {
  // Both tests are ranges, so they depend on the order in which the Message values are numbered.
  return (message >= Message::MouseMove && message <= Message::MouseHorizontalWheel) ||
         (message >= Message::KeyDown && message <= Message::SystemKeyUp);
}

// Moves the focus without activating anything.
WindowHandle MoveFocus(WindowHandle window) {
  auto& in = In();
  const WindowHandle old = Alive(in.focus);
  // Setting the focus where it already is sends nothing.
  if (old == window) return old;
  if (old != kNoWindow) SendMessage(old, Message::KillFocus, static_cast<WParam>(window), 0);
  // The KillFocus handler may have destroyed the window that was to get the focus; the focus then
  // goes to none. Until the next line, GetFocus still answers the old window.
  if (window != kNoWindow && !Find(window)) window = kNoWindow;
  in.focus = window;
  if (window != kNoWindow) SendMessage(window, Message::SetFocus, static_cast<WParam>(old), 0);
  return old;
}

// Passes the activation to the owner if it can take it: alive, visible, not minimized and allowed
// to activate. Otherwise the application is left with no active window.
void ActivateAfterLoss(WindowHandle window) {
  RecordPtr r = Find(window);
  RecordPtr owner = r ? Find(r->owner) : nullptr;
  if (owner && !owner->destroying && (owner->style & Style::Visible) && !(owner->style & Style::Minimized) &&
      !(owner->exStyle & ExStyle::NoActivate)) {
    detail::ActivateTopLevel(owner->handle, Activation::Active);
  } else {
    detail::ActivateTopLevel(kNoWindow, Activation::Inactive);
  }
}

// The focus, the capture and the requests leave a window and its children.
void LeaveSubtree(WindowHandle window) {
  auto& in = In();
  // The focus goes to none rather than to a parent or sibling; whoever wants it there has to set
  // it.
  if (Within(in.focus, window)) MoveFocus(kNoWindow);
  if (Within(in.capture, window)) ReleaseCapture();
}

bool RouteMove(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  // The routed point is the pointer as of the event being handled. Later button and wheel events
  // carry no position and use this one, so it must be set before the hover is worked out.
  in.routed = event.point;
  in.outside = false;
  SetHover(WindowFromPoint(event.point));
  const bool captured = Find(in.capture) != nullptr;
  const WindowHandle target = captured ? in.capture : in.hover;
  if (target == kNoWindow) return false;
  // A capturing window keeps the cursor it has set: the shape is not asked for again while the
  // capture lasts.
  if (!captured) SendSetCursor(target, Message::MouseMove);
  if (!Find(target)) return false;
  out = {target, Message::MouseMove, HeldMouseKeys(), ClientParam(target, event.point)};
  return true;
}

bool RouteButton(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  const ButtonMessages messages = MessagesOf(event.button);
  // The button bits change before the message is built, so a press reports its own button as held
  // and a release does not.
  if (event.down) {
    in.buttons |= messages.bit;
  } else {
    in.buttons &= ~messages.bit;
  }
  // The windows may have changed under a pointer that stayed put.
  if (!in.outside) SetHover(WindowFromPoint(in.routed));
  const bool captured = Find(in.capture) != nullptr;
  const WindowHandle target = captured ? in.capture : in.hover;
  if (target == kNoWindow) return false;
  // A left press on a menu-bar row (no client area) goes to the menus.
  if (!captured && event.down && event.button == MouseButton::Left && menus::PressOnBar(target, in.routed)) {
    return false;
  }
  // A release skips the activation and double-click steps. It goes to the window under the pointer
  // at that moment, which need not be the one that got the press unless that one captured the
  // mouse.
  if (!event.down) {
    if (!captured) SendSetCursor(target, messages.up);
    if (!Find(target)) return false;
    out = {target, messages.up, HeldMouseKeys(), ClientParam(target, in.routed)};
    return true;
  }
  // An uncaptured press first asks the target whether to activate its top-level window. Activation
  // comes before the press is delivered, so the press handler already finds its window active and
  // may set the focus. With a capture this is skipped and the press goes straight through.
  if (!captured) {
    RecordPtr root = detail::RootOf(Find(target));
    const WindowHandle rootHandle = root ? root->handle : kNoWindow;
    const auto answer = static_cast<MouseActivation>(
        SendMessage(target, Message::MouseActivate, static_cast<WParam>(rootHandle),
                    static_cast<LParam>(MakeWords(static_cast<std::uint16_t>(HitArea::Client),
                                                  static_cast<std::uint16_t>(messages.down)))));
    const bool activates = answer != MouseActivation::NoActivate && answer != MouseActivation::NoActivateAndEat;
    if (activates && Find(rootHandle) && TheState().active != rootHandle) {
      detail::ActivateTopLevel(rootHandle, Activation::ClickActive);
    }
    if (!Find(target)) return false;
    SendSetCursor(target, messages.down);
    // The eating answers stop the press here, after activation and cursor are dealt with. It is
    // not remembered either, so it cannot become the first half of a double click.
    if (answer == MouseActivation::ActivateAndEat || answer == MouseActivation::NoActivateAndEat) return false;
    if (!Find(target)) return false;
  }
  RecordPtr record = Find(target);
  const Point point = in.routed;
  // The second press must hit the same window with the same button, close by and in time. The
  // metrics give the full size of an area centred on the first press, hence the doubling: a width
  // of 4 allows 2 pixels to either side. Event times are nanoseconds, so a limit of 500
  // milliseconds is compared as 500000000.
  const bool doubleClick = in.lastPressCounts && in.lastPressWindow == target && in.lastPressButton == event.button &&
                           (record->classStyle & ClassStyle::DoubleClicks) &&
                           2 * std::abs(point.x - in.lastPressPoint.x) <= GetMetric(Metric::DoubleClickWidth) &&
                           2 * std::abs(point.y - in.lastPressPoint.y) <= GetMetric(Metric::DoubleClickHeight) &&
                           event.time - in.lastPressTime <= std::int64_t{DoubleClickMilliseconds()} * 1000000;
  // A double click ends the pair: the next press starts a new one.
  in.lastPressCounts = !doubleClick;
  in.lastPressWindow = target;
  in.lastPressButton = event.button;
  in.lastPressPoint = point;
  in.lastPressTime = event.time;
  out = {target, doubleClick ? messages.doubleClick : messages.down, HeldMouseKeys(), ClientParam(target, point)};
  return true;
}

bool RouteWheel(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  if (in.outside) return false;
  SetHover(WindowFromPoint(in.routed));
  // While a menu is tracked the wheel scrolls the menus, never what lies under them.
  const WindowHandle tracker = menus::KeyboardTarget();
  const WindowHandle target = tracker != kNoWindow ? tracker : in.hover;
  if (target == kNoWindow) return false;
  // The delta is cut to what a signed 16-bit word holds.
  const int delta = std::clamp(event.value, -32768, 32767);
  // Wheel messages carry the screen point, unlike moves and buttons, so they can be passed up to
  // parents without converting it.
  out = {target, event.horizontal ? Message::MouseHorizontalWheel : Message::MouseWheel,
         MakeWheelParam(HeldMouseKeys(), delta), MakePointParam(in.routed.x, in.routed.y)};
  return true;
}

bool RouteKey(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  // The value indexes the key-state table below, so anything outside it is dropped here.
  if (event.value <= 0 || event.value >= Key::Count) return false;
  // While a menu is tracked its keys go to the menus.
  const WindowHandle menuKeys = menus::KeyboardTarget();
  const WindowHandle target = menuKeys != kNoWindow ? menuKeys : KeyTarget();
  // Keys pressed while no window of the application has the keyboard are not ours.
  if (target == kNoWindow) return false;
  const int sided = SidedKey(event.value);
  const int neutral = NeutralKey(sided);
  // Read before the update: it tells a first press from a repeat, so that holding Caps Lock
  // toggles it once.
  const bool wasDown = in.held[sided];
  UpdateKeyState(sided, event.down);
  if (event.down && neutral == Key::CapsLock && !wasDown) in.capsToggled = !in.capsToggled;
  // True while Alt is held and no other key has gone down since. Alt's own repeats keep it true;
  // in Alt+F the F clears it, so releasing Alt afterwards does not open the menu bar.
  if (event.down) in.altAlone = neutral == Key::Alt && (!wasDown || in.altAlone);
  const bool alt = in.held[Key::Alt];
  // Read after the update, so the release of Alt itself no longer finds Alt held; the test for the
  // key keeps it a system key. Control together with Alt gives ordinary key messages.
  const bool system = neutral == Key::Alt || neutral == Key::F10 || (alt && !in.held[Key::Control]);
  LParam lParam = 1;
  if (sided == Key::RightControl || sided == Key::RightAlt) lParam |= KeyParam::Extended;
  if (alt) lParam |= KeyParam::AltHeld;
  if (wasDown || !event.down) lParam |= KeyParam::WasDown;
  if (!event.down) lParam |= KeyParam::Released;
  const Message message = system ? (event.down ? Message::SystemKeyDown : Message::SystemKeyUp)
                                 : (event.down ? Message::KeyDown : Message::KeyUp);
  out = {target, message, static_cast<WParam>(neutral), lParam};
  if (event.down) {
    // Kept for TranslateInput, which compares it with the message it is given and uses the text
    // stored with it.
    in.lastKeyDown = out;
    in.lastKeyTextGiven = event.textGiven;
    in.lastKeyText = event.text;
  }
  return true;
}

bool RouteText(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  const WindowHandle target = KeyTarget();
  if (target == kNoWindow || event.text.empty() || menus::KeyboardTarget() != kNoWindow) return false;
  // An Alt combination types nothing (AltGr is no Alt: it never reaches the key state).
  if (in.held[Key::Alt] && !in.held[Key::Control]) return false;
  const std::u32string& text = event.text;
  out = {target, Message::Char, static_cast<WParam>(text[0]), 1};
  // The first character is the routed message and the rest are posted. TakeInput gives posted
  // messages precedence over the next event, so "abc" arrives in order and before any later key.
  for (std::size_t i = 1; i < text.size(); ++i) PostMessage(target, Message::Char, static_cast<WParam>(text[i]), 1);
  return true;
}

// Answers whether there is a message to deliver. False means the event was dropped or has done its
// work by sending and posting.
bool Route(const InputEvent& event, QueuedMessage& out) {
  auto& in = In();
  switch (event.kind) {
    case InputEvent::Kind::Move:
      return RouteMove(event, out);
    case InputEvent::Kind::Outside:
      in.outside = true;
      SetHover(kNoWindow);
      return false;
    case InputEvent::Kind::Button:
      return RouteButton(event, out);
    case InputEvent::Kind::Wheel:
      return RouteWheel(event, out);
    case InputEvent::Kind::Key:
      return RouteKey(event, out);
    case InputEvent::Kind::Text:
      return RouteText(event, out);
    case InputEvent::Kind::Activation: {
      RecordPtr r = Find(event.window);
      if (r && r->IsTopLevel()) {
        detail::ActivateTopLevel(r->handle, Activation::Active);
      } else if (event.window == kNoWindow) {
        // Just an explicit none deactivates the application; a handle that is unknown or belongs
        // to a child window is ignored.
        detail::ActivateTopLevel(kNoWindow, Activation::Inactive);
      }
      return false;
    }
  }
  return false;
}

}  // namespace

namespace detail {

bool TakeInput(QueuedMessage& message) {
  auto& events = In().events;
  while (!events.empty()) {
    // The event is taken off the queue before it is routed, because handlers run by the routing
    // may inject further events.
    const InputEvent event = std::move(events.front());
    events.pop_front();
    if (Route(event, message)) {
      if (IsDeviceMessage(message.message)) {
        controls::WatchInput(message);
        if (gObserver) gObserver(message);
      }
      return true;
    }
    // The pointer left the application's windows: the controls' watchers see a move to no window.
    if (event.kind == InputEvent::Kind::Outside) controls::WatchInput({kNoWindow, Message::MouseMove, 0, 0});
    // Posted messages, such as a MouseLeave, would otherwise be overtaken by the next device
    // event.
    if (!TheState().posted.empty()) return false;  // what routing posted goes before the next event
  }
  return false;
}

bool TranslateInput(const QueuedMessage& message) {
  auto& in = In();
  if (!in.lastKeyDown) return false;
  const QueuedMessage& last = *in.lastKeyDown;
  // The four fields must match the last routed key-down; one that was altered or made up by the
  // application is not translated.
  if (last.window != message.window || last.message != message.message || last.wParam != message.wParam ||
      last.lParam != message.lParam) {
    return false;
  }
  // Cleared before the text is posted, so translating the same message twice types its characters
  // once.
  in.lastKeyDown.reset();
  // System keys type nothing, so an Alt combination never reaches a control as text.
  if (message.message != Message::KeyDown) return false;
  std::u32string text = in.lastKeyText;
  if (!in.lastKeyTextGiven) {
    // Control counts just without Alt: with both held, a letter key types the letter instead of a
    // control character.
    const char32_t c = UsCharacter(static_cast<int>(message.wParam), in.held[Key::Shift], in.capsToggled,
                                   in.held[Key::Control] && !in.held[Key::Alt]);
    if (c != 0) text.assign(1, c);
  }
  for (char32_t c : text) PostMessage(message.window, Message::Char, static_cast<WParam>(c), message.lParam);
  return !text.empty();
}

// Answers whether the message was handled here, with the reply in result. For an unknown window
// result is left untouched.
bool DefaultInputProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam, LResult& result) {
  RecordPtr r = Find(window);
  if (!r) return false;
  result = 0;
  RecordPtr root = RootOf(r);
  switch (message) {
    case Message::HitTest:
      result = static_cast<LResult>(HitArea::Client);
      return true;
    case Message::SetCursor: {
      // Parents are asked first, and a nonzero answer from one of them settles the cursor. For a
      // control in a panel, the panel passes the message to its own parent and answers 0, and then
      // the control shows its class cursor.
      if (r->parent != kNoWindow) {
        result = SendMessage(r->parent, message, wParam, lParam);
        if (result != 0) return true;
      }
      // Only the window under the pointer shows its class cursor; its parents just pass.
      if (wParam != static_cast<WParam>(window)) return true;
      auto cls = TheState().classes.find(r->className);
      const CursorHandle cursor = cls == TheState().classes.end() ? CursorHandle{} : cls->second.cursor;
      if (cursor != CursorHandle{}) {
        ui::SetCursor(cursor);
        result = 1;
      }
      return true;
    }
    case Message::MouseActivate:
      // As with the cursor, the parent decides first, so a container can refuse activation for the
      // controls inside it.
      if (r->parent != kNoWindow) {
        result = SendMessage(r->parent, message, wParam, lParam);
        if (result != 0) return true;
      }
      result = static_cast<LResult>(MouseActivation::Activate);
      return true;
    case Message::MouseWheel:
    case Message::MouseHorizontalWheel:
      // The wheel climbs from parent to parent until a window handles it itself or the top is
      // reached.
      if (r->parent != kNoWindow) result = SendMessage(r->parent, message, wParam, lParam);
      return true;
    case Message::Activate: {
      auto& in = In();
      // A focus already inside the window is kept, as is one that SetFocus is about to place
      // there.
      const bool inside = Within(in.focus, window) || Within(in.pendingFocus, window);
      if (LowWord(wParam) != static_cast<std::uint16_t>(Activation::Inactive) && !inside) ui::SetFocus(window);
      return true;
    }
    case Message::SystemKeyDown: {
      if (!root) return true;
      const int key = static_cast<int>(wParam);
      if (key == Key::F4 && (lParam & KeyParam::AltHeld)) {
        // Posted, not sent, so the close is handled after the key message is finished with.
        PostMessage(root->handle, Message::SystemCommand, static_cast<WParam>(SystemCommand::Close), 0);
      } else if ((lParam & KeyParam::AltHeld) && !(lParam & KeyParam::WasDown) &&
                 ((key >= Key::A && key <= Key::Letter('Z')) || (key >= Key::Digit0 && key <= Key::Digit(9)))) {
        // Letters go to the menu in lower case, so Alt+F sends 'f'; a digit goes as it is. The
        // test above ignores key repeats, so holding the keys asks once.
        const LParam character = key >= Key::A ? key - Key::A + 'a' : key;
        SendMessage(root->handle, Message::SystemCommand, static_cast<WParam>(SystemCommand::KeyMenu), character);
      }
      return true;
    }
    case Message::SystemKeyUp: {
      const int key = static_cast<int>(wParam);
      if (root && ((key == Key::Alt && In().altAlone) || key == Key::F10)) {
        In().altAlone = false;
        SendMessage(root->handle, Message::SystemCommand, static_cast<WParam>(SystemCommand::KeyMenu), 0);
      }
      return true;
    }
    default:
      return false;
  }
}

void ActivateTopLevel(WindowHandle window, Activation how) {
  auto& state = TheState();
  RecordPtr r = Find(window);
  // None is let through and means deactivation. A window that is unknown, a child, being destroyed
  // or marked as never activating changes nothing.
  if (window != kNoWindow && (!r || !r->IsTopLevel() || r->destroying || (r->exStyle & ExStyle::NoActivate))) return;
  // A stored handle whose window is gone counts as none. If none is also what is asked for, the
  // stale handle is replaced below but no messages are sent.
  const WindowHandle old = Alive(state.active);
  if (state.active != window) {
    // Stored before the messages go out, so handlers that ask for the active window see the new
    // one. The backend hears next, then the old window, then the new one.
    state.active = window;
    detail::WindowTreeChanged();
  }
  if (old == window) return;
  state.backend->ActiveChanged(window);
  if (window == kNoWindow) {
    // A release the application never sees must not leave a key held.
    In().held.fill(false);
    In().altAlone = false;
  }
  if (old != kNoWindow) {
    SendMessage(old, Message::Activate, static_cast<WParam>(Activation::Inactive), static_cast<LParam>(window));
  }
  if (window != kNoWindow) {
    SendMessage(window, Message::Activate, static_cast<WParam>(how), static_cast<LParam>(old));
  } else {
    // With no window to receive Activate, nothing else would take the focus away.
    MoveFocus(kNoWindow);
  }
}

void InputWindowGone(WindowHandle window) {
  auto& in = In();
  // Needs the records of the subtree still in place, since it climbs from the focus and the
  // capture through their parents. ForgetInput compares bare handles and has no such need.
  LeaveSubtree(window);
  for (auto it = in.tracking.begin(); it != in.tracking.end();) {
    it = Within(*it, window) ? in.tracking.erase(it) : std::next(it);
  }
  if (TheState().active == window) ActivateAfterLoss(window);
}

void InputWindowHidden(WindowHandle window) {
  LeaveSubtree(window);
  // The focus leaves first, so KillFocus reaches its window before the top-level window is told
  // that it is inactive.
  if (TheState().active == window) ActivateAfterLoss(window);
}

// Unlike hiding, disabling leaves a top-level window active.
void InputWindowDisabled(WindowHandle window) { LeaveSubtree(window); }

// Wipes the handle from the input state without sending anything. Focus and activation messages
// are the work of the functions above.
void ForgetInput(WindowHandle window) {
  auto& state = TheState();
  auto& in = state.input;
  if (state.active == window) {
    state.active = kNoWindow;
    detail::WindowTreeChanged();
  }
  for (WindowHandle* slot :
       {&in.focus, &in.pendingFocus, &in.capture, &in.hover, &in.cursorRoot, &in.lastPressWindow}) {
    if (*slot == window) *slot = kNoWindow;
  }
  in.tracking.erase(window);
  if (in.lastKeyDown && in.lastKeyDown->window == window) in.lastKeyDown.reset();
}

}  // namespace detail

void InjectPointerMove(Point screen) {
  // The pointer moves at once, while the routed point follows when the event is taken. Code asking
  // for the position can therefore see a move whose message is still waiting.
  In().pointer = screen;
  Queue(InputEvent::Kind::Move).point = screen;
}

void InjectPointerOutside() { Queue(InputEvent::Kind::Outside); }

void InjectButton(MouseButton button, bool down) {
  InputEvent& event = Queue(InputEvent::Kind::Button);
  event.button = button;
  event.down = down;
}

void InjectWheel(int delta, bool horizontal) {
  InputEvent& event = Queue(InputEvent::Kind::Wheel);
  event.value = delta;
  event.horizontal = horizontal;
}

void InjectKey(int virtualKey, bool down, std::optional<std::u32string> typed) {
  InputEvent& event = Queue(InputEvent::Kind::Key);
  event.value = virtualKey;
  event.down = down;
  // An empty text differs from none given: empty means the key types nothing, while none leaves
  // the choice to the US table in TranslateInput.
  if (typed) {
    event.text = std::move(*typed);
    event.textGiven = true;
  }
}

void InjectText(std::u32string_view text) { Queue(InputEvent::Kind::Text).text = std::u32string(text); }

void InjectActivation(WindowHandle window) { Queue(InputEvent::Kind::Activation).window = window; }

WindowHandle SetCapture(WindowHandle window) {
  if (!Find(window)) return kNoWindow;
  const WindowHandle previous = Alive(std::exchange(In().capture, window));
  // The backend hears of the change from no capture to some, not of a capture passing between live
  // windows.
  if (previous == kNoWindow) TheState().backend->CaptureChanged(true);
  return previous;
}

bool ReleaseCapture() {
  auto& in = In();
  if (in.capture == kNoWindow) return true;
  // Cleared before the leave check, which skips the capturing window.
  in.capture = kNoWindow;
  TheState().backend->CaptureChanged(false);
  // A window that held the pointer while it was elsewhere hears of the leave now.
  CheckLeaves();
  return true;
}

WindowHandle GetCapture() { return Alive(In().capture); }

bool TrackMouseLeave(WindowHandle window) {
  if (!Find(window)) return false;
  In().tracking.insert(window);
  // If the pointer is already elsewhere, the MouseLeave is posted right away instead of waiting
  // for the next move.
  CheckLeaves();
  return true;
}

WindowHandle SetFocus(WindowHandle window) {
  if (window == kNoWindow) return MoveFocus(kNoWindow);
  RecordPtr r = Find(window);
  // Checked before any activation, so a refused call has no side effects.
  if (!r || r->destroying || !IsWindowVisible(window) || !EnabledWithAncestors(r)) return kNoWindow;
  RecordPtr root = detail::RootOf(r);
  if (!root) return kNoWindow;
  auto& state = TheState();
  if (!(root->exStyle & ExStyle::NoActivate) && state.active != root->handle) {
    // The activated window's Activate does not take the focus it is about to get.
    const WindowHandle pending = std::exchange(state.input.pendingFocus, window);
    detail::ActivateTopLevel(root->handle, Activation::Active);
    state.input.pendingFocus = pending;
    // Handlers run by the activation may have destroyed the window.
    if (!Find(window)) return kNoWindow;
  }
  return MoveFocus(window);
}

WindowHandle GetFocus() { return Alive(In().focus); }

bool IsApplicationActive() { return Find(TheState().active) != nullptr; }

std::uint16_t GetKeyState(int virtualKey) {
  if (virtualKey <= 0 || virtualKey >= Key::Count) return 0;
  const auto& in = In();
  std::uint16_t state = in.held[virtualKey] ? KeyHeld : 0;
  // Caps Lock alone has a toggle here. It can be on while the key is up, so test the two bits
  // separately.
  if (virtualKey == Key::CapsLock && in.capsToggled) state |= KeyToggled;
  return state;
}

WParam HeldMouseKeys() {
  const auto& in = In();
  WParam keys = in.buttons;
  if (in.held[Key::Shift]) keys |= MouseKey::Shift;
  if (in.held[Key::Control]) keys |= MouseKey::Control;
  return keys;
}

Point GetPointerPosition() {
  Point point;
  // A backend that cannot tell the position leaves the last injected one as the answer.
  if (TheState().backend->QueryPointer(point)) return point;
  return In().pointer;
}

void SetPointerPosition(Point screen) {
  if (TheState().backend->WarpPointer(screen)) return;
  // Without a warp the move is queued like one from a device, so the hover and the messages follow
  // when the queue takes it.
  InjectPointerMove(screen);
}

void SetInputObserver(std::function<void(const QueuedMessage&)> observer) { gObserver = std::move(observer); }

}  // namespace platform::ui
