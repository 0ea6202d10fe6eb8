#include "toolkit/Slider.h"

gui_slider::gui_slider(std::int32_t style) : mImpl(style < 0 ? gui_make_slider_custom() : gui_make_slider_native()) {
  set_handle(mImpl->create(this, style));
  if (mImpl->is_native()) init_events(true);
}

gui_slider::~gui_slider() {
  const bool native = mImpl->is_native();
  mImpl.reset();
  // The custom-drawn implementation destroyed the window this was.
  if (!native) set_handle({});
}
