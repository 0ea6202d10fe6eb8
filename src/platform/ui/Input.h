#pragma once
// Mouse and keyboard input: what a device does enters through injection (the
// tests' entry and the backends'), waits in the queue and, when the queue
// takes it, is routed to a window as the messages a real device gives (after
// the posted messages, before timers and painting). Also the capture, the
// mouse-leave requests, the keyboard focus and activation, the key state and
// the pointer's position.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace platform::ui {

// Injection. Each call queues one device event; nothing is routed before the
// queue takes it, so a capture or focus set while handling an earlier event
// counts for the later ones.
enum class MouseButton { Left, Middle, Right };
void InjectPointerMove(Point screen);
// The pointer went somewhere that is none of the application's windows.
void InjectPointerOutside();
void InjectButton(MouseButton button, bool down);
// Turns in 120 units per notch; vertical turns away from the user and
// horizontal turns to the right are positive.
void InjectWheel(int delta, bool horizontal);
// A key by virtual key (Key.h; the left and right modifiers may be given
// apart). `typed` is what the keyboard layout types for the press (a
// backend's layout); without it a US layout with Shift and Caps Lock decides
// when the key-down is translated.
void InjectKey(int virtualKey, bool down, std::optional<std::u32string> typed = std::nullopt);
// Typed text that comes with no key: one Char message per code point.
void InjectText(std::u32string_view text);
// For backends: the top-level window the system made active, or none when
// another program's window took the activation.
void InjectActivation(WindowHandle window);

// Capture: while set, every mouse message goes to this window. Setting
// answers the previous capture window.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// Asks for one posted MouseLeave when the pointer leaves the window's client
// area; the request lapses with it. False for an unknown window.
bool TrackMouseLeave(WindowHandle window);

// The keyboard focus: SetFocus sends KillFocus to the old window, then
// SetFocus to the new one, activating its top-level window first (unless that
// never activates). A destroyed, hidden or disabled window does not take it;
// then nothing changes and none is answered. Otherwise it answers the
// previous focus window. SetFocus(kNoWindow) leaves the focus with none.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// True while a top-level window of the application is active (the frame's
// foreground test).
bool IsApplicationActive();

// The key state, kept from the key messages this application's windows
// receive (never the global keyboard): KeyHeld while the key is down,
// KeyToggled for Caps Lock's toggle. Key 0 and unknown keys answer 0.
inline constexpr std::uint16_t KeyHeld = 0x8000;
inline constexpr std::uint16_t KeyToggled = 0x0001;
std::uint16_t GetKeyState(int virtualKey);
// The MouseKey bits of the buttons and modifiers held now.
WParam HeldMouseKeys();

// The pointer in screen coordinates (on X, the server's pointer). Setting it
// moves the pointer: headless as an injected move, on X by a warp.
Point GetPointerPosition();
void SetPointerPosition(Point screen);

// Sees every key, mouse and wheel message the layer delivers to a window,
// before the window does (the game's input devices are fed from it). An
// empty function removes it.
void SetInputObserver(std::function<void(const QueuedMessage&)> observer);

}  // namespace platform::ui
