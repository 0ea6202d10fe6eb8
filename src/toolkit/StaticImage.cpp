#include "toolkit/StaticImage.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_staticimage::gui_staticimage(std::int32_t value, std::int32_t style)
    : mImpl(std::make_unique<gui_staticimage_native>()) {
  adopt_window(mImpl->create(this, value), mImpl->is_native());
}

gui_staticimage::~gui_staticimage() { mImpl.reset(); }
