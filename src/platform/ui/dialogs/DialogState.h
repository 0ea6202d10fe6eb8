#pragma once
// What the dialogs' sources share: the test answerer, the open dialogs of a
// kind, the dialogs' keys on their controls, the focus moves, the dialog
// error code and the way a dialog runs until answered. Not for code outside
// src/platform/ui/dialogs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/dialogs/Dialogs.h"

namespace platform::ui::detail {

DialogAnswerer& TheDialogAnswerer();

// The open dialogs of a kind (one may open inside another's loop), found
// by their window.
template <class Dialog> std::vector<Dialog*>& OpenDialogs() {
  static std::vector<Dialog*> open;
  return open;
}
template <class Dialog> Dialog* OpenDialogOf(WindowHandle window) {
  for (Dialog* dialog : OpenDialogs<Dialog>()) {
    if (dialog->window == window) return dialog;
  }
  return nullptr;
}

// What a dialog does with a message to one of its controls before the
// control's class does: true when it took the message (the class then never
// sees it).
using DialogHook = bool (*)(WindowHandle control, Message message, WParam wParam, LParam lParam);
// Subclasses a dialog's control: its messages go to the hook first, then to
// the class's own procedure. The characters Enter, Tab and Escape type are
// eaten, as the dialog's keys they are.
void HookDialogControl(WindowHandle control, DialogHook hook);

// Moves the focus `step` places round the controls, past hidden ones.
void MoveFocusAmong(const std::vector<WindowHandle>& controls, WindowHandle from, int step);

// What a dialog of controls keeps: its window, its controls in Tab order and
// how it ended.
struct ControlDialog {
  WindowHandle window;
  std::vector<WindowHandle> controls;
  bool done = false;
  bool confirmed = false;
  void Finish(bool confirm) {
    done = true;
    confirmed = confirm;
  }
};
// Makes a child control of the dialog. Every control but a static is hooked
// and joins the Tab order.
WindowHandle AddDialogControl(ControlDialog& dialog, DialogHook hook, const char* className, std::string_view text,
                              std::uint32_t style, const Rect& rect, std::uintptr_t id);
// The keys every such dialog takes alike on its controls: Escape cancels,
// Tab and Shift+Tab move the focus. True when the key was one of them.
bool TakeCommonKey(ControlDialog& dialog, WindowHandle control, int key);
// The messages every such dialog's window takes alike: the close command
// cancels, the background is left to the paint. Their answer, or none.
std::optional<LResult> TakeCommonMessage(ControlDialog& dialog, Message message);

// The error code CommonDialogError() answers after the last dialog.
void SetDialogError(std::uint32_t code);

// Runs an open dialog until `done`. On the X backend the layer's modal loop
// waits for the user. Headless, the dialog takes the input it was given and
// then no more, and counts as cancelled when that does not end it: a focused
// field's caret timer would keep a modal loop waiting for ever.
void RunDialog(WindowHandle dialog, const std::function<bool()>& done);

}  // namespace platform::ui::detail
