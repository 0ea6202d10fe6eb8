#pragma once
// What the dialogs' sources share: the test answerer, the open dialogs of a
// kind and the focus moves. Not for code outside src/platform/ui/dialogs.
#include <vector>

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

// Moves the focus `step` places round the controls, past hidden ones.
void MoveFocusAmong(const std::vector<WindowHandle>& controls, WindowHandle from, int step);

}  // namespace platform::ui::detail
