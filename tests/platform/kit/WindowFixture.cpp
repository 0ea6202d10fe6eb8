/*
 * Runs the window system for a test under a clock that the test controls, and logs the messages
 * its windows receive. SetUp registers two window classes whose procedures write to one shared
 * log, ask an optional hook for an answer and otherwise go on to the default handling or a plain
 * fill. Tests make windows of these classes, pump the queue with Drain and pick entries out of the
 * log with Only. Log and hook are static, since window procedures are plain functions without a
 * fixture to refer to, so SetUp and TearDown both reset them.
 */
#include "platform/kit/WindowFixture.h"

#include <map>
#include <ostream>

#include "platform/sys/Clock.h"
#include "platform/ui/clipboard/Clipboard.h"

namespace tavtest {

namespace ui = platform::ui;

namespace {

const char* NameOf(ui::Message message) {
  switch (message) {
// The macro makes the case label and the text from one name, so the two cannot differ. A message
// without an entry here is described as "?".
#define TAV_MESSAGE_NAME(name) \
  case ui::Message::name:      \
    return #name;
    TAV_MESSAGE_NAME(None)
    TAV_MESSAGE_NAME(Create)
    TAV_MESSAGE_NAME(Destroy)
    TAV_MESSAGE_NAME(Move)
    TAV_MESSAGE_NAME(Size)
    TAV_MESSAGE_NAME(ShowWindow)
    TAV_MESSAGE_NAME(Close)
    TAV_MESSAGE_NAME(GetMinMaxInfo)
    TAV_MESSAGE_NAME(SystemCommand)
    TAV_MESSAGE_NAME(Paint)
    TAV_MESSAGE_NAME(EraseBackground)
    TAV_MESSAGE_NAME(Timer)
    TAV_MESSAGE_NAME(Quit)
    TAV_MESSAGE_NAME(SetIcon)
    TAV_MESSAGE_NAME(Command)
    TAV_MESSAGE_NAME(MouseMove)
    TAV_MESSAGE_NAME(LeftButtonDown)
    TAV_MESSAGE_NAME(LeftButtonUp)
    TAV_MESSAGE_NAME(LeftButtonDoubleClick)
    TAV_MESSAGE_NAME(MiddleButtonDown)
    TAV_MESSAGE_NAME(MiddleButtonUp)
    TAV_MESSAGE_NAME(MiddleButtonDoubleClick)
    TAV_MESSAGE_NAME(RightButtonDown)
    TAV_MESSAGE_NAME(RightButtonUp)
    TAV_MESSAGE_NAME(RightButtonDoubleClick)
    TAV_MESSAGE_NAME(MouseWheel)
    TAV_MESSAGE_NAME(MouseHorizontalWheel)
    TAV_MESSAGE_NAME(MouseLeave)
    TAV_MESSAGE_NAME(HitTest)
    TAV_MESSAGE_NAME(SetCursor)
    TAV_MESSAGE_NAME(MouseActivate)
    TAV_MESSAGE_NAME(Activate)
    TAV_MESSAGE_NAME(SetFocus)
    TAV_MESSAGE_NAME(KillFocus)
    TAV_MESSAGE_NAME(KeyDown)
    TAV_MESSAGE_NAME(KeyUp)
    TAV_MESSAGE_NAME(SystemKeyDown)
    TAV_MESSAGE_NAME(SystemKeyUp)
    TAV_MESSAGE_NAME(Char)
    TAV_MESSAGE_NAME(GetDialogCode)
    TAV_MESSAGE_NAME(SetFont)
    TAV_MESSAGE_NAME(SetRedraw)
    TAV_MESSAGE_NAME(HorizontalScroll)
    TAV_MESSAGE_NAME(VerticalScroll)
    TAV_MESSAGE_NAME(ControlColorButton)
    TAV_MESSAGE_NAME(ControlColorStatic)
    TAV_MESSAGE_NAME(ControlColorEdit)
    TAV_MESSAGE_NAME(MeasureItem)
    TAV_MESSAGE_NAME(DrawItem)
    TAV_MESSAGE_NAME(Notify)
#undef TAV_MESSAGE_NAME
  }
  return "?";
}

// Paint is handled here in full, with its own log entry and hook call; the other messages go to
// RecordingProcedure, which does both itself. Either way a message is logged once.
ui::LResult FilledProcedure(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  if (message == ui::Message::Paint) {
    WindowFixture::Log().push_back({window, message, wParam, lParam});
    // An answer from the hook ends the handling before BeginPaint, so the hook then has to do the
    // painting itself; nullopt lets the fill go ahead.
    if (auto answer =
            WindowFixture::TheHook() ? WindowFixture::TheHook()(window, message, wParam, lParam) : std::nullopt) {
      return *answer;
    }
    ui::PaintRecord paint;
    ui::DeviceContext* context = ui::BeginPaint(window, paint);
    auto fill = static_cast<ui::Pixel>(reinterpret_cast<std::uintptr_t>(ui::GetWindowProperty(window, "fill")));
    ui::FillRectangle(context, paint.area, fill);
    ui::EndPaint(window, paint);
    return 0;
  }
  return WindowFixture::RecordingProcedure(window, message, wParam, lParam);
}

// The procedure each window had before RecordAlso replaced it, looked up by LoggingSubclass to
// pass messages on.
std::map<ui::WindowHandle, ui::WindowProcedure>& Kept() {
  static std::map<ui::WindowHandle, ui::WindowProcedure> kept;
  return kept;
}

// Logs without asking the hook, then lets the window's earlier procedure answer. A window of class
// Recorded or Filled would have its messages logged twice, as its own procedure logs too.
ui::LResult LoggingSubclass(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  WindowFixture::Log().push_back({window, message, wParam, lParam});
  return ui::CallWindowProcedure(Kept()[window], window, message, wParam, lParam);
}

}  // namespace

// An entry for Size with window 3, wParam 0 and lParam 5 reads "Size(3, 0, 5)".
std::string Describe(const LoggedMessage& entry) {
  return std::string(NameOf(entry.message)) + "(" + std::to_string(static_cast<std::uintptr_t>(entry.window)) + ", " +
         std::to_string(entry.wParam) + ", " + std::to_string(entry.lParam) + ")";
}

// GoogleTest finds this overload by its argument's namespace and uses it to print entries when an
// expectation on the log fails.
void PrintTo(const LoggedMessage& entry, std::ostream* out) { *out << Describe(entry); }

std::vector<LoggedMessage>& WindowFixture::Log() {
  static std::vector<LoggedMessage> log;
  return log;
}

WindowFixture::Hook& WindowFixture::TheHook() {
  static Hook hook;
  return hook;
}

ui::LResult WindowFixture::RecordingProcedure(ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                                              ui::LParam lParam) {
  // Logged before the hook is asked, so messages that the hook answers are in the log as well.
  Log().push_back({window, message, wParam, lParam});
  if (TheHook()) {
    if (auto answer = TheHook()(window, message, wParam, lParam)) return *answer;
  }
  return ui::DefaultWindowProcedure(window, message, wParam, lParam);
}

void WindowFixture::SetUp() {
  // The clock and sleeper are replaced before the window system starts, so that it runs on the
  // test's time from the beginning.
  platform::sys::SetSteadyClock([this] { return mNow; });
  // A sleep returns at once: it is noted and moves the clock on by its length, so a sleep of
  // 5000000 leaves mNow 5000000 higher.
  platform::sys::SetSleeper([this](std::int64_t nanoseconds) {
    mSlept.push_back(nanoseconds);
    mNow += nanoseconds;
  });
  ui::StartWindowSystem(Backend());
  ui::ResetClipboard();
  Log().clear();
  TheHook() = nullptr;
  ui::RegisterWindowClass({"Recorded", 0, &RecordingProcedure});
  ui::RegisterWindowClass({"Filled", ui::ClassStyle::RedrawOnResize, &FilledProcedure});
}

void WindowFixture::TearDown() {
  // The hook goes first because it may refer to a test's local variables, which are gone by now,
  // and stopping the window system may still send messages. The log is cleared after the stop for
  // the same reason.
  TheHook() = nullptr;
  ui::StopWindowSystem();
  ui::ResetClipboard();
  Log().clear();
  // Both functions hold a pointer to this fixture and must be gone before it is destroyed.
  platform::sys::SetSteadyClock(nullptr);
  platform::sys::SetSleeper(nullptr);
}

ui::WindowHandle WindowFixture::MakeWindow(std::uint32_t style, const ui::Rect& rect, ui::WindowHandle parent,
                                           std::uint32_t exStyle, const char* className) {
  return ui::CreateWindow(exStyle, className, "", style, rect.left, rect.top, rect.Width(), rect.Height(), parent, 0);
}

ui::WindowHandle WindowFixture::MakeFilled(ui::Pixel fill, std::uint32_t style, const ui::Rect& rect,
                                           ui::WindowHandle parent, std::uint32_t exStyle) {
  ui::WindowHandle window = MakeWindow(style, rect, parent, exStyle, "Filled");
  // The fill travels as a pointer-sized number, not as an address, and FilledProcedure casts it
  // back. It is set after CreateWindow returns, so messages sent during creation come before it.
  ui::SetWindowProperty(window, "fill", reinterpret_cast<void*>(static_cast<std::uintptr_t>(fill)));
  return window;
}

// Call it once for a window: a second call would keep LoggingSubclass as its own predecessor, and
// it would then call itself without end.
void WindowFixture::RecordAlso(ui::WindowHandle window) {
  Kept()[window] = ui::SetWindowProcedure(window, &LoggingSubclass);
}

int WindowFixture::Drain(int limit) {
  int count = 0;
  ui::QueuedMessage message;
  // The limit ends the loop even when handling a message keeps queuing new ones. A result equal to
  // the limit means that messages may be left.
  while (count < limit && ui::PeekMessage(message)) {
    ui::TranslateMessage(message);
    ui::DispatchMessage(message);
    ++count;
  }
  return count;
}

std::vector<LoggedMessage> WindowFixture::Only(ui::Message message) const { return Only(message, ui::kNoWindow); }

std::vector<LoggedMessage> WindowFixture::Only(ui::Message message, ui::WindowHandle window) const {
  std::vector<LoggedMessage> only;
  for (const LoggedMessage& entry : Log()) {
    // kNoWindow stands for every window here, which is how the overload without a window works;
    // matches keep the log's order.
    if (entry.message == message && (window == ui::kNoWindow || entry.window == window)) only.push_back(entry);
  }
  return only;
}

}  // namespace tavtest
