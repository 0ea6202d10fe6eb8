// The custom-drawn separator.
#include "toolkit/custom/Separator.h"

#include "toolkit/Painter.h"

namespace {

gui_custom_paint_listener<gui_custom_separator> gCustomSeparatorHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_separator::create(gui_widget* owner) {
  return mCanvas.make(owner, nullptr, &gCustomSeparatorHandler, this);
}

// Nothing is drawn: the canvas shows only its own background.
void gui_custom_separator::paint(gui_paint_event& event) { gui_painter painter(event); }

std::unique_ptr<gui_separator_impl> gui_make_separator_custom() { return std::make_unique<gui_custom_separator>(); }
