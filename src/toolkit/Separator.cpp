#include "toolkit/Separator.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_separator::gui_separator(std::int32_t style) : mImpl(std::make_unique<gui_separator_native>()) {
  adopt_window(mImpl->create(this), mImpl->is_native());
}

gui_separator::~gui_separator() { mImpl.reset(); }
