#include "toolkit/ThemePainter.h"

#include "toolkit/Widget.h"

gui_theme_painter::gui_theme_painter(gui_paint_event& event, gui_widget* widget, std::int32_t)
    : gui_painter(event), mImpl(gui_make_theme_painter_native()) {
  mImpl->init(this, &event, widget);
  if (widget) use_font(widget->get_font());
}

gui_theme_painter::~gui_theme_painter() = default;
