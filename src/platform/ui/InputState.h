#pragma once
// The input records of the window system's state (WindowState.h). Not for
// code outside src/platform/ui.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Types.h"

namespace platform::ui::detail {

// A device event waiting in the queue.
struct InputEvent {
  enum class Kind { Move, Outside, Button, Wheel, Key, Text, Activation };
  Kind kind = Kind::Move;
  Point point;  // Move
  MouseButton button = MouseButton::Left;
  bool down = false;
  int value = 0;  // the wheel's delta, or the virtual key
  bool horizontal = false;
  std::u32string text;  // Key: what the layout typed, when textGiven; Text: the text
  bool textGiven = false;
  WindowHandle window;    // Activation
  std::int64_t time = 0;  // steady nanoseconds when it was injected
};

struct InputState {
  std::deque<InputEvent> events;
  Point pointer;         // where the last injected move went
  Point routed;          // the point of the last routed mouse event
  bool outside = false;  // the pointer is over none of the application's windows
  WindowHandle hover;    // the window under the pointer at the last routed mouse event
  WindowHandle capture;
  WindowHandle focus;
  WindowHandle pendingFocus;  // the window SetFocus is activating for
  std::set<WindowHandle> tracking;
  std::array<bool, Key::Count> held{};
  bool capsToggled = false;
  WParam buttons = 0;  // MouseKey bits of the held buttons
  // The last press, for double clicks.
  WindowHandle lastPressWindow;
  MouseButton lastPressButton = MouseButton::Left;
  Point lastPressPoint;
  std::int64_t lastPressTime = 0;
  bool lastPressCounts = false;
  // The key-down just taken from the queue and what it types, for TranslateMessage.
  std::optional<QueuedMessage> lastKeyDown;
  std::u32string lastKeyText;
  bool lastKeyTextGiven = false;
  bool altAlone = false;  // Alt went down and no other key since
  CursorHandle cursor{};
  WindowHandle cursorRoot;  // the top-level window under the pointer, where the cursor shows
};

// The layer's calls into the input side.
// Takes the next queued device events and routes them until one yields a message (true) or
// routing posted a message (false; the posted message comes first).
bool TakeInput(QueuedMessage& message);
bool TranslateInput(const QueuedMessage& message);
// The default procedure's answers for input messages; false when the message is none of them.
bool DefaultInputProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam, LResult& result);
// A window is going away, was hidden or disabled: the focus, capture and requests leave it.
void InputWindowGone(WindowHandle window);
void InputWindowHidden(WindowHandle window);
void InputWindowDisabled(WindowHandle window);
// A window's record is gone: no input state may name it any more.
void ForgetInput(WindowHandle window);
// Makes the top-level window active (none: the application is inactive), with the Activate messages.
void ActivateTopLevel(WindowHandle window, Activation how);

}  // namespace platform::ui::detail
