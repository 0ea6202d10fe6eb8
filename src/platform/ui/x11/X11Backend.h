#pragma once
// The X backend: each shown top-level window is an X window showing its
// picture, with the names, type, frame, states, owner, icon and size limits
// a window manager reads; server events come back as the layer's moves,
// sizes, states and close commands. The layer's plain text is mirrored to the
// CLIPBOARD selection.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ui/Backend.h"

namespace platform::ui {

// For the GL layer, which makes X child windows and feeds their events
// through the injection path: the backend's connection (a Display*; none
// while the x11 backend does not run) and the X window showing a window's
// top-level window (0 while it has none).
void* X11Connection();
std::uint64_t X11WindowOf(WindowHandle window);

// How pictures reach the server: through memory shared with it when the
// server offers that on a local connection (the default), or always as plain
// image requests. Tests force either and ask which one the last picture took.
enum class X11Presentation { SharedMemory, PlainImages };
void SetX11Presentation(X11Presentation wanted);
X11Presentation LastX11Presentation();

// A paste from another program gives up (an empty answer) past this wait on
// the steady clock or this size; 0 restores the default (2 s, 64 MiB).
void SetX11ClipboardLimits(std::int64_t waitNanoseconds, std::size_t maxBytes);

}  // namespace platform::ui
