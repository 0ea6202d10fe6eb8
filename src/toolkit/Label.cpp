#include "toolkit/Label.h"

// A negative style builds the custom-drawn implementation.
gui_label::gui_label(const std::string& text, std::int32_t style)
    : mImpl(style < 0 ? gui_make_label_custom() : std::make_unique<gui_label_native>()) {
  adopt_window(mImpl->create(this, text), mImpl->is_native());
}

gui_label::~gui_label() { mImpl.reset(); }
