#include "toolkit/Separator.h"

// A negative style builds the custom-drawn implementation.
gui_separator::gui_separator(std::int32_t style)
    : mImpl(style < 0 ? gui_make_separator_custom() : std::make_unique<gui_separator_native>()) {
  adopt_window(mImpl->create(this), mImpl->is_native());
}

gui_separator::~gui_separator() { mImpl.reset(); }
