/*
 * Joins the container interface to the native menu, which does the tracking, and keeps the
 * position of both in step.
 */
#include "toolkit/PopupMenu.h"

#include "toolkit/MenuNative.h"

gui_popupmenu::gui_popupmenu(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             std::int32_t style)
    : mImpl(std::make_unique<gui_popupmenu_native>()) {
  set_handle(mImpl->create(this, x, y, width, height, style));
  // Only records the point, as create has already been given it.
  set_stored_position({x, y});
  if (mImpl->is_native()) init_events(false);
}

gui_popupmenu::~gui_popupmenu() = default;

void gui_popupmenu::move(gui_point position) {
  gui_container::move(position);
  mImpl->set_position(position);
}

void gui_popupmenu::show_at(bool visible, gui_widget* anchor, gui_widget* owner) {
  if (anchor) {
    gui_point below = anchor->get_screen_position();
    below.add_y(anchor->get_client_size().y);
    if (!owner) {
      for (gui_widget* w = anchor; w; w = w->get_parent()) {
        if (w->get_type_id() == gui_type::window) {
          owner = w;
          break;
        }
      }
    }
    // Has to come before show, which tracks the menu at the position set here: an anchor at (200,
    // 100) with a height of 24 gives (200, 124).
    move(below);
  }
  show(visible, owner);
}
