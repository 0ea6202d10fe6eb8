#pragma once
// Starting the window system with a backend, the GUI thread, and the
// interface a backend implements: `headless` keeps windows in memory only,
// `x11` shows each top-level window on an X display.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ui/Cursor.h"
#include "platform/ui/Types.h"

namespace platform::ui {

enum class BackendKind { Automatic, Headless, X11 };

// Starts (or restarts, after destroying every window) the layer on the
// calling thread, which becomes the GUI thread. Automatic and X11 take the
// display when one opens, else headless. Answers the backend started.
BackendKind StartWindowSystem(BackendKind wanted);
// Destroys every window, empties the queue and forgets the classes and
// timers; the headless backend remains.
void StopWindowSystem();
BackendKind CurrentBackend();
bool IsGuiThread();
// The headless screen's size (1920 x 1080 unless set).
void SetHeadlessScreenSize(Size size);

// What a backend does for the layer. The layer calls it on the GUI thread.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind Kind() const = 0;
  virtual Size ScreenSize() const = 0;
  // The screen less the window manager's panels (screen coordinates).
  virtual Rect WorkArea() const { return {0, 0, ScreenSize().width, ScreenSize().height}; }
  // True when the frame is not part of what the backend shows (a window
  // manager draws its own around the picture): a maximised window's client
  // area then fills the work area.
  virtual bool FramesOutsideThePicture() const { return false; }
  // Takes in, without blocking, what arrived (server events become the
  // layer's calls: MoveSizeFromOutside, the system close command ...).
  virtual void Pump() {}
  // Blocks until something may have arrived or `timeoutNanoseconds` passed
  // (negative: no limit). False when nothing can ever arrive.
  virtual bool Wait(std::int64_t timeoutNanoseconds) = 0;
  // Shows what changed since the last time (after a pass of the queue).
  virtual void Present() {}
  // A top-level window was shown, hidden, moved, resized, re-titled or
  // re-parented; or it is going away.
  virtual void WindowChanged(WindowHandle) {}
  virtual void WindowDestroyed(WindowHandle) {}
  // Input: the active top-level window changed (none: the application is
  // inactive); the cursor to show over the top-level window under the
  // pointer; the server's pointer, false when the backend keeps none (the
  // layer's own pointer then serves).
  virtual void ActiveChanged(WindowHandle) {}
  virtual void CursorChanged(WindowHandle, CursorKind) {}
  virtual bool QueryPointer(Point&) { return false; }
  virtual bool WarpPointer(Point) { return false; }
  // A window of the application took the capture (true) or it ended: the
  // pointer's presses outside the application reach it meanwhile.
  virtual void CaptureChanged(bool) {}
};

// For backends: what changed in a top-level window's picture since the last
// call (picture coordinates; empty when nothing did), and whether the window
// is shown on a screen (visible, top-level, not minimised, not message-only).
Rect TakePictureChanges(WindowHandle window);
bool IsShownTopLevel(WindowHandle window);
// The picture's origin on the screen and its size.
Rect PictureRect(WindowHandle window);

// The X backend (x11/, which defines it): opens the display the environment
// names (XOpenDisplay with no name); none when that fails or the screen's
// default visual is not 24-bit true colour. The screen DPI becomes the
// server's "Xft.dpi" resource (96 without one).
std::unique_ptr<Backend> OpenX11Backend();

}  // namespace platform::ui
