/*
 * Builds a push button over an implementation chosen by the sign of the style, and hands the
 * window that implementation creates to the widget.
 */
#include "toolkit/Button.h"

// A negative style builds the custom-drawn implementation.
gui_button::gui_button(const std::string& text, std::int32_t style)
    : mImpl(style < 0 ? gui_make_button_custom() : std::make_unique<gui_button_native>()) {
  adopt_window(mImpl->create(this, text), mImpl->is_native());
}

gui_button::~gui_button() { mImpl.reset(); }

void gui_button::set_properties(const gui_property_map& properties) {
  gui_widget::set_properties(properties);
  mImpl->apply_properties();
}
