#include "toolkit/ListBox.h"

gui_listbox::gui_listbox(std::int32_t style) : mImpl(gui_make_listbox_native()) {
  set_list(mImpl.get());
  set_handle(mImpl->create(this, style));
  if (mImpl->is_native()) init_events(true);
}

gui_listbox::~gui_listbox() { mImpl.reset(); }

bool gui_listbox::has_focus() const { return mImpl->is_native() ? gui_widget::has_focus() : mImpl->has_focus(); }
