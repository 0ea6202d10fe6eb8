#pragma once
// The GUI thread's message queue: posting, peeking, dispatching and sending,
// the quit message, the layer's timers, and modal loops.
#include <cstdint>
#include <functional>

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace platform::ui {

// Queues a message for a window (or none: a message for the thread). False
// for an unknown window.
bool PostMessage(WindowHandle window, Message message, WParam wParam, LParam lParam);
// Queues the quit message with its exit code behind what is queued.
void PostQuitMessage(int exitCode);
// Whether a quit message waits in the queue (posted and not yet taken).
bool QuitPending();
// Takes the next message without ever blocking: first what the backend has
// received, then the posted messages in posting order (the quit message among
// them), then the next device event routed to its window (platform/ui/Input.h),
// then a due timer, then a Paint for a visible window with something to
// repaint. False when there is nothing.
bool PeekMessage(QueuedMessage& message);
// Posts the Char messages of the key-down just taken from the queue (what the
// layout types); a system key types nothing. True when it posted any.
bool TranslateMessage(const QueuedMessage& message);
// Calls the window's current procedure; a message for a destroyed window, for
// no window, or the quit message goes nowhere and answers 0.
LResult DispatchMessage(const QueuedMessage& message);
// Calls the window's current procedure at once (re-entrant); 0 for an unknown window.
LResult SendMessage(WindowHandle window, Message message, WParam wParam, LParam lParam);

// The layer's timers (for its own controls; the toolkit is given none): the
// Timer message with the identifier comes through the queue each time the
// interval has passed on the steady clock of platform/sys/Clock.h. Starting
// a running identifier again restarts it. False for an unknown window.
bool StartTimer(WindowHandle window, std::uintptr_t identifier, int milliseconds);
bool StopTimer(WindowHandle window, std::uintptr_t identifier);

// Runs the queue (peek, translate, dispatch) until `done` answers true,
// waiting on the backend until the next message or timer when nothing is
// pending. The toolkit's idle step never runs. A quit message ends the loop
// and is posted again for the outer loop.
enum class ModalEnd {
  Done,     // the condition holds
  Quit,     // a quit message came
  Starved,  // nothing is pending and nothing can arrive (headless)
};
ModalEnd RunModalLoop(const std::function<bool()>& done);

}  // namespace platform::ui
