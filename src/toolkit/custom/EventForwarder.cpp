/*
 * Re-raises a canvas's events on the front widget. Each handler generated from the forwarded list
 * goes through Forward, which rebuilds the event with ForFront, dispatches the copy and carries
 * the result back. The two listen functions differ only in registration order, which decides who
 * sees an event first.
 */
#include "toolkit/custom/EventForwarder.h"

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Widget.h"

namespace {

// The record for the front widget: the incoming fields, a cleared handled
// flag; a key's toolkit code is derived again from its virtual key.
template <class Event>
Event ForFront(const Event& incoming, gui_object* front) {
  Event copy = incoming;
  copy.sender = front;
  copy.handled = false;
  return copy;
}
// Overload resolution prefers this non-template function for key events, so they are constructed
// anew instead of copied.
gui_key_event ForFront(const gui_key_event& incoming, gui_object* front) {
  return gui_key_event(front, incoming.virtual_key, gui_key_from_vk(incoming.virtual_key), incoming.modifiers);
}

template <class Event>
void Forward(Event& incoming, std::intptr_t front, void (gui_event_handler::*slot)(Event&, std::intptr_t)) {
  auto* widget = reinterpret_cast<gui_widget*>(front);
  if (!widget) return;
  Event event = ForFront(incoming, widget);
  // The flag is only ever set here: an unhandled copy leaves the canvas's event as it was.
  if (gui_dispatch(event, slot)) incoming.set_handled();
}

}  // namespace

// One name gives both the override and the slot, so on_char can only reach the front listeners'
// on_char.
#define GUI_DEFINE_FORWARD(name, event)                                     \
  void gui_event_forwarder::name(event& e, std::intptr_t front) {           \
    Forward(e, front, &gui_event_handler::name);                            \
  }
GUI_FORWARDED_HANDLERS(GUI_DEFINE_FORWARD)
#undef GUI_DEFINE_FORWARD

void gui_event_forwarder::listen(gui_canvas& canvas, gui_widget* front, gui_event_handler* own,
                                 const void* implementation) {
  canvas.add_listener(this, reinterpret_cast<std::intptr_t>(front), false, false);
  canvas.add_listener(own, reinterpret_cast<std::intptr_t>(implementation), false, false);
  canvas.set_parent(front);
}

void gui_event_forwarder::listen_front_first(gui_canvas& canvas, gui_widget* front, gui_event_handler* own,
                                             const void* implementation) {
  canvas.add_listener(own, reinterpret_cast<std::intptr_t>(implementation), false, false);
  // The listener added last is called first, hence the reverse of the order in listen.
  canvas.add_listener(this, reinterpret_cast<std::intptr_t>(front), false, false);
  canvas.set_parent(front);
}
