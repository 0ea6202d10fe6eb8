#include "toolkit/Slider.h"

gui_slider::gui_slider(std::int32_t style) : mImpl(gui_make_slider_native()) {
  set_handle(mImpl->create(this, style));
  if (mImpl->is_native()) init_events(true);
}

gui_slider::~gui_slider() { mImpl.reset(); }
