// The tooltip control: texts per tool window, shown in the tooltip's own
// never-activating top-level window when the pointer rests on a tool. The
// tooltip watches the input the layer routes (nothing is relayed to it).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

// Shows a tool's text near the pointer once the pointer has rested on the tool, and hides it after
// a press, a timeout or a move off the tool. WatchInput passes routed input to the tooltips in a
// shared list, which TooltipOf fills. Watch starts the hover timer and the timers handled in
// Handle show and hide the tip, with the phase recording how far this has come. ShowTooltipText
// shows a given text at once, without a tool.
constexpr std::uintptr_t kHoverTimer = 1;
constexpr std::uintptr_t kPopTimer = 2;
constexpr Dip kBelowPointer{20};  // the tip's top below the pointer: clear of the arrow cursor
constexpr Dip kPaddingX{3};
constexpr Dip kPaddingY{1};

struct Tool {
  WindowHandle window;
  std::string text;
};

// Popped means that a press or the timeout took the tip away. It stays away while the pointer
// remains on that tool; moving off it leads back to Idle.
enum class Phase { Idle, Waiting, Shown, Popped };

struct TooltipState : ControlState {
  static constexpr const char* kClass = kTooltipClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;

  std::vector<Tool> tools;
  // How long a tip stays up, in milliseconds.
  int autoPop = 5000;
  Phase phase = Phase::Idle;
  WindowHandle current;  // the tool under the pointer
};

// The tooltips made so far; destroyed ones drop out when next looked at.
std::vector<WindowHandle>& Tooltips() {
  static std::vector<WindowHandle> tooltips;
  return tooltips;
}

TooltipState* TooltipOf(WindowHandle window) {
  // Has to be read before ControlOf, which can make the state; only a window whose state is new
  // enters the list, so it is listed once.
  const bool known = FindControlState(window) != nullptr;
  auto* state = ControlOf<TooltipState>(window);
  if (state && !known) Tooltips().push_back(window);
  return state;
}

// The pointer goes into the vector and holds until a tool is added or removed.
Tool* FindTool(TooltipState& s, WindowHandle window) {
  auto it = std::find_if(s.tools.begin(), s.tools.end(), [window](const Tool& t) { return t.window == window; });
  return it == s.tools.end() ? nullptr : &*it;
}

void Hide(WindowHandle tooltip, TooltipState& s, Phase next) {
  // Both timers stop, so no late tick can show or hide a tip after the phase has changed.
  StopTimer(tooltip, kHoverTimer);
  StopTimer(tooltip, kPopTimer);
  s.phase = next;
  if (IsWindowVisible(tooltip)) ShowWindow(tooltip, ShowCommand::Hide);
}

Size MeasureTip(WindowHandle tooltip, const std::string& text) {
  DeviceContext* screen = gdi::GetDC(kNoWindow);
  const ControlState* state = FindControlState(tooltip);
  const gdi::ObjectHandle font =
      state && state->font != gdi::ObjectHandle{} ? state->font : gdi::GetStockObject(gdi::StockObject::SystemFont);
  const gdi::ObjectHandle old = gdi::SelectObject(screen, font);
  Rect rect;
  // An empty text is measured as a space, which gives the tip the height of a line.
  gdi::DrawText(screen, text.empty() ? " " : text, &rect, gdi::TextFormat::CalculateRect);
  if (old != gdi::kSelectFailed) gdi::SelectObject(screen, old);
  gdi::ReleaseDC(kNoWindow, screen);
  // Adds the padding and a border of one pixel on both sides: with paddings of 3 and 1, a text of
  // 60 x 13 needs 68 x 17.
  return {rect.Width() + 2 * (kPaddingX + 1), rect.Height() + 2 * (kPaddingY + 1)};
}

void ShowText(WindowHandle tooltip, TooltipState& s, const std::string& text) {
  SetWindowText(tooltip, text);
  const Size size = MeasureTip(tooltip, text);
  const Point pointer = GetPointerPosition();
  // Keeps the tip on the screen: 200 wide with the pointer at 1800 on a screen of 1920, it starts
  // at 1720. The inner max holds the upper bound at 0 or more for a tip larger than the screen, as
  // std::clamp needs its bounds in order.
  const int x = std::clamp(pointer.x, 0, std::max(0, GetMetric(Metric::ScreenWidth) - size.width));
  const int y = std::clamp(pointer.y + kBelowPointer, 0, std::max(0, GetMetric(Metric::ScreenHeight) - size.height));
  SetWindowExStyle(tooltip, GetWindowExStyle(tooltip) | ExStyle::NoActivate | ExStyle::Topmost);
  SetWindowPosition(tooltip, InsertAfter::Topmost, x, y, size.width, size.height, PositionFlag::NoActivate);
  ShowWindow(tooltip, ShowCommand::ShowNoActivate);
  InvalidateRect(tooltip, nullptr, false);
  s.phase = Phase::Shown;
  StartTimer(tooltip, kPopTimer, s.autoPop);
}

void Show(WindowHandle tooltip, TooltipState& s) {
  const Tool* tool = FindTool(s, s.current);
  // The tool may have been removed or its window destroyed during the wait.
  if (!tool || !IsWindow(tool->window)) {
    s.phase = Phase::Idle;
    return;
  }
  ShowText(tooltip, s, tool->text);
}

void Watch(WindowHandle tooltip, TooltipState& s, const QueuedMessage& message) {
  switch (message.message) {
    case Message::MouseMove: {
      const WindowHandle tool = FindTool(s, message.window) ? message.window : kNoWindow;
      // Leaving the current tool hides its tip and resets the phase, so the next tool starts with
      // a fresh wait.
      if (tool != s.current) {
        Hide(tooltip, s, Phase::Idle);
        s.current = tool;
      }
      // On the same tool a tip that is up stays up, and one that was dismissed does not come back.
      if (tool == kNoWindow || s.phase == Phase::Shown || s.phase == Phase::Popped) return;
      // Every move starts the rest again.
      s.phase = Phase::Waiting;
      StartTimer(tooltip, kHoverTimer, HoverMilliseconds());
      return;
    }
    case Message::LeftButtonDown:
    case Message::LeftButtonDoubleClick:
    case Message::MiddleButtonDown:
    case Message::MiddleButtonDoubleClick:
    case Message::RightButtonDown:
    case Message::RightButtonDoubleClick:
      // Any press counts while the pointer is on a tool, also during the wait, which it cancels.
      if (s.current != kNoWindow) Hide(tooltip, s, Phase::Popped);
      return;
    default:
      return;
  }
}

void TooltipState::Paint(WindowHandle tooltip) {
  ControlPaint paint(tooltip);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  gdi::FillRect(dc, client, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::InfoBackground)));
  DrawFrame(dc, client, SystemColor::InfoText, SystemColor::InfoText);
  gdi::SetTextColor(dc, SystemColorRef(SystemColor::InfoText));
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  // Starts inside the border and padding that MeasureTip added to the size.
  Rect text{kPaddingX + 1, kPaddingY + 1, client.right - 1, client.bottom - 1};
  gdi::DrawText(dc, GetWindowText(tooltip), &text, 0);
}

}  // namespace

void ShowTooltipText(WindowHandle tooltip, const std::string& text) {
  if (TooltipState* s = TooltipOf(tooltip)) ShowText(tooltip, *s, text);
}

void HideTooltip(WindowHandle tooltip) {
  if (TooltipState* s = TooltipOf(tooltip)) Hide(tooltip, *s, Phase::Idle);
}

void WatchInput(const QueuedMessage& message) {
  std::vector<WindowHandle>& tooltips = Tooltips();
  std::erase_if(tooltips, [](WindowHandle tooltip) { return !IsWindow(tooltip); });
  // Walks a copy, because calls made on the way can add a tooltip to the list and so invalidate
  // its iterators.
  for (WindowHandle tooltip : std::vector<WindowHandle>(tooltips)) {
    if (TooltipState* s = TooltipOf(tooltip)) Watch(tooltip, *s, message);
  }
}

LResult TooltipState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::HitTest:
      // The pointer goes through the tip to the window below.
      return static_cast<LResult>(HitArea::Transparent);
    case Message::Timer:
      if (wParam == kHoverTimer) {
        // Ends the timer after its first tick; the tip is shown once per rest.
        StopTimer(window, kHoverTimer);
        if (phase == Phase::Waiting) Show(window, *this);
      } else if (wParam == kPopTimer) {
        // Popped rather than Idle, or the next small move on the tool would bring the tip back.
        Hide(window, *this, Phase::Popped);
      }
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

LResult TooltipProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  // The tooltip is known to the watcher from its first message on.
  TooltipOf(window);
  return ControlProcedure<TooltipState>(window, message, wParam, lParam);
}

}  // namespace controls

bool AddTool(WindowHandle tooltip, WindowHandle tool, std::string_view text) {
  controls::TooltipState* s = controls::TooltipOf(tooltip);
  if (!s || !IsWindow(tool)) return false;
  // A window has one text per tooltip: adding it again replaces the text, which a tip already on
  // the screen takes up at its next showing.
  if (controls::Tool* existing = controls::FindTool(*s, tool)) {
    existing->text = text;
  } else {
    s->tools.push_back({tool, std::string(text)});
  }
  return true;
}

bool DeleteTool(WindowHandle tooltip, WindowHandle tool) {
  controls::TooltipState* s = controls::TooltipOf(tooltip);
  if (!s) return false;
  const auto removed = std::erase_if(s->tools, [tool](const controls::Tool& t) { return t.window == tool; });
  // The watcher must not keep a removed tool as current, so its tip or wait ends with it.
  if (s->current == tool) {
    controls::Hide(tooltip, *s, controls::Phase::Idle);
    s->current = kNoWindow;
  }
  return removed > 0;
}

bool SetTooltipAutoPopTime(WindowHandle tooltip, int milliseconds) {
  controls::TooltipState* s = controls::TooltipOf(tooltip);
  if (!s) return false;
  // A negative time counts as 0. A tip already up keeps the time it was started with.
  s->autoPop = std::max(0, milliseconds);
  return true;
}

bool GetToolText(WindowHandle tooltip, WindowHandle tool, int bufferCharacters, std::string* text) {
  controls::TooltipState* s = controls::TooltipOf(tooltip);
  controls::Tool* found = s ? controls::FindTool(*s, tool) : nullptr;
  if (!found || !text) return false;
  // Cut after bufferCharacters - 1 code points, never inside one.
  std::size_t keep = 0;
  int count = 0;
  // The limit leaves room for a closing zero: 4 gives at most three code points, and 1 or less
  // gives an empty text. A letter stored as two UTF-8 bytes counts once, as the inner loop takes
  // its continuation bytes along.
  while (keep < found->text.size() && count < bufferCharacters - 1) {
    ++keep;
    while (keep < found->text.size() && (static_cast<unsigned char>(found->text[keep]) & 0xC0) == 0x80) ++keep;
    ++count;
  }
  *text = found->text.substr(0, keep);
  return true;
}

}  // namespace platform::ui
