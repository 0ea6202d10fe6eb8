#pragma once
// The canvas a custom-drawn button, label, frame, image or menu paints on:
// made under the message window, listened to through the kind's event
// forwarder (when it has one) and attached to the front widget, deleted with
// the implementation.
#include <cstdint>
#include <memory>

#include "platform/ui/Types.h"
#include "toolkit/Canvas.h"

class gui_event_forwarder;
struct gui_paint_event;

class gui_custom_canvas {
 public:
  gui_custom_canvas() = default;
  gui_custom_canvas(const gui_custom_canvas&) = delete;
  gui_custom_canvas& operator=(const gui_custom_canvas&) = delete;
  // Detached from the front widget first, so the canvas destroys its window.
  ~gui_custom_canvas();

  // Makes the canvas with the forwarder (data: the front widget) and the own
  // listener in front of it (data: the implementation), either of them
  // optional; the canvas's parent is the front widget (none without one).
  // Answers the canvas's window.
  platform::ui::WindowHandle make(gui_widget* front, gui_event_forwarder* forwarder, gui_event_handler* own,
                                  const void* implementation);
  // Repaints the canvas at once (nothing while it is hidden).
  void refresh();
  gui_canvas* get() const { return mCanvas.get(); }

 private:
  std::unique_ptr<gui_canvas> mCanvas;
};

// The listener of a kind that only paints; its data is the implementation.
template <class Impl> class gui_custom_paint_listener : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& event, std::intptr_t key) override { reinterpret_cast<Impl*>(key)->paint(event); }
};
