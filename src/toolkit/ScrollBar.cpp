#include "toolkit/ScrollBar.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_scrollbar::gui_scrollbar(std::int32_t style) : mImpl(std::make_unique<gui_scrollbar_native>()) {
  adopt_window(mImpl->create(this, style), mImpl->is_native());
}

gui_scrollbar::~gui_scrollbar() { mImpl.reset(); }
