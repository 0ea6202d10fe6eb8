/*
 * Feeds the GUI thread's messages from the posted queue, the backend's input, the timers and the
 * repaint set, all kept in TheState(). PeekMessage picks the next message by source, the caller
 * passes it to TranslateMessage and DispatchMessage, and the latter calls the window's procedure;
 * SendMessage calls that procedure directly and skips the queue. RunModalLoop drives the same
 * steps in a nested loop and sleeps in the backend when a peek finds nothing. A peek that returns
 * false also presents the picture and closes the pass, so a loop has to peek until then.
 */
#include "platform/ui/Queue.h"

#include <algorithm>
#include <limits>

#include "platform/sys/Clock.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

using detail::Find;
using detail::RecordPtr;
using detail::TheState;

namespace {

// The timer that is due first (ties: the one started first), or none.
detail::TimerRecord* NextTimer() {
  auto& timers = TheState().timers;
  auto it = std::min_element(timers.begin(), timers.end(), [](const auto& a, const auto& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // The pointer goes into the timer vector, so it holds only until a timer is started or stopped.
  return it == timers.end() ? nullptr : &*it;
}

}  // namespace

namespace detail {

void ForgetTimers(WindowHandle window) {
  auto& timers = TheState().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRecord& t) { return t.window == window; }),
               timers.end());
}

}  // namespace detail

bool PostMessage(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  if (window != kNoWindow && !Find(window)) return false;
  TheState().posted.push_back({window, message, wParam, lParam});
  return true;
}

void PostQuitMessage(int exitCode) {
  TheState().posted.push_back({kNoWindow, Message::Quit, static_cast<WParam>(exitCode), 0});
}

bool QuitPending() {
  const auto& posted = TheState().posted;
  return std::any_of(posted.begin(), posted.end(), [](const auto& m) { return m.message == Message::Quit; });
}

// The queue runs in passes that end when it is empty, where the frame runs.
// A pass takes what the backend had received when it began and the timers
// due then, each once: a handler slower than its timer's interval, or input
// that keeps coming, never keeps the pass from ending.
bool PeekMessage(QueuedMessage& message) {
  auto& state = TheState();
  if (state.passStart < 0) {
    state.passStart = sys::SteadyNanoseconds();
    state.backend->Pump();
  }
  // Routing a device event may post (a mouse leave), which then comes first.
  do {
    if (!state.posted.empty()) {
      message = state.posted.front();
      state.posted.pop_front();
      return true;
    }
    if (detail::TakeInput(message)) return true;
  } while (!state.posted.empty());
  if (detail::TimerRecord* timer = NextTimer()) {
    if (timer->due <= state.passStart) {
      message = {timer->window, Message::Timer, timer->identifier, 0};
      // The new due time lies past passStart, so this timer cannot fire twice in one pass. It
      // counts from now, so missed intervals are dropped rather than caught up.
      timer->due = std::max(sys::SteadyNanoseconds() + timer->interval, state.passStart + 1);
      timer->order = ++state.timerOrder;
      return true;
    }
  }
  // The id stays in toPaint here, so the same Paint comes back on later peeks until the window's
  // update rectangle is empty.
  for (std::uintptr_t id : state.toPaint) {
    RecordPtr r = Find(WindowHandle{id});
    if (r && !r->update.IsEmpty() && IsWindowVisible(r->handle)) {
      message = {r->handle, Message::Paint, 0, 0};
      return true;
    }
  }
  state.backend->Present();
  state.passStart = -1;
  return false;
}

bool TranslateMessage(const QueuedMessage& message) { return detail::TranslateInput(message); }

LResult DispatchMessage(const QueuedMessage& message) {
  if (message.message == Message::Quit) return 0;
  RecordPtr r = Find(message.window);
  if (!r) return 0;
  return r->procedure(message.window, message.message, message.wParam, message.lParam);
}

LResult SendMessage(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  RecordPtr r = Find(window);
  if (!r) return 0;
  return r->procedure(window, message, wParam, lParam);
}

bool StartTimer(WindowHandle window, std::uintptr_t identifier, int milliseconds) {
  if (!Find(window)) return false;
  StopTimer(window, identifier);
  auto& state = TheState();
  // Zero or a negative period becomes 1 ms, and the 64-bit factor keeps longer ones from
  // overflowing: 3000 ms is 3,000,000,000 ns, more than a 32-bit int holds.
  const std::int64_t interval = std::max(1, milliseconds) * std::int64_t{1000000};
  state.timers.push_back({window, identifier, interval, sys::SteadyNanoseconds() + interval, ++state.timerOrder});
  return true;
}

bool StopTimer(WindowHandle window, std::uintptr_t identifier) {
  auto& timers = TheState().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const auto& t) { return t.window == window && t.identifier == identifier; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

ModalEnd RunModalLoop(const std::function<bool()>& done) {
  for (;;) {
    if (done()) return ModalEnd::Done;
    QueuedMessage message;
    if (PeekMessage(message)) {
      if (message.message == Message::Quit) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return ModalEnd::Quit;
      }
      TranslateMessage(message);
      DispatchMessage(message);
      continue;
    }
    // -1 means there is no timer to wake up for; an overdue timer gives 0, so the timeout is not
    // negative by accident.
    std::int64_t timeout = -1;
    if (detail::TimerRecord* timer = NextTimer())
      timeout = std::max<std::int64_t>(0, timer->due - sys::SteadyNanoseconds());
    // The condition may have come true during the failed wait, so it is asked once more before the
    // loop reports Starved.
    if (!TheState().backend->Wait(timeout)) return done() ? ModalEnd::Done : ModalEnd::Starved;
  }
}

}  // namespace platform::ui
