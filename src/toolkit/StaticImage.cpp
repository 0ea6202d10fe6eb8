#include "toolkit/StaticImage.h"

// A negative style builds the custom-drawn implementation.
gui_staticimage::gui_staticimage(std::int32_t value, std::int32_t style)
    : mImpl(style < 0 ? gui_make_staticimage_custom() : std::make_unique<gui_staticimage_native>()) {
  adopt_window(mImpl->create(this, value), mImpl->is_native());
}

gui_staticimage::~gui_staticimage() { mImpl.reset(); }
