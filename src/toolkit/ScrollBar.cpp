#include "toolkit/ScrollBar.h"

gui_scrollbar::gui_scrollbar(std::int32_t style)
    : mImpl(style < 0 ? gui_make_scrollbar_custom() : std::make_unique<gui_scrollbar_native>()) {
  adopt_window(mImpl->create(this, style), mImpl->is_native());
}

gui_scrollbar::~gui_scrollbar() {
  const bool native = mImpl->is_native();
  mImpl.reset();
  // The custom-drawn bar destroyed its canvas, whose window this was.
  if (!native) set_handle({});
}
