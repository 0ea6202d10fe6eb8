/*
 * Owns one canvas from make to destruction; make registers the listeners before it sets the
 * parent, whether or not there is a forwarder.
 */
#include "toolkit/custom/DrawnCanvas.h"

#include "toolkit/custom/EventForwarder.h"

gui_custom_canvas::~gui_custom_canvas() {
  if (!mCanvas) return;
  mCanvas->set_parent(nullptr);
  mCanvas.reset();
}

platform::ui::WindowHandle gui_custom_canvas::make(gui_widget* front, gui_event_forwarder* forwarder,
                                                   gui_event_handler* own, const void* implementation) {
  mCanvas = std::make_unique<gui_canvas>();
  if (forwarder) {
    forwarder->listen(*mCanvas, front, own, implementation);
  } else {
    // On this path the front widget is only the parent: nothing here hands it the canvas's events.
    if (own) mCanvas->add_listener(own, reinterpret_cast<std::intptr_t>(implementation), false, false);
    mCanvas->set_parent(front);
  }
  return mCanvas->get_handle();
}

void gui_custom_canvas::refresh() {
  if (mCanvas) mCanvas->refresh(0, nullptr);
}
