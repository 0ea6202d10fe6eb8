/*
 * Forwards a pop-up's creation and showing to its native implementation, and places it under an
 * anchor on request.
 */
#include "toolkit/Popup.h"

gui_popup::gui_popup(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t style)
    : mImpl(std::make_unique<gui_popup_native>()) {
  set_handle(mImpl->create(this, x, y, width, height, style));
  if (mImpl->is_native()) init_events(false);
}

gui_popup::~gui_popup() { mImpl.reset(); }

void gui_popup::show(bool visible, gui_widget* owner) { mImpl->show(visible, owner); }

void gui_popup::show_at(bool visible, gui_widget* anchor, gui_widget* owner) {
  if (anchor) {
    gui_point point = anchor->get_screen_position();
    point.add_y(anchor->get_client_size().y);
    // The walk starts at the anchor itself and ends at the nearest window; an owner passed in
    // skips it.
    for (gui_widget* at = anchor; at && !owner; at = at->get_parent()) {
      if (at->get_type_id() == gui_type::window) owner = at;
    }
    move(point);
  }
  mImpl->show(visible, owner);
}
