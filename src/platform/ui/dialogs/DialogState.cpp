// The dialogs' shared pieces: the answerer, the hooks on their controls, the
// focus moves, the error code and the run until answered.
#include "platform/ui/dialogs/DialogState.h"

#include <algorithm>

#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace {

// Ties a control to the procedure it had before hooking and to its dialog's hook. HookedProcedure
// looks it up for each message, offers the message to the hook and passes what is not taken to the
// own procedure.
struct HookedControl {
  WindowHandle control;
  WindowProcedure own;
  detail::DialogHook hook;
};
std::vector<HookedControl>& HookedControls() {
  static std::vector<HookedControl> hooked;
  return hooked;
}

LResult HookedProcedure(WindowHandle control, Message message, WParam wParam, LParam lParam) {
  auto& hooked = HookedControls();
  const auto at =
      std::find_if(hooked.begin(), hooked.end(), [&](const HookedControl& h) { return h.control == control; });
  if (at == hooked.end()) return DefaultWindowProcedure(control, message, wParam, lParam);
  // A copy: the hook may open a box that hooks controls of its own.
  const HookedControl entry = *at;
  if (message == Message::Destroy) {
    // Removes the entry so the list does not keep a dead handle. The copy still supplies the
    // control's own procedure, which must see this message too.
    hooked.erase(at);  // the last message a window gets
  } else if (message == Message::Char && (wParam == '\r' || wParam == '\t' || wParam == 0x1B)) {
    // The key press behind these characters has already gone to the hook; the character that
    // follows is dropped so that the control does not act on it as text.
    return 0;
  } else if (entry.hook(control, message, wParam, lParam)) {
    return 0;
  }
  return CallWindowProcedure(entry.own, control, message, wParam, lParam);
}

// One code per thread, so dialogs on different threads do not overwrite each other's result.
thread_local std::uint32_t tDialogError = CommonDialogErrorCode::None;

}  // namespace

namespace detail {

DialogAnswerer& TheDialogAnswerer() {
  static DialogAnswerer answerer;
  return answerer;
}

void HookDialogControl(WindowHandle control, DialogHook hook) {
  if (control == kNoWindow) return;
  const WindowProcedure own = SetWindowProcedure(control, &HookedProcedure);
  HookedControls().push_back({control, own, hook});
}

void MoveFocusAmong(const std::vector<WindowHandle>& controls, WindowHandle from, int step) {
  auto at = std::find(controls.begin(), controls.end(), from);
  // A control that is not in the list leaves the focus where it is.
  if (at == controls.end()) return;
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t next = at - controls.begin();
  for (std::ptrdiff_t tries = 0; tries < count; ++tries) {
    // Adding count keeps the remainder from going negative: stepping back from 0 among six gives
    // (0 - 1 + 6) % 6 = 5.
    next = (next + step + count) % count;
    if (IsWindowVisible(controls[static_cast<std::size_t>(next)])) break;
  }
  // If no control is visible, the count of tries has brought next back to its start and the focus
  // goes to the same control.
  SetFocus(controls[static_cast<std::size_t>(next)]);
}

WindowHandle AddDialogControl(ControlDialog& dialog, DialogHook hook, const char* className, std::string_view text,
                              std::uint32_t style, const Rect& rect, std::uintptr_t id) {
  const WindowHandle control = CreateWindow(0, className, text, Style::Child | style, rect.left, rect.top, rect.Width(),
                                            rect.Height(), dialog.window, id);
  // Labels are created but neither hooked nor listed, which keeps them out of the Tab order. For
  // the rest, the order of calls sets that order.
  if (control == kNoWindow || className == std::string_view(kStaticClass)) return control;
  HookDialogControl(control, hook);
  dialog.controls.push_back(control);
  return control;
}

bool TakeCommonKey(ControlDialog& dialog, WindowHandle control, int key) {
  if (key == Key::Escape) {
    dialog.Finish(false);
    return true;
  }
  if (key != Key::Tab) return false;
  MoveFocusAmong(dialog.controls, control, (GetKeyState(Key::Shift) & KeyHeld) ? -1 : 1);
  return true;
}

std::optional<LResult> TakeCommonMessage(ControlDialog& dialog, Message message) {
  switch (message) {
    case Message::Close:
      dialog.Finish(false);
      return 0;
    case Message::EraseBackground:
      // Claims the background as erased; the dialog's painting has to fill it.
      return 1;
    default:
      return std::nullopt;
  }
}

void SetDialogError(std::uint32_t code) { tDialogError = code; }

void RunDialog(WindowHandle dialog, const std::function<bool()>& done) {
  // An answer given before the run, as by the answerer, needs no loop.
  if (done()) return;
  if (CurrentBackend() != BackendKind::Headless) {
    RunModalLoop([&] { return done() || !IsWindow(dialog); });
    return;
  }
  QueuedMessage message;
  // With no display nobody will post more input, so this handles what is queued and returns when
  // the queue is empty, even if the dialog is still unanswered.
  while (!done() && IsWindow(dialog) && PeekMessage(message)) {
    if (message.message == Message::Quit) {
      // Posted again because this loop has taken it from the queue and an outer loop still needs
      // it to end.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

}  // namespace detail

void SetDialogAnswerer(DialogAnswerer answerer) { detail::TheDialogAnswerer() = std::move(answerer); }

bool MessageBoxesGoUnseen() {
  return CurrentBackend() == BackendKind::Headless && !detail::TheDialogAnswerer().messageBox;
}

std::uint32_t CommonDialogError() { return tDialogError; }

}  // namespace platform::ui
