/*
 * Wraps a native or custom-drawn list box, picked by the sign of the style, and takes focus from
 * the one in use.
 */
#include "toolkit/ListBox.h"

gui_listbox::gui_listbox(std::int32_t style) : mImpl(style < 0 ? gui_make_listbox_custom() : gui_make_listbox_native()) {
  set_list(mImpl.get());
  set_handle(mImpl->create(this, style));
  if (mImpl->is_native()) init_events(true);
}

gui_listbox::~gui_listbox() {
  // Read before the reset, which destroys mImpl.
  const bool native = mImpl->is_native();
  mImpl.reset();
  // The custom-drawn implementation destroyed the window this was.
  if (!native) set_handle({});
}

bool gui_listbox::has_focus() const { return mImpl->is_native() ? gui_widget::has_focus() : mImpl->has_focus(); }
