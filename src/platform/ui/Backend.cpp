/*
 * Keeps the layer's single shared state and swaps the backend inside it. A start first runs a full
 * stop, which destroys the windows, empties the queues and leaves a fresh headless backend; an X
 * display then replaces that backend if one was wanted and opens.
 */
#include "platform/ui/Backend.h"

#include "platform/sys/Clock.h"
#include "platform/ui/ControlHooks.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

using detail::TheState;

namespace {

// Windows in memory only: nothing arrives from outside, so waiting only
// lets time pass until the next timer.
class HeadlessBackend final : public Backend {
 public:
  BackendKind Kind() const override { return BackendKind::Headless; }
  Size ScreenSize() const override { return TheState().headlessScreen; }
  bool Wait(std::int64_t timeoutNanoseconds) override {
    // No limit was given and nothing can arrive to end the wait, so it answers at once instead of
    // sleeping forever.
    if (timeoutNanoseconds < 0) return false;
    sys::SleepNanoseconds(timeoutNanoseconds);
    return true;
  }
};

}  // namespace

namespace detail {

// Built on first use, with the calling thread as GUI thread until StartWindowSystem names another.
State& TheState() {
  static State state = [] {
    State s;
    for (const WindowClass& standard : controls::StandardClasses()) s.classes.emplace(standard.name, standard);
    s.backend = MakeHeadlessBackend();
    s.guiThread = std::this_thread::get_id();
    return s;
  }();
  return state;
}

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

BackendKind StartWindowSystem(BackendKind wanted) {
  StopWindowSystem();
  auto& state = TheState();
  state.guiThread = std::this_thread::get_id();
  sys::SetForegroundTest(&IsApplicationActive);
  if (wanted != BackendKind::Headless) {
    // When no display opens, the headless backend that the stop installed simply stays, and the
    // return value tells the caller.
    if (std::unique_ptr<Backend> x11 = OpenX11Backend()) state.backend = std::move(x11);
  }
  return state.backend->Kind();
}

void StopWindowSystem() {
  auto& state = TheState();
  // The DPI the display gave goes with it.
  if (state.backend && state.backend->Kind() == BackendKind::X11) SetScreenDpi(0);
  // Top-level and message-only windows take their children and owned windows with them.
  for (;;) {
    // Searched afresh each round, since destroying one root can remove other records too. The
    // lowest handle goes first whatever the map's order: of roots 7, 3 and 5, 3 is taken.
    WindowHandle root = kNoWindow;
    for (auto& [id, record] : state.windows) {
      if (record->parent == kNoWindow && (root == kNoWindow || record->handle < root)) root = record->handle;
    }
    if (root == kNoWindow) break;
    if (!DestroyWindow(root)) {
      // A root that DestroyWindow refuses is dropped directly; otherwise the next round would pick
      // it again and the loop would never end.
      state.windows.erase(static_cast<std::uintptr_t>(root));
      detail::WindowTreeChanged();
    }
  }
  // Children of a root erased that way still have a parent set, so the loop passes them by and
  // they are cleared here.
  state.windows.clear();
  detail::WindowTreeChanged();
  state.topLevels.clear();
  state.posted.clear();
  state.timers.clear();
  state.passStart = -1;
  state.toPaint.clear();
  state.classes.clear();
  // The standard controls' classes exist from the start.
  for (const WindowClass& standard : controls::StandardClasses()) state.classes.emplace(standard.name, standard);
  state.active = kNoWindow;
  detail::WindowTreeChanged();
  state.input = {};
  state.backend = detail::MakeHeadlessBackend();
}

BackendKind CurrentBackend() { return TheState().backend->Kind(); }

bool IsGuiThread() { return std::this_thread::get_id() == TheState().guiThread; }

void SetHeadlessScreenSize(Size size) { TheState().headlessScreen = size; }

}  // namespace platform::ui
