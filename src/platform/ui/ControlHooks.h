#pragma once
// What the window system's own sources call of the standard controls: the
// class table it registers at every start, the watcher of routed input, the
// repaint a control's enabled state asks for and the control's answer to a
// new text. Not for code
// outside src/platform/ui.
#include <vector>

#include "platform/ui/Windows.h"

namespace platform::ui::controls {

// The classes of the standard controls, registered whenever the window
// system starts.
std::vector<WindowClass> StandardClasses();

// The layer's routing calls this with every key and mouse message it
// delivers, and with a move to no window when the pointer leaves the
// application's windows (the tooltips watch their tools through it).
void WatchInput(const QueuedMessage& message);

// Repaints the control unless set-redraw turned that off.
void Repaint(WindowHandle window);
// SetWindowText changed a control's text (an edit field takes it as set-text).
void TextSet(WindowHandle window);

}  // namespace platform::ui::controls
