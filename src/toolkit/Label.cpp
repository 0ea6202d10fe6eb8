#include "toolkit/Label.h"

// Until the custom-drawn implementation exists a negative style builds the
// native one too.
gui_label::gui_label(const std::string& text, std::int32_t style) : mImpl(std::make_unique<gui_label_native>()) {
  adopt_window(mImpl->create(this, text), mImpl->is_native());
}

gui_label::~gui_label() { mImpl.reset(); }
