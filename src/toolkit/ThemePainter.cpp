/*
 * Sets up a painter whose control parts are drawn by an implementation picked from the style, and
 * shrinks unselected tabs.
 */
#include "toolkit/ThemePainter.h"

#include "toolkit/Widget.h"

gui_theme_painter::gui_theme_painter(gui_paint_event& event, gui_widget* widget, std::int32_t style)
    : gui_painter(event), mImpl(style < 0 ? gui_make_theme_painter_custom() : gui_make_theme_painter_native()) {
  mImpl->init(this, &event, widget);
  if (widget) use_font(widget->get_font());
}

gui_theme_painter::~gui_theme_painter() = default;

gui_rect gui_tab_rect(const gui_rect& rect, std::int32_t state, std::int32_t side) {
  gui_rect r = rect;
  if (state == 3) return r;
  // Moving x too keeps the right edge: x 10, width 50 becomes x 12, width 48.
  if (side == 0) r.x += 2, r.width -= 2;
  if (side == 1) r.y += 2, r.height -= 2;
  if (side == 2) r.width -= 2;
  if (side == 3) r.height -= 2;
  return r;
}
