/*
 * Wraps a check implementation as a widget, which adopts the window created for the label.
 */
#include "toolkit/CheckButton.h"

gui_check_widget::gui_check_widget(std::unique_ptr<gui_check_impl> implementation, const std::string& text)
    : mImpl(std::move(implementation)) {
  adopt_window(mImpl->create(this, text), mImpl->is_native());
}

gui_check_widget::~gui_check_widget() { mImpl.reset(); }
