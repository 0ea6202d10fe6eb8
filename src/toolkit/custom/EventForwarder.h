#pragma once
// The listener that hands a custom-drawn widget's canvas events on to the
// front widget: the application listens on the front widget, while the
// window's events reach the canvas the implementation paints on.
#include <cstdint>

#include "toolkit/Object.h"

class gui_canvas;
class gui_widget;

// The pointer, key, size, focus, close, create and show events of the
// canvas, rebuilt with the front widget (the registration's data) as sender
// and dispatched to the front widget's listeners for the same handler; a
// front listener that handles one marks the canvas's event handled. The
// wheel, paints and the widgets' own notifications are not forwarded. It
// has no state: one instance per custom-drawn source serves every canvas.
class gui_event_forwarder : public gui_event_handler {
 public:
#define GUI_FORWARDED_HANDLERS(X)    \
  X(on_mouse_down, gui_mouse_event)  \
  X(on_mouse_up, gui_mouse_event)    \
  X(on_mouse_drag, gui_mouse_event)  \
  X(on_mouse_move, gui_mouse_event)  \
  X(on_mouse_enter, gui_mouse_event) \
  X(on_mouse_leave, gui_mouse_event) \
  X(on_click, gui_mouse_event)       \
  X(on_double_click, gui_mouse_event) \
  X(on_resize, gui_size_event)       \
  X(on_key_down, gui_key_event)      \
  X(on_char, gui_char_event)         \
  X(on_key_up, gui_key_event)        \
  X(on_modifier_key, gui_key_event)  \
  X(on_focus, gui_event)             \
  X(on_blur, gui_event)              \
  X(on_close, gui_event)             \
  X(on_create, gui_event)            \
  X(on_show, gui_event)              \
  X(on_hide, gui_event)
#define GUI_DECLARE_FORWARD(name, event) void name(event& e, std::intptr_t front) override;
  GUI_FORWARDED_HANDLERS(GUI_DECLARE_FORWARD)
#undef GUI_DECLARE_FORWARD

  // What every custom-drawn implementation's create does with its canvas:
  // adds this forwarder (data: the front widget), then its own listener
  // (data: the implementation) in front of it, so the implementation sees
  // each event first; the canvas's parent becomes the front widget.
  void listen(gui_canvas& canvas, gui_widget* front, gui_event_handler* own, const void* implementation);
  // The same with the front widget's listeners first, as a native control's
  // come before the control's own handling: the implementation takes an
  // event only when no front listener handled it (a character, say, that a
  // front listener refused is not typed).
  void listen_front_first(gui_canvas& canvas, gui_widget* front, gui_event_handler* own, const void* implementation);
};
